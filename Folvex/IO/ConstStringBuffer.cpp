/*
 * Answers reads and searches from a string it points to, and throws on each call that would change
 * it. Data pointer and length are fetched anew in each call, since a pointer kept from earlier
 * could dangle once the string reallocates.
 */
#include "ConstStringBuffer.h"

#include "FindString.h"
#include "RangeChecks.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

// An empty string is accepted and gives length 0, unlike ConstMemBuffer, which refuses an empty
// block.
ConstStringBuffer::ConstStringBuffer(const std::string& target) : m_Target(&target)
{
}

char ConstStringBuffer::GetChar(std::int64_t pos) const
{
    return GetCharFromMemory(m_Target->data(), GetLength(), pos);
}

void ConstStringBuffer::GetChars(std::int64_t pos, size_t count, std::string& out) const
{
    // out gets overwritten, so the target itself cannot serve as out: it would be source and
    // destination at once.
    if (&out == m_Target)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    GetCharsFromMemory(m_Target->data(), GetLength(), pos, count, out);
}

void ConstStringBuffer::GetChars(std::int64_t pos, size_t count, char* out) const
{
    GetCharsFromMemory(m_Target->data(), GetLength(), pos, count, out);
}

std::int64_t ConstStringBuffer::GetLength() const
{
    return static_cast<std::int64_t>(m_Target->size());
}

std::int64_t ConstStringBuffer::FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                                           Direction direction) const
{
    return IO::FindString(*this, m_Target->data(), pattern, from, to, direction);
}

void ConstStringBuffer::PutChar(std::int64_t, char)
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

void ConstStringBuffer::PutChars(std::int64_t, const std::string&)
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

void ConstStringBuffer::PutChars(std::int64_t, const char*, size_t)
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

bool ConstStringBuffer::IsReadOnly() const
{
    return true;
}

bool ConstStringBuffer::Resize(std::int64_t, char)
{
    // Throws even when the length would stay the same, where a writable File returns false.
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
