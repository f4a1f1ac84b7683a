/*
 * Binds the entries of a software identifier to members through one table, which the parsing
 * constructor has ReadFields apply to the new object.
 */
#include "Folvex/ADP/Media/Dictionary_SoftwareIdentifier.h"

#include "Folvex/ADP/Document/TextTraits.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_SoftwareIdentifier::Dictionary_SoftwareIdentifier() = default;

Dictionary_SoftwareIdentifier::Dictionary_SoftwareIdentifier(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_SoftwareIdentifier::~Dictionary_SoftwareIdentifier() = default;

const FieldTable<Dictionary_SoftwareIdentifier>& Dictionary_SoftwareIdentifier::Fields()
{
    typedef Dictionary_SoftwareIdentifier X;
    // U is held as a plain string, not a handle, so an empty member cannot tell a missing /U from
    // an empty one; Required settles that while parsing.
    static const FieldTable<X> table = {
        Field::Handle<&X::Type>("Type"),
        Field::Plain<&X::U, ASCIITextTraits>("U").Strict().Always().Required(ERR_PDF_STRUCTURE),
        Field::Handle<&X::LI>("LI"),
        Field::Handle<&X::HI>("HI"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
