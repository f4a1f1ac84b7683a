/*
 * Ties each appearance key to its stream and state-dictionary handles in one table, so reading
 * needs no code per key.
 */
#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Appearance::Dictionary_Appearance() = default;

Dictionary_Appearance::Dictionary_Appearance(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Called in the body because the handles are constructed only after the base; filled any
    // earlier, they would be reset.
    ReadFields(*this, document, object);
}

Dictionary_Appearance::~Dictionary_Appearance() = default;

const FieldTable<Dictionary_Appearance>& Dictionary_Appearance::Fields()
{
    using X = Dictionary_Appearance;
    // Built on the first call, then shared by all instances; row order sets the written key order.
    static const FieldTable<X> table = {
        Field::TolerantAlternatives<&X::N_Stream, &X::N_Dictionary>("N"),
        Field::TolerantAlternatives<&X::R_Stream, &X::R_Dictionary>("R"),
        Field::TolerantAlternatives<&X::D_Stream, &X::D_Dictionary>("D"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
