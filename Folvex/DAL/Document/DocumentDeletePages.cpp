// Deleting a page: its root annotations, the outline items that lead only
// to it, its slot in the page tree with the Counts above it, the nodes left
// without kids, its entry in the page list and, on request, its content
// streams and XObjects where nothing else uses them.
//
// Everything that can refuse the deletion is read first: a deletion either
// happens whole or leaves the document as it was.
#include <set>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/GoToAction.h"
#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Annotations/AnnotationDeletion.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Core/DocumentReferences.h"
#include "Folvex/DAL/Core/PageTreeWalk.h"
#include "Folvex/DAL/Core/ResourceView.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/PageTreeEdits.h"
#include "Folvex/DAL/Document/PageTreePlacement.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef const ADP::Memory::SwapableRef* Block;

// Whether an outline item leads to the page: its destination, or the
// destination of the go-to action it runs. Any other action leads nowhere
// in this document, and a remote destination leads out of it. Compared by
// page object, so no item costs a search of the page list.
bool LeadsTo(const Outline& item, const ADP::Dictionary_PagePtr& page)
{
    Destination::Ptr destination = item.GetDestination();
    if (!destination) {
        const Action::Ptr action = item.GetAction();
        const GoToAction* goTo = dynamic_cast<const GoToAction*>(action.get());
        if (goTo == nullptr)
            return false;
        destination = goTo->GetDestination();
    }
    if (!destination || destination->IsRemote())
        return false;
    const ADP::Dictionary_PagePtr target = destination->GetPageADP();
    return !target.IsEmpty() && target.IsSameObject(page);
}

// Which outline items a page deletion removes, worked out while the page is
// still in the document and before anything changes.
struct OutlinePlan
{
    Outline::Ptr item;
    // False when the kids could not be read (or the item was met before,
    // or lies too deep): the item keeps them and stays itself.
    bool kidsKnown = false;
    std::vector<OutlinePlan> kids;
    // Removed once it has no kids left.
    bool goesWhenChildless = false;
};

OutlinePlan PlanOutline(const Outline::Ptr& item, const ADP::Dictionary_PagePtr& page, std::set<Block>& met,
                        std::size_t depth)
{
    OutlinePlan plan;
    plan.item = item;
    // An item that cannot be read is kept as it is: a broken bookmark never
    // stops a page from going.
    try {
        plan.goesWhenChildless = LeadsTo(*item, page);
    } catch (const Bastra::Errors&) {
        plan.goesWhenChildless = false;
    }
    if (depth > ADP::MaxTreeDepth)
        return plan;
    std::vector<Outline::Ptr> kids;
    try {
        item->GetKids(kids);
    } catch (const Bastra::Errors&) {
        return plan;
    }
    plan.kidsKnown = true;
    plan.kids.reserve(kids.size());
    for (const Outline::Ptr& kid : kids) {
        if (met.insert(kid->GetADPObject().GetRef()).second) {
            plan.kids.push_back(PlanOutline(kid, page, met, depth + 1));
        } else {
            // An item listed twice (or an ancestor again) is left alone.
            OutlinePlan again;
            again.item = kid;
            plan.kids.push_back(again);
        }
    }
    return plan;
}

// Removes the planned items, deepest first and the last kid first, so the
// kid numbers of the plan stay right; returns how many kids the item keeps.
// A removal the outline refuses (it changes nothing then) keeps that item.
std::size_t RemoveBrokenOutlines(const OutlinePlan& plan)
{
    if (!plan.kidsKnown)
        return 1;
    std::size_t kept = plan.kids.size();
    for (std::size_t at = plan.kids.size(); at-- > 0;) {
        const OutlinePlan& kid = plan.kids[at];
        if (RemoveBrokenOutlines(kid) != 0 || !kid.goesWhenChildless)
            continue;
        try {
            plan.item->RemoveKid(at);
            --kept;
        } catch (const Bastra::Errors&) {
        }
    }
    return kept;
}

// The page's content streams (and an indirect array holding them) and the
// XObjects its own resources name.
struct PageContentObjects
{
    std::vector<ADP::StreamPtr> streams;
    ADP::Memory::SwapablePtr<ADP::Array<ADP::StreamPtr>> array;
    std::vector<ADP::Stream_XObject_ImagePtr> images;
    std::vector<ADP::Stream_XObject_PostScriptPtr> postScripts;
    std::vector<ADP::Stream_XObject_FormPtr> forms;
};

PageContentObjects CollectContentObjects(const ADP::Dictionary_Page& page)
{
    PageContentObjects objects;
    if (!page.contentsArray.IsEmpty()) {
        for (const ADP::StreamPtr& stream : LoadTyped(page.contentsArray))
            if (!stream.IsEmpty())
                objects.streams.push_back(stream);
        if (page.contentsArray.IsIndirect())
            objects.array = page.contentsArray;
    } else if (!page.contentsStream.IsEmpty()) {
        objects.streams.push_back(page.contentsStream);
    }
    if (!page.resources.IsEmpty()) {
        // A page that is its own resource dictionary names its XObjects
        // beside its own entries.
        const ADP::Dictionary_ResourcePtr viewed = ResourceView(page.resources);
        const ADP::Dictionary_Resource& resources = LoadTyped(viewed);
        for (const auto& image : resources.xObject.first)
            if (!image.second.IsEmpty())
                objects.images.push_back(image.second);
        for (const auto& postScript : resources.xObject.second)
            if (!postScript.second.IsEmpty())
                objects.postScripts.push_back(postScript.second);
        for (const auto& form : resources.xObject.third)
            if (!form.second.IsEmpty())
                objects.forms.push_back(form.second);
    }
    return objects;
}

