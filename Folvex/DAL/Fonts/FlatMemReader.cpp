/*
 * Resizes a heap block whose size and pointer change together, and copies fixed-width numbers out
 * of it through a moving position. Each typed read passes through one template that checks the
 * byte order and then calls Get, the one place that checks bounds and advances. The readers return
 * the reader they were given, so that calls can be nested.
 */
#include "Folvex/DAL/Fonts/FlatMemReader.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <tuple>

#include "Bastra/Initialization.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

MemoryObject::~MemoryObject()
{
    std::free(m_Data);
}

void MemoryObject::Realloc(std::size_t size, unsigned char fill)
{
    // An unchanged size returns before any fill, so existing bytes are never reset to the fill
    // value.
    if (size == m_Size)
        return;
    // Zero is handled apart because realloc may return null for it, which would look like a failed
    // allocation below.
    if (size == 0)
    {
        std::free(m_Data);
        m_Data = nullptr;
        m_Size = 0;
        return;
    }
    if (m_Data != nullptr)
    {
        // The result goes to a local first: on failure m_Data must still point to the old block,
        // which realloc leaves allocated.
        auto* grown = static_cast<unsigned char*>(std::realloc(m_Data, size));
        if (grown == nullptr)
            throw std::bad_alloc();
        // Growing from 3 to 5 bytes fills offsets 3 and 4; shrinking fills nothing.
        if (size > m_Size)
            std::memset(grown + m_Size, fill, size - m_Size);
        m_Data = grown;
        m_Size = size;
        return;
    }
    m_Data = static_cast<unsigned char*>(std::malloc(size));
    if (m_Data == nullptr)
    {
        m_Size = 0;
        throw std::bad_alloc();
    }
    std::memset(m_Data, fill, size);
    m_Size = size;
}

void FlatMemReader::Get(std::size_t n, void* destination) const
{
    // Checked before the zero-length return, so a null destination fails even when n is 0.
    if (destination == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (n == 0)
        return;
    // Written so that no sum can wrap.
    if (n > m_Memory.GetSize() || m_Position > m_Memory.GetSize() - n)
        FOLVEX_THROW(ERR_OUT_OF_RANGE, static_cast<std::uint64_t>(m_Position),
                     static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(m_Memory.GetSize()));
    std::memcpy(destination, m_Memory.GetData() + m_Position, n);
    // Advanced only after the copy, so a failed read leaves the position where it was.
    m_Position += n;
}

namespace {

template <typename T>
const FlatMemReader& ReadLittleEndian(const FlatMemReader& reader, T& value)
{
    if (Bastra::GetEndianness() != 0)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
    reader.Get(sizeof(T), &value);
    return reader;
}

} // namespace

const FlatMemReader& Read(const FlatMemReader& reader, std::uint64_t& value)
{
    return ReadLittleEndian(reader, value);
}

const FlatMemReader& Read(const FlatMemReader& reader, char16_t& value)
{
    return ReadLittleEndian(reader, value);
}

const FlatMemReader& Read(const FlatMemReader& reader, std::uint16_t& value)
{
    return ReadLittleEndian(reader, value);
}

const FlatMemReader& operator>>(const FlatMemReader& reader, std::pair<char16_t, std::uint16_t>& value)
{
    // The inner Read finishes first because its result is the outer one's argument, so first takes
    // the earlier two bytes.
    return Read(Read(reader, value.first), value.second);
}

const FlatMemReader& operator>>(const FlatMemReader& reader,
                                std::tuple<char16_t, char16_t, std::uint16_t>& value)
{
    return Read(Read(Read(reader, std::get<0>(value)), std::get<1>(value)), std::get<2>(value));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
