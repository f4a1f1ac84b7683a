// The lighting scheme of a 3D view: its kind by name, held as read.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_3D_LightingScheme : public TypedDictionary<Dictionary_3D_LightingScheme>
{
public:
    Dictionary_3D_LightingScheme();
    Dictionary_3D_LightingScheme(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_3D_LightingScheme() override;

    static const FieldTable<Dictionary_3D_LightingScheme>& Fields();

    AssignedValue<NamePtr> Type;    // Type
    AssignedValue<NamePtr> Subtype; // Subtype: the lighting scheme
};

typedef Memory::SwapablePtr<Dictionary_3D_LightingScheme> Dictionary_3D_LightingSchemePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
