/*
 * Binds four small structure dictionaries to their members, all in the same way: the parsing
 * constructor passes the object to the base class without type names, then ReadFields fills the
 * members from the class's own field table. Each table is a function-local static, built on first
 * use and shared by all instances of its class. A new member needs a row there to be read or
 * written.
 */
#include "Folvex/ADP/Structure/Dictionary_StructureReferences.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_MarkedContentReference::Dictionary_MarkedContentReference() = default;

Dictionary_MarkedContentReference::Dictionary_MarkedContentReference(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // The members are already constructed empty when this runs, so an entry that is absent leaves
    // its member empty.
    ReadFields(*this, document, object);
}

Dictionary_MarkedContentReference::~Dictionary_MarkedContentReference() = default;

const FieldTable<Dictionary_MarkedContentReference>& Dictionary_MarkedContentReference::Fields()
{
    using X = Dictionary_MarkedContentReference;
    // /Type is an ordinary row here, because the base class was given no type names to test or
    // write.
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::Pg>("Pg"),
        Field::Handle<&X::Stm>("Stm"),
        Field::Handle<&X::MCID>("MCID"),
    };
    return table;
}

Dictionary_ObjectReference::Dictionary_ObjectReference() = default;

Dictionary_ObjectReference::Dictionary_ObjectReference(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_ObjectReference::~Dictionary_ObjectReference() = default;

const FieldTable<Dictionary_ObjectReference>& Dictionary_ObjectReference::Fields()
{
    using X = Dictionary_ObjectReference;
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::Pg>("Pg"),
    };
    return table;
}

Dictionary_MarkInformation::Dictionary_MarkInformation() = default;

Dictionary_MarkInformation::Dictionary_MarkInformation(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_MarkInformation::~Dictionary_MarkInformation() = default;

const FieldTable<Dictionary_MarkInformation>& Dictionary_MarkInformation::Fields()
{
    using X = Dictionary_MarkInformation;
    // The flags are handles, not plain bools, so an absent /Marked (an empty handle) can be told
    // from /Marked false.
    static const FieldTable<X> table = {
        Field::Handle<&X::Marked>("Marked"),
        Field::Handle<&X::UserProperties>("UserProperties"),
        Field::Handle<&X::Suspects>("Suspects"),
    };
    return table;
}

Dictionary_UserProperty::Dictionary_UserProperty() = default;

Dictionary_UserProperty::Dictionary_UserProperty(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_UserProperty::~Dictionary_UserProperty() = default;

const FieldTable<Dictionary_UserProperty>& Dictionary_UserProperty::Fields()
{
    using X = Dictionary_UserProperty;
    // /N is bound as a name, so a string there leaves N empty; test the handle before using it.
    static const FieldTable<X> table = {
        Field::Handle<&X::N>("N"),
        Field::Handle<&X::F>("F"),
        Field::Handle<&X::H>("H"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
