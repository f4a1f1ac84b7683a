// The root of every typed object: what the object store needs to know of an
// object to keep, unload and write it.
#pragma once

#include <cstdint>

#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Memory {

class Swapable
{
public:
    // How eagerly the store may unload an object. Only the stream-like
    // classes (which hold decoded data) are unloaded automatically.
    enum SwappingPriority : std::int32_t
    {
        // Small values: numbers, names, booleans, dates, colour spaces.
        PriorityValue = 0,
        // Dictionaries, arrays and strings.
        PriorityContainer = 1,
        // Streams, functions, halftones, shadings and stubs.
        PriorityStream = 2
    };

    explicit Swapable(SwappingPriority priority) : priority(priority) {}
    virtual ~Swapable() = default;

    Swapable(const Swapable&) = default;
    Swapable& operator=(const Swapable&) = default;

    // The COS object that represents the object's current state; a new
    // object for the caller.
    virtual COS::ObjectPtr SaveSerialize() const = 0;

    SwappingPriority GetSwappingPriority() const { return priority; }

private:
    SwappingPriority priority;
};

} // namespace Memory
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
