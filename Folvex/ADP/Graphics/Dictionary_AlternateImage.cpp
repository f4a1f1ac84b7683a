/*
 * Ties the entries of an alternate image to its members through one table of rows. The reading
 * constructor passes the object to ReadFields, which works from that table.
 */
#include "Folvex/ADP/Graphics/Dictionary_AlternateImage.h"

#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Structure/OptionalContentRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_AlternateImage::Dictionary_AlternateImage() = default;

Dictionary_AlternateImage::Dictionary_AlternateImage(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_AlternateImage::~Dictionary_AlternateImage() = default;

const FieldTable<Dictionary_AlternateImage>& Dictionary_AlternateImage::Fields()
{
    typedef Dictionary_AlternateImage X;
    // The single /OC key feeds two members, depending on the class of its dictionary. Saved
    // entries follow the order of these rows.
    static const FieldTable<X> table = {
        Field::Handle<&X::Image>("Image"),
        Field::Handle<&X::DefaultForPrinting>("DefaultForPrinting"),
        Field::OptionalContent<&X::OC_Group, &X::OC_Membership>("OC"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
