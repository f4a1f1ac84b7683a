/*
 * Creates a temporary file, hands its open handle to a FileAccess and forwards reads and writes to
 * that object, while searches go through the shared FindString. The path is kept beside it because
 * the destructor needs it to remove the file after closing. Construction either hands over both or
 * cleans up after itself, so a live object has a FileAccess.
 */
#include "TempFile.h"

#include "Bastra/Files.h"
#include "FindString.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/TempFolder.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

TempFile::TempFile(const std::wstring& prefix, const std::wstring& extension)
{
    try {
        std::wstring path;
        FILE* handle = nullptr;
        try {
            // Created exclusively, never through a link planted at the name.
            handle = Folvex::CreateTempFile(prefix, extension, path);
        } catch (Bastra::Errors& errors) {
            // Just errors whose first record has a code starting with "C::" get the library's
            // record appended, with the path as data. Others, such as a temporary folder that is
            // not set up, pass on unchanged.
            if (!errors.empty() && errors.front().code.compare(0, 3, "C::") == 0)
                errors.push_back(FOLVEX_ERROR(ERR_FILE_TEMP_CREATE, path));
            throw;
        }
        // From here the file exists and is open, but the destructor does not run if the
        // constructor throws, so the handler must close and remove it.
        try {
            m_FilePath = path;
            m_Access.reset(new FileAccess(handle, 0, FileAccess::FileIOCode));
        } catch (...) {
            std::fclose(handle);
            // A failed removal is swallowed here so that the throw below still passes on the
            // original error.
            try {
                Bastra::FileRemove(path);
            } catch (...) {
            }
            throw;
        }
    }
    FOLVEX_CATCH_ALL()
}

TempFile::~TempFile()
{
    if (m_Access)
        m_Access->CloseQuietly();
    // An exception leaving a destructor would normally end the program, so a failed removal is
    // dropped.
    try {
        Bastra::FileRemove(m_FilePath);
    } catch (...) {
    }
}

std::wstring TempFile::GetFilePath() const
{
    return m_FilePath;
}

void TempFile::Flush()
{
    m_Access->Flush();
}

char TempFile::GetChar(std::int64_t pos) const
{
    return m_Access->GetChar(pos);
}

void TempFile::GetChars(std::int64_t pos, size_t count, std::string& out) const
{
    m_Access->GetChars(pos, count, out);
}

void TempFile::GetChars(std::int64_t pos, size_t count, char* out) const
{
    m_Access->GetChars(pos, count, out);
}

std::int64_t TempFile::GetLength() const
{
    return m_Access->GetLength();
}

std::int64_t TempFile::FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                                  Direction direction) const
{
    // There is no memory block to search, so null goes where the memory streams pass their data
    // pointer.
    return IO::FindString(*this, nullptr, pattern, from, to, direction);
}

void TempFile::PutChar(std::int64_t pos, char c)
{
    m_Access->PutChar(pos, c);
}

void TempFile::PutChars(std::int64_t pos, const std::string& bytes)
{
    PutChars(pos, bytes.data(), bytes.size());
}

void TempFile::PutChars(std::int64_t pos, const char* bytes, size_t count)
{
    m_Access->PutChars(pos, bytes, count);
}

bool TempFile::IsReadOnly() const
{
    return false;
}

bool TempFile::Resize(std::int64_t newLength, char fill)
{
    return m_Access->Resize(newLength, fill);
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
