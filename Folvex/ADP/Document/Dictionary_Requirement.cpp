/*
 * Maps a requirement dictionary to three fields through one static table that pairs each key with
 * its member.
 */
#include "Folvex/ADP/Document/Dictionary_Requirement.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Requirement::Dictionary_Requirement() = default;

Dictionary_Requirement::Dictionary_Requirement(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Requirement::~Dictionary_Requirement() = default;

const FieldTable<Dictionary_Requirement>& Dictionary_Requirement::Fields()
{
    using X = Dictionary_Requirement;
    // Row order is also the order of writing: keys read as /RH, /S, /Type are saved as /Type, /S,
    // /RH.
    static const FieldTable<X> table = {
        Field::Handle<&X::type>("Type"),
        Field::Handle<&X::requirementType>("S"),
        Field::Handle<&X::handlers>("RH"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
