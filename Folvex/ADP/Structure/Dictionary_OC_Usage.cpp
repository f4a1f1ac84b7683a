/*
 * Binds the usage entries to their members through one field table, which the parsing constructor
 * hands to ReadFields. The base class gets no type names, so no /Type is tested.
 */
#include "Folvex/ADP/Structure/Dictionary_OC_Usage.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_OC_Usage::Dictionary_OC_Usage() = default;

Dictionary_OC_Usage::Dictionary_OC_Usage(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_OC_Usage::~Dictionary_OC_Usage() = default;

const FieldTable<Dictionary_OC_Usage>& Dictionary_OC_Usage::Fields()
{
    using X = Dictionary_OC_Usage;
    // Row order is the order of writing, so /View comes out before /PageElement whatever order the
    // file had.
    static const FieldTable<X> table = {
        Field::Handle<&X::CreatorInfo>("CreatorInfo"), Field::Handle<&X::Language>("Language"),
        Field::Handle<&X::Export>("Export"),           Field::Handle<&X::Zoom>("Zoom"),
        Field::Handle<&X::Print>("Print"),             Field::Handle<&X::View>("View"),
        Field::Handle<&X::User>("User"),               Field::Handle<&X::PageElement>("PageElement"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
