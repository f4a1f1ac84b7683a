/*
 * Ties four dictionary keys to members in one static table. Construction from an object runs the
 * base constructor first and then ReadFields, which fills the members. Writing goes by row order
 * and not by the order in the source, so an /Ff read ahead of /Type is written after it.
 */
#include "Folvex/ADP/Annotations/Dictionary_CertificateSeedValue.h"

#include "Folvex/ADP/Document/TextTraits.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_CertificateSeedValue::Dictionary_CertificateSeedValue() = default;

Dictionary_CertificateSeedValue::Dictionary_CertificateSeedValue(Document& document,
                                                                 const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_CertificateSeedValue::~Dictionary_CertificateSeedValue() = default;

const FieldTable<Dictionary_CertificateSeedValue>& Dictionary_CertificateSeedValue::Fields()
{
    using X = Dictionary_CertificateSeedValue;
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Plain<&X::URL, ASCIITextTraits>("URL"),
        Field::Handle<&X::URLType>("URLType"),
        Field::TolerantHandle<&X::Ff>("Ff"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
