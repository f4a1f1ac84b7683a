#include "Folvex/ADP/Forms/Dictionary_SignatureFieldSeedValue.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_SignatureFieldSeedValue::Dictionary_SignatureFieldSeedValue() = default;

Dictionary_SignatureFieldSeedValue::Dictionary_SignatureFieldSeedValue(Document& document,
                                                                       const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_SignatureFieldSeedValue::~Dictionary_SignatureFieldSeedValue() = default;

const FieldTable<Dictionary_SignatureFieldSeedValue>& Dictionary_SignatureFieldSeedValue::Fields()
{
    typedef Dictionary_SignatureFieldSeedValue X;
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::Filter>("Filter"),
        Field::Handle<&X::V>("V"),
        // A direct certificate constraint its class refuses must not make
        // the whole seed value unreadable: it stays as it was found.
        Field::TolerantHandle<&X::Cert>("Cert"),
        Field::Handle<&X::AddRevInfo>("AddRevInfo"),
        Field::Handle<&X::Ff>("Ff"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
