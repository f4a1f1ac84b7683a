/*
 * Works directly on the caller's string through a kept pointer, asking for its data and size anew
 * on each call, so changes the caller makes between calls are seen. Reads and searches use the
 * shared helpers; writes check their end position first and then overwrite in place or grow the
 * string.
 */
#include "StringBuffer.h"

#include "FindString.h"
#include "RangeChecks.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {

namespace {

// End positions from here on are refused as not representable.
const std::uint64_t c_EndLimit = UINT64_MAX - 15;

} // namespace

StringBuffer::StringBuffer(std::string& target) : m_Target(&target)
{
}

char StringBuffer::GetChar(std::int64_t pos) const
{
    return GetCharFromMemory(m_Target->data(), GetLength(), pos);
}

void StringBuffer::GetChars(std::int64_t pos, size_t count, std::string& out) const
{
    // The helper clears out before it checks the range, which here would empty the stream's own
    // bytes before they are read.
    if (&out == m_Target)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    GetCharsFromMemory(m_Target->data(), GetLength(), pos, count, out);
}

void StringBuffer::GetChars(std::int64_t pos, size_t count, char* out) const
{
    GetCharsFromMemory(m_Target->data(), GetLength(), pos, count, out);
}

std::int64_t StringBuffer::GetLength() const
{
    return static_cast<std::int64_t>(m_Target->size());
}

std::int64_t StringBuffer::FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                                      Direction direction) const
{
    return IO::FindString(*this, m_Target->data(), pattern, from, to, direction);
}

void StringBuffer::PutChar(std::int64_t pos, char c)
{
    if (pos < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint64_t at = static_cast<std::uint64_t>(pos);
    if (at < m_Target->size()) {
        (*m_Target)[at] = c;
        return;
    }
    if (at >= m_Target->max_size())
        FOLVEX_THROW(ERR_SMALL_BUFFER);
    try {
        // Reserving the full length first means a failed allocation leaves the string as it was,
        // and the two steps after it need no further memory. For "ab" and pos 5, it reserves 6,
        // pads with three zero bytes and appends c.
        m_Target->reserve(at + 1);
        m_Target->resize(at, '\0');
        m_Target->push_back(c);
    }
    FOLVEX_CATCH_ALL()
}

void StringBuffer::PutChars(std::int64_t pos, const std::string& bytes)
{
    PutChars(pos, bytes.data(), bytes.size());
}

void StringBuffer::PutChars(std::int64_t pos, const char* bytes, size_t count)
{
    if (pos < 0 || (bytes == nullptr && count > 0))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint64_t at = static_cast<std::uint64_t>(pos);
    // The order matters: the first test rules out a wrapping at + count before the second one
    // computes it. The subtraction cannot go below zero, since at is at most INT64_MAX.
    if (count >= c_EndLimit - at || at + count > m_Target->max_size())
        FOLVEX_THROW(ERR_SMALL_BUFFER);
    const std::uint64_t end = at + count;
    try {
        // The source may lie inside the string itself, which growing moves.
        if (m_Target->size() < end) {
            const std::string copy(bytes, count);
            m_Target->resize(end, '\0');
            std::memcpy(&(*m_Target)[at], copy.data(), count);
        } else if (count > 0) {
            // The source may overlap the target when it comes from this same string, so memcpy
            // would not do. Nothing is reallocated on this path, so bytes stays valid without a
            // copy.
            std::memmove(&(*m_Target)[at], bytes, count);
        }
    }
    FOLVEX_CATCH_ALL()
}

bool StringBuffer::IsReadOnly() const
{
    return false;
}

bool StringBuffer::Resize(std::int64_t newLength, char fill)
{
    if (newLength < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint64_t length = static_cast<std::uint64_t>(newLength);
    // Equal length is reported as false before anything is touched; cutting and extending both
    // return true.
    if (length == m_Target->size())
        return false;
    if (length > m_Target->max_size())
        FOLVEX_THROW(ERR_SMALL_BUFFER);
    try {
        m_Target->resize(length, fill);
    }
    FOLVEX_CATCH_ALL()
    return true;
}

} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
