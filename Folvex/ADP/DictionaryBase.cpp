/*
 * Builds the shared part of a typed dictionary: it checks the COS object on reading and starts the
 * output object on writing. The parsing constructors accept only a dictionary and remember the
 * class's /Type list by pointer. On saving, StartObject writes /Type from that pointer and the
 * writesType flag, and the kept entries then fill in the keys still absent.
 */
#include "Folvex/ADP/DictionaryBase.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

const Memory::Swapable::SwappingPriority c_Priority = Memory::Swapable::PriorityContainer;

// Dereferences object unchecked, so it must run after the CommonProperties constructor, which
// turns a null object away.
void RequireDictionary(const COS::ConstObjectPtr& object)
{
    if (object->kind != COS::Object::Type::Dictionary)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

// A static list, so that the reference GetTypeNames returns outlives the call.
const std::vector<COS::NameString>& NoNames()
{
    static const std::vector<COS::NameString> none;
    return none;
}

} // namespace

DictionaryBase::DictionaryBase() : CommonProperties(c_Priority) {}

// An empty list is stored as null, so StartObject can call front() whenever the pointer is set.
DictionaryBase::DictionaryBase(const std::vector<COS::NameString>& typeNames, bool)
    : CommonProperties(c_Priority), typeNames(typeNames.empty() ? nullptr : &typeNames)
{
}

DictionaryBase::DictionaryBase(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(c_Priority, document, object)
{
    RequireDictionary(object);
}

DictionaryBase::DictionaryBase(Document& document, const COS::ConstObjectPtr& object,
                               const std::vector<COS::NameString>& typeNames, bool optional)
    : CommonProperties(c_Priority, document, object)
{
    RequireDictionary(object);
    if (typeNames.empty())
        return;
    this->typeNames = &typeNames;
    CheckDictionaryType(document, object, typeNames, true, optional);
}

DictionaryBase::~DictionaryBase() = default;

const std::vector<COS::NameString>& DictionaryBase::GetTypeNames() const
{
    return typeNames ? *typeNames : NoNames();
}

COS::ObjectPtr DictionaryBase::StartObject() const
{
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    out->MakeDictionary();
    if (typeNames && writesType)
        out->dictItems.Set("Type", boost::make_shared<COS::Object>(COS::NameConvert(typeNames->front()), true));
    return out;
}

void DictionaryBase::KeepTypeAsRead(const COS::ConstObjectPtr& object)
{
    // Only presence counts here, not the value; a null object also clears the flag.
    writesType = object && object->kind == COS::Object::Type::Dictionary && object->dictItems.Get("Type");
}

COS::ObjectPtr DictionaryBase::SaveSerialize() const
{
    COS::ObjectPtr out = StartObject();
    for (std::size_t i = 0; i < keptEntries.Size(); ++i) {
        const COS::Dictionary::DicItem& item = keptEntries[i];
        // A /Type already written by StartObject wins over a kept one.
        if (!out->dictItems.Get(item.key))
            out->dictItems.Set(item.key, boost::make_shared<COS::Object>(*item.value));
    }
    return out;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
