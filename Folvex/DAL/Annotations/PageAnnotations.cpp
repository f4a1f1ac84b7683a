/*
 * Works on a page's /Annots array, which mixes form fields and annotations, and answers how the
 * annotations in it relate. Changes go through Add and Remove, which prepare whichever object
 * really holds the array: the array itself when it is indirect, otherwise the page. The relation
 * queries rest on a few predicates over one dictionary, and the collectors walk the list with such
 * a predicate to find what points at a given annotation. Identity is decided by Same throughout
 * the matching, since two handles may stand for one object.
 */
#include "Folvex/DAL/Annotations/PageAnnotations.h"

#include <algorithm>
#include <set>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Annotation Dict;
typedef ADP::Dictionary_AnnotationPtr DictPtr;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
typedef ADP::Array<FieldPtr, DictPtr> Annots;
typedef ADP::Memory::SwapablePtr<Annots> AnnotsPtr;
// One of the two handles is set and the other empty, so code that walks the list has to check
// which.
typedef ADP::ArrayItem<FieldPtr, DictPtr> Item;

// The checks of the operations below are made in the operations
// themselves, so that each record names the operation called.

// One block, or one indirect object.
template <class Handle>
bool Same(const Handle& a, const Handle& b)
{
    // Two empty handles are not the same, so an absent /IRT matches no annotation.
    if (a.IsEmpty() || b.IsEmpty())
        return false;
    if (a.IsSameObject(b))
        return true;
    // Separate handles to one indirect object need not share a block, so the object numbers
    // decide. Direct objects have none and match by block alone.
    return a.IsIndirect() && b.IsIndirect() && a.GetObjID() == b.GetObjID();
}

// The second parameter is unused and only selects the overload by its type. This lets Remove serve
// fields and annotations with one body.
const FieldPtr& HandleOf(const Item& item, const FieldPtr&) { return item.first; }
const DictPtr& HandleOf(const Item& item, const DictPtr&) { return item.second; }

bool IsMarkup(const Dict& dict)
{
    // A subtype kept by name in otherSubtype is no markup, whatever the subtype field holds.
    return dict.otherSubtype.empty() && Dict::IsMarkup(dict.subtype);
}

bool IsStateModelText(const Dict& dict)
{
    return dict.Is(Dict::Subtype::Text) && !dict.text.stateModel.empty();
}

// The common part of the relations: a markup annotation with /IRT set and the given kind of link.
bool Linked(const Dict& dict, Dict::Markup::RT type)
{
    return IsMarkup(dict) && !dict.markup.irt.IsEmpty() && dict.markup.rt == type;
}

// A text with a state model is never a plain reply, even when it is linked as one;
// IsStateReplyDict takes that case.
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
    // The link must be of the reply kind. A text with a state model and a group link therefore
    // fits none of the three predicates.
    return IsStateModelText(dict) && !dict.markup.irt.IsEmpty() && dict.markup.rt == Dict::Markup::RT::Reply;
}

void Add(ADP::Dictionary_PagePtr& page, const Item& item)
{
    // A copy of the page's handle. When a new array is made, it has to be stored back into the
    // page, as is done below.
    AnnotsPtr annots = page->annotations;
    if (!annots.IsEmpty())
        LoadTyped(annots); // an array the document holds as another class is damaged structure
    if (annots.IsEmpty()) {
        page.PrepareChange();
        annots = AnnotsPtr(new Annots());
        page->annotations = annots;
    } else if (annots.IsIndirect()) {
        annots.PrepareChange();
    } else {
        // A direct array is written as part of the page, so the page is what changes.
        page.PrepareChange();
    }
    annots->push_back(item);
}

// False when no item holds the handle.
template <class Handle>
bool Remove(ADP::Dictionary_PagePtr& page, const Handle& handle)
{
    AnnotsPtr annots = page->annotations;
    // The list, or the page that holds it, stays in memory for the walk.
    const ADP::Memory::AutoLockPtr pin(annots.IsIndirect() ? static_cast<const ADP::Memory::SwapablePtrBase&>(annots)
                                                           : page);
    const Annots& items = LoadTyped(annots);
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const Item& item) { return Same(HandleOf(item, handle), handle); });
    // Returns before anything is prepared, so a failed search does not mark the document as
    // changed.
    if (found == items.end())
        return false;
    // The position is kept as an index, and the array is fetched again after PrepareChange, so
    // nothing relies on iterators taken before it.
    const std::ptrdiff_t at = found - items.begin();
    if (annots.IsIndirect())
        annots.PrepareChange();
    else
        page.PrepareChange();
    Annots& changed = *annots;
    // Takes out the first match only; an annotation listed twice stays listed once.
    changed.erase(changed.begin() + at);
    return true;
}

