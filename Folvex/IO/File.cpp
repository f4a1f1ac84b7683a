#include "File.h"

#include <cerrno>

#include <sys/stat.h>

#include "Bastra/Files.h"
#include "FindString.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

namespace {

// The length of an opened file, taken from the end position; a folder opens
// for reading but is no file to read.
std::int64_t FindLength(FILE* handle)
{
    struct stat status;
    errno = 0;
    if (fstat(fileno(handle), &status) != 0)
        BASTRA_THROW_INFO(Bastra::CErrorInfo(errno != 0 ? errno : EIO));
    if (S_ISDIR(status.st_mode))
        BASTRA_THROW_INFO(Bastra::CErrorInfo(EISDIR));
    errno = 0;
    off_t end = -1;
    if (fseeko(handle, 0, SEEK_END) == 0)
        end = ftello(handle);
    if (end < 0)
        BASTRA_THROW_INFO(Bastra::CErrorInfo(errno != 0 ? errno : EIO));
    return static_cast<std::int64_t>(end);
}

} // namespace

File::File(const std::wstring& filePath, bool create, bool readOnly) : m_FilePath(filePath), m_ReadOnly(readOnly)
{
    if (create && readOnly)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A zero character would make the system open a shorter path.
    if (filePath.find(L'\0') != std::wstring::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // No file has the empty name: what opening it gives.
    if (filePath.empty())
        BASTRA_THROW_INFO(Bastra::CErrorInfo(ENOENT), filePath);
    try {
        errno = 0;
        // Read-only, what is no regular file fails at once instead of
        // waiting for a writer (a FIFO); "r+b" never waits.
        FILE* handle = create     ? Bastra::FileOpen(filePath, L"w+b")
                       : readOnly ? Bastra::FileOpenToRead(filePath)
                                  : Bastra::FileOpen(filePath, L"r+b");
        if (handle == nullptr)
            BASTRA_THROW_INFO(Bastra::CErrorInfo(errno != 0 ? errno : EIO), filePath);
        // Closes the handle on failure, until the stream takes it over.
        std::unique_ptr<FILE, int (*)(FILE*)> guard(handle, &std::fclose);
        const std::int64_t length = create ? 0 : FindLength(handle);
        m_Access.reset(new FileAccess(handle, length, FileAccess::ErrnoRecord));
        guard.release();
    }
    FOLVEX_CATCH_ALL()
}

File::~File() = default;

std::wstring File::GetFilePath() const
{
    return m_FilePath;
}

void File::Flush()
{
    m_Access->Flush();
}

void File::Close()
{
    m_Access->Close();
}

char File::GetChar(std::int64_t pos) const
{
    return m_Access->GetChar(pos);
}

void File::GetChars(std::int64_t pos, size_t count, std::string& out) const
{
    m_Access->GetChars(pos, count, out);
}

void File::GetChars(std::int64_t pos, size_t count, char* out) const
{
    m_Access->GetChars(pos, count, out);
}

std::int64_t File::GetLength() const
{
    return m_Access->GetLength();
}

std::int64_t File::FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                              Direction direction) const
{
    return IO::FindString(*this, nullptr, pattern, from, to, direction);
}

void File::CheckWritable() const
{
    if (m_ReadOnly)
        FOLVEX_THROW(ERR_FILE_READ_ONLY);
}

void File::PutChar(std::int64_t pos, char c)
{
    CheckWritable();
    m_Access->PutChar(pos, c);
}

void File::PutChars(std::int64_t pos, const std::string& bytes)
{
    PutChars(pos, bytes.data(), bytes.size());
}

void File::PutChars(std::int64_t pos, const char* bytes, size_t count)
{
    CheckWritable();
    m_Access->PutChars(pos, bytes, count);
}

bool File::IsReadOnly() const
{
    return m_ReadOnly;
}

bool File::Resize(std::int64_t newLength, char fill)
{
    CheckWritable();
    return m_Access->Resize(newLength, fill);
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
