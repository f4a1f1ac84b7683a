// Copying pages of another open document (or of this one) into this
// document: the merge operation of the facade.
//
// The object copy is the typed document's transfer: every object a chosen
// page reaches is copied once under a new number, unchanged streams keep
// their encoded bytes, and references to the stop list (pages not chosen,
// the page-tree nodes above the chosen ones, the catalog and the document
// information) become null, so nothing of the source's document-level
// structures comes along. What a plain copy cannot carry is repaired here:
// the attributes a page inherited from its nodes become its own, and the
// copies go into this document's page tree and page list with the Counts
// kept right.
//
// Every lookup is hashed by object identity, so the work grows with the
// pages and objects copied, not with their square. The source is only read;
// copying a document into itself works on the pages as they were before the
// call. Every check, the placement in this document's tree included, comes
// before the first change of this document's tree and page list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Bastra/Progress.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/InheritedAttributes.h"
#include "Folvex/DAL/Core/PageTreeWalk.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/PageTreePlacement.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Memory::SwapablePtr<ADP::Memory::Swapable> AnyPtr;

// What a chosen page inherits from its nodes, for the entries it lacks.
struct InheritedAttributes
{
    ADP::Dictionary_PagePtr page;
    std::size_t pageCopy;          // the page's place in the copy list
    std::size_t resourcesCopy;     // the inherited Resources' place, or npos
    ADP::Dictionary_ResourcePtr resources;
    ADP::RectanglePtr mediaBox;
    ADP::RectanglePtr cropBox;
    ADP::IntegerPtr rotation;
};

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// The copy list and the stop list, each object once, with the place of each
// copied object for the completion step.
class TransferLists
{
public:
    // The place of the object in the copy list, appended the first time.
    std::size_t Copy(const ADP::Memory::RefPtr& object)
    {
        const auto found = m_CopyAt.emplace(object.GetRef(), m_Copy.size());
        if (found.second)
            m_Copy.push_back(AnyPtr(object));
        return found.first->second;
    }
    // False when the object was stopped already.
    bool Stop(const ADP::Memory::RefPtr& object)
    {
        if (object.IsEmpty() || !m_Stopped.insert(object.GetRef()).second)
            return false;
        m_Stop.push_back(AnyPtr(object));
        return true;
    }
    bool IsStopped(const ADP::Memory::RefPtr& object) const { return m_Stopped.count(object.GetRef()) != 0; }

    const std::vector<AnyPtr>& CopyList() const { return m_Copy; }
    const std::vector<AnyPtr>& StopList() const { return m_Stop; }

private:
    std::vector<AnyPtr> m_Copy, m_Stop;
    std::unordered_map<const ADP::Memory::SwapableRef*, std::size_t> m_CopyAt;
    std::unordered_set<const ADP::Memory::SwapableRef*> m_Stopped;
};

// Stops the nodes from the page's parent up to the root, each once. Nodes
// above a node met before were stopped with it; a Parent chain that loops
// or runs deeper than a page tree may be is refused.
void StopNodesAbove(const ADP::Dictionary_PagePtr& page, TransferLists& lists)
{
    std::size_t depth = 0;
    for (ADP::Dictionary_PageTreeNodePtr node = page->parent; !node.IsEmpty(); node = node->parent) {
        if (!lists.Stop(node))
            return;
        if (++depth > ADP::MaxPageTreeDepth)
            ThrowPageTreeStructure(node);
    }
}

ADP::RectanglePtr NewRectangle(const ADP::RectanglePtr& from)
{
    if (from.IsEmpty())
        return ADP::RectanglePtr(
            new ADP::Rectangle(std::int64_t(0), std::int64_t(0), std::int64_t(612), std::int64_t(792)));
    return ADP::RectanglePtr(new ADP::Rectangle(from->llx, from->lly, from->urx, from->ury));
}

// The copy of the object at place in the copy list, which must exist.
template <class Handle>
Handle CopyAt(const std::vector<ADP::Memory::ObjRepPtr>& copies, std::size_t place)
{
    if (place >= copies.size() || copies[place].IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return Handle(copies[place]);
}

// Gives the copy the entries its source page inherited, as its own.
void CompleteCopy(const ADP::Dictionary_PagePtr& copy, const InheritedAttributes& inherited,
                  const std::vector<ADP::Memory::ObjRepPtr>& copies)
{
    copy.PrepareChange();
    if (copy->resources.IsEmpty() && !inherited.resources.IsEmpty())
        copy->resources = CopyAt<ADP::Dictionary_ResourcePtr>(copies, inherited.resourcesCopy);
    if (copy->mediaBox.IsEmpty())
        copy->mediaBox = NewRectangle(inherited.mediaBox);
    if (copy->cropBox.IsEmpty())
        copy->cropBox = NewRectangle(inherited.cropBox.IsEmpty() ? copy->mediaBox : inherited.cropBox);
    if (copy->rotation.IsEmpty())
        copy->rotation =
            ADP::IntegerPtr(new ADP::Integer(inherited.rotation.IsEmpty() ? std::int64_t(0) : inherited.rotation->value));
}

} // namespace

