#include "Folvex/DAL/Annotations/AnnotationDeletion.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Core/DocumentReferences.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Annotation Dict;
typedef ADP::Dictionary_AnnotationPtr DictPtr;
typedef const ADP::Memory::SwapableRef* Block;

// The dictionary, announced for change.
Dict& Open(const ADP::Dictionary_PagePtr& page, const DictPtr& handle)
{
    LoadTyped(handle);
    AnnotPrepareChange(page, handle);
    return *handle;
}

// The dictionary a reference names, or null when it names nothing that
// can be read as an annotation (a missing or deleted object, or one of
// another class): such a target counts as absent. An abort or a lack of
// memory still passes on.
const Dict* Readable(const DictPtr& handle)
{
    if (handle.IsEmpty())
        return nullptr;
    try {
        return &LoadTyped(handle);
    } catch (const Bastra::Errors& errors) {
        if (errors.Has(Bastra::aborted) || errors.Has(GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY)))
            throw;
    } catch (const std::bad_cast&) {
    }
    return nullptr;
}

bool IsMarkupDict(const Dict& dict)
{
    return dict.otherSubtype.empty() && Dict::IsMarkup(dict.subtype);
}

// The popup a markup annotation's /Popup names, when it really is one of
// its own: a Popup whose /Parent is the annotation, absent, or names
// nothing readable. A /Popup naming another markup annotation, another
// annotation's popup or nothing readable is no part of this annotation.
DictPtr OwnPopup(const DictPtr& owner, const Dict& dict)
{
    if (!IsMarkupDict(dict))
        return DictPtr();
    const Dict* candidate = Readable(dict.markup.popup);
    if (candidate == nullptr || !candidate->Is(Dict::Subtype::Popup))
        return DictPtr();
    if (Readable(candidate->popupParent) != nullptr && !AnnotIsSame(candidate->popupParent, owner))
        return DictPtr();
    return dict.markup.popup;
}

// The indirect objects an annotation's appearance names directly: its
// appearance dictionary, the state dictionaries and the forms.
void AppearanceObjects(const Dict& dict, std::vector<COS::ObjID>& ids)
{
    auto add = [&](const ADP::Memory::SwapablePtrBase& handle) {
        if (!handle.IsEmpty() && handle.IsIndirect())
            ids.push_back(handle.GetObjID());
    };
    if (dict.ap.IsEmpty())
        return;
    add(dict.ap);
    try {
        const ADP::Dictionary_Appearance& ap = LoadTyped(dict.ap);
        for (const ADP::Stream_XObject_FormPtr* form : {&ap.N_Stream, &ap.R_Stream, &ap.D_Stream})
            add(*form);
        for (const ADP::Dictionary_AppearanceStatesPtr* states : {&ap.N_Dictionary, &ap.R_Dictionary, &ap.D_Dictionary}) {
            if (states->IsEmpty())
                continue;
            add(*states);
            for (const auto& state : LoadTyped(*states).values)
                add(state.second);
        }
    } catch (const Bastra::Errors& errors) {
        // A damaged appearance is left to whoever still names it.
        if (errors.Has(Bastra::aborted) || errors.Has(GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY)))
            throw;
    } catch (const std::bad_cast&) {
    }
}

// Everything one deletion does, worked out before the first change.
struct DeletionPlan
{
    // The annotations to delete, each once.
    std::vector<DictPtr> doomed;
    std::set<Block> doomedBlocks;
    std::set<COS::ObjID> doomedIds;
    // Survivors that name a deleted annotation: their /Popup, a popup's
    // /Parent, a group subordinate's /IRT.
    std::vector<DictPtr> losePopup, loseParent, release;
    // What the deleted annotations' appearances name.
    std::vector<COS::ObjID> appearances;

    bool Doomed(const DictPtr& handle) const
    {
        if (handle.IsEmpty())
            return false;
        if (doomedBlocks.count(handle.GetRef()) != 0)
            return true;
        return handle.IsIndirect() && doomedIds.count(handle.GetObjID()) != 0;
    }
};

