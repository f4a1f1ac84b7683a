#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"

#include "Folvex/ADP/Annotations/AnnotationRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_BorderStyle::Dictionary_BorderStyle() : TypedDictionary(TypeNames(), true) {}

Dictionary_BorderStyle::Dictionary_BorderStyle(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    // A rewritten annotation keeps its border style as the file gave it.
    KeepTypeAsRead(object);
    ReadFields(*this, document, object);
}

Dictionary_BorderStyle::~Dictionary_BorderStyle() = default;

const std::vector<COS::NameString>& Dictionary_BorderStyle::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Border")};
    return names;
}

const Bimap<COS::NameString, enum Dictionary_BorderStyle::S>& Dictionary_BorderStyle::SMap()
{
    static const Bimap<COS::NameString, enum S> table = {
        {COS::NameConvert("S"), S::Solid},   {COS::NameConvert("D"), S::Dashed},
        {COS::NameConvert("B"), S::Beveled}, {COS::NameConvert("I"), S::Inset},
        {COS::NameConvert("U"), S::Underline},
    };
    return table;
}

const FieldTable<Dictionary_BorderStyle>& Dictionary_BorderStyle::Fields()
{
    using X = Dictionary_BorderStyle;
    static const FieldTable<X> table = {
        Field::Plain<&X::W>("W"),
        Field::Enum<&X::S>("S", SMap()),
        Field::Plain<&X::D, AnnotationRows::NumberListTraits>("D"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
