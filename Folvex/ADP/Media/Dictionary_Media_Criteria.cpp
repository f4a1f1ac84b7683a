/*
 * Loads and saves media criteria and the two minimum dictionaries nested in them, bit depth and
 * screen size. Each class has the same shape: its constructor calls ReadFields, which fills the
 * members from the static table that Fields returns.
 */
#include "Folvex/ADP/Media/Dictionary_Media_Criteria.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_MinimumBitDepth::Dictionary_MinimumBitDepth() = default;

Dictionary_MinimumBitDepth::Dictionary_MinimumBitDepth(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_MinimumBitDepth::~Dictionary_MinimumBitDepth() = default;

const FieldTable<Dictionary_MinimumBitDepth>& Dictionary_MinimumBitDepth::Fields()
{
    typedef Dictionary_MinimumBitDepth X;
    // Always has a /V of 0 written too, whereas an /M of 0 is left out. Strict turns a /V such as
    // (8) into an error.
    static const FieldTable<X> table = {
        Field::Plain<&X::V>("V").Strict().Always().Required(ERR_PDF_SYNTAX),
        Field::Plain<&X::M>("M"),
    };
    return table;
}

Dictionary_MinimumScreenSize::Dictionary_MinimumScreenSize() = default;

Dictionary_MinimumScreenSize::Dictionary_MinimumScreenSize(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_MinimumScreenSize::~Dictionary_MinimumScreenSize() = default;

const FieldTable<Dictionary_MinimumScreenSize>& Dictionary_MinimumScreenSize::Fields()
{
    typedef Dictionary_MinimumScreenSize X;
    // Required covers a missing key, not a bad value: << /M 1 >> raises ERR_PDF_SYNTAX, while <<
    // /V 5 >> loads with V empty.
    static const FieldTable<X> table = {
        Field::Handle<&X::V>("V").Required(ERR_PDF_SYNTAX),
        Field::Plain<&X::M>("M"),
    };
    return table;
}

Dictionary_Media_Criteria::Dictionary_Media_Criteria() = default;

Dictionary_Media_Criteria::Dictionary_Media_Criteria(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_Criteria::~Dictionary_Media_Criteria() = default;

const FieldTable<Dictionary_Media_Criteria>& Dictionary_Media_Criteria::Fields()
{
    typedef Dictionary_Media_Criteria X;
    // The order of the rows is the order of the keys in the output, whatever order they were read
    // in. No row is required, so << >> is accepted.
    static const FieldTable<X> table = {
        Field::Handle<&X::A>("A"), Field::Handle<&X::C>("C"), Field::Handle<&X::O>("O"),
        Field::Handle<&X::S>("S"), Field::Handle<&X::R>("R"), Field::Handle<&X::D>("D"),
        Field::Handle<&X::Z>("Z"), Field::Handle<&X::V>("V"), Field::Handle<&X::P>("P"),
        Field::Handle<&X::L>("L"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
