/*
 * Reads and writes the icon fit as plain values: each member starts at its default, and ReadFields
 * replaces it only with an entry it accepts. Two maps pair PDF names with enumerators, and the
 * field table ties each map to its key.
 */
#include "Folvex/ADP/Annotations/Dictionary_IconFit.h"

#include "Folvex/ADP/Annotations/AnnotationRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_IconFit::Dictionary_IconFit() = default;

Dictionary_IconFit::Dictionary_IconFit(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_IconFit::~Dictionary_IconFit() = default;

const Bimap<COS::NameString, enum Dictionary_IconFit::SW>& Dictionary_IconFit::SWMap()
{
    // The letters have meaning only within their own map: A is Always here but Anamorphic in SMap.
    static const Bimap<COS::NameString, enum SW> table = {
        {COS::NameConvert("A"), SW::Always},
        {COS::NameConvert("B"), SW::Bigger},
        {COS::NameConvert("S"), SW::Smaller},
        {COS::NameConvert("N"), SW::Never},
    };
    return table;
}

const Bimap<COS::NameString, enum Dictionary_IconFit::S>& Dictionary_IconFit::SMap()
{
    static const Bimap<COS::NameString, enum S> table = {
        {COS::NameConvert("A"), S::Anamorphic},
        {COS::NameConvert("P"), S::Proportional},
    };
    return table;
}

const FieldTable<Dictionary_IconFit>& Dictionary_IconFit::Fields()
{
    using X = Dictionary_IconFit;
    // /A is taken whole or not at all: [0 1.5] has one number out of range, so both stay at 0.5.
    static const FieldTable<X> table = {
        Field::Enum<&X::SW>("SW", SWMap()),
        Field::Enum<&X::S>("S", SMap()),
        Field::Plain<&X::A, AnnotationRows::BoundedNumbersTraits<2, 0, 1>>("A"),
        Field::Plain<&X::FB>("FB"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
