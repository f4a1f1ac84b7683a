/*
 * Reads and writes the projection of a 3D view through one field table, whose row order is also
 * the order of the written keys.
 */
#include "Folvex/ADP/Media/Dictionary_Projection.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Projection::Dictionary_Projection() = default;

Dictionary_Projection::Dictionary_Projection(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Projection::~Dictionary_Projection() = default;

const FieldTable<Dictionary_Projection>& Dictionary_Projection::Fields()
{
    typedef Dictionary_Projection X;
    // Choosing between PS_Number and PS_Name needs the value's kind, so a reference under /PS is
    // loaded while parsing. One under /F is bound unread, even if it leads to a name.
    static const FieldTable<X> table = {
        Field::Handle<&X::Subtype>("Subtype"),
        Field::Handle<&X::CS>("CS"),
        Field::Handle<&X::F>("F"),
        Field::Handle<&X::N>("N"),
        Field::Handle<&X::FOV>("FOV"),
        Field::Alternatives<&X::PS_Number, &X::PS_Name>("PS"),
        Field::Handle<&X::OS>("OS"),
        Field::Handle<&X::OB>("OB"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
