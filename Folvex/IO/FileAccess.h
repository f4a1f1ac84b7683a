// The reading and writing shared by the file streams: an open stdio handle,
// the stream's length and a read window that serves single-byte reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <boost/noncopyable.hpp>

namespace Vantrelle {
namespace Folvex {
namespace IO {

class FileAccess : private boost::noncopyable
{
public:
    // Bytes of the read window; window starts are multiples of it.
    static const std::int64_t c_WindowSize = 262144;

    // How a failing system call is reported: as an errno record, or as
    // ERR_FILE_IO.
    enum FailureReport
    {
        ErrnoRecord,
        FileIOCode
    };

    // Takes over handle (may be null: then every operation fails with
    // ERR_FILE_NOT_OPEN) with the given length.
    FileAccess(FILE* handle, std::int64_t length, FailureReport report);
    // Closes the handle without reporting.
    ~FileAccess();

    bool IsOpen() const { return m_Handle != nullptr; }
    std::int64_t GetLength() const { return m_Length; }

    // The window hit is inline: it is the path of every byte a parser reads.
    char GetChar(std::int64_t pos) const
    {
        if (pos >= m_WindowStart && pos < m_WindowEnd && pos < m_Length)
            return m_Window[pos - m_WindowStart];
        return GetCharOutsideWindow(pos);
    }
    void GetChars(std::int64_t pos, size_t count, std::string& out) const;
    void GetChars(std::int64_t pos, size_t count, char* out) const;
    void PutChar(std::int64_t pos, char c);
    void PutChars(std::int64_t pos, const char* bytes, size_t count);
    bool Resize(std::int64_t newLength, char fill);

    // Hands buffered writes to the system.
    void Flush();
    // Flushes and closes; a failure of either is reported, and the handle
    // is gone afterwards whatever happened.
    void Close();
    // Closes without reporting; for destructors and failed constructors.
    void CloseQuietly();

private:
    [[noreturn]] void ThrowSystemFailure(int error) const;
    char GetCharOutsideWindow(std::int64_t pos) const;
    void Seek(std::int64_t pos) const;
    // Loads the window that holds pos, which must lie inside the stream.
    void FillWindow(std::int64_t pos) const;
    void CheckOpen() const;
    void CheckRange(std::int64_t pos, size_t count) const;
    // Writes count bytes at pos without the checks of PutChars.
    void Write(std::int64_t pos, const char* bytes, size_t count);

    FILE* m_Handle;
    std::int64_t m_Length;
    FailureReport m_Report;
    mutable std::unique_ptr<char[]> m_Window;
    mutable std::int64_t m_WindowStart = -1;
    mutable std::int64_t m_WindowEnd = -1;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
