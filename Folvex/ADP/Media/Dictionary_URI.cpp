/*
 * Reads and writes a document's base URI through a table of one row. NonEmpty makes an empty
 * string count as no value.
 */
#include "Folvex/ADP/Media/Dictionary_URI.h"

#include "Folvex/ADP/Document/TextTraits.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_URI::Dictionary_URI() = default;

Dictionary_URI::Dictionary_URI(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_URI::~Dictionary_URI() = default;

const FieldTable<Dictionary_URI>& Dictionary_URI::Fields()
{
    typedef Dictionary_URI X;
    // Without Always or Required, a missing /Base is accepted and a new object writes none.
    static const FieldTable<X> table = {
        Field::Plain<&X::Base, NonEmpty<ASCIITextTraits>>("Base").Strict(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
