/*
 * Maps the six keys of a schema field to members. Dictionary_CollectionSchema creates one such
 * object for each of its entries that reads as a dictionary.
 */
#include "Folvex/ADP/Document/Dictionary_CollectionField.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_CollectionField::Dictionary_CollectionField() = default;

Dictionary_CollectionField::Dictionary_CollectionField(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_CollectionField::~Dictionary_CollectionField() = default;

const FieldTable<Dictionary_CollectionField>& Dictionary_CollectionField::Fields()
{
    using X = Dictionary_CollectionField;
    // Built on the first call and shared by all instances, so rows name members, not values. N and
    // O use the tolerant row kind, the other four the plain one.
    static const FieldTable<X> table = {
        Field::Handle<&X::type>("Type"),
        Field::Handle<&X::subtype>("Subtype"),
        Field::TolerantHandle<&X::name>("N"),
        Field::TolerantHandle<&X::order>("O"),
        Field::Handle<&X::visible>("V"),
        Field::Handle<&X::editable>("E"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