void Document::CopyPagesFrom(const Document& source, std::vector<std::uint32_t> pages, const std::uint32_t index,
                             Bastra::ProgressMonitor* monitor)
{
    // 1. The arguments, before anything is shown.
    if (pages.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint64_t count = GetPagesNum();
    if (index == 0 || index > count + 1)
        FOLVEX_THROW(ERR_WRONG_PARAM, index);
    Bastra::ProgressReporter main(monitor, 0, 7);
    main.SetAbortionEnabled(true);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    if (pages.front() == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Core& from = *source.m_Core;
    // Copying into itself reads this very list: a copy of it keeps the
    // pages as they were before the call.
    const Core::PagesADP sourcePages = from.m_Pages.Get();
    if (pages.back() > sourcePages.size())
        FOLVEX_THROW(ERR_WRONG_PARAM, pages.back());
    if (count + pages.size() > std::numeric_limits<std::int32_t>::max())
        FOLVEX_THROW(ERR_OUT_OF_RANGE, static_cast<std::uint64_t>(pages.size()));
    // The place of the copies in this document, so that a tree that does
    // not agree with the page list fails before anything is copied.
    const PageTreePlacement place = PlaceNewPages(*m_Core, index);
    PageTreeNodesUpTo(place.parent, ADP::Dictionary_PageTreeNodePtr());
    main.IncProgress();

    // 2. What to copy and what to stop at.
    TransferLists lists;
    std::vector<InheritedAttributes> records;
    records.reserve(pages.size());
    {
        Bastra::ProgressReporter collect(monitor, 0, static_cast<long long>(pages.size()));
        collect.SetAbortionEnabled(true);
        // A chosen page the tree lists twice would be both copied and
        // stopped, or copied into two places of this tree; one that is not
        // chosen is merely stopped again, as readers copy the other pages of
        // such a tree.
        std::unordered_set<const ADP::Memory::SwapableRef*> chosenPages;
        chosenPages.reserve(pages.size());
        for (const std::uint32_t p : pages)
            if (!chosenPages.insert(sourcePages[p - 1].GetRef()).second)
                ThrowPageTreeStructure(sourcePages[p - 1]);
        std::vector<std::uint32_t>::const_iterator chosen = pages.begin();
        for (std::size_t at = 0; at < sourcePages.size(); ++at) {
            const ADP::Dictionary_PagePtr& page = sourcePages[at];
            if (chosen == pages.end() || *chosen != at + 1) {
                if (chosenPages.count(page.GetRef()) != 0)
                    ThrowPageTreeStructure(page);
                lists.Stop(page);
                continue;
            }
            ++chosen;
            InheritedAttributes record{page, lists.Copy(page), npos, {}, {}, {}, {}};
            StopNodesAbove(page, lists);
            if (page->resources.IsEmpty()) {
                record.resources = DAL::GetInheritedElement_Resource(page);
                if (!record.resources.IsEmpty())
                    record.resourcesCopy = lists.Copy(record.resources);
            }
            // The DAL lookup stands in US Letter when nothing is inherited;
            // the object layer's gives the node's entry or nothing.
            if (page->mediaBox.IsEmpty())
                record.mediaBox = ADP::GetInheritedElement_MediaBox(page);
            if (page->cropBox.IsEmpty())
                record.cropBox = DAL::GetInheritedElement_CropBox(page);
            if (page->rotation.IsEmpty())
                record.rotation = DAL::GetInheritedElement_Rotate(page);
            records.push_back(record);
            collect.SetProgress(static_cast<std::int64_t>(records.size()));
        }
    }
    lists.Stop(from.m_Catalog);
    lists.Stop(from.m_Info);
    main.IncProgress();
    main.SetAbortionEnabled(false);

    // 3. The copy. An object both to copy and to stop (a chosen page that
    // a Parent chain names as a node) means a damaged tree.
    for (const AnyPtr& object : lists.CopyList())
        if (lists.IsStopped(object))
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
    std::vector<ADP::Memory::ObjRepPtr> copies;
    m_Core->m_Document.TransferObjs(from.m_Document, lists.StopList(), lists.CopyList(), copies, monitor);
    if (copies.size() != lists.CopyList().size())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    main.IncProgress();

    // 4. Each copy carries what it inherited as its own.
    std::vector<ADP::Dictionary_PagePtr> added;
    added.reserve(records.size());
    {
        Bastra::ProgressReporter complete(monitor, 0, static_cast<long long>(records.size()));
        complete.SetAbortionEnabled(false);
        for (const InheritedAttributes& record : records) {
            const ADP::Dictionary_PagePtr copy = CopyAt<ADP::Dictionary_PagePtr>(copies, record.pageCopy);
            CompleteCopy(copy, record, copies);
            added.push_back(copy);
            complete.SetProgress(static_cast<std::int64_t>(added.size()));
        }
    }
    main.IncProgress();

    // 5. Into the page tree and the page list.
    place.parent.PrepareChange();
    ADP::Dictionary_PageTreeNode::Kids& kids = place.parent->kids;
    std::vector<ADP::Dictionary_PageTreeNode::Kids::Item> items;
    items.reserve(added.size());
    for (const ADP::Dictionary_PagePtr& page : added)
        items.emplace_back(ADP::Dictionary_PageTreeNodePtr(), page);
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(place.at), items.begin(), items.end());
    Core::PagesADP& list = m_Core->m_Pages.Get();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index - 1), added.begin(), added.end());
    main.IncProgress();

    // 6. Their parent.
    for (const ADP::Dictionary_PagePtr& page : added) {
        page.PrepareChange();
        page->parent = place.parent;
    }
    main.IncProgress();

    // 7. The Counts up to the root.
    UpdatePageTreeCounts(m_Core, static_cast<std::int32_t>(added.size()), place.parent,
                         ADP::Dictionary_PageTreeNodePtr());
    main.IncProgress();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
