// The border effect of a circle, square, polygon, polyline or free-text
// annotation (its /BE entry): plain or cloudy, and the intensity of the
// clouds. No /Type is read or written.
//
// The effect enumeration shares its name with the member that holds it, so
// outside the class the type is spelled "enum Dictionary_BorderEffect::S".
// Mind that its None is the PDF name S.
#pragma once

#include <cstdint>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_BorderEffect : public TypedDictionary<Dictionary_BorderEffect>
{
public:
    enum class S : std::int32_t
    {
        None = 0,  // S
        Cloudy = 1 // C
    };

    // No effect, intensity 0.
    Dictionary_BorderEffect();
    // Only a non-dictionary fails. An effect that is not a name or not in
    // the table reads as no effect, and an intensity that is no number as 0;
    // either entry is kept as it was found, so the annotation that holds the
    // dictionary stays readable and loses nothing.
    Dictionary_BorderEffect(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_BorderEffect() override;

    static const FieldTable<Dictionary_BorderEffect>& Fields();
    // The effect names, in the order of the enumeration.
    static const Bimap<COS::NameString, enum S>& SMap();

    // Each written only when it differs from its default. An effect outside
    // the enumeration fails the save with ERR_OBJECT_NOT_FOUND.
    AssignedValue<enum S> S{S::None};
    AssignedValue<double> I{0.0}; // not range-checked
};

typedef Memory::SwapablePtr<Dictionary_BorderEffect> Dictionary_BorderEffectPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
