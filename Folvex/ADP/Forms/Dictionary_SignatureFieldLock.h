// The /Lock entry of a signature field: which fields become read-only once
// the field is signed. /Type and /Action are kept as whatever names they
// are; /Fields and any other entry travel on unchanged.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_SignatureFieldLock : public TypedDictionary<Dictionary_SignatureFieldLock>
{
public:
    Dictionary_SignatureFieldLock();
    Dictionary_SignatureFieldLock(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_SignatureFieldLock() override;

    static const FieldTable<Dictionary_SignatureFieldLock>& Fields();

    AssignedValue<NamePtr> Type;   // Type, any name, not checked
    AssignedValue<NamePtr> Action; // Action, any name
};

typedef Memory::SwapablePtr<Dictionary_SignatureFieldLock> Dictionary_SignatureFieldLockPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
