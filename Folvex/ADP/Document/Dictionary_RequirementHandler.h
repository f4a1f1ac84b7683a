// One handler of a requirement (an element of its /RH): the kind of handler
// and its script. Held as read, never run.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_RequirementHandler : public TypedDictionary<Dictionary_RequirementHandler>
{
public:
    Dictionary_RequirementHandler();
    Dictionary_RequirementHandler(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_RequirementHandler() override;

    static const FieldTable<Dictionary_RequirementHandler>& Fields();

    AssignedValue<NamePtr> type;         // Type, any name
    AssignedValue<NamePtr> handlerType;  // S, any name
    AssignedValue<TextStringPtr> script; // Script
};

typedef Memory::SwapablePtr<Dictionary_RequirementHandler> Dictionary_RequirementHandlerPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
