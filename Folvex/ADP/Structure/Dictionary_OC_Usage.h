// The usage dictionary of an optional-content group: what the group's
// content is for (language, export, zoom, print, view, users, page
// elements), as name maps whose entries keep their own keys.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_OC_Usage : public TypedDictionary<Dictionary_OC_Usage>
{
public:
    Dictionary_OC_Usage();
    // No /Type. Every entry is read leniently: a value of the wrong kind
    // leaves its member empty and is kept as found. A sub-dictionary given
    // directly is parsed at once and its own parse errors pass on.
    Dictionary_OC_Usage(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_OC_Usage() override;

    static const FieldTable<Dictionary_OC_Usage>& Fields();

    AssignedValue<StubPtr> CreatorInfo;                                              // CreatorInfo, opaque
    AssignedValue<Memory::SwapablePtr<Dictionary<TextStringPtr, NamePtr>>> Language; // Language
    AssignedValue<Memory::SwapablePtr<Dictionary<NamePtr>>> Export;                  // Export
    AssignedValue<Memory::SwapablePtr<Dictionary<NumberPtr>>> Zoom;                  // Zoom
    AssignedValue<Memory::SwapablePtr<Dictionary<NamePtr>>> Print;                   // Print
    AssignedValue<Memory::SwapablePtr<Dictionary<NamePtr>>> View;                    // View
    AssignedValue<Memory::SwapablePtr<Dictionary<NamePtr, TextStringPtr>>> User;     // User
    AssignedValue<Memory::SwapablePtr<Dictionary<NamePtr>>> PageElement;             // PageElement
};

typedef Memory::SwapablePtr<Dictionary_OC_Usage> Dictionary_OC_UsagePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