// Deletes the object unless the document still reaches it from elsewhere
// (another page showing the same stream, say).
void DeleteUnused(ADP::Document& document, const std::set<COS::ObjID>& used,
                  const ADP::Memory::SwapablePtrBase& handle)
{
    if (handle.IsEmpty() || !handle.IsIndirect() || used.count(handle.GetObjID()) != 0)
        return;
    if (!document.GetCOSDocument()->CheckIfIndirectObjectExists(handle.GetObjID()))
        return;
    document.DeleteObject(handle);
}

} // namespace

void Document::DeletePage(const std::uint32_t index, const bool releaseContent)
{
    // ---- Checks: nothing changes until every one has passed ----
    if (m_Core->m_Catalog.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const std::uint64_t count = m_Core->m_Pages.size();
    if (index == 0 || index > count)
        FOLVEX_THROW(ERR_OUT_OF_RANGE, index);
    if (count == 1)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const ADP::Dictionary_PagePtr page = m_Core->m_Pages[index - 1];
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_PageTreeNodePtr parent = LoadTyped(page).parent;
    if (parent.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // A page its parent does not list would stay in the tree, and come back
    // at the next opening, while the page list had lost it.
    const std::size_t slot = FindKid(parent, page);
    if (slot == static_cast<std::size_t>(-1))
        ThrowPageTreeStructure(parent);
    PageTreeNodesUpTo(parent, ADP::Dictionary_PageTreeNodePtr());
    NodesToPrune(parent, 1);

    // The root annotations as the page lists them; they go together, with
    // their threads and popups, worked out before the first change.
    std::vector<ADP::Dictionary_AnnotationPtr> roots;
    for (const Annotation::Ptr& annotation : Page(m_Core, page).GetRootAnnotations())
        roots.push_back(annotation->GetAnnotationADP());

    // The outline items to remove, decided while destinations still find
    // the page where it is.
    const ADP::Dictionary_OutlinePtr outlines = m_Core->m_Catalog->outlines;
    OutlinePlan outlinePlan;
    if (!outlines.IsEmpty()) {
        std::set<Block> met{outlines.GetRef()};
        outlinePlan = PlanOutline(boost::make_shared<Outline>(outlines, m_Core), page, met, 0);
    }

    PageContentObjects content;
    if (releaseContent)
        content = CollectContentObjects(LoadTyped(page));

    // ---- Changes ----
    AnnotDeleteAll(m_Core, page, roots);
    if (outlinePlan.item)
        RemoveBrokenOutlines(outlinePlan);

    parent.PrepareChange();
    parent->kids.erase(parent->kids.begin() + static_cast<std::ptrdiff_t>(slot));
    UpdatePageTreeCounts(m_Core, -1, parent, ADP::Dictionary_PageTreeNodePtr());
    DeleteEmptyNodes(parent);
    m_Core->m_Pages.erase(m_Core->m_Pages.begin() + static_cast<std::ptrdiff_t>(index - 1));

    // Edits of the page not yet saved go with it, whatever releaseContent
    // says: a cached content of a page off the tree makes the next save
    // fail, and written, the edits would change a stream that stays behind,
    // perhaps one another page shows.
    if (m_Core->ContentExists(page))
        m_Core->GetContent(page)->Abandon();
    ADP::Document& document = m_Core->m_Document;
    if (releaseContent) {
        // The page is off the tree now, so what it alone used is reached no
        // more; what another page, form or annotation uses stays.
        const std::set<COS::ObjID> used = ReferencesOf(*m_Core).Reachable();
        for (const ADP::StreamPtr& stream : content.streams)
            DeleteUnused(document, used, stream);
        DeleteUnused(document, used, content.array);
        DeleteXObjectsRecursively(m_Core, content.images, content.postScripts, content.forms);
        document.Rebuild();
    }
    if (page.IsIndirect())
        document.DeleteObject(page);
}

void Document::DeleteEmptyNodes(ADP::Dictionary_PageTreeNodePtr node)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    ADP::Document& document = m_Core->m_Document;
    for (const ADP::Dictionary_PageTreeNodePtr& empty : NodesToPrune(node, 0)) {
        const ADP::Dictionary_PageTreeNodePtr parent = empty->parent;
        parent.PrepareChange();
        parent->kids.erase(parent->kids.begin() + static_cast<std::ptrdiff_t>(FindKid(parent, empty)));
        if (empty.IsIndirect())
            document.DeleteObject(empty);
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
