// The character collection of a CIDFont or a CMap: registry, ordering and
// supplement. The dictionary has no /Type, and none is written.
#pragma once

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_CID_SystemInfo : public TypedDictionary<Dictionary_CID_SystemInfo>
{
public:
    Dictionary_CID_SystemInfo();
    // All three keys are required, in the order Registry, Ordering,
    // Supplement; the first one absent is ERR_PDF_STRUCTURE. A value of the
    // wrong kind is ERR_PDF_SYNTAX, a byte of 0x80 or above in a text
    // ERR_WRONG_PARAM (then ERR_PDF_SYNTAX), a supplement outside 0 to
    // 4294967295 ERR_OUT_OF_RANGE.
    Dictionary_CID_SystemInfo(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_CID_SystemInfo() override;

    static const FieldTable<Dictionary_CID_SystemInfo>& Fields();

    AssignedValue<ASCIIString> Registry;
    AssignedValue<ASCIIString> Ordering;
    AssignedValue<unsigned int> Supplement{0};
};

typedef Memory::SwapablePtr<Dictionary_CID_SystemInfo> Dictionary_CID_SystemInfoPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
