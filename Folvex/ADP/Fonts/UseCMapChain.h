// Following the UseCMap links from one CMap stream to the next: a file may
// make them run in a circle or without end, so the walk keeps the streams
// it has met and a bound on the length of the chain.
#pragma once

#include <cstddef>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// How many UseCMap links a chain may have.
constexpr std::size_t MaxUseCMapDepth = 64;

// The streams that start builds on, nearest first; next(cmap) is the handle
// a loaded CMap's UseCMap names, empty where the chain ends. Each stream is
// loaded in turn (a failure to load passes its errors on). A stream met a
// second time, a chain longer than MaxUseCMapDepth links, or a stream
// already loaded as another class is ERR_PDF_STRUCTURE.
template <class T, class Next>
std::vector<Memory::SwapablePtr<T>> FollowUseCMap(const Memory::SwapablePtr<T>& start, Next next)
{
    std::vector<Memory::SwapablePtr<T>> chain;
    if (start.IsEmpty())
        return chain;
    std::unordered_set<const Memory::SwapableRef*> visited = {start.GetRef()};
    Memory::SwapablePtr<T> at = start;
    for (;;) {
        Memory::SwapablePtr<T> following;
        try {
            // Copied before the next stream loads, which may unload this one.
            following = next(*at);
        } catch (const std::bad_cast&) {
            const COS::ObjID id = at.GetObjID();
            FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
        }
        if (following.IsEmpty())
            return chain;
        if (!visited.insert(following.GetRef()).second || chain.size() >= MaxUseCMapDepth) {
            const COS::ObjID id = following.GetObjID();
            FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
        }
        chain.push_back(following);
        at = following;
    }
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
