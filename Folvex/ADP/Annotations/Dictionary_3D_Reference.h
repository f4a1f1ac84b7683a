// A dictionary that stands for a 3D stream, which it names under /3DD.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_3D_Reference : public TypedDictionary<Dictionary_3D_Reference>
{
public:
    Dictionary_3D_Reference();
    Dictionary_3D_Reference(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_3D_Reference() override;

    static const FieldTable<Dictionary_3D_Reference>& Fields();

    AssignedValue<NamePtr> Type;      // Type
    AssignedValue<StreamPtr> ThreeDD; // 3DD: the 3D stream referred to
};

typedef Memory::SwapablePtr<Dictionary_3D_Reference> Dictionary_3D_ReferencePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
