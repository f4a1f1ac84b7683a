/*
 * Answers reads and searches straight from a fixed block of bytes, handing its start and GetLength
 * to shared helpers, and throws on each call that would change it.
 */
#include "ConstMemBuffer.h"

#include "FindString.h"
#include "RangeChecks.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

ConstMemBuffer::ConstMemBuffer(const char* memory, size_t size) : m_Memory(memory), m_Size(size)
{
    // GetLength returns the size as a signed number, so a size above INT64_MAX would come out
    // negative there.
    if (memory == nullptr || size == 0 || size > static_cast<std::uint64_t>(INT64_MAX))
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

char ConstMemBuffer::GetChar(std::int64_t pos) const
{
    return GetCharFromMemory(m_Memory, GetLength(), pos);
}

void ConstMemBuffer::GetChars(std::int64_t pos, size_t count, std::string& out) const
{
    GetCharsFromMemory(m_Memory, GetLength(), pos, count, out);
}

void ConstMemBuffer::GetChars(std::int64_t pos, size_t count, char* out) const
{
    GetCharsFromMemory(m_Memory, GetLength(), pos, count, out);
}

std::int64_t ConstMemBuffer::GetLength() const
{
    return static_cast<std::int64_t>(m_Size);
}

std::int64_t ConstMemBuffer::FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                                        Direction direction) const
{
    // IO:: is needed because the member of the same name hides the free function. File passes null
    // where this passes the block.
    return IO::FindString(*this, m_Memory, pattern, from, to, direction);
}

void ConstMemBuffer::PutChar(std::int64_t, char)
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

void ConstMemBuffer::PutChars(std::int64_t, const std::string&)
{
    // Throws even for an empty string, which a writable File accepts as nothing to do.
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

void ConstMemBuffer::PutChars(std::int64_t, const char*, size_t)
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

bool ConstMemBuffer::IsReadOnly() const
{
    return true;
}

bool ConstMemBuffer::Resize(std::int64_t, char)
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
