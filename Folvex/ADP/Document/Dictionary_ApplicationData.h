// One application's data inside a page-piece dictionary: when it was last
// changed, and its private data kept as they are.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/ADP/Stub.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_ApplicationData : public TypedDictionary<Dictionary_ApplicationData>
{
public:
    Dictionary_ApplicationData();
    Dictionary_ApplicationData(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_ApplicationData() override;

    static const FieldTable<Dictionary_ApplicationData>& Fields();

    AssignedValue<DatePtr> lastModified; // LastModified
    AssignedValue<StubPtr> privateData;  // Private
};

typedef Memory::SwapablePtr<Dictionary_ApplicationData> Dictionary_ApplicationDataPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
