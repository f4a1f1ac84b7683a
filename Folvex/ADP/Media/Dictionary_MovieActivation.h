// How a movie is played when its annotation or action activates it: rate,
// volume, controls, play mode and whether it plays synchronously. No /Type;
// the entries this class does not model (start, duration, floating-window
// scale and position) are kept as they were found.
#pragma once

#include <cstdint>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_MovieActivation : public TypedDictionary<Dictionary_MovieActivation>
{
public:
    // The play modes, spelt as the names of /Mode.
    enum class Mode : std::uint32_t
    {
        Once = 0,
        Open = 1,
        Repeat = 2,
        Palindrome = 3
    };

    // Every handle empty, the mode Once.
    Dictionary_MovieActivation();
    // /Mode must be one of the mode names (else ERR_PDF_SYNTAX); nothing else
    // fails.
    Dictionary_MovieActivation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_MovieActivation() override;

    static const FieldTable<Dictionary_MovieActivation>& Fields();

    // Written in this order, each when set; the mode when not Once.
    AssignedValue<NumberPtr> Rate;
    AssignedValue<NumberPtr> Volume;
    AssignedValue<BooleanPtr> ShowControls;
    AssignedValue<Mode> mode{Mode::Once};
    AssignedValue<BooleanPtr> Synchronous;
};

typedef Memory::SwapablePtr<Dictionary_MovieActivation> Dictionary_MovieActivationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