// False, with the plan left as it was, when the page does not list a target.
bool PlanDeletion(const ADP::Dictionary_PagePtr& page, const std::vector<DictPtr>& targets, DeletionPlan& planned)
{
    // One pass over the page: who answers whom. Each entry once, so an
    // entry listed twice never doubles the work; an entry that cannot be
    // read answers nobody.
    const std::vector<DictPtr> entries = PageListedAnnots(page);
    std::map<COS::ObjID, Block> blockById;
    std::set<Block> listedBlocks;
    for (const DictPtr& entry : entries) {
        listedBlocks.insert(entry.GetRef());
        if (entry.IsIndirect())
            blockById[entry.GetObjID()] = entry.GetRef();
    }
    auto blockOf = [&](const DictPtr& handle) -> Block {
        if (handle.IsIndirect()) {
            const auto found = blockById.find(handle.GetObjID());
            if (found != blockById.end())
                return found->second;
        }
        return handle.GetRef();
    };
    for (const DictPtr& target : targets)
        if (listedBlocks.count(blockOf(target)) == 0)
            return false;

    std::multimap<Block, DictPtr> replies;
    for (const DictPtr& entry : entries) {
        const Dict* dict = Readable(entry);
        if (dict != nullptr && (AnnotIsReply(entry) || AnnotIsStateReply(entry)) &&
            Readable(dict->markup.irt) != nullptr)
            replies.emplace(blockOf(dict->markup.irt), entry);
    }

    // Everything to delete, depth first with an explicit stack and a set of
    // what was met, so that a thread of any length ends and a loop is
    // followed once: each annotation, then its own popup, its replies and
    // its state replies. The popup found here is the one deleted.
    DeletionPlan plan;
    std::set<Block> visited;
    std::vector<DictPtr> stack(targets.rbegin(), targets.rend());
    while (!stack.empty()) {
        const DictPtr top = stack.back();
        stack.pop_back();
        if (!visited.insert(blockOf(top)).second)
            continue;
        const Dict* dict = Readable(top);
        plan.doomed.push_back(top);
        plan.doomedBlocks.insert(top.GetRef());
        if (top.IsIndirect())
            plan.doomedIds.insert(top.GetObjID());
        if (dict == nullptr)
            continue;
        AppearanceObjects(*dict, plan.appearances);
        std::vector<DictPtr> children;
        const DictPtr popup = OwnPopup(top, *dict);
        if (!popup.IsEmpty())
            children.push_back(popup);
        const auto range = replies.equal_range(blockOf(top));
        for (auto it = range.first; it != range.second; ++it)
            children.push_back(it->second);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }

    // The survivors that name a deleted annotation.
    for (const DictPtr& entry : entries) {
        if (plan.Doomed(entry))
            continue;
        const Dict* dict = Readable(entry);
        if (dict == nullptr)
            continue;
        if (IsMarkupDict(*dict) && plan.Doomed(dict->markup.popup))
            plan.losePopup.push_back(entry);
        if (dict->Is(Dict::Subtype::Popup) && plan.Doomed(dict->popupParent))
            plan.loseParent.push_back(entry);
        if (AnnotIsGroupSubordinate(entry) && plan.Doomed(dict->markup.irt))
            plan.release.push_back(entry);
    }
    // A deleted popup's parent that another page lists loses its /Popup
    // too, so that it can be given a new one.
    std::set<Block> losing;
    for (const DictPtr& survivor : plan.losePopup)
        losing.insert(survivor.GetRef());
    for (const DictPtr& doomed : plan.doomed) {
        const Dict* dict = Readable(doomed);
        if (dict == nullptr || !dict->Is(Dict::Subtype::Popup) || plan.Doomed(dict->popupParent))
            continue;
        const Dict* parent = Readable(dict->popupParent);
        if (parent != nullptr && IsMarkupDict(*parent) && plan.Doomed(parent->markup.popup) &&
            losing.insert(dict->popupParent.GetRef()).second)
            plan.losePopup.push_back(dict->popupParent);
    }
    planned = plan;
    return true;
}

