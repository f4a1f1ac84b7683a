// The patterns of a page's resources when its content is scaled. A
// pattern's /Matrix maps pattern space to the default space of the page
// whose content paints with it, and the cm that scales the content leaves
// that space as it was: without their matrices scaled too, tiles and
// shadings would keep their old size and place under the scaled shapes.
// Patterns of forms (annotation appearances among them) and of tiling
// patterns map to their owner's space, which the cm does scale, and stay as
// they are.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/ReachableObjects.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// How often the objects reachable from the catalog name each object, read
// once for the pages of a document that are scaled one after the other; the
// scaling tells it which of its own changes drop a reference.
class ObjectReferences
{
public:
    explicit ObjectReferences(const Core& core);

    std::size_t Count(const COS::ObjID& id) const;
    void Drop(const COS::ObjID& id, std::size_t count);

private:
    ReferenceCounts m_Counts;
};

// One page's patterns scaled with its content by (sx, sy) about the origin.
// The constructor reads the patterns the page's resources (its own or
// inherited) name and works out every new matrix; a pattern that is not
// one (damaged, of another class) is left as it is, and a matrix that would
// not be finite is ERR_WRONG_PARAM. Nothing changes before Apply.
class PagePatterns
{
public:
    // references gives the counts; it is asked only when the page has
    // patterns.
    template <class References>
    PagePatterns(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page, double sx, double sy,
                 References&& references)
        : PagePatterns(core, page, sx, sy)
    {
        if (!m_Entries.empty())
            Decide(references());
    }

    // A pattern this page alone uses (its resources, their /Pattern entry
    // and the pattern are named by nothing else) gets its new matrix in
    // place; any other is copied with it, and the page's resources name the
    // copy: resources the page shares or inherits are first replaced by a
    // copy of the page's own.
    void Apply();

private:
    PagePatterns(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page, double sx, double sy);
    void Decide(ObjectReferences& references);

    struct Entry
    {
        ADP::Memory::SwapablePtrBase handle;
        bool tiling;
        ADP::Matrix6 matrix;
        std::vector<std::string> names;
        bool inPlace = false;
    };

    // The pattern copied with its new matrix under each of its names.
    template <class Handle>
    static void Copy(ADP::Document& document, const Entry& entry, std::map<std::string, Handle>& patterns);

    Core::Ptr m_Core;
    ADP::Dictionary_PagePtr m_Page;
    ADP::Dictionary_ResourcePtr m_Resources;
    std::vector<Entry> m_Entries;
    ObjectReferences* m_References = nullptr;
    bool m_OwnResources = false;
    bool m_OwnPatternEntry = false;
    COS::ObjID m_PatternEntry;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
