/*
 * Ties the entries of a content set to typed members through one table of rows, which the parsing
 * constructor hands to ReadFields. The order of the rows is also the order of the keys on writing,
 * whatever order was read.
 */
#include "Folvex/ADP/Document/Dictionary_WebCapture_ContentSet.h"

#include "Folvex/ADP/Document/TextTraits.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_WebCapture_ContentSet::Dictionary_WebCapture_ContentSet() = default;

Dictionary_WebCapture_ContentSet::Dictionary_WebCapture_ContentSet(Document& document,
                                                                   const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_WebCapture_ContentSet::~Dictionary_WebCapture_ContentSet() = default;

const FieldTable<Dictionary_WebCapture_ContentSet>& Dictionary_WebCapture_ContentSet::Fields()
{
    using X = Dictionary_WebCapture_ContentSet;
    // A tolerant row keeps a malformed value as read, such as a /T of 5 or an /R beyond 64 bits,
    // while the strict /CT fails the parse.
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::S>("S"),
        Field::Handle<&X::ID>("ID"),
        Field::Handle<&X::O>("O"),
        Field::Alternatives<&X::SI_SourceInformation, &X::SI_Array>("SI"),
        Field::Plain<&X::CT, NonEmpty<ASCIITextTraits>>("CT").Strict(),
        Field::Handle<&X::TS>("TS"),
        Field::TolerantHandle<&X::T>("T"),
        Field::Handle<&X::TID>("TID"),
        Field::TolerantAlternatives<&X::R_Integer, &X::R_Array>("R"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
