/*
 * Reads and writes the matrix and translations of a fixed-print dictionary through one field
 * table. The numbers are held by value, so the defaults set in the class stand until ReadFields
 * meets a usable entry.
 */
#include "Folvex/ADP/Annotations/Dictionary_FixedPrint.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_FixedPrint::Dictionary_FixedPrint() : TypedDictionary(TypeNames(), true) {}

// The closing true makes /Type optional: << /H 0.1 >> is read, while << /Type /Print >> fails.
Dictionary_FixedPrint::Dictionary_FixedPrint(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_FixedPrint::~Dictionary_FixedPrint() = default;

const std::vector<COS::NameString>& Dictionary_FixedPrint::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("FixedPrint")};
    return names;
}

const FieldTable<Dictionary_FixedPrint>& Dictionary_FixedPrint::Fields()
{
    using X = Dictionary_FixedPrint;
    static const FieldTable<X> table = {
        Field::Plain<&X::Matrix, XObjectRows::DoubleArrayTraits<6>>("Matrix"),
        Field::Plain<&X::H>("H"),
        Field::Plain<&X::V>("V"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
