/*
 * Ties six activation entries to members through a single table; a default-constructed object
 * starts with no entries, while the other constructor fills the members from a parsed dictionary.
 */
#include "Folvex/ADP/Annotations/Dictionary_3D_Activation.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_3D_Activation::Dictionary_3D_Activation() = default;

Dictionary_3D_Activation::Dictionary_3D_Activation(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Reading waits for the constructor body because the members it fills do not yet exist while
    // the base class is being constructed.
    ReadFields(*this, document, object);
}

Dictionary_3D_Activation::~Dictionary_3D_Activation() = default;

const FieldTable<Dictionary_3D_Activation>& Dictionary_3D_Activation::Fields()
{
    // Row order is the order of writing, so a source that begins with /NP still comes out
    // beginning with /A.
    static const FieldTable<Dictionary_3D_Activation> table = {
        Field::TolerantHandle<&Dictionary_3D_Activation::A>("A"),
        Field::TolerantHandle<&Dictionary_3D_Activation::AIS>("AIS"),
        Field::TolerantHandle<&Dictionary_3D_Activation::D>("D"),
        Field::TolerantHandle<&Dictionary_3D_Activation::DIS>("DIS"),
        Field::TolerantHandle<&Dictionary_3D_Activation::TB>("TB"),
        Field::TolerantHandle<&Dictionary_3D_Activation::NP>("NP"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
