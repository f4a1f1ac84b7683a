/*
 * Binds three slideshow entries to members through one static table, applied when the reading
 * constructor calls ReadFields. A /Type or /StartResource of the wrong kind raises no error: its
 * member stays empty and the value is written back.
 */
#include "Folvex/ADP/Document/Dictionary_Slideshow.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Slideshow::Dictionary_Slideshow() = default;

Dictionary_Slideshow::Dictionary_Slideshow(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Slideshow::~Dictionary_Slideshow() = default;

const FieldTable<Dictionary_Slideshow>& Dictionary_Slideshow::Fields()
{
    using X = Dictionary_Slideshow;
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Handle<&X::Subtype>("Subtype"),
        Field::Handle<&X::StartResource>("StartResource"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
