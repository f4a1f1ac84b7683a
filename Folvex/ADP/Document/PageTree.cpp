/*
 * Walks the page tree in two directions and turns what it finds into plain numbers. WalkUp starts
 * from a page's own attributes and climbs the parent links to fill the gaps, while ForEachPage
 * descends from a root and hands its callback each page reached, with the attributes already
 * merged. Both load objects through Enter, which notes them in a record local to that walk, so
 * links that form a loop end in ERR_PDF_STRUCTURE. GetPageGeometry takes the merged attributes and
 * falls back to defaults where a value is empty or damaged, instead of failing.
 */
#include "Folvex/ADP/Document/PageTree.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "Folvex/ADP/Document/PageRotation.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// Keyed by the handle's reference object, not by its number. One set serves a whole descent, so a
// kid met again anywhere in the tree is an error, not just one that is its own ancestor.
typedef std::unordered_set<const Memory::SwapableRef*> MetSet;

// The objects met on one walk up from a page: a chain of at most
// MaxPageTreeDepth nodes above it, searched where it stands. A walk is
// made for every box or attribute a page reads, so it allocates nothing.
class MetChain
{
public:
    bool insert(const Memory::SwapableRef* object)
    {
        if (std::find(met, met + count, object) != met + count)
            return false;
        // Never full in WalkUp: the page and at most MaxPageTreeDepth nodes are entered before the
        // depth check throws, one fewer than Capacity.
        if (count < Capacity)
            met[count++] = object;
        return true;
    }

private:
    static constexpr std::size_t Capacity = MaxPageTreeDepth + 2;
    const Memory::SwapableRef* met[Capacity];
    std::size_t count = 0;
};

bool Meet(MetSet& met, const Memory::SwapableRef* object)
{
    return met.insert(object).second;
}

bool Meet(MetChain& met, const Memory::SwapableRef* object)
{
    return met.insert(object);
}

// The object behind a handle of the tree; one met before, or loaded as
// another class, is a damaged tree, reported like every other fault.
template <class T, class Met>
const T& Enter(const Memory::SwapablePtr<T>& handle, Met& met)
{
    const COS::ObjID id = handle.GetObjID();
    // Recorded before loading, so a loop is caught without reading the object a second time.
    if (!Meet(met, handle.GetRef()))
        FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
    try {
        return *handle;
    } catch (const std::bad_cast&) {
        FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
    }
}

// The attributes in effect below an object: its own where it has them,
// else those in effect above it.
template <class T>
InheritedPageAttributes Override(InheritedPageAttributes attributes, const T& object)
{
    // The attributes came in by value, so a kid's overrides never reach the caller's copy or its
    // siblings.
    if (!object.resources.IsEmpty())
        attributes.resources = object.resources;
    if (!object.mediaBox.IsEmpty())
        attributes.mediaBox = object.mediaBox;
    if (!object.cropBox.IsEmpty())
        attributes.cropBox = object.cropBox;
    if (!object.rotation.IsEmpty())
        attributes.rotation = object.rotation;
    return attributes;
}

// Fills what is still empty in found from the page's parents, nearest
// first, until done(found) holds or the chain ends.
template <class Done>
InheritedPageAttributes WalkUp(const Dictionary_PagePtr& page, Done done)
{
    InheritedPageAttributes found;
    if (page.IsEmpty())
        return found;
    MetChain met;
    const Dictionary_Page& leaf = Enter(page, met);
    found = Override(found, leaf);
    Dictionary_PageTreeNodePtr node = leaf.parent;
    // The test comes before the parent is loaded: once the page has what is wanted, damage further
    // up goes unnoticed.
    for (std::size_t depth = 0; !node.IsEmpty() && !done(found); ++depth) {
        if (depth >= MaxPageTreeDepth)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, MaxPageTreeDepth);
        const Dictionary_PageTreeNode& loaded = Enter(node, met);
        // Starting from empty attributes yields just what this node holds itself; the nearest
        // holder wins because only gaps in found are filled.
        InheritedPageAttributes above = Override(InheritedPageAttributes(), loaded);
        if (found.resources.IsEmpty())
            found.resources = above.resources;
        if (found.mediaBox.IsEmpty())
            found.mediaBox = above.mediaBox;
        if (found.cropBox.IsEmpty())
            found.cropBox = above.cropBox;
        if (found.rotation.IsEmpty())
            found.rotation = above.rotation;
        node = loaded.parent;
    }
    return found;
}

// Reads a box, or answers false when damage in the file keeps it from
// being read.
bool ReadBox(const RectanglePtr& box, double (&out)[4])
{
    if (box.IsEmpty())
        return false;
    try {
        const Rectangle& read = *box;
        out[0] = read.llx.GetAsDouble();
        out[1] = read.lly.GetAsDouble();
        out[2] = read.urx.GetAsDouble();
        out[3] = read.ury.GetAsDouble();
        return true;
    } catch (const std::bad_cast&) {
        return false;
    } catch (const Bastra::Errors& errors) {
        // Only damage in the file counts as an unreadable box; other errors go on to the caller.
        if (!IsDataDamage(errors))
            throw;
        return false;
    }
}

} // namespace

