/*
 * Reads a lighting scheme's type and kind as names and fixes the order in which the two are
 * written.
 */
#include "Folvex/ADP/Annotations/Dictionary_3D_LightingScheme.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_3D_LightingScheme::Dictionary_3D_LightingScheme() = default;

Dictionary_3D_LightingScheme::Dictionary_3D_LightingScheme(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Fills the members declared in this class, so it has to follow their construction.
    ReadFields(*this, document, object);
}

Dictionary_3D_LightingScheme::~Dictionary_3D_LightingScheme() = default;

const FieldTable<Dictionary_3D_LightingScheme>& Dictionary_3D_LightingScheme::Fields()
{
    // Built on the first call and then shared; /Type is written ahead of /Subtype whatever order
    // the source used.
    static const FieldTable<Dictionary_3D_LightingScheme> table = {
        Field::TolerantHandle<&Dictionary_3D_LightingScheme::Type>("Type"),
        Field::TolerantHandle<&Dictionary_3D_LightingScheme::Subtype>("Subtype"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
