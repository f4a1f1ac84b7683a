// A URL reached through redirection: the URL itself. The chain of URLs it
// was reached through (/C) is not modelled; it is kept as it was.
#pragma once

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_URL_Alias : public TypedDictionary<Dictionary_URL_Alias>
{
public:
    Dictionary_URL_Alias();
    // /U is required (ERR_PDF_STRUCTURE) and must be a string of 7-bit
    // characters (as the command's /URL).
    Dictionary_URL_Alias(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_URL_Alias() override;

    static const FieldTable<Dictionary_URL_Alias>& Fields();

    AssignedValue<ASCIIString> U; // always written
};

typedef Memory::SwapablePtr<Dictionary_URL_Alias> Dictionary_URL_AliasPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
