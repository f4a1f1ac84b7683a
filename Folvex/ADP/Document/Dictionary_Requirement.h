// One entry of the catalog's /Requirements: a feature the document needs and
// the handlers that check for it. Held as read, never interpreted.
#pragma once

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_RequirementHandler.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Requirement : public TypedDictionary<Dictionary_Requirement>
{
public:
    Dictionary_Requirement();
    Dictionary_Requirement(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Requirement() override;

    static const FieldTable<Dictionary_Requirement>& Fields();

    AssignedValue<NamePtr> type;            // Type, any name
    AssignedValue<NamePtr> requirementType; // S, any name
    // RH: only an array; a single handler dictionary is kept as it was.
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_RequirementHandlerPtr>>> handlers;
};

typedef Memory::SwapablePtr<Dictionary_Requirement> Dictionary_RequirementPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
