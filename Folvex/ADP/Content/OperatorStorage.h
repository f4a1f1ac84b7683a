// The memory of typed operators. While a reading scope is open on a thread
// (the content reader opens one while it builds the operators of each
// content operator, which it lends to the next stage), the operators made
// there are placed one after the other in blocks of 32 KiB, a block going
// back to the heap when the last operator in it is deleted; at other times
// (the copies a list keeps among them) each has a heap allocation of its
// own. Operators made together then cost one allocation per block instead of
// one each, and deleting them leaves the heap no free chunk per operator.
#pragma once

#include <cstddef>

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
namespace OperatorStorage {

// The storage of one operator of size bytes (aligned as the heap aligns);
// std::bad_alloc when there is none.
void* Allocate(std::size_t size);
// Gives back storage that Allocate returned for size bytes (null does
// nothing), on any thread.
void Release(void* storage, std::size_t size) noexcept;

// While one exists on a thread, the operators that thread makes are placed in
// blocks: for the reading of content, whose operators live and die together.
class ReadingScope
{
public:
    ReadingScope();
    ~ReadingScope();
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;
};

} // namespace OperatorStorage
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