// The plan without reading the page's other entries, when the document's
// references show that nothing outside the deleted annotations names any of
// them: every reference to each comes from the page's /Annots or from
// another of them (an annotation's /Popup, its popup's /Parent). Then no
// reply, popup or group subordinate can answer one, and deleting an
// annotation costs the same however many the page holds. False, with the
// plan left as it was, when that cannot be shown (a direct annotation, one
// the page does not list, any other reference): the page is read then.
bool PlanAlone(const Core& core, const ADP::Dictionary_PagePtr& page, const std::vector<DictPtr>& targets,
               DeletionPlan& plan)
{
    std::vector<DictPtr> doomed;
    // Per deleted annotation, the references to it accounted for.
    std::unordered_map<COS::ObjID, std::size_t, COS::ObjID::Hasher> accounted;
    const auto add = [&](const DictPtr& handle) {
        if (!handle.IsIndirect())
            return false;
        if (accounted.emplace(handle.GetObjID(), 0).second)
            doomed.push_back(handle);
        return true;
    };
    for (const DictPtr& target : targets) {
        const Dict* dict = Readable(target);
        if (dict == nullptr || !add(target))
            return false;
        const DictPtr popup = OwnPopup(target, *dict);
        if (!popup.IsEmpty() && !add(popup))
            return false;
    }
    const auto count = [&](const COS::ObjID& id) {
        const auto found = accounted.find(id);
        if (found != accounted.end())
            ++found->second;
    };
    const ADP::Memory::SwapablePtr<ADP::Array<ADP::Dictionary_InteractiveForm_FieldPtr, DictPtr>> annots =
        page->annotations;
    if (annots.IsEmpty())
        return false;
    for (const auto& item : *annots) {
        if (!item.second.IsEmpty() && item.second.IsIndirect())
            count(item.second.GetObjID());
        else if (!item.first.IsEmpty() && item.first.IsIndirect())
            count(item.first.GetObjID());
    }
    for (const DictPtr& target : targets)
        if (accounted[target.GetObjID()] == 0)
            return false;
    DocumentReferences& references = ReferencesOf(core);
    for (const DictPtr& handle : doomed)
        for (const COS::ObjID& id : references.ReferencesOf(handle.GetObjID()))
            count(id);
    for (const DictPtr& handle : doomed)
        if (references.ReferencesTo(handle.GetObjID()) != accounted[handle.GetObjID()])
            return false;

    for (const DictPtr& handle : doomed) {
        plan.doomed.push_back(handle);
        plan.doomedBlocks.insert(handle.GetRef());
        plan.doomedIds.insert(handle.GetObjID());
        if (const Dict* dict = Readable(handle))
            AppearanceObjects(*dict, plan.appearances);
    }
    return true;
}

// Deletes what the deleted annotations' appearances named and nothing the
// document still refers to, and then what those objects named on the same
// terms: appearance streams with their resources, never a font or an image
// another page or form still uses.
void DeleteUnusedAppearances(const Core::Ptr& core, std::vector<COS::ObjID> pending)
{
    ADP::Document& document = core->m_Document;
    DocumentReferences& references = ReferencesOf(*core);
    std::set<COS::ObjID> done;
    while (!pending.empty()) {
        const COS::ObjID id = pending.back();
        pending.pop_back();
        if (!done.insert(id).second || !document.GetCOSDocument()->CheckIfIndirectObjectExists(id) ||
            references.ReferencesTo(id) != 0)
            continue;
        const std::vector<COS::ObjID> named = references.ReferencesOf(id);
        try {
            const COS::ObjectPtr reference = boost::make_shared<COS::Object>();
            reference->MakeReference(id);
            document.DeleteObject(ADP::Memory::SwapablePtr<ADP::Memory::Swapable>(document.GetObjectPtr(reference)));
        } catch (const Bastra::Errors& errors) {
            // One held by someone (pinned) stays.
            if (errors.Has(Bastra::aborted) || errors.Has(GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY)))
                throw;
            continue;
        }
        pending.insert(pending.end(), named.begin(), named.end());
    }
}

} // namespace

void AnnotAddPopup(const Core::Ptr core, const ADP::Dictionary_PagePtr page, ADP::Dictionary_AnnotationPtr annotation)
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
        // Listed first, then linked: a failed listing leaves the annotation
        // without a /Popup pointing at nothing (only the order of the undo
        // records differs).
        PageAddAnnot(page, popup);
        Open(page, annotation).markup.popup = popup;
    } catch (...) {
        try {
            if (!page->annotations.IsEmpty())
                PageRemoveAnnot(page, popup);
        } catch (const Bastra::Errors&) {
        }
        core->m_Document.DeleteObject(popup);
        throw;
    }
}

