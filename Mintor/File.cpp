#include "File.h"

#include <cerrno>
#include <limits>

#include "Bastra/Files.h"
#include "Bastra/TempDir.h"

#include "Engine.h"
#include "ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

namespace {

std::uint32_t StreamSize(FILE* stream)
{
    if (stream == nullptr)
        MINTOR_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const off_t position = ftello(stream);
    if (position < 0 || fseeko(stream, 0, SEEK_END) != 0)
        MINTOR_THROW(ERR_FILE_IO, errno);
    const off_t size = ftello(stream);
    const int error = errno;
    if (fseeko(stream, position, SEEK_SET) != 0)
        MINTOR_THROW(ERR_FILE_IO, errno);
    if (size < 0)
        MINTOR_THROW(ERR_FILE_IO, error);
    if (static_cast<std::uint64_t>(size) > std::numeric_limits<std::uint32_t>::max())
        MINTOR_THROW(ERR_FILE_IO, static_cast<long long>(size));
    return static_cast<std::uint32_t>(size);
}

void StreamRead(FILE* stream, bool allowed, void* buffer, std::uint32_t length)
{
    if (stream == nullptr || !allowed)
        MINTOR_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    errno = 0;
    if (std::fread(buffer, 1, length, stream) != length)
        MINTOR_THROW(ERR_FILE_IO, errno);
}

void StreamWrite(FILE* stream, bool allowed, const void* data, std::uint32_t length)
{
    if (stream == nullptr || !allowed)
        MINTOR_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    errno = 0;
    if (std::fwrite(data, 1, length, stream) != length)
        MINTOR_THROW(ERR_FILE_IO, errno);
}

// Closes and reports whether the buffered data reached the file.
bool StreamClose(FILE*& stream)
{
    if (stream == nullptr)
        return true;
    const bool ok = std::fclose(stream) == 0;
    stream = nullptr;
    return ok;
}

} // namespace

File::File(const std::wstring& path, bool create, bool read, bool write, bool /*binary*/)
    : m_Path(path), m_Create(create), m_Read(read), m_Write(write)
{
    if (!read && !write)
        MINTOR_THROW(ERR_WRONG_PARAM);
    if (create) {
        if (!write)
            MINTOR_THROW(ERR_WRONG_PARAM);
        if (Bastra::FileDirExists(path))
            MINTOR_THROW(ERR_FILE_CREATE);
        // Exclusive, so a name claimed meanwhile, or a planted link, is
        // never written through.
        m_Stream = Bastra::FileCreateExclusive(path, 0666, read);
        if (m_Stream == nullptr)
            MINTOR_THROW(ERR_FILE_CREATE, errno, path);
    } else {
        if (!Bastra::FileDirExists(path))
            MINTOR_THROW(ERR_FILE_OPEN);
        // Only read: what is no regular file fails at once (a FIFO never
        // waits for a writer); a file also written is opened as it is.
        m_Stream = write ? Bastra::FileOpen(path, L"r+b") : Bastra::FileOpenToRead(path);
        if (m_Stream == nullptr)
            MINTOR_THROW(ERR_FILE_OPEN, errno, path);
    }
}

File::~File()
{
    const bool wasOpen = m_Stream != nullptr;
    StreamClose(m_Stream);
    if (m_Create && wasOpen) {
        try {
            Bastra::FileRemove(m_Path);
        } catch (...) {
        }
    }
}

File::Size File::GetSize() const
{
    return StreamSize(m_Stream);
}

FILE* File::GetHandle() const
{
    if (m_Stream == nullptr)
        MINTOR_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return m_Stream;
}

void File::Read(void* buffer, const Size length) const
{
    StreamRead(m_Stream, m_Read, buffer, length);
}

void File::Write(const void* data, const Size length)
{
    StreamWrite(m_Stream, m_Write, data, length);
}

void File::Close() const
{
    // A file whose last data could not be written must not look finished.
    if (!StreamClose(m_Stream))
        MINTOR_THROW(ERR_FILE_IO, errno, m_Path);
}

TempFile::TempFile(const std::wstring& prefix, const std::wstring& extension, bool read, bool /*binary*/)
    : m_Read(read)
{
    // The engine's folder is private; the file is still made exclusively
    // with mode 0600, as it may hold document data.
    m_Path = GetTempFilePath(prefix, extension);
    m_Stream = Bastra::FileCreateExclusive(m_Path, 0600, read);
    if (m_Stream == nullptr) {
        const int error = errno;
        if (error == EEXIST)
            MINTOR_THROW(ERR_FILE_CREATE);
        MINTOR_THROW(ERR_FILE_CREATE, error, m_Path);
    }
}

TempFile::~TempFile()
{
    StreamClose(m_Stream);
    try {
        Bastra::FileRemove(m_Path);
    } catch (...) {
    }
}

std::wstring TempFile::GetFilePath() const
{
    return m_Path;
}

TempFile::Size TempFile::GetSize() const
{
    return StreamSize(m_Stream);
}

void TempFile::Read(void* buffer, const Size length) const
{
    StreamRead(m_Stream, m_Read, buffer, length);
}

void TempFile::Write(const void* data, const Size length)
{
    StreamWrite(m_Stream, true, data, length);
}

void TempFile::Close() const
{
    if (!StreamClose(m_Stream))
        MINTOR_THROW(ERR_FILE_IO, errno, m_Path);
}

} // namespace Mintor
} // namespace Vantrelle
