/*
 * Binds the encoding dictionary of a simple font to three optional rows, which ReadFields uses to
 * fill the members when an object is given.
 */
#include "Folvex/ADP/Fonts/Dictionary_Encoding.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Encoding::Dictionary_Encoding() = default;

Dictionary_Encoding::Dictionary_Encoding(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Encoding::~Dictionary_Encoding() = default;

const FieldTable<Dictionary_Encoding>& Dictionary_Encoding::Fields()
{
    using X = Dictionary_Encoding;
    // Differences has the tolerant row: a direct [32 /space (x)] leaves it empty while
    // BaseEncoding is still read.
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::BaseEncoding>("BaseEncoding"),
        Field::TolerantHandle<&X::Differences>("Differences"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