Dictionary_ResourcePtr GetInheritedElement_Resource(const Dictionary_PagePtr& page)
{
    return WalkUp(page, [](const InheritedPageAttributes& found) { return !found.resources.IsEmpty(); }).resources;
}

RectanglePtr GetInheritedElement_MediaBox(const Dictionary_PagePtr& page)
{
    return WalkUp(page, [](const InheritedPageAttributes& found) { return !found.mediaBox.IsEmpty(); }).mediaBox;
}

RectanglePtr GetInheritedElement_CropBox(const Dictionary_PagePtr& page)
{
    return WalkUp(page, [](const InheritedPageAttributes& found) { return !found.cropBox.IsEmpty(); }).cropBox;
}

IntegerPtr GetInheritedElement_Rotate(const Dictionary_PagePtr& page)
{
    return WalkUp(page, [](const InheritedPageAttributes& found) { return !found.rotation.IsEmpty(); }).rotation;
}

InheritedPageAttributes GetInheritedAttributes(const Dictionary_PagePtr& page)
{
    // Climbs to the root unless all four are found on the way, so a page without a crop box
    // anywhere above it costs the full chain.
    return WalkUp(page, [](const InheritedPageAttributes& found) {
        return !found.resources.IsEmpty() && !found.mediaBox.IsEmpty() && !found.cropBox.IsEmpty() &&
               !found.rotation.IsEmpty();
    });
}

std::size_t ForEachPage(const Dictionary_PageTreeNodePtr& root,
                        const std::function<bool(const Dictionary_PagePtr&, const InheritedPageAttributes&)>& visit)
{
    std::size_t visited = 0;
    if (root.IsEmpty())
        return visited;
    struct Frame
    {
        Dictionary_PageTreeNodePtr node;
        std::size_t nextKid;
        InheritedPageAttributes attributes;
    };
    MetSet met;
    std::vector<Frame> stack;
    // The root counts as met from the start, so a kid that points back to it throws.
    stack.push_back(Frame{root, 0, Override(InheritedPageAttributes(), Enter(root, met))});
    while (!stack.empty()) {
        // Advanced before any push, so the frame resumes at the following kid once the subtree
        // below is finished.
        const std::size_t at = stack.back().nextKid++;
        const Dictionary_PageTreeNode& node = *stack.back().node;
        if (at >= node.kids.size()) {
            stack.pop_back();
            continue;
        }
        const Dictionary_PageTreeNode::Kids::Item kid = node.kids[at];
        if (!kid.first.IsEmpty()) {
            // At size 1 only the root is open, so a path holds at most MaxPageTreeDepth nodes
            // below the root.
            if (stack.size() > MaxPageTreeDepth)
                FOLVEX_THROW(ERR_PDF_STRUCTURE, MaxPageTreeDepth);
            InheritedPageAttributes below = Override(stack.back().attributes, Enter(kid.first, met));
            stack.push_back(Frame{kid.first, 0, below});
        } else if (!kid.second.IsEmpty()) {
            const InheritedPageAttributes effective = Override(stack.back().attributes, Enter(kid.second, met));
            // Counted before the callback runs, so the page at which it answers false is included
            // in the result. An item with both handles empty is passed over uncounted.
            ++visited;
            if (!visit(kid.second, effective))
                break;
        }
    }
    return visited;
}

PageGeometry GetPageGeometry(const InheritedPageAttributes& attributes)
{
    PageGeometry geometry = {{0, 0, 612, 792}, {0, 0, 0, 0}, 0};
    ReadBox(attributes.mediaBox, geometry.mediaBox);
    double crop[4];
    if (ReadBox(attributes.cropBox, crop)) {
        for (int i = 0; i < 4; ++i) {
            // Even indexes are x and odd ones y, so i % 2 picks the lower bound and i % 2 + 2 the
            // upper. With a media box of 0 0 612 792, a crop box of -10 20 700 500 becomes 0 20
            // 612 500.
            const double low = geometry.mediaBox[i % 2];
            const double high = geometry.mediaBox[i % 2 + 2];
            geometry.cropBox[i] = std::min(std::max(crop[i], low), high);
        }
    } else {
        // Without a readable crop box the whole media box is shown, itself 0 0 612 792 if none was
        // given.
        std::copy(geometry.mediaBox, geometry.mediaBox + 4, geometry.cropBox);
    }
    if (!attributes.rotation.IsEmpty()) {
        try {
            // The value may be any integer: -100 reduces to 260 and gives 270. If it cannot be
            // loaded as an integer, or is damaged, the rotation stays 0.
            geometry.rotation = NormalizeRotation(static_cast<std::int64_t>(attributes.rotation->value));
        } catch (const std::bad_cast&) {
        } catch (const Bastra::Errors& errors) {
            if (!IsDataDamage(errors))
                throw;
        }
    }
    return geometry;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
