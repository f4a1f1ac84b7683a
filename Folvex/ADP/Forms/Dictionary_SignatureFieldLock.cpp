/*
 * Ties two members to their dictionary keys through one field table, from which the parse
 * constructor fills them by way of ReadFields.
 */
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldLock.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_SignatureFieldLock::Dictionary_SignatureFieldLock() = default;

Dictionary_SignatureFieldLock::Dictionary_SignatureFieldLock(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_SignatureFieldLock::~Dictionary_SignatureFieldLock() = default;

const FieldTable<Dictionary_SignatureFieldLock>& Dictionary_SignatureFieldLock::Fields()
{
    typedef Dictionary_SignatureFieldLock X;
    // Row order is the written key order: /Type goes out before /Action even when the file has
    // them reversed.
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::Action>("Action"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
