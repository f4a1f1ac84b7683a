/*
 * Reads the five modelled entries of a markup's external data into members, the 3D view among them
 * as a typed dictionary of its own, and lists them in the order they are written back.
 */
#include "Folvex/ADP/Annotations/Dictionary_3D_AnnotationsMarkupExternalData.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_3D_AnnotationsMarkupExternalData::Dictionary_3D_AnnotationsMarkupExternalData() = default;

Dictionary_3D_AnnotationsMarkupExternalData::Dictionary_3D_AnnotationsMarkupExternalData(
    Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Must stay in the body: the base class is constructed before the members, so an earlier call
    // would fill members that are not yet alive.
    ReadFields(*this, document, object);
}

Dictionary_3D_AnnotationsMarkupExternalData::~Dictionary_3D_AnnotationsMarkupExternalData() = default;

const FieldTable<Dictionary_3D_AnnotationsMarkupExternalData>& Dictionary_3D_AnnotationsMarkupExternalData::Fields()
{
    // The key strings differ from the member names for 3DA and 3DV, because a C++ identifier
    // cannot begin with a digit.
    static const FieldTable<Dictionary_3D_AnnotationsMarkupExternalData> table = {
        Field::TolerantHandle<&Dictionary_3D_AnnotationsMarkupExternalData::Type>("Type"),
        Field::TolerantHandle<&Dictionary_3D_AnnotationsMarkupExternalData::Subtype>("Subtype"),
        Field::TolerantHandle<&Dictionary_3D_AnnotationsMarkupExternalData::ThreeDA>("3DA").Check(),
        Field::TolerantHandle<&Dictionary_3D_AnnotationsMarkupExternalData::ThreeDV>("3DV"),
        Field::TolerantHandle<&Dictionary_3D_AnnotationsMarkupExternalData::MD5>("MD5"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
