#include "Folvex/DAL/Annotations/AnnotationLinks.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/SecureRandom.h"
#include "Folvex/DAL/Actions/LoadTyped.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Annotation Dict;
typedef ADP::Dictionary_AnnotationPtr DictPtr;
typedef ADP::Memory::SwapablePtr<ADP::Array<ADP::Dictionary_InteractiveForm_FieldPtr, DictPtr>> AnnotsPtr;

const Dict& Read(const DictPtr& handle)
{
    if (handle.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return LoadTyped(handle);
}

// The dictionary, announced for change.
Dict& Open(const DictPtr& handle)
{
    Read(handle);
    handle.PrepareChange();
    return *handle;
}

// Two handles name the same annotation: one block, or one indirect object.
bool Same(const DictPtr& a, const DictPtr& b)
{
    if (a.IsEmpty() || b.IsEmpty())
        return false;
    if (a.IsSameObject(b))
        return true;
    return a.IsIndirect() && b.IsIndirect() && a.GetObjID() == b.GetObjID();
}

bool IsStateModelText(const Dict& dict)
{
    return dict.Is(Dict::Subtype::Text) && !dict.text.stateModel.empty();
}

bool IsMarkup(const Dict& dict)
{
    return dict.otherSubtype.empty() && Dict::IsMarkup(dict.subtype);
}

bool Linked(const Dict& dict, Dict::Markup::RT type)
{
    return IsMarkup(dict) && !dict.markup.irt.IsEmpty() && dict.markup.rt == type;
}

// The annotation entries of the page, each once, in /Annots order.
std::vector<DictPtr> Entries(const ADP::Dictionary_PagePtr& page)
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const AnnotsPtr annots = page->annotations;
    if (annots.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::vector<DictPtr> entries;
    std::set<const ADP::Memory::SwapableRef*> seen;
    for (const auto& item : *annots)
        if (!item.second.IsEmpty() && seen.insert(item.second.GetRef()).second)
            entries.push_back(item.second);
    return entries;
}

template <class Predicate>
void Collect(const ADP::Dictionary_PagePtr& page, const DictPtr& annotation, std::vector<DictPtr>& list,
             Predicate predicate)
{
    list.clear();
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const std::vector<DictPtr> entries = Entries(page);
    list.reserve(entries.size());
    for (const DictPtr& entry : entries) {
        const Dict& dict = Read(entry);
        if (predicate(dict) && Same(dict.markup.irt, annotation))
            list.push_back(entry);
    }
}

bool Listed(const ADP::Dictionary_PagePtr& page, const DictPtr& annotation)
{
    const AnnotsPtr annots = page->annotations;
    if (annots.IsEmpty())
        return false;
    for (const auto& item : *annots)
        if (Same(item.second, annotation))
            return true;
    return false;
}

bool IsReplyDict(const Dict& dict)
{
    return !IsStateModelText(dict) && Linked(dict, Dict::Markup::RT::Reply);
}

bool IsGroupSubordinateDict(const Dict& dict)
{
    return !IsStateModelText(dict) && Linked(dict, Dict::Markup::RT::Group);
}

bool IsStateReplyDict(const Dict& dict)
{
    return IsStateModelText(dict) && !dict.markup.irt.IsEmpty() && dict.markup.rt == Dict::Markup::RT::Reply;
}

} // namespace

std::wstring NewAnnotationName()
{
    std::string bytes = COS::SecureRandomBytes(16);
    bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3F) | 0x80);
    std::wstring text;
    static const wchar_t digits[] = L"0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += L'-';
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

bool AnnotIsMarkup(ADP::Dictionary_AnnotationPtr annotation)
{
    return IsMarkup(Read(annotation));
}

bool AnnotIsRoot(ADP::Dictionary_AnnotationPtr annotation)
{
    const Dict& dict = Read(annotation);
    if (Linked(dict, Dict::Markup::RT::Reply))
        return false;
    return !(dict.Is(Dict::Subtype::Popup) && !dict.popupParent.IsEmpty());
}

bool AnnotIsReply(ADP::Dictionary_AnnotationPtr annotation)
{
    return IsReplyDict(Read(annotation));
}

bool AnnotIsGroupSubordinate(ADP::Dictionary_AnnotationPtr annotation)
{
    return IsGroupSubordinateDict(Read(annotation));
}

bool AnnotIsStateReply(ADP::Dictionary_AnnotationPtr annotation)
{
    return IsStateReplyDict(Read(annotation));
}

bool AnnotIsNameUnique(ADP::Dictionary_PagePtr page, const std::wstring& name)
{
    if (name.empty())
        return true;
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (page->annotations.IsEmpty())
        return true;
    std::u16string wanted;
    Bastra::WStrToU16(name, wanted);
    for (const DictPtr& entry : Entries(page))
        if (Read(entry).nm == wanted)
            return false;
    return true;
}

void AnnotGetReplies(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                     std::vector<ADP::Dictionary_AnnotationPtr>& list)
{
    Collect(page, annotation, list, IsReplyDict);
}

void AnnotGetGroupSubordinates(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                               std::vector<ADP::Dictionary_AnnotationPtr>& list)
{
    Collect(page, annotation, list, IsGroupSubordinateDict);
}

void AnnotGetStateReplies(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                          std::vector<ADP::Dictionary_AnnotationPtr>& list)
{
    Collect(page, annotation, list, IsStateReplyDict);
}

