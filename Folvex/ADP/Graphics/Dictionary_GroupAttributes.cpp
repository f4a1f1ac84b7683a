/*
 * Maps the attributes of a transparency group between a PDF dictionary and typed members. The base
 * constructor tests /Type, ReadFields then fills the members through the table, and SaveSerialize
 * writes through the same table once S is set.
 */
#include "Folvex/ADP/Graphics/Dictionary_GroupAttributes.h"

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Create.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_GroupAttributes X;

// Unset has no name here, so it could not be written as a value of S.
const Bimap<COS::NameString, X::Subtype> c_Subtypes = {
    {COS::NameConvert("Transparency"), X::Subtype::Transparency}};

} // namespace

Dictionary_GroupAttributes::Dictionary_GroupAttributes() : TypedDictionary(TypeNames(), true) {}

Dictionary_GroupAttributes::Dictionary_GroupAttributes(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    // Without a call to KeepTypeAsRead, /Type /Group is written even when the source had none.
    ReadFields(*this, document, object);
}

Dictionary_GroupAttributes::~Dictionary_GroupAttributes() = default;

COS::ObjectPtr Dictionary_GroupAttributes::SaveSerialize() const
{
    // A group without S would not parse again, so none is written.
    if (S == Subtype::Unset)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return WriteFields(*this);
}

Memory::SwapablePtr<Dictionary_GroupAttributes> Dictionary_GroupAttributes::Create(Document& document,
                                                                                   const COS::ConstObjectPtr& object,
                                                                                   bool check)
{
    return ADP::Create<Dictionary_GroupAttributes>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_GroupAttributes::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Group")};
    return names;
}

const FieldTable<Dictionary_GroupAttributes>& Dictionary_GroupAttributes::Fields()
{
    static const FieldTable<X> table = {
        Field::Enum<&X::S>("S", c_Subtypes).Strict().Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::CS>("CS").Check(),
        Field::Handle<&X::I>("I"),
        Field::Handle<&X::K>("K"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
