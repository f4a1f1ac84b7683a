// An owning byte buffer whose bytes come from malloc and go back with free,
// so that it can take over blocks of C libraries and hand its own to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace Vantrelle {
namespace Folvex {

class MemoryObject
{
public:
    // The block (null when empty) and the number of its valid bytes (0 when
    // empty). Whoever sets them by hand hands over a block from malloc.
    std::uint8_t* data = nullptr;
    std::uint64_t size = 0;

    MemoryObject() noexcept = default;
    // A copy owns a block of its own; a failed allocation throws
    // std::bad_alloc.
    MemoryObject(const MemoryObject& other) { Assign(other.data, other.size); }
    MemoryObject& operator=(const MemoryObject& other)
    {
        if (this != &other)
            Assign(other.data, other.size);
        return *this;
    }
    MemoryObject(MemoryObject&& other) noexcept { Swap(other); }
    MemoryObject& operator=(MemoryObject&& other) noexcept
    {
        MemoryObject taken(std::move(other));
        Swap(taken);
        return *this;
    }
    ~MemoryObject() { std::free(data); }

    std::uint8_t* Data() noexcept { return data; }
    const std::uint8_t* Data() const noexcept { return data; }
    std::size_t Size() const noexcept { return static_cast<std::size_t>(size); }

    // Resizes the block, keeping its first bytes; new bytes get fill. The
    // current size changes nothing, 0 frees the block. A failed allocation
    // throws std::bad_alloc and leaves the buffer as it was.
    void Realloc(std::uint64_t newSize, std::uint8_t fill)
    {
        if (newSize == size)
            return;
        if (newSize == 0) {
            Free();
            return;
        }
        if (newSize > std::numeric_limits<std::size_t>::max())
            throw std::bad_alloc();
        void* grown = std::realloc(data, static_cast<std::size_t>(newSize));
        if (grown == nullptr)
            throw std::bad_alloc();
        data = static_cast<std::uint8_t*>(grown);
        if (newSize > size)
            std::memset(data + size, fill, static_cast<std::size_t>(newSize - size));
        size = newSize;
    }
    // Frees the old bytes and holds an exact copy of the given ones. A failed
    // allocation throws std::bad_alloc and leaves the buffer as it was.
    void Assign(const std::uint8_t* bytes, std::uint64_t count)
    {
        std::uint8_t* copy = nullptr;
        if (count != 0) {
            if (count > std::numeric_limits<std::size_t>::max())
                throw std::bad_alloc();
            copy = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(count)));
            if (copy == nullptr)
                throw std::bad_alloc();
            std::memcpy(copy, bytes, static_cast<std::size_t>(count));
        }
        std::free(data);
        data = copy;
        size = count;
    }
    void Free() noexcept
    {
        std::free(data);
        data = nullptr;
        size = 0;
    }
    void Swap(MemoryObject& other) noexcept
    {
        std::swap(data, other.data);
        std::swap(size, other.size);
    }
};

} // namespace Folvex
} // namespace Vantrelle
