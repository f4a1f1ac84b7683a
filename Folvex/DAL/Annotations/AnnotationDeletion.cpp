#include "Folvex/DAL/Annotations/AnnotationDeletion.h"

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/DAL/Actions/LoadTyped.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Annotation Dict;
typedef ADP::Dictionary_AnnotationPtr DictPtr;
typedef const ADP::Memory::SwapableRef* Block;

// The dictionary, announced for change.
Dict& Open(const DictPtr& handle)
{
    LoadTyped(handle);
    handle.PrepareChange();
    return *handle;
}

// The popup a markup annotation's /Popup names, when it really is one of
// its own: a Popup whose /Parent is the annotation or absent. A /Popup
// naming another markup annotation, or another annotation's popup, is no
// part of this annotation.
DictPtr OwnPopup(const DictPtr& owner, const Dict& dict)
{
    if (!AnnotIsMarkup(owner) || dict.markup.popup.IsEmpty())
        return DictPtr();
    const DictPtr& popup = dict.markup.popup;
    const Dict& candidate = LoadTyped(popup);
    if (!candidate.Is(Dict::Subtype::Popup))
        return DictPtr();
    if (!candidate.popupParent.IsEmpty() && !AnnotIsSame(candidate.popupParent, owner))
        return DictPtr();
    return popup;
}

} // namespace

