// What the typed containers (arrays, value dictionaries, number-tree nodes)
// share: the value a Fill is given, with a reference followed; a bound on how
// deeply direct containers may nest inside one another while they are
// parsed; the slots of arrays that keep an element no class took; and the
// reading and writing of name-keyed entries.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ObjectPtr.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

// How deeply typed containers may be parsed inside one another.
constexpr std::size_t MaxContainerDepth = 512;

// The object a Fill reads: the object itself, or for a reference the object
// it names (one level). Null when there is nothing to read: a null pointer,
// a reference to a free or missing object, or, with throwOnError clear, a
// reference that cannot be read at all; with throwOnError set the reader's
// errors pass on.
COS::ConstObjectPtr ResolveContainerValue(Document& document, const COS::ConstObjectPtr& object,
                                          bool throwOnError);

// Counts the containers being parsed on this thread; the one beyond
// MaxContainerDepth is ERR_PDF_STRUCTURE, so a hostile nesting of direct
// objects fails with an error list instead of exhausting the stack.
class ContainerDepthGuard
{
public:
    ContainerDepthGuard();
    ~ContainerDepthGuard();
    ContainerDepthGuard(const ContainerDepthGuard&) = delete;
    ContainerDepthGuard& operator=(const ContainerDepthGuard&) = delete;
};

// The loop of the name-keyed dictionaries' Fill: resolves the value as
// above, refuses what is not a dictionary (ERR_PDF_SYNTAX with throwOnError
// set, else false), and offers each entry in the dictionary's own order to
// take(name, value). An entry take turns down is kept as it was in kept (for
// writing back); one it takes is removed from kept.
template <class Take>
bool FillEntries(Document& document, const COS::ConstObjectPtr& object, bool throwOnError, COS::Dictionary& kept,
                 Take take)
{
    const COS::ConstObjectPtr source = ResolveContainerValue(document, object, throwOnError);
    if (!source)
        return false;
    if (source->kind != COS::Object::Type::Dictionary) {
        if (throwOnError)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return false;
    }
    const COS::Dictionary& entries = source->dictItems;
    if (entries.Empty())
        return true;
    ContainerDepthGuard depth;
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const COS::Dictionary::DicItem& entry = entries[i];
        if (take(entry.key, COS::ConstObjectPtr(entry.value)))
            kept.Erase(entry.key);
        else
            kept.Set(entry.key, boost::make_shared<COS::Object>(*entry.value));
    }
    return true;
}

// The handles of one slot of a typed container, one per class in class
// order: an array element, an item of a mixed array, a tree entry's value.
typedef std::initializer_list<const Memory::SwapablePtrBase*> SlotHandles;

// The COS value written for one slot: the first set handle's value; else,
// while every handle of the slot still stands for the one element as read
// that no class took (none was assigned since: see
// SwapablePtrBase::ElementAsRead), a copy of that element (a reference stays
// a reference); else null.
COS::ObjectPtr SerializeSlot(SlotHandles handles);
// The element as read the slot's handles all still stand for, else null.
COS::ConstObjectPtr SlotElementAsRead(SlotHandles handles);

// A copy of an element no class took, to keep and write back in its place;
// null for a null pointer.
COS::ConstObjectPtr KeepElement(const COS::ConstObjectPtr& element);
// Makes every handle of a slot stand for such a copy of element.
void KeepElementInSlot(std::initializer_list<Memory::SwapablePtrBase*> handles, const COS::ConstObjectPtr& element);

// An element of a mixed array, or an entry of a name-keyed dictionary,
// offered to one of its classes (Create with check, unless told otherwise).
// A direct value of the class's kind that the class finds damaged is not
// taken (a warning says why), so the container keeps it as read in its place
// instead of failing as a whole: one odd widget must not hide every other
// annotation of a page, nor one odd colour space the others of a page.
template <class Handle>
Handle OfferElement(Document& document, const COS::ConstObjectPtr& element, bool check = true)
{
    try {
        return Handle::element_type::Create(document, element, check);
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        COS::ReportWarning(errors);
        return Handle();
    }
}

// Copies of the kept entries whose names out does not hold yet, appended in
// the order they were read; with held, also only those for which
// held(name) is false (a name a caller put in a map, even with an empty
// handle, is the caller's).
void AppendKeptEntries(COS::Object& out, const COS::Dictionary& kept);
template <class Held>
void AppendKeptEntries(COS::Object& out, const COS::Dictionary& kept, Held held)
{
    for (std::size_t i = 0; i < kept.Size(); ++i) {
        const COS::Dictionary::DicItem& item = kept[i];
        if (!held(item.key) && !out.dictItems.Get(item.key))
            out.dictItems.Set(item.key, boost::make_shared<COS::Object>(*item.value));
    }
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
