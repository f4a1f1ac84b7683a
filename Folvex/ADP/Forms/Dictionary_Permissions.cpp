#include "Folvex/ADP/Forms/Dictionary_Permissions.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Permissions::Dictionary_Permissions() = default;

Dictionary_Permissions::Dictionary_Permissions(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Permissions::~Dictionary_Permissions() = default;

const FieldTable<Dictionary_Permissions>& Dictionary_Permissions::Fields()
{
    using X = Dictionary_Permissions;
    // A direct signature its class refuses (an odd /ByteRange) is kept as
    // found instead of failing the catalog's /Perms: one damaged signature
    // must not make the document unreadable.
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::DocMDP>("DocMDP"),
        Field::TolerantHandle<&X::UR>("UR"),
        Field::TolerantHandle<&X::UR3>("UR3"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