namespace {

// The deletion behind both entry points, once their arguments are checked;
// false, with nothing changed, when the page does not list an annotation.
bool Delete(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page, const std::vector<DictPtr>& annotations)
{
    DeletionPlan plan;
    if (!PlanAlone(*core, page, annotations, plan) && !PlanDeletion(page, annotations, plan))
        return false;
    // What the appearances name is read while they are still named.
    ReferencesOf(*core).Update();

    // ---- Changes: nothing below reads what a change may have removed ----
    for (const DictPtr& survivor : plan.losePopup)
        Open(page, survivor).markup.popup = DictPtr();
    for (const DictPtr& survivor : plan.loseParent)
        Open(page, survivor).popupParent = DictPtr();
    for (const DictPtr& survivor : plan.release) {
        Dict& dict = Open(page, survivor);
        dict.markup.irt = DictPtr();
        dict.markup.rt = Dict::Markup::RT::Reply;
    }
    // Every entry of a deleted annotation in one pass: an entry listed
    // twice would name a deleted object.
    ADP::Memory::SwapablePtr<ADP::Array<ADP::Dictionary_InteractiveForm_FieldPtr, DictPtr>> annots =
        page->annotations;
    if (annots.IsIndirect())
        annots.PrepareChange();
    else
        page.PrepareChange();
    auto& items = *annots;
    std::set<Block> goneBlocks;
    std::set<COS::ObjID> goneIds;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const ADP::ArrayItem<ADP::Dictionary_InteractiveForm_FieldPtr, DictPtr>& item) {
                                   if (!plan.Doomed(item.second))
                                       return false;
                                   goneBlocks.insert(item.second.GetRef());
                                   if (item.second.IsIndirect())
                                       goneIds.insert(item.second.GetObjID());
                                   return true;
                               }),
                items.end());
    // A deleted annotation another page lists (a popup shown on another
    // page) leaves that page's /Annots too: no page names a deleted object.
    const bool elsewhere = std::any_of(plan.doomed.begin(), plan.doomed.end(), [&](const DictPtr& doomed) {
        return goneBlocks.count(doomed.GetRef()) == 0 &&
               !(doomed.IsIndirect() && goneIds.count(doomed.GetObjID()) != 0);
    });
    if (elsewhere)
        for (ADP::Dictionary_PagePtr other : core->m_Pages.Get()) {
            if (other.IsEmpty() || other.IsSameObject(page) || other->annotations.IsEmpty())
                continue;
            auto& listed = *other->annotations;
            if (std::none_of(listed.begin(), listed.end(), [&](const auto& item) { return plan.Doomed(item.second); }))
                continue;
            if (other->annotations.IsIndirect())
                other->annotations.PrepareChange();
            else
                other.PrepareChange();
            auto& changed = *other->annotations;
            changed.erase(std::remove_if(changed.begin(), changed.end(),
                                         [&](const auto& item) { return plan.Doomed(item.second); }),
                          changed.end());
        }
    ADP::Document& document = core->m_Document;
    for (const DictPtr& handle : plan.doomed)
        if (handle.IsIndirect() && document.GetCOSDocument()->CheckIfIndirectObjectExists(handle.GetObjID()))
            document.DeleteObject(handle);
    DeleteUnusedAppearances(core, plan.appearances);
    return true;
}

} // namespace

void AnnotDelete(const Core::Ptr core, const ADP::Dictionary_PagePtr page, ADP::Dictionary_AnnotationPtr annotation)
{
    if (!core || page.IsEmpty() || annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!Delete(core, page, {annotation}))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

void AnnotDeleteAll(const Core::Ptr core, const ADP::Dictionary_PagePtr page,
                    const std::vector<ADP::Dictionary_AnnotationPtr>& annotations)
{
    if (!core || page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const DictPtr& annotation : annotations)
        if (annotation.IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!annotations.empty() && !Delete(core, page, annotations))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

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

    // A form after the XObjects of its resources, the inner forms in the
    // order of its resources; an explicit stack, so deep or cyclic form
    // graphs neither overflow nor loop.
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
            // Pushed last first, so that the first comes off first.
            std::vector<ADP::Stream_XObject_FormPtr> inners;
            for (const auto& inner : r.xObject.third)
                if (Visit(inner.second))
                    inners.push_back(inner.second);
            for (auto it = inners.rbegin(); it != inners.rend(); ++it)
                stack.emplace_back(*it, false);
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
    const std::set<COS::ObjID> used = ReferencesOf(*core).Reachable();
    for (const auto& step : walk.order)
        if (used.count(step.first) == 0)
            step.second();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
