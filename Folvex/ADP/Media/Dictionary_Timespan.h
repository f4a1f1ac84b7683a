// A time span in seconds: a media offset's time and a media duration's
// length. Its /S is always the name S, which no member holds.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Media/MediaTypedDictionary.h"
#include "Folvex/ADP/Number.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Timespan : public MediaTypedDictionary<Dictionary_Timespan>
{
public:
    static constexpr const char* typeName = "Timespan";

    Dictionary_Timespan();
    // A missing /S is ERR_PDF_OBJECT_DAMAGED, an /S other than the name S
    // ERR_PDF_SYNTAX, a missing /V ERR_PDF_SYNTAX; a /V that is no number
    // leaves the member empty and is kept as read.
    Dictionary_Timespan(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Timespan() override;

    // As the frame's Create, and a direct dictionary (or with check, the
    // target of a reference) must also hold /S /S: else an empty handle.
    static Memory::SwapablePtr<Dictionary_Timespan> Create(Document& document, const COS::ConstObjectPtr& object,
                                                           bool check);
    static const FieldTable<Dictionary_Timespan>& Fields();

    AssignedValue<NumberPtr> V; // V, seconds, integer or real as stored
};

typedef Memory::SwapablePtr<Dictionary_Timespan> Dictionary_TimespanPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
