/*
 * Reads and writes a movie dictionary through one field table, which ties its keys to members.
 */
#include "Folvex/ADP/Media/Dictionary_Movie.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Movie::Dictionary_Movie() = default;

Dictionary_Movie::Dictionary_Movie(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Movie::~Dictionary_Movie() = default;

const FieldTable<Dictionary_Movie>& Dictionary_Movie::Fields()
{
    typedef Dictionary_Movie X;
    // The value's kind picks the member: /Poster true fills Poster_Boolean, a stream fills
    // Poster_Stream, and /Poster 3 fills neither but is kept.
    static const FieldTable<X> table = {
        Field::Handle<&X::F>("F"),
        Field::Handle<&X::Rotate>("Rotate"),
        Field::Alternatives<&X::Poster_Boolean, &X::Poster_Stream>("Poster"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
