// A page's separation information: the pages that are separations of one
// page, and the colorant and colour space of this one.
#pragma once

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Page;

class Dictionary_Separation : public TypedDictionary<Dictionary_Separation>
{
public:
    Dictionary_Separation();
    Dictionary_Separation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Separation() override;

    static const FieldTable<Dictionary_Separation>& Fields();

    AssignedValue<Memory::SwapablePtr<Array<Memory::SwapablePtr<Dictionary_Page>>>> pages; // Pages
    AssignedValue<NamePtr> deviceColorantName;                                             // DeviceColorant as a name
    AssignedValue<StringPtr> deviceColorantString; // DeviceColorant as a string; written after the name, so it stands when both are set
    AssignedValue<ColorSpacePtr> colorSpace;                                               // ColorSpace
};

typedef Memory::SwapablePtr<Dictionary_Separation> Dictionary_SeparationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
