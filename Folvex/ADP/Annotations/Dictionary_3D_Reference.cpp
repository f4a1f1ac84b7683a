/*
 * Reads a dictionary that points to a 3D stream, holding its type as a name and the stream under a
 * member of its own.
 */
#include "Folvex/ADP/Annotations/Dictionary_3D_Reference.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_3D_Reference::Dictionary_3D_Reference() = default;

Dictionary_3D_Reference::Dictionary_3D_Reference(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_3D_Reference::~Dictionary_3D_Reference() = default;

const FieldTable<Dictionary_3D_Reference>& Dictionary_3D_Reference::Fields()
{
    // The member is spelled ThreeDD because an identifier cannot start with a digit; the key text
    // is what is matched in the dictionary.
    static const FieldTable<Dictionary_3D_Reference> table = {
        Field::TolerantHandle<&Dictionary_3D_Reference::Type>("Type"),
        Field::TolerantHandle<&Dictionary_3D_Reference::ThreeDD>("3DD"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
