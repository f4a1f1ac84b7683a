// Moving a page to another place in the page order: its slot in the page
// tree beside its new neighbours, the Counts of the two branches up to
// their common ancestor, the node it leaves pruned when emptied, and the
// attributes it inherited at its old place written into it.
//
// A damaged tree is refused before anything changes, so a page never
// leaves its old node without entering the new one.
#include <unordered_set>

#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/CloneResources.h"
#include "Folvex/DAL/Core/InheritedAttributes.h"
#include "Folvex/DAL/Core/PageTreeWalk.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/PageTreeEdits.h"
#include "Folvex/DAL/Document/PageTreePlacement.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

const std::size_t NotListed = static_cast<std::size_t>(-1);

ADP::Dictionary_PageTreeNodePtr ParentOf(const ADP::Dictionary_PagePtr& page)
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_PageTreeNodePtr parent = LoadTyped(page).parent;
    if (parent.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    return parent;
}

// Where the moved page goes: under parent, just before or just after the
// anchor page, or first or last when there is no anchor.
struct NewPlace
{
    ADP::Dictionary_PageTreeNodePtr parent;
    ADP::Dictionary_PagePtr anchor;
    bool after = false;
    bool last = false;
};

ADP::RectanglePtr CopyOf(const ADP::RectanglePtr& box)
{
    const ADP::Rectangle& r = LoadTyped(box);
    return ADP::RectanglePtr(new ADP::Rectangle(r.llx, r.lly, r.urx, r.ury));
}

} // namespace

void Document::MovePage(const std::uint32_t from, const std::uint32_t to)
{
    // ---- Checks: nothing changes until every one has passed ----
    Core::PagesADP& pages = m_Core->m_Pages.Get();
    const std::uint64_t count = pages.size();
    if (from == 0 || from > count)
        FOLVEX_THROW(ERR_OUT_OF_RANGE, from);
    if (to == 0 || to > count)
        FOLVEX_THROW(ERR_OUT_OF_RANGE, to);
    if (from == to)
        return;
    const ADP::Dictionary_PagePtr page = pages[from - 1];
    const ADP::Dictionary_PageTreeNodePtr oldParent = ParentOf(page);
    // A page its node does not list would end up listed twice.
    if (FindKid(oldParent, page) == NotListed)
        ThrowPageTreeStructure(oldParent);

    // The new neighbours, as the page list stands with the page still at
    // from.
    NewPlace target;
    if (to == 1) {
        target.parent = ParentOf(pages.front());
    } else if (to == count) {
        target.parent = ParentOf(pages.back());
        target.last = true;
    } else {
        const ADP::Dictionary_PagePtr& prev = pages[from < to ? to - 1 : to - 2];
        const ADP::Dictionary_PagePtr& next = pages[from < to ? to : to - 1];
        const ADP::Dictionary_PageTreeNodePtr nextParent = ParentOf(next);
        if (nextParent.IsSameObject(oldParent)) {
            target.parent = nextParent;
            target.anchor = next;
        } else {
            target.parent = ParentOf(prev);
            target.anchor = prev;
            target.after = true;
        }
        // A neighbour its node does not list gives the page no place there.
        if (FindKid(target.parent, target.anchor) == NotListed)
            ThrowPageTreeStructure(target.parent);
    }

    const bool across = !target.parent.IsSameObject(oldParent);
    ADP::Dictionary_PageTreeNodePtr common;
    ADP::Dictionary_ResourcePtr resources;
    ADP::RectanglePtr mediaBox, cropBox;
    ADP::IntegerPtr rotation;
    if (across) {
        // Both chains checked (no cycle, no endless nest), and the first
        // node of the new one that the old one shares.
        const std::vector<ADP::Dictionary_PageTreeNodePtr> oldChain =
            PageTreeNodesUpTo(oldParent, ADP::Dictionary_PageTreeNodePtr());
        std::unordered_set<const ADP::Memory::SwapableRef*> onOldChain;
        for (const ADP::Dictionary_PageTreeNodePtr& node : oldChain)
            onOldChain.insert(node.GetRef());
        for (const ADP::Dictionary_PageTreeNodePtr& node : PageTreeNodesUpTo(target.parent, ADP::Dictionary_PageTreeNodePtr()))
            if (onOldChain.count(node.GetRef()) != 0) {
                common = node;
                break;
            }
        if (common.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        NodesToPrune(oldParent, 1);
        // What the page shows at its old place, kept for it.
        resources = GetInheritedElement_Resource(oldParent);
        mediaBox = GetInheritedElement_MediaBox(oldParent);
        cropBox = GetInheritedElement_CropBox(oldParent);
        rotation = GetInheritedElement_Rotate(oldParent);
        if (!mediaBox.IsEmpty())
            LoadTyped(mediaBox);
        if (!cropBox.IsEmpty())
            LoadTyped(cropBox);
        if (!rotation.IsEmpty())
            LoadTyped(rotation);
    }

    // ---- Changes ----
    oldParent.PrepareChange();
    ADP::Dictionary_PageTreeNode::Kids& oldKids = oldParent->kids;
    oldKids.erase(oldKids.begin() + static_cast<std::ptrdiff_t>(FindKid(oldParent, page)));
    target.parent.PrepareChange();
    ADP::Dictionary_PageTreeNode::Kids& kids = target.parent->kids;
    std::size_t at = 0;
    if (target.last)
        at = kids.size();
    else if (!target.anchor.IsEmpty())
        at = FindKid(target.parent, target.anchor) + (target.after ? 1 : 0);
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(at),
                ADP::Dictionary_PageTreeNode::Kids::Item(ADP::Dictionary_PageTreeNodePtr(), page));

    if (across) {
        page.PrepareChange();
        page->parent = target.parent;
        UpdatePageTreeCounts(m_Core, -1, oldParent, common);
        UpdatePageTreeCounts(m_Core, +1, target.parent, common);
        DeleteEmptyNodes(oldParent);
    }

    pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(from - 1));
    pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(to - 1), page);

    if (across) {
        ADP::Dictionary_Page& moved = *page;
        if (moved.resources.IsEmpty() && !resources.IsEmpty())
            moved.resources = CloneResources(resources);
        if (moved.mediaBox.IsEmpty())
            moved.mediaBox = mediaBox.IsEmpty() ? ADP::RectanglePtr(new ADP::Rectangle(0.0, 0.0, 612.0, 792.0))
                                                : CopyOf(mediaBox);
        if (moved.cropBox.IsEmpty())
            moved.cropBox = CopyOf(cropBox.IsEmpty() ? moved.mediaBox : cropBox);
        if (moved.rotation.IsEmpty())
            moved.rotation = ADP::IntegerPtr(
                new ADP::Integer(rotation.IsEmpty() ? static_cast<std::int64_t>(0) : LoadTyped(rotation).value));
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
