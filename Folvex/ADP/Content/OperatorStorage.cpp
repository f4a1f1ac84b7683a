#include "Folvex/ADP/Content/OperatorStorage.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
namespace OperatorStorage {

namespace {

struct Block
{
    // The operators placed in the block, and one more while a thread still
    // places operators in it.
    std::atomic<std::size_t> live{1};
};

// Right before every operator stands the block it was placed in (null for
// storage of its own); the operator itself starts at the heap's alignment,
// so a placed operator takes as many bytes as a heap allocation would.
constexpr std::size_t Alignment = alignof(std::max_align_t);
constexpr std::size_t Rounded(std::size_t size) { return (size + Alignment - 1) / Alignment * Alignment; }
constexpr std::size_t Tag = sizeof(Block*);
static_assert(Tag < Alignment && sizeof(Block) <= Alignment - Tag, "the first tag fits before the first operator");
constexpr std::size_t BlockSize = 32 * 1024;
// Larger operators (none of the classes is near this) get storage of their
// own.
constexpr std::size_t MaxPlaced = 1024;

Block*& TagOf(void* storage) { return *reinterpret_cast<Block**>(static_cast<char*>(storage) - Tag); }

void Drop(Block* block) noexcept
{
    if (block != nullptr && block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        ASAN_UNPOISON_MEMORY_REGION(block, BlockSize);
        ::operator delete(static_cast<void*>(block));
    }
}

// The block a thread places operators in, and its free part: next is where
// the next operator starts.
struct Placer
{
    Block* block = nullptr;
    char* next = nullptr;
    char* end = nullptr;

    ~Placer() { Drop(block); }

    void* Place(std::size_t size)
    {
        const std::size_t bytes = Rounded(size + Tag);
        // The last operator may end right at the block's end (its successor's
        // start then lies past it).
        if (block == nullptr || end - next < static_cast<std::ptrdiff_t>(size)) {
            void* const raw = ::operator new(BlockSize);
            Drop(block);
            block = new (raw) Block();
            next = static_cast<char*>(raw) + Alignment;
            end = static_cast<char*>(raw) + BlockSize;
            // Memory-checking builds see the free part as inaccessible.
            ASAN_POISON_MEMORY_REGION(next - Tag, static_cast<std::size_t>(end - next) + Tag);
        }
        char* const storage = next;
        next += bytes;
        ASAN_UNPOISON_MEMORY_REGION(storage - Tag, size + Tag);
        block->live.fetch_add(1, std::memory_order_relaxed);
        TagOf(storage) = block;
        return storage;
    }
};

thread_local Placer t_placer;
thread_local int t_reading = 0;

} // namespace

void* Allocate(std::size_t size)
{
    if (t_reading > 0 && size <= MaxPlaced)
        return t_placer.Place(size);
    char* const storage = static_cast<char*>(::operator new(Alignment + size)) + Alignment;
    TagOf(storage) = nullptr;
    return storage;
}

void Release(void* storage, std::size_t size) noexcept
{
    if (storage == nullptr)
        return;
    Block* const block = TagOf(storage);
    if (block == nullptr) {
        ::operator delete(static_cast<void*>(static_cast<char*>(storage) - Alignment));
        return;
    }
    // A deleted operator is inaccessible to memory-checking builds, as heap
    // storage would be.
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(storage) - Tag, size + Tag);
    static_cast<void>(size);
    Drop(block);
}

ReadingScope::ReadingScope() { ++t_reading; }
ReadingScope::~ReadingScope() { --t_reading; }

} // namespace OperatorStorage
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
