// One scratch buffer for the whole process, borrowed under a lock. The
// stream filters do not borrow it: each thread has a filter buffer of its
// own (Filter::Buffer), which takes its standing size from this one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The buffer's standing size when Initialize is given 0 (50 MiB).
const size_t c_DefaultBufferSize = 52428800;
// The largest size a borrow may grow the buffer to unless changed.
const size_t c_DefaultBufferSizeLimit = size_t(1) << 30;

// Takes the buffer's lock (waiting for another borrower) and returns the
// buffer, at least size bytes long. Growing it beyond the size limit, or
// failing to, is ERR_NOT_ENOUGH_MEMORY, and the lock is given back then.
// Not recursive: a thread must release before it borrows again.
std::uint8_t* GetBuffer(size_t size);
// Doubles the borrowed buffer, keeping its content, and returns its new
// address, to be used from then on. ERR_NOT_ENOUGH_MEMORY beyond the limit
// or when the heap refuses; the buffer then stays as it was.
std::uint8_t* ExtendBuffer(std::uint8_t* buffer);
// The size of the borrowed buffer (0 while none is allocated).
size_t GetBufferSize(std::uint8_t* buffer);
// Gives the buffer and its lock back. The buffer never shrinks while the
// library is initialised: it keeps the largest size a borrower asked for.
void ReleaseBuffer(std::uint8_t* buffer);
// ExtendBuffer, GetBufferSize and ReleaseBuffer: a pointer other than the
// buffer's current address (null while none is allocated) is
// ERR_WRONG_PARAM. A buffer of 0 bytes cannot be extended:
// ERR_NOT_ENOUGH_MEMORY.

// The heap primitive behind the buffer: size 0 frees block and returns null,
// a null block gets a new one, otherwise block is resized keeping its
// content. ERR_NOT_ENOUGH_MEMORY leaves block valid and unchanged.
void* ReAllocateBuffer(void* block, size_t size);

// The size limit for borrows (default 1 GiB).
void SetBufferSizeLimit(size_t limit);
size_t GetBufferSizeLimit();

// For Initialize and UnInitialize: allocates the buffer with its standing
// size, or frees it (the standing size returns to the default). Each takes
// the buffer's lock.
void AllocateBuffer(size_t size);
void FreeBuffer();
// The size AllocateBuffer set (the default without a buffer), which the
// filters' own buffers take as theirs; takes no lock.
size_t GetBufferStandingSize();

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
