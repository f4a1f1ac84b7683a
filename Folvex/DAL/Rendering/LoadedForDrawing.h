// The XObjects a renderer made the document load only to draw them (an
// image with its masks, a form), let go of again once drawn: the document's
// swapper would keep hundreds of them, so a page of many photographs held
// every one decoded, and a long document every form it showed. An object
// that was in memory before its drawing began stays, and so does one that
// is changed or pinned when it ends.
//
// What is drawn again within one Render call stays loaded after its second
// loading until the call ends, and so does everything the tiles of a tiling
// pattern load (the cell's content runs once per tile): an object is then
// decoded at most twice per call instead of once per drawing.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include <boost/noncopyable.hpp>

#include "Folvex/ADP/MemoryHandles.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class LoadedForDrawing : private boost::noncopyable
{
public:
    // One Render call: what it kept goes when the outermost call ends.
    class Call : private boost::noncopyable
    {
    public:
        explicit Call(LoadedForDrawing& owner);
        ~Call();

    private:
        LoadedForDrawing& m_Owner;
    };

    // One drawing of an object: each handle it reads, noted before its
    // first dereference, is unloaded when the drawing ends if the drawing
    // loaded it (and kept until the call ends when the drawing keeps, or
    // when it was unloaded here once already).
    class Drawing : private boost::noncopyable
    {
    public:
        Drawing(LoadedForDrawing& owner, bool keep) : m_Owner(owner), m_Keep(keep) {}
        ~Drawing();

        // An empty or direct handle, or an object in memory already, is
        // left alone.
        void Note(const ADP::Memory::SwapablePtrBase& handle);

    private:
        LoadedForDrawing& m_Owner;
        const bool m_Keep;
        // The noted handles whose objects were not in memory.
        std::vector<ADP::Memory::SwapablePtrBase> m_Noted;
    };

    LoadedForDrawing() = default;
    // Unloads what is still kept (drawings made outside a call).
    ~LoadedForDrawing();

    // The objects kept loaded for drawing again, for checks.
    std::size_t KeptCount() const { return m_Kept.size(); }

private:
    // Unloads the kept objects and forgets what was unloaded.
    void Clear() noexcept;

    std::size_t m_Calls = 0;
    std::vector<ADP::Memory::SwapablePtrBase> m_Kept;
    // Unloaded after a drawing of this call; the handle keeps the block,
    // and with it the key, alive.
    std::unordered_map<const ADP::Memory::SwapableRef*, ADP::Memory::SwapablePtrBase> m_Dropped;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
