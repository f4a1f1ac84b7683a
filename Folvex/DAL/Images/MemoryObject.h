// An owning byte buffer whose bytes come from malloc and go back with free,
// so that it can take over blocks of C libraries and hand its own to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace Vantrelle {
namespace Folvex {

class MemoryObject
{
public:
    MemoryObject() noexcept = default;
    // A copy owns a block of its own; a failed allocation throws
    // std::bad_alloc.
    MemoryObject(const MemoryObject& other) { Assign(other.m_Data, other.m_Size); }
    MemoryObject& operator=(const MemoryObject& other)
    {
        if (this != &other)
            Assign(other.m_Data, other.m_Size);
        return *this;
    }
    MemoryObject(MemoryObject&& other) noexcept { Swap(other); }
    MemoryObject& operator=(MemoryObject&& other) noexcept
    {
        MemoryObject taken(std::move(other));
        Swap(taken);
        return *this;
    }
    ~MemoryObject() { std::free(m_Data); }

    std::uint8_t* Data() noexcept { return m_Data; }
    const std::uint8_t* Data() const noexcept { return m_Data; }
    std::size_t Size() const noexcept { return m_Size; }

    // Resizes the block, keeping its first bytes; new bytes get fill. The
    // current size changes nothing, 0 frees the block. A failed allocation
    // throws std::bad_alloc and leaves the buffer as it was.
    void Realloc(std::size_t size, std::uint8_t fill)
    {
        if (size == m_Size)
            return;
        if (size == 0) {
            Free();
            return;
        }
        void* grown = std::realloc(m_Data, size);
        if (grown == nullptr)
            throw std::bad_alloc();
        m_Data = static_cast<std::uint8_t*>(grown);
        if (size > m_Size)
            std::memset(m_Data + m_Size, fill, size - m_Size);
        m_Size = size;
    }
    // Frees the old bytes and holds an exact copy of the given ones. A failed
    // allocation throws std::bad_alloc and leaves the buffer as it was.
    void Assign(const std::uint8_t* bytes, std::size_t size)
    {
        std::uint8_t* copy = nullptr;
        if (size != 0) {
            copy = static_cast<std::uint8_t*>(std::malloc(size));
            if (copy == nullptr)
                throw std::bad_alloc();
            std::memcpy(copy, bytes, size);
        }
        std::free(m_Data);
        m_Data = copy;
        m_Size = size;
    }
    void Free() noexcept
    {
        std::free(m_Data);
        m_Data = nullptr;
        m_Size = 0;
    }
    void Swap(MemoryObject& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Size, other.m_Size);
    }

private:
    std::uint8_t* m_Data = nullptr;
    std::size_t m_Size = 0;
};

} // namespace Folvex
} // namespace Vantrelle
