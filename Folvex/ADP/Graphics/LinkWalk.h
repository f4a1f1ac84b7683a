// The links between graphics objects that readers follow: the base of an
// Indexed or Pattern colour space, the alternate of a Separation, DeviceN or
// ICC-based space, the sub-functions of a stitching function. A file may make
// them loop or nest without end, so every walk over them goes through
// LinkWalk, and the parse of directly nested objects through
// GraphicsNestingGuard.
#pragma once

#include <cstddef>
#include <typeinfo>
#include <unordered_set>

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// How many links a chain may hold, and how many direct objects of these
// classes may nest inside one another. Real files use three or four.
constexpr std::size_t MaxGraphicsLinkDepth = 32;

// A depth-first walk that loads each object it reaches once. An object that
// links back to one on the chain that led to it is ERR_PDF_STRUCTURE, and so
// is a chain longer than MaxGraphicsLinkDepth; an object shared by two
// chains (one function used twice by a stitching function) is fine and is
// walked once.
class LinkWalk
{
public:
    // Loads the object behind handle and calls links(object), which visits
    // the objects it links to. An empty handle, or an object walked already,
    // is skipped. An object that cannot be loaded passes its errors on; one
    // loaded as another class is ERR_PDF_STRUCTURE.
    template <class T, class Links>
    void Visit(const Memory::SwapablePtr<T>& handle, Links links)
    {
        if (handle.IsEmpty())
            return;
        const Memory::SwapableRef* block = handle.GetRef();
        if (done.count(block) != 0)
            return;
        if (!chain.insert(block).second || chain.size() > MaxGraphicsLinkDepth)
            Refuse(handle);
        const T* object = nullptr;
        try {
            object = &*handle;
        } catch (const std::bad_cast&) {
            Refuse(handle);
        }
        // Pinned while its links are walked, so that loading them cannot
        // unload it under us.
        const Memory::AutoLockPtr pin(handle);
        links(*object);
        chain.erase(block);
        done.insert(block);
    }

private:
    // ERR_PDF_STRUCTURE with the object's number and generation (0 0 for a
    // direct object).
    [[noreturn]] static void Refuse(const Memory::SwapablePtrBase& handle);

    std::unordered_set<const Memory::SwapableRef*> chain;
    std::unordered_set<const Memory::SwapableRef*> done;
};

// Counts the directly nested graphics objects (an Indexed space inside an
// Indexed space, a stitching function inside a stitching function) being
// parsed on this thread; the one beyond MaxGraphicsLinkDepth is
// ERR_PDF_STRUCTURE, long before the stack could run out.
class GraphicsNestingGuard
{
public:
    GraphicsNestingGuard();
    ~GraphicsNestingGuard();
    GraphicsNestingGuard(const GraphicsNestingGuard&) = delete;
    GraphicsNestingGuard& operator=(const GraphicsNestingGuard&) = delete;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