// Clears the list; false when the collectors' checks fail.
bool Collectable(const ADP::Dictionary_PagePtr& page, const DictPtr& annotation, std::vector<DictPtr>& list)
{
    // Cleared before the checks, so the caller's list is empty even when the operation then
    // throws.
    list.clear();
    return !page.IsEmpty() && !page->annotations.IsEmpty() && !annotation.IsEmpty();
}

template <class Predicate>
void Collect(const ADP::Dictionary_PagePtr& page, const DictPtr& annotation, std::vector<DictPtr>& list,
             Predicate predicate)
{
    // The page and its list stay in memory for the walk.
    const ADP::Memory::AutoLockPtr pinPage(page);
    const ADP::Memory::AutoLockPtr pin(page->annotations);
    const Annots& items = LoadTyped(page->annotations);
    // The length of the whole array is an upper limit, so the list does not grow in steps.
    list.reserve(items.size());
    // Every item in list order: an annotation the array holds twice is
    // listed twice.
    for (const Item& item : items) {
        const DictPtr& entry = item.second;
        // Items that hold a form field have an empty annotation handle.
        if (entry.IsEmpty())
            continue;
        const Dict& dict = LoadTyped(entry);
        // Tests the kind of link first and then whether it points at the annotation asked for.
        // Only direct answers are found, not answers to answers.
        if (predicate(dict) && Same(dict.markup.irt.Value(), annotation))
            list.push_back(entry);
    }
}

} // namespace

// Prepares the object that the annotation is written in. An indirect annotation is its own object;
// a direct one lies in the array, which is either indirect itself or part of the page. Without a
// page the holder cannot be looked up, so the annotation's own handle is used.
void AnnotPrepareChange(const ADP::Dictionary_PagePtr& page, const ADP::Dictionary_AnnotationPtr& annotation)
{
    if (annotation.IsIndirect() || page.IsEmpty()) {
        annotation.PrepareChange();
        return;
    }
    const AnnotsPtr annots = page->annotations;
    if (!annots.IsEmpty() && annots.IsIndirect())
        annots.PrepareChange();
    else
        page.PrepareChange();
}

bool AnnotIsSame(const ADP::Dictionary_AnnotationPtr& a, const ADP::Dictionary_AnnotationPtr& b)
{
    return Same(a, b);
}

// Lists each annotation once, in the order of its first appearance, and leaves out form fields. A
// page without /Annots gives an empty list. The collectors differ in that they keep duplicates.
std::vector<ADP::Dictionary_AnnotationPtr> PageListedAnnots(const ADP::Dictionary_PagePtr& page)
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::vector<DictPtr> entries;
    const AnnotsPtr annots = page->annotations;
    if (annots.IsEmpty())
        return entries;
    // Two sets mirror the two tests in Same: one for blocks, one for object numbers. Comparing
    // each entry with all earlier ones would give the same result in quadratic time.
    std::set<const ADP::Memory::SwapableRef*> seen;
    std::set<COS::ObjID> seenIds;
    for (const Item& item : LoadTyped(annots)) {
        const DictPtr& entry = item.second;
        if (entry.IsEmpty() || !seen.insert(entry.GetRef()).second)
            continue;
        // Catches a second handle to an indirect object under another block. Direct entries have
        // only the first test.
        if (entry.IsIndirect() && !seenIds.insert(entry.GetObjID()).second)
            continue;
        entries.push_back(entry);
    }
    return entries;
}

void PageAddAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation)
{
    if (page.IsEmpty() || annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Appended at the end without a search, so adding an annotation that is already listed lists
    // it twice.
    Add(page, Item(FieldPtr(), annotation));
}

void PageAddAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_InteractiveForm_FieldPtr field)
{
    if (page.IsEmpty() || field.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Add(page, Item(field, DictPtr()));
}

// The order of the checks settles the error: on a page without a list, even an empty annotation
// gives ERR_OBJECT_NOT_FOUND and not ERR_WRONG_PARAM.
void PageRemoveAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation)
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!Remove(page, annotation))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

void PageRemoveAnnot(ADP::Dictionary_PagePtr page, const ADP::Dictionary_InteractiveForm_FieldPtr field)
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (field.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!Remove(page, field))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

bool AnnotIsNameUnique(const ADP::Dictionary_PagePtr page, const std::wstring& name)
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // An empty name counts as unique even when other annotations have no name either.
    if (page->annotations.IsEmpty() || name.empty())
        return true;
    std::u16string wanted;
    // Names are stored as UTF-16, so the wanted one is converted once before the walk. The
    // comparison is exact, including case.
    Bastra::WStrToU16(name, wanted);
    for (const DictPtr& entry : PageListedAnnots(page))
        if (LoadTyped(entry).nm == wanted)
            return false;
    return true;
}

bool AnnotIsMarkup(const ADP::Dictionary_AnnotationPtr annotation)
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return IsMarkup(LoadTyped(annotation));
}

bool AnnotIsTextMarkup(const ADP::Dictionary_AnnotationPtr annotation)
{
    // Reports ERR_OBJECT_NOT_FOUND for an empty handle, where the neighbouring queries report
    // ERR_WRONG_PARAM.
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const Dict& dict = LoadTyped(annotation);
    return dict.Is(Dict::Subtype::Highlight) || dict.Is(Dict::Subtype::Underline) ||
           dict.Is(Dict::Subtype::Squiggly) || dict.Is(Dict::Subtype::StrikeOut);
}

// True for an annotation that neither answers another nor is the pop-up of one. Group subordinates
// count as roots, because only reply links are looked at.
bool AnnotIsRoot(const ADP::Dictionary_AnnotationPtr annotation)
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Dict& dict = LoadTyped(annotation);
    // Linked is asked directly and not IsReplyDict, so a state reply is ruled out as well.
    if (Linked(dict, Dict::Markup::RT::Reply))
        return false;
    return !(dict.Is(Dict::Subtype::Popup) && !dict.popupParent.IsEmpty());
}

bool AnnotIsMarkupPopup(const ADP::Dictionary_AnnotationPtr annotation)
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Dict& dict = LoadTyped(annotation);
    // A pop-up without a parent stands alone and is not counted.
    return dict.Is(Dict::Subtype::Popup) && !dict.popupParent.IsEmpty();
}

bool AnnotIsReply(const ADP::Dictionary_AnnotationPtr annotation)
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return IsReplyDict(LoadTyped(annotation));
}

bool AnnotIsStateReply(const ADP::Dictionary_AnnotationPtr annotation)
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return IsStateReplyDict(LoadTyped(annotation));
}

bool AnnotIsGroupSubordinate(const ADP::Dictionary_AnnotationPtr annotation)
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return IsGroupSubordinateDict(LoadTyped(annotation));
}

// The annotation is taken by value, so a handle that came out of the caller's own list outlives
// the clearing of that list.
void AnnotGetReplies(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                     std::vector<ADP::Dictionary_AnnotationPtr>& list)
{
    if (!Collectable(page, annotation, list))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    Collect(page, annotation, list, IsReplyDict);
}

void AnnotGetStateReplies(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                          std::vector<ADP::Dictionary_AnnotationPtr>& list)
{
    if (!Collectable(page, annotation, list))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    // Same walk as for replies with another predicate, so one answer cannot appear in both
    // results.
    Collect(page, annotation, list, IsStateReplyDict);
}

// Finds the members that point at the annotation as their primary. The primary itself is not
// listed, and asking with a subordinate does not lead to the rest of its group.
void AnnotGetGroupSubordinates(const ADP::Dictionary_PagePtr page, const ADP::Dictionary_AnnotationPtr annotation,
                               std::vector<ADP::Dictionary_AnnotationPtr>& list)
{
    if (!Collectable(page, annotation, list))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    Collect(page, annotation, list, IsGroupSubordinateDict);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
