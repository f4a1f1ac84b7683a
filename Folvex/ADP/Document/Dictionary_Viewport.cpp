/*
 * Maps four viewport entries to handles through one table used for both reading and writing,
 * adding no checks on their values.
 */
#include "Folvex/ADP/Document/Dictionary_Viewport.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Viewport::Dictionary_Viewport() = default;

Dictionary_Viewport::Dictionary_Viewport(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Viewport::~Dictionary_Viewport() = default;

const FieldTable<Dictionary_Viewport>& Dictionary_Viewport::Fields()
{
    using X = Dictionary_Viewport;
    // No row is marked Required, so a missing /BBox is not refused; keys are written in this
    // order.
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::BBox>("BBox"),
        Field::Handle<&X::Name>("Name"),
        Field::Handle<&X::Measure>("Measure"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
