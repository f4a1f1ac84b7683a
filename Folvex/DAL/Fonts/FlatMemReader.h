// An owning byte buffer from the C heap and a reader of fixed-width
// little-endian values from it; together they turn an inflated width table
// of the built-in font metrics into numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/noncopyable.hpp>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class MemoryObject : private boost::noncopyable
{
public:
    MemoryObject() = default;
    virtual ~MemoryObject();

    // Resizes the block to size bytes; bytes added at the end get the fill
    // byte. std::bad_alloc when the heap refuses; the old block then stays.
    void Realloc(std::size_t size, unsigned char fill);

    unsigned char* GetData() const { return m_Data; }
    std::size_t GetSize() const { return m_Size; }

private:
    unsigned char* m_Data = nullptr;
    std::size_t m_Size = 0;
};

class FlatMemReader
{
public:
    explicit FlatMemReader(const MemoryObject& memory) : m_Memory(memory) {}

    // Copies the next n bytes and moves past them: ERR_WRONG_PARAM for a null
    // destination, ERR_OUT_OF_RANGE (position, n, size) past the end.
    void Get(std::size_t n, void* destination) const;

    std::size_t GetPosition() const { return m_Position; }
    std::size_t GetRemaining() const { return m_Memory.GetSize() - m_Position; }

private:
    const MemoryObject& m_Memory;
    mutable std::size_t m_Position = 0;
};

// The value's bytes as they lie; the data is little-endian, so a big-endian
// platform fails with ERR_NOT_IMPLEMENTED.
const FlatMemReader& Read(const FlatMemReader& reader, std::uint64_t& value);
const FlatMemReader& Read(const FlatMemReader& reader, char16_t& value);
const FlatMemReader& Read(const FlatMemReader& reader, std::uint16_t& value);

// A 64-bit count, then that many values. A count larger than the bytes left
// could hold fails with ERR_OUT_OF_RANGE before anything is reserved.
template <typename T>
const FlatMemReader& operator>>(const FlatMemReader& reader, std::vector<T>& values)
{
    values.clear();
    std::uint64_t count = 0;
    Read(reader, count);
    if (count > reader.GetRemaining() / sizeof(T))
        FOLVEX_THROW(ERR_OUT_OF_RANGE, static_cast<std::uint64_t>(reader.GetPosition()), count,
                     static_cast<std::uint64_t>(reader.GetRemaining()));
    values.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i)
    {
        T value{};
        Read(reader, value);
        values.push_back(value);
    }
    return reader;
}

const FlatMemReader& operator>>(const FlatMemReader& reader, std::pair<char16_t, std::uint16_t>& value);
const FlatMemReader& operator>>(const FlatMemReader& reader,
                                std::tuple<char16_t, char16_t, std::uint16_t>& value);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
