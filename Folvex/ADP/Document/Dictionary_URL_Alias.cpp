/*
 * Ties the single key /U to its member through a field table, which serves both reading and
 * writing.
 */
#include "Folvex/ADP/Document/Dictionary_URL_Alias.h"

#include "Folvex/ADP/Document/TextTraits.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_URL_Alias::Dictionary_URL_Alias() = default;

Dictionary_URL_Alias::Dictionary_URL_Alias(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Runs in the body, once U is constructed; inside the base constructor the member would not
    // exist yet.
    ReadFields(*this, document, object);
}

Dictionary_URL_Alias::~Dictionary_URL_Alias() = default;

const FieldTable<Dictionary_URL_Alias>& Dictionary_URL_Alias::Fields()
{
    using X = Dictionary_URL_Alias;
    static const FieldTable<X> table = {
        Field::Plain<&X::U, ASCIITextTraits>("U").Strict().Required(ERR_PDF_STRUCTURE).Always(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
