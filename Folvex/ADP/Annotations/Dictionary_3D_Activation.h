// When a 3D annotation is activated and deactivated, the state its artwork
// is left in each time, and whether a toolbar and a navigation panel are
// shown. Every name is held as read, without checking it against a list.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_3D_Activation : public TypedDictionary<Dictionary_3D_Activation>
{
public:
    Dictionary_3D_Activation();
    Dictionary_3D_Activation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_3D_Activation() override;

    static const FieldTable<Dictionary_3D_Activation>& Fields();

    AssignedValue<NamePtr> A;     // A: when the annotation is activated
    AssignedValue<NamePtr> AIS;   // AIS: the state of the artwork after activation
    AssignedValue<NamePtr> D;     // D: when the annotation is deactivated
    AssignedValue<NamePtr> DIS;   // DIS: the state of the artwork after deactivation
    AssignedValue<BooleanPtr> TB; // TB: whether a toolbar is shown
    AssignedValue<BooleanPtr> NP; // NP: whether a navigation panel is shown
};

typedef Memory::SwapablePtr<Dictionary_3D_Activation> Dictionary_3D_ActivationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
