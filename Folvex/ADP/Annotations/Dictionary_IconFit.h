// How a button's icon is scaled and placed inside its annotation rectangle
// (the /IF entry of an appearance-characteristics dictionary). No /Type is
// read or written.
//
// Each enumeration shares its name with the member that holds it, so
// outside the class the types are spelled "enum Dictionary_IconFit::SW" and
// "enum Dictionary_IconFit::S".
#pragma once

#include <array>
#include <cstdint>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_IconFit : public TypedDictionary<Dictionary_IconFit>
{
public:
    // When to scale the icon.
    enum class SW : std::int32_t
    {
        Always = 0,  // A
        Bigger = 1,  // B
        Smaller = 2, // S
        Never = 3    // N
    };
    // How to scale it.
    enum class S : std::int32_t
    {
        Anamorphic = 0,  // A
        Proportional = 1 // P
    };

    // Always, proportional, centred (0.5 0.5), not fitted to the bounds.
    Dictionary_IconFit();
    // Only a non-dictionary fails. A value of the wrong kind or a name
    // outside a table leaves the default; /A is taken only as two numbers
    // within 0 to 1, else it stays centred. A value turned down is kept as
    // it was found and written back.
    Dictionary_IconFit(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_IconFit() override;

    static const FieldTable<Dictionary_IconFit>& Fields();
    static const Bimap<COS::NameString, enum SW>& SWMap();
    static const Bimap<COS::NameString, enum S>& SMap();

    // Each written only when it differs from its default.
    AssignedValue<enum SW> SW{SW::Always};
    AssignedValue<enum S> S{S::Proportional};
    // The share of the leftover space left of and below the icon.
    AssignedValue<std::array<double, 2>> A{std::array<double, 2>{{0.5, 0.5}}};
    // Fit to the annotation's bounds, ignoring the border width.
    AssignedValue<bool> FB{false};
};

typedef Memory::SwapablePtr<Dictionary_IconFit> Dictionary_IconFitPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
