#include "ScratchBuffer.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Held by a borrower from GetBuffer to ReleaseBuffer; guards the fields below.
std::mutex l_BufferLock;
std::uint8_t* l_Buffer = nullptr;
size_t l_BufferSize = 0;
// The size the buffer was allocated with; set under l_BufferLock, read
// without it by the filters' own buffers.
std::atomic<size_t> l_StandingSize{c_DefaultBufferSize};
// The thread that holds l_BufferLock, so that a call from any other thread
// is refused instead of releasing a lock it does not hold.
std::atomic<std::thread::id> l_Borrower{std::thread::id()};

std::atomic<size_t> l_SizeLimit{c_DefaultBufferSizeLimit};

// Resizes the buffer (l_BufferLock held); the buffer is unchanged on failure.
void ResizeBuffer(size_t size)
{
    void* block = ReAllocateBuffer(l_Buffer, size);
    l_Buffer = static_cast<std::uint8_t*>(block);
    l_BufferSize = block == nullptr ? 0 : size;
}

bool IsBorrower()
{
    return l_Borrower.load() == std::this_thread::get_id();
}

// A null pointer is the buffer only while none is allocated, as a borrow of
// 0 bytes before initialisation hands it out.
void CheckBorrowed(std::uint8_t* buffer)
{
    if (!IsBorrower() || buffer != l_Buffer)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

} // namespace

void* ReAllocateBuffer(void* block, size_t size)
{
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    void* result = std::realloc(block, size);
    if (result == nullptr)
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    return result;
}

std::uint8_t* GetBuffer(size_t size)
{
    l_BufferLock.lock();
    try {
        if (l_BufferSize < size) {
            if (size > l_SizeLimit.load())
                FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
            ResizeBuffer(size);
        }
        l_Borrower.store(std::this_thread::get_id());
        return l_Buffer;
    } catch (...) {
        // The caller does not hold the buffer after a failure.
        l_BufferLock.unlock();
        throw;
    }
}

std::uint8_t* ExtendBuffer(std::uint8_t* buffer)
{
    CheckBorrowed(buffer);
    // Twice nothing is nothing: a borrower extending until its data fit
    // would never be done, so a buffer of 0 bytes cannot grow.
    if (l_BufferSize == 0 || l_BufferSize > l_SizeLimit.load() / 2)
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    ResizeBuffer(l_BufferSize * 2);
    return l_Buffer;
}

size_t GetBufferSize(std::uint8_t* buffer)
{
    CheckBorrowed(buffer);
    return l_BufferSize;
}

void ReleaseBuffer(std::uint8_t* buffer)
{
    // The buffer keeps the largest size a borrower asked for.
    CheckBorrowed(buffer);
    l_Borrower.store(std::thread::id());
    l_BufferLock.unlock();
}

void SetBufferSizeLimit(size_t limit)
{
    l_SizeLimit.store(limit);
}

size_t GetBufferSizeLimit()
{
    return l_SizeLimit.load();
}

void AllocateBuffer(size_t size)
{
    std::lock_guard<std::mutex> guard(l_BufferLock);
    ResizeBuffer(size);
    l_StandingSize.store(size);
}

void FreeBuffer()
{
    std::lock_guard<std::mutex> guard(l_BufferLock);
    ResizeBuffer(0);
    l_StandingSize.store(c_DefaultBufferSize);
}

size_t GetBufferStandingSize()
{
    return l_StandingSize.load();
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
