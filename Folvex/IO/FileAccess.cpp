#include "FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include "Bastra/Errors.h"
#include "RangeChecks.h"

static_assert(sizeof(off_t) == 8, "file positions must be 64 bits wide");

// A failed or short system call: an errno record for File, ERR_FILE_IO for
// TempFile. A short transfer without an errno counts as an I/O error.
#define FILE_ACCESS_FAIL(error)                                                                    \
    do {                                                                                           \
        const int error_ = (error) != 0 ? (error) : EIO;                                           \
        if (m_Report == ErrnoRecord)                                                               \
            BASTRA_THROW_INFO(::Vantrelle::Bastra::CErrorInfo(error_));                            \
        FOLVEX_THROW(ERR_FILE_IO);                                                                 \
    } while (false)

namespace Vantrelle {
namespace Folvex {
namespace IO {

namespace {

// Block reads below this size go through the cached blocks.
const std::int64_t c_SmallBlock = 65536;

// Bytes written per call when a resize fills new bytes.
const size_t c_FillBlock = 65536;

} // namespace

const std::int64_t FileAccess::c_BlockSize;
const std::size_t FileAccess::c_MaxBlocks;

FileAccess::FileAccess(FILE* handle, std::int64_t length, FailureReport report)
    : m_Handle(handle), m_Length(length), m_Report(report)
{
}

FileAccess::~FileAccess()
{
    CloseQuietly();
}

void FileAccess::CheckOpen() const
{
    if (m_Handle == nullptr)
        FOLVEX_THROW(ERR_FILE_NOT_OPEN);
}

void FileAccess::CheckRange(std::int64_t pos, size_t count) const
{
    if (!IsInside(pos, count, m_Length))
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

void FileAccess::Seek(std::int64_t pos) const
{
    m_WritePos = -1;
    errno = 0;
    if (fseeko(m_Handle, static_cast<off_t>(pos), SEEK_SET) != 0) {
        const int error = errno;
        clearerr(m_Handle);
        FILE_ACCESS_FAIL(error);
    }
}

void FileAccess::FlushForRead() const
{
    if (!m_Unflushed)
        return;
    errno = 0;
    if (std::fflush(m_Handle) != 0) {
        const int error = errno;
        clearerr(m_Handle);
        // Where the handle stands after a failed flush is not known.
        m_WritePos = -1;
        FILE_ACCESS_FAIL(error);
    }
    m_Unflushed = false;
}

size_t FileAccess::ReadFromFile(std::int64_t pos, size_t count, char* out) const
{
    FlushForRead();
    const int descriptor = fileno(m_Handle);
    size_t got = 0;
    while (got < count) {
        errno = 0;
        ++m_SystemReads;
        const ssize_t read =
            pread(descriptor, out + got, count - got, static_cast<off_t>(pos + static_cast<std::int64_t>(got)));
        if (read < 0) {
            if (errno == EINTR)
                continue;
            FILE_ACCESS_FAIL(errno);
        }
        if (read == 0)
            break;
        got += static_cast<size_t>(read);
    }
    return got;
}

void FileAccess::UseBlock(std::int64_t pos) const
{
    const std::int64_t start = pos & ~(c_BlockSize - 1);
    // The block of that start, when cached; one that ends before pos (the
    // file has grown behind it) is read again.
    Block* use = nullptr;
    for (Block& block : m_Blocks)
        if (block.start == start) {
            use = &block;
            break;
        }
    if (use == nullptr || pos >= use->end) {
        if (use == nullptr && m_Blocks.size() < c_MaxBlocks) {
            try {
                std::unique_ptr<char[]> bytes(new char[c_BlockSize]);
                m_Blocks.reserve(c_MaxBlocks);
                m_Blocks.emplace_back();
                m_Blocks.back().bytes = std::move(bytes);
            }
            FOLVEX_CATCH_ALL()
            use = &m_Blocks.back();
        } else if (use == nullptr) {
            use = &m_Blocks.front();
            for (Block& block : m_Blocks)
                if (block.lastUse < use->lastUse)
                    use = &block;
        }
        // A failed read must not leave old bytes labelled with the new
        // position, nor the current block pointing at them.
        use->start = -1;
        use->end = -1;
        m_Current = nullptr;
        m_CurrentStart = -1;
        m_CurrentEnd = -1;
        const size_t got = ReadFromFile(start, static_cast<size_t>(c_BlockSize), use->bytes.get());
        // The file may have been cut short behind the stream's back.
        if (start + static_cast<std::int64_t>(got) <= pos)
            FILE_ACCESS_FAIL(EIO);
        use->start = start;
        use->end = start + static_cast<std::int64_t>(got);
    }
    use->lastUse = ++m_Clock;
    m_Current = use->bytes.get();
    m_CurrentStart = use->start;
    m_CurrentEnd = use->end;
}

void FileAccess::Forget(std::int64_t pos, std::int64_t end) const
{
    for (Block& block : m_Blocks)
        if (block.start >= 0 && end > block.start && pos < block.end) {
            if (block.start == m_CurrentStart) {
                m_Current = nullptr;
                m_CurrentStart = -1;
                m_CurrentEnd = -1;
            }
            block.start = -1;
            block.end = -1;
            block.lastUse = 0;
        }
}

void FileAccess::ForgetAll() const
{
    m_Blocks.clear();
    m_Blocks.shrink_to_fit();
    m_Current = nullptr;
    m_CurrentStart = -1;
    m_CurrentEnd = -1;
}

char FileAccess::GetCharOutsideBlock(std::int64_t pos) const
{
    CheckOpen();
    CheckRange(pos, 1);
    UseBlock(pos);
    return m_Current[pos - m_CurrentStart];
}

void FileAccess::GetChars(std::int64_t pos, size_t count, std::string& out) const
{
    // Checked before out grows, so that a hostile count reserves nothing.
    CheckOpen();
    if (count == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckRange(pos, count);
    try {
        out.resize(count);
    }
    FOLVEX_CATCH_ALL()
    GetChars(pos, count, &out[0]);
}

void FileAccess::GetChars(std::int64_t pos, size_t count, char* out) const
{
    CheckOpen();
    if (count == 0 || out == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckRange(pos, count);
    // Small blocks, as a reader that goes through the file in steps asks
    // for, are served from the cached blocks like single bytes; large ones
    // are read straight into out. The cached blocks always match the file.
    while (count > 0) {
        if (pos >= m_CurrentStart && pos < m_CurrentEnd) {
            const size_t part =
                static_cast<size_t>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(m_CurrentEnd - pos)));
            std::memcpy(out, m_Current + (pos - m_CurrentStart), part);
            out += part;
            pos += static_cast<std::int64_t>(part);
            count -= part;
        } else if (count < static_cast<size_t>(c_SmallBlock)) {
            UseBlock(pos);
        } else {
            if (ReadFromFile(pos, count, out) != count)
                FILE_ACCESS_FAIL(EIO);
            return;
        }
    }
}

void FileAccess::Write(std::int64_t pos, const char* bytes, size_t count)
{
    // Writes that follow each other need no seek, and a seek would empty
    // stdio's buffer: each small write would become a system call.
    if (pos != m_WritePos)
        Seek(pos);
    m_WritePos = -1;
    const std::int64_t end = pos + static_cast<std::int64_t>(count);
    // Dropped first: a failed write may have changed part of the bytes.
    Forget(pos, end);
    m_Unflushed = true;
    errno = 0;
    const size_t written = std::fwrite(bytes, 1, count, m_Handle);
    const int error = errno;
    clearerr(m_Handle);
    if (written != count)
        FILE_ACCESS_FAIL(error);
    m_WritePos = end;
    if (end > m_Length)
        m_Length = end;
}

void FileAccess::PutChar(std::int64_t pos, char c)
{
    if (!EndIsRepresentable(pos, 1))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckOpen();
    if (pos != m_WritePos)
        Seek(pos);
    m_WritePos = -1;
    Forget(pos, pos + 1);
    m_Unflushed = true;
    errno = 0;
    const size_t written = std::fwrite(&c, 1, 1, m_Handle);
    const int error = errno;
    clearerr(m_Handle);
    if (written != 1)
        FILE_ACCESS_FAIL(error);
    m_WritePos = pos + 1;
    if (pos >= m_Length)
        m_Length = pos + 1;
}

void FileAccess::PutChars(std::int64_t pos, const char* bytes, size_t count)
{
    if (count == 0)
        return;
    if (bytes == nullptr || !EndIsRepresentable(pos, count))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckOpen();
    Write(pos, bytes, count);
}

bool FileAccess::Resize(std::int64_t newLength, char fill)
{
    if (newLength < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckOpen();
    if (newLength == m_Length)
        return false;
    // Buffered bytes must reach the file first, or a later flush would
    // write them past the new end.
    Flush();
    m_WritePos = -1;
    errno = 0;
    if (ftruncate(fileno(m_Handle), static_cast<off_t>(newLength)) != 0)
        FILE_ACCESS_FAIL(errno);
    const std::int64_t oldLength = m_Length;
    m_Length = newLength;
    if (newLength < oldLength) {
        // Bytes beyond the new end are gone from the file; were a cached
        // block to keep them, a later write past the end could make them
        // reappear where the file holds the gap's zero bytes.
        for (Block& block : m_Blocks)
            if (block.end > newLength) {
                block.end = std::max(block.start, newLength);
                if (block.end <= block.start) {
                    block.start = -1;
                    block.end = -1;
                }
            }
        m_CurrentEnd = std::min(m_CurrentEnd, newLength);
        if (m_CurrentEnd <= m_CurrentStart) {
            m_Current = nullptr;
            m_CurrentStart = -1;
            m_CurrentEnd = -1;
        }
        return true;
    }
    // The system extends a file with zero bytes; other fill bytes are
    // written in blocks.
    if (fill != '\0') {
        std::vector<char> block;
        try {
            block.assign(static_cast<size_t>(std::min<std::int64_t>(newLength - oldLength, c_FillBlock)), fill);
        }
        FOLVEX_CATCH_ALL()
        for (std::int64_t pos = oldLength; pos < newLength;) {
            const size_t count = static_cast<size_t>(std::min<std::int64_t>(newLength - pos, c_FillBlock));
            Write(pos, block.data(), count);
            pos += static_cast<std::int64_t>(count);
        }
    }
    return true;
}

void FileAccess::Flush()
{
    CheckOpen();
    errno = 0;
    if (std::fflush(m_Handle) != 0) {
        const int error = errno;
        clearerr(m_Handle);
        // Where the handle stands after a failed flush is not known.
        m_WritePos = -1;
        FILE_ACCESS_FAIL(error);
    }
    m_Unflushed = false;
}

void FileAccess::Close()
{
    if (m_Handle == nullptr)
        return;
    errno = 0;
    int error = 0;
    if (std::fflush(m_Handle) != 0)
        error = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(m_Handle) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    m_Handle = nullptr;
    m_WritePos = -1;
    m_Unflushed = false;
    ForgetAll();
    if (error != 0)
        FILE_ACCESS_FAIL(error);
}

void FileAccess::CloseQuietly()
{
    if (m_Handle == nullptr)
        return;
    std::fclose(m_Handle);
    m_Handle = nullptr;
    m_WritePos = -1;
    m_Unflushed = false;
    ForgetAll();
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
