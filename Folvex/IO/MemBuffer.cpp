/*
 * Serves stream calls straight from a caller's memory block, using the pointer and size that the
 * constructor checks once and nothing changes later. Reads pass both to the shared helpers of
 * RangeChecks.h, which do the range check, while the writes check for themselves and tell bad
 * arguments from a block that is too small.
 */
#include "MemBuffer.h"

#include "FindString.h"
#include "RangeChecks.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

MemBuffer::MemBuffer(char* memory, size_t size) : m_Memory(memory), m_Size(size)
{
    // The upper limit keeps the cast in GetLength from turning negative, which would make every
    // read fail its range check.
    if (memory == nullptr || size == 0 || size > static_cast<std::uint64_t>(INT64_MAX))
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

char MemBuffer::GetChar(std::int64_t pos) const
{
    return GetCharFromMemory(m_Memory, GetLength(), pos);
}

void MemBuffer::GetChars(std::int64_t pos, size_t count, std::string& out) const
{
    GetCharsFromMemory(m_Memory, GetLength(), pos, count, out);
}

void MemBuffer::GetChars(std::int64_t pos, size_t count, char* out) const
{
    GetCharsFromMemory(m_Memory, GetLength(), pos, count, out);
}

std::int64_t MemBuffer::GetLength() const
{
    return static_cast<std::int64_t>(m_Size);
}

std::int64_t MemBuffer::FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                                   Direction direction) const
{
    return IO::FindString(*this, m_Memory, pattern, from, to, direction);
}

void MemBuffer::PutChar(std::int64_t pos, char c)
{
    if (pos < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (static_cast<std::uint64_t>(pos) >= m_Size)
        FOLVEX_THROW(ERR_SMALL_BUFFER);
    m_Memory[pos] = c;
}

void MemBuffer::PutChars(std::int64_t pos, const std::string& bytes)
{
    PutChars(pos, bytes.data(), bytes.size());
}

void MemBuffer::PutChars(std::int64_t pos, const char* bytes, size_t count)
{
    if (pos < 0 || (bytes == nullptr && count > 0))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Returns before the range check, so an empty write succeeds at any pos that is not negative,
    // even beyond the block.
    if (count == 0)
        return;
    // Subtracting instead of adding pos and count avoids a wrapping sum, and the first test keeps
    // m_Size - count from going below zero. With size 4, pos 1 and count 4, 1 > 0 is refused.
    if (count > m_Size || static_cast<std::uint64_t>(pos) > m_Size - count)
        FOLVEX_THROW(ERR_SMALL_BUFFER);
    std::memmove(m_Memory + pos, bytes, count);
}

bool MemBuffer::IsReadOnly() const
{
    return false;
}

bool MemBuffer::Resize(std::int64_t, char)
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
