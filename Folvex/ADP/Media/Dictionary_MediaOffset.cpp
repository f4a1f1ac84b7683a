/*
 * Reads and writes a media offset through a static field table: the constructor passes the object
 * to the base class, then ReadFields fills the members by that table.
 */
#include "Folvex/ADP/Media/Dictionary_MediaOffset.h"

#include "Folvex/ADP/KindRow.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {
typedef Dictionary_MediaOffset X;
typedef enum X::Subtype Kind;
} // namespace

Dictionary_MediaOffset::Dictionary_MediaOffset() = default;

Dictionary_MediaOffset::Dictionary_MediaOffset(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_MediaOffset::~Dictionary_MediaOffset() = default;

const FieldTable<Dictionary_MediaOffset>& Dictionary_MediaOffset::Fields()
{
    // The value rows hang on Subtype: for << /S /M /M (intro) /T 3 >> /M is required and loaded,
    // while /T stays unread.
    static const FieldTable<X> table = {
        Field::Kind<&X::Subtype>("S"),
        Field::Handle<&X::T>("T").When(&KindRow::Is<&X::Subtype, Kind::T>).Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::F>("F").When(&KindRow::Is<&X::Subtype, Kind::F>).Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::M>("M").When(&KindRow::Is<&X::Subtype, Kind::M>).Required(ERR_PDF_SYNTAX),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
