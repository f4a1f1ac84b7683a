// The reading and writing shared by the file streams: an open stdio handle,
// the stream's length and a small cache of file blocks that serves reads.
//
// Reads go through a few cached blocks of 16 KiB, read with pread, rather
// than one large window: a document's objects are seldom stored in number
// order (Ghostscript writes each page's objects apart), so its reads jump
// between a few parts of the file, and one window would be filled again on
// nearly every read. The cache holds at most c_MaxBlocks blocks (256 KiB,
// whatever the file's size), least recently used ones giving way first.
// Writes go through the C library's buffer, which is handed to the system
// before the next read of the file, and drop the cached blocks they touch,
// so reads always see the file as written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

namespace Vantrelle {
namespace Folvex {
namespace IO {

class FileAccess : private boost::noncopyable
{
public:
    // Bytes of a cached block; block starts are multiples of it.
    static const std::int64_t c_BlockSize = 16384;
    // Blocks kept at most.
    static const std::size_t c_MaxBlocks = 16;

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

    // The hit in the block of the last read is inline: it is the path of
    // every byte a parser reads.
    char GetChar(std::int64_t pos) const
    {
        if (pos >= m_CurrentStart && pos < m_CurrentEnd && pos < m_Length)
            return m_Current[pos - m_CurrentStart];
        return GetCharOutsideBlock(pos);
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

    // The system reads made so far, for tests that the cache serves reads
    // that jump between parts of a file.
    std::uint64_t GetSystemReads() const { return m_SystemReads; }

private:
    struct Block
    {
        std::int64_t start = -1;
        std::int64_t end = -1; // one past the last byte held
        std::uint64_t lastUse = 0;
        std::unique_ptr<char[]> bytes;
    };

    [[noreturn]] void ThrowSystemFailure(int error) const;
    char GetCharOutsideBlock(std::int64_t pos) const;
    void Seek(std::int64_t pos) const;
    // Makes the block that holds pos, which must lie inside the stream, the
    // current one, reading it from the file unless it is cached.
    void UseBlock(std::int64_t pos) const;
    // Reads count bytes at pos into out straight from the file; the bytes
    // read, fewer only at its end.
    size_t ReadFromFile(std::int64_t pos, size_t count, char* out) const;
    // Hands writes still in the C library's buffer to the system, so that a
    // read of the file sees them.
    void FlushForRead() const;
    // Drops every cached block that holds bytes of [pos, end).
    void Forget(std::int64_t pos, std::int64_t end) const;
    void ForgetAll() const;
    void CheckOpen() const;
    void CheckRange(std::int64_t pos, size_t count) const;
    // Writes count bytes at pos without the checks of PutChars.
    void Write(std::int64_t pos, const char* bytes, size_t count);

    FILE* m_Handle;
    std::int64_t m_Length;
    FailureReport m_Report;
    mutable std::vector<Block> m_Blocks;
    mutable std::uint64_t m_Clock = 0;
    // The block of the last read: [m_CurrentStart, m_CurrentEnd) at
    // m_Current; both bounds -1 when there is none.
    mutable const char* m_Current = nullptr;
    mutable std::int64_t m_CurrentStart = -1;
    mutable std::int64_t m_CurrentEnd = -1;
    // Whether writes may still sit in the C library's buffer.
    mutable bool m_Unflushed = false;
    mutable std::uint64_t m_SystemReads = 0;
    // Where the handle stands after a write that was the last operation
    // moving it; -1 when the next write must seek first. Reads never move
    // it.
    mutable std::int64_t m_WritePos = -1;
};

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
