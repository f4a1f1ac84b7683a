/*
 * Ties the five keys of a collection dictionary to members through one table. The reading
 * constructor fills the members from an object; the default one reads nothing.
 */
#include "Folvex/ADP/Document/Dictionary_Collection.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Collection::Dictionary_Collection() = default;

Dictionary_Collection::Dictionary_Collection(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Must run in the body: the members are constructed only after the base class.
    ReadFields(*this, document, object);
}

Dictionary_Collection::~Dictionary_Collection() = default;

const FieldTable<Dictionary_Collection>& Dictionary_Collection::Fields()
{
    using X = Dictionary_Collection;
    static const FieldTable<X> table = {
        Field::Handle<&X::type>("Type"),
        Field::Handle<&X::schema>("Schema"),
        Field::Handle<&X::initialDocument>("D"),
        Field::Handle<&X::view>("View"),
        Field::Handle<&X::sort>("Sort"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