void PageAddAnnot(ADP::Dictionary_PagePtr page, ADP::Dictionary_AnnotationPtr annotation)
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    AnnotsPtr annots = page->annotations;
    if (annots.IsEmpty()) {
        page.PrepareChange();
        annots = AnnotsPtr(new ADP::Array<ADP::Dictionary_InteractiveForm_FieldPtr, DictPtr>());
        page->annotations = annots;
    } else if (annots.IsIndirect()) {
        annots.PrepareChange();
    } else {
        page.PrepareChange();
    }
    annots->push_back(ADP::ArrayItem<ADP::Dictionary_InteractiveForm_FieldPtr, DictPtr>(
        ADP::Dictionary_InteractiveForm_FieldPtr(), annotation));
}

void PageRemoveAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation)
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    AnnotsPtr annots = page->annotations;
    if (annots.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    auto& items = *annots;
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return Same(item.second, annotation); });
    if (found == items.end())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const std::ptrdiff_t at = found - items.begin();
    if (annots.IsIndirect())
        annots.PrepareChange();
    else
        page.PrepareChange();
    auto& changed = *annots;
    changed.erase(changed.begin() + at);
}

ADP::Dictionary_AnnotationPtr AnnotAddPopup(Core::Ptr core, ADP::Dictionary_PagePtr page,
                                            ADP::Dictionary_AnnotationPtr annotation)
{
    if (!core || page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Dict& owner = Read(annotation);
    if (!IsMarkup(owner))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!owner.markup.popup.IsEmpty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);

    // A window at the right edge of the visible page, below its top.
    const RectAltUS box = Page(core, page).GetMediaBox();
    const double width = std::min(180.0, box.GetX1() - box.GetX0());
    const double height = std::min(120.0, box.GetY1() - box.GetY0());
    DictPtr popup(new Dict());
    {
        Dict& dict = *popup;
        dict.subtype = Dict::Subtype::Popup;
        dict.rect = RectAltUS(box.GetX1() - width, box.GetY1() - height, box.GetX1(), box.GetY1());
        dict.f = 28;
        dict.popupOpen = false;
        dict.popupParent = annotation;
        dict.page = page;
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
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Read(annotation);
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);

    // One pass over the page: who answers whom. Each entry once, so an
    // entry listed twice never doubles the work.
    std::vector<DictPtr> entries;
    if (!page->annotations.IsEmpty())
        entries = Entries(page);
    std::multimap<const ADP::Memory::SwapableRef*, DictPtr> replies, subordinates;
    std::map<COS::ObjID, const ADP::Memory::SwapableRef*> blockById;
    for (const DictPtr& entry : entries)
        if (entry.IsIndirect())
            blockById[entry.GetObjID()] = entry.GetRef();
    auto blockOf = [&](const DictPtr& handle) -> const ADP::Memory::SwapableRef* {
        if (handle.IsIndirect()) {
            const auto found = blockById.find(handle.GetObjID());
            if (found != blockById.end())
                return found->second;
        }
        return handle.GetRef();
    };
    for (const DictPtr& entry : entries) {
        const Dict& dict = Read(entry);
        if (IsReplyDict(dict) || IsStateReplyDict(dict))
            replies.emplace(blockOf(dict.markup.irt), entry);
        else if (IsGroupSubordinateDict(dict))
            subordinates.emplace(blockOf(dict.markup.irt), entry);
    }

    // Everything to delete, depth first with an explicit stack: the
    // annotation, then for each its popup, replies and state replies.
    std::vector<DictPtr> doomed;
    std::set<const ADP::Memory::SwapableRef*> visited;
    std::vector<std::pair<DictPtr, std::size_t>> stack{{annotation, 0}};
    while (!stack.empty()) {
        const std::pair<DictPtr, std::size_t> top = stack.back();
        stack.pop_back();
        if (!visited.insert(blockOf(top.first)).second)
            continue;
        if (top.second > ADP::MaxTreeDepth)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        doomed.push_back(top.first);
        const Dict& dict = Read(top.first);
        std::vector<DictPtr> children;
        if (IsMarkup(dict) && !dict.markup.popup.IsEmpty())
            children.push_back(dict.markup.popup);
        const auto range = replies.equal_range(blockOf(top.first));
        for (auto it = range.first; it != range.second; ++it)
            children.push_back(it->second);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, top.second + 1);
    }

    for (const DictPtr& handle : doomed) {
        Dict& dict = Open(handle);
        if (IsMarkup(dict)) {
            if (!dict.markup.popup.IsEmpty()) {
                const DictPtr popup = dict.markup.popup;
                if (!LoadTyped(popup).popupParent.IsEmpty())
                    Open(popup).popupParent = DictPtr();
                dict.markup.popup = DictPtr();
            }
            if (!dict.markup.irt.IsEmpty()) {
                dict.markup.irt = DictPtr();
                dict.markup.rt = Dict::Markup::RT::Reply;
            }
        }
        if (dict.Is(Dict::Subtype::Popup) && !dict.popupParent.IsEmpty()) {
            const DictPtr parent = dict.popupParent;
            if (!LoadTyped(parent).markup.popup.IsEmpty())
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
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const DictPtr& entry) { return Same(entry, handle); });
        if (listed || handle.IsSameObject(annotation)) {
            PageRemoveAnnot(page, handle);
            // An entry listed twice would name a deleted object.
            while (Listed(page, handle))
                PageRemoveAnnot(page, handle);
        }
        if (handle.IsIndirect())
            core->m_Document.DeleteObject(handle);
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
