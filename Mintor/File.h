// Checked standard I/O streams: transfers either move every byte asked for
// or throw, and a file this object created does not survive it unless it
// was closed first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <boost/core/noncopyable.hpp>

namespace Vantrelle {
namespace Mintor {

class File : private boost::noncopyable
{
public:
    typedef std::uint32_t Size;

    // At least one of read and write; create needs write and a path at which
    // nothing exists (the file is made exclusively, never through a link,
    // and opened for reading too only when read is set). Opened only to
    // read, what is no regular file is ERR_FILE_OPEN at once with EISDIR (a
    // folder) or ESPIPE (a FIFO or device) and the path.
    // binary is accepted for the caller's intent; streams here are always
    // binary.
    File(const std::wstring& path, bool create, bool read, bool write, bool binary);
    // Closes; a file created here and still open is deleted. Never throws.
    ~File();

    // The length in bytes; the position stays. A file too long for Size is
    // ERR_FILE_IO rather than a wrong length.
    Size GetSize() const;
    FILE* GetHandle() const;
    void Read(void* buffer, const Size length) const;
    void Write(const void* data, const Size length);
    // Ends access; the file stays.
    void Close() const;

private:
    std::wstring m_Path;
    bool m_Create;
    bool m_Read;
    bool m_Write;
    mutable FILE* m_Stream = nullptr;
};

// A new file in the engine's temporary folder, created exclusively with mode
// 0600, always writable and readable when read is set; deleted on
// destruction whether closed or not.
class TempFile : private boost::noncopyable
{
public:
    typedef std::uint32_t Size;

    TempFile(const std::wstring& prefix, const std::wstring& extension, bool read, bool binary);
    ~TempFile();

    std::wstring GetFilePath() const;
    Size GetSize() const;
    void Read(void* buffer, const Size length) const;
    void Write(const void* data, const Size length);
    void Close() const;

private:
    std::wstring m_Path;
    bool m_Read;
    mutable FILE* m_Stream = nullptr;
};

} // namespace Mintor
} // namespace Vantrelle