ADP::Dictionary_AnnotationPtr AnnotAddPopup(const Core::Ptr core, const ADP::Dictionary_PagePtr page,
                                            ADP::Dictionary_AnnotationPtr annotation)
{
    if (!core || page.IsEmpty() || annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Dict& owner = LoadTyped(annotation);
    if (!AnnotIsMarkup(annotation)) {
        if (owner.otherSubtype.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(owner.subtype));
        FOLVEX_THROW(ERR_WRONG_PARAM);
    }
    if (!owner.markup.popup.IsEmpty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);

    // Beside the page: a square beginning at the media box's right edge on
    // an unrotated page (at its top edge's length from the centre when the
    // page is turned by 90 or 270 degrees), centred vertically.
    const Page pageObject(core, page);
    const RectAltUS box = pageObject.GetMediaBox();
    const unsigned degrees = static_cast<unsigned>(pageObject.GetRotation().GetDegrees());
    const double cx = (box.GetX0() + box.GetX1()) / 2;
    const double cy = (box.GetY0() + box.GetY1()) / 2;
    const double extent = degrees % 180 == 0 ? box.GetX1() - box.GetX0() : box.GetY1() - box.GetY0();
    const double x = cx + extent / 2;

    DictPtr popup(new Dict());
    {
        Dict& dict = *popup;
        dict.subtype = Dict::Subtype::Popup;
        dict.rect = RectAltUS(x, cy - 50, x + 100, cy + 50);
        dict.f = 28;
        dict.popupOpen = false;
        dict.popupParent = annotation;
    }
    core->m_Document.AddNewObject(popup);
    try {
        PageAddAnnot(page, popup);
        Open(annotation).markup.popup = popup;
    } catch (...) {
        try {
            if (!page->annotations.IsEmpty())
                PageRemoveAnnot(page, popup);
        } catch (const Bastra::Errors&) {
        }
        core->m_Document.DeleteObject(popup);
        throw;
    }
    return popup;
}

void AnnotDelete(const Core::Ptr core, const ADP::Dictionary_PagePtr page, ADP::Dictionary_AnnotationPtr annotation)
{
    if (!core || page.IsEmpty() || annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    LoadTyped(annotation);

    // One pass over the page: who answers whom. Each entry once, so an
    // entry listed twice never doubles the work.
    const std::vector<DictPtr> entries = PageListedAnnots(page);
    const auto listed = [&](const DictPtr& handle) {
        for (const DictPtr& entry : entries)
            if (AnnotIsSame(entry, handle))
                return true;
        return false;
    };
    if (!listed(annotation))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::multimap<Block, DictPtr> replies, subordinates;
    std::map<COS::ObjID, Block> blockById;
    for (const DictPtr& entry : entries)
        if (entry.IsIndirect())
            blockById[entry.GetObjID()] = entry.GetRef();
    auto blockOf = [&](const DictPtr& handle) -> Block {
        if (handle.IsIndirect()) {
            const auto found = blockById.find(handle.GetObjID());
            if (found != blockById.end())
                return found->second;
        }
        return handle.GetRef();
    };
    for (const DictPtr& entry : entries) {
        if (AnnotIsReply(entry) || AnnotIsStateReply(entry))
            replies.emplace(blockOf(LoadTyped(entry).markup.irt), entry);
        else if (AnnotIsGroupSubordinate(entry))
            subordinates.emplace(blockOf(LoadTyped(entry).markup.irt), entry);
    }

    // Everything to delete, depth first with an explicit stack: the
    // annotation, then for each its own popup, replies and state replies.
    std::vector<DictPtr> doomed;
    std::set<Block> visited;
    std::vector<std::pair<DictPtr, std::size_t>> stack{{annotation, 0}};
    while (!stack.empty()) {
        const std::pair<DictPtr, std::size_t> top = stack.back();
        stack.pop_back();
        if (!visited.insert(blockOf(top.first)).second)
            continue;
        if (top.second > ADP::MaxTreeDepth)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        doomed.push_back(top.first);
        std::vector<DictPtr> children;
        const DictPtr popup = OwnPopup(top.first, LoadTyped(top.first));
        if (!popup.IsEmpty())
            children.push_back(popup);
        const auto range = replies.equal_range(blockOf(top.first));
        for (auto it = range.first; it != range.second; ++it)
            children.push_back(it->second);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, top.second + 1);
    }

    for (const DictPtr& handle : doomed) {
        Dict& dict = Open(handle);
        if (AnnotIsMarkup(handle)) {
            if (!dict.markup.popup.IsEmpty()) {
                const DictPtr popup = OwnPopup(handle, dict);
                if (!popup.IsEmpty() && !LoadTyped(popup).popupParent.IsEmpty())
                    Open(popup).popupParent = DictPtr();
                dict.markup.popup = DictPtr();
            }
            if (!dict.markup.irt.IsEmpty()) {
                dict.markup.irt = DictPtr();
                dict.markup.rt = Dict::Markup::RT::Reply;
            }
        }
        if (dict.Is(Dict::Subtype::Popup) && !dict.popupParent.IsEmpty()) {
            // The parent keeps a /Popup that names another annotation.
            const DictPtr parent = dict.popupParent;
            if (AnnotIsSame(LoadTyped(parent).markup.popup, handle))
                Open(parent).markup.popup = DictPtr();
            dict.popupParent = DictPtr();
        }
        const auto range = subordinates.equal_range(blockOf(handle));
        for (auto it = range.first; it != range.second; ++it) {
            if (visited.count(blockOf(it->second)) != 0)
                continue;
            Dict& subordinate = Open(it->second);
            subordinate.markup.irt = DictPtr();
            subordinate.markup.rt = Dict::Markup::RT::Reply;
        }
        if (listed(handle)) {
            PageRemoveAnnot(page, handle);
            // An entry listed twice would name a deleted object.
            while (true) {
                try {
                    PageRemoveAnnot(page, handle);
                } catch (const Bastra::Errors&) {
                    break;
                }
            }
        }
        if (handle.IsIndirect())
            core->m_Document.DeleteObject(handle);
    }
}

// The ids of the objects reachable from the catalog and the information
// dictionary in the document's current state. A page dictionary counts only
// when reached through a page tree's /Kids: a page taken off the tree is
// still named by destinations and annotations' /P, but uses nothing any
// more.
namespace {

struct XObjectWalk
{
    explicit XObjectWalk(const Core::Ptr& core) : core(core), cos(core->m_Document.GetCOSDocument()) {}

    // Registers an XObject once: an empty or direct handle, or one whose
    // object is gone already, is skipped.
    template <class Handle>
    bool Visit(const Handle& handle)
    {
        if (handle.IsEmpty() || !handle.IsIndirect())
            return false;
        const COS::ObjID id = handle.GetObjID();
        if (!seen.insert(id).second || !cos->CheckIfIndirectObjectExists(id))
            return false;
        return true;
    }

    template <class Handle>
    void Leaf(const Handle& handle)
    {
        if (Visit(handle))
            order.emplace_back(handle.GetObjID(), [this, handle] { core->m_Document.DeleteObject(handle); });
    }

    // A form after the XObjects of its resources; an explicit stack, so
    // deep or cyclic form graphs neither overflow nor loop.
    void Form(const ADP::Stream_XObject_FormPtr& root)
    {
        if (!Visit(root))
            return;
        std::vector<std::pair<ADP::Stream_XObject_FormPtr, bool>> stack{{root, false}};
        while (!stack.empty()) {
            const std::pair<ADP::Stream_XObject_FormPtr, bool> top = stack.back();
            stack.pop_back();
            const ADP::Stream_XObject_FormPtr form = top.first;
            if (top.second) {
                order.emplace_back(form.GetObjID(), [this, form] { core->m_Document.DeleteObject(form); });
                continue;
            }
            stack.emplace_back(form, true);
            const ADP::Memory::SwapablePtr<ADP::Dictionary_Resource> resources = LoadTyped(form).Resources;
            if (resources.IsEmpty())
                continue;
            const ADP::Dictionary_Resource& r = LoadTyped(resources);
            for (const auto& image : r.xObject.first)
                Leaf(image.second);
            for (const auto& postScript : r.xObject.second)
                Leaf(postScript.second);
            for (const auto& inner : r.xObject.third)
                if (Visit(inner.second))
                    stack.emplace_back(inner.second, false);
        }
    }

    Core::Ptr core;
    COS::Document::Ptr cos;
    std::set<COS::ObjID> seen;
    std::vector<std::pair<COS::ObjID, std::function<void()>>> order;
};

} // namespace

void DeleteXObjectsRecursively(const Core::Ptr core, const std::vector<ADP::Stream_XObject_ImagePtr>& images,
                               const std::vector<ADP::Stream_XObject_PostScriptPtr>& postScripts,
                               const std::vector<ADP::Stream_XObject_FormPtr>& forms)
{
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    XObjectWalk walk(core);
    for (const ADP::Stream_XObject_ImagePtr& image : images)
        walk.Leaf(image);
    for (const ADP::Stream_XObject_PostScriptPtr& postScript : postScripts)
        walk.Leaf(postScript);
    for (const ADP::Stream_XObject_FormPtr& form : forms)
        walk.Form(form);
    if (walk.order.empty())
        return;
    // What another page, form or annotation still uses stays.
    const std::set<COS::ObjID> used = ReachableObjects(*core);
    for (const auto& step : walk.order)
        if (used.count(step.first) == 0)
            step.second();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
