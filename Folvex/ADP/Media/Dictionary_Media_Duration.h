// How long media plays (/Type /MediaDuration): for its intrinsic length,
// for ever, or for a time span.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Media/Dictionary_Timespan.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Media_Duration : public TypedDictionary<Dictionary_Media_Duration>
{
public:
    // The kinds, spelt as the names of /S.
    enum class Subtype : std::uint32_t
    {
        I = 0, // intrinsic
        F = 1, // infinite
        T = 2  // a time span
    };

    // Intrinsic, without a time span.
    Dictionary_Media_Duration();
    // /Type, when present, must be the name MediaDuration; /S is required and
    // must be one of the names I, F and T; /T is required for the kind T.
    // Each failure is ERR_PDF_SYNTAX. /T of the other kinds is not read and
    // is kept as it was found, and so is a /T that is no time span (with a
    // warning when it is a damaged one).
    Dictionary_Media_Duration(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_Duration() override;

    // A dictionary whose /Type is absent or MediaDuration; another one gives
    // an empty handle, without an error. /S is not looked at.
    static Memory::SwapablePtr<Dictionary_Media_Duration> Create(Document& document,
                                                                 const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_Media_Duration>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written after /Type: /S always (nothing for a value outside the
    // kinds), then /T for the kind T only, when set.
    AssignedValue<enum Subtype> Subtype{Subtype::I}; // S
    AssignedValue<Dictionary_TimespanPtr> T; // the time span
};

typedef Memory::SwapablePtr<Dictionary_Media_Duration> Dictionary_Media_DurationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
