// A page transition: the style and timing of the effect shown when a viewer
// moves to a page. Held as read, without interpretation: no style list is
// checked and no range enforced; /Type is kept like any other key.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Transition : public TypedDictionary<Dictionary_Transition>
{
public:
    Dictionary_Transition();
    Dictionary_Transition(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Transition() override;

    static const FieldTable<Dictionary_Transition>& Fields();

    AssignedValue<NamePtr> Type;        // Type
    AssignedValue<NamePtr> S;           // S: the style
    AssignedValue<NumberPtr> D;         // D: the duration
    AssignedValue<NamePtr> Dm;          // Dm: the dimension
    AssignedValue<NamePtr> M;           // M: the motion
    AssignedValue<NumberPtr> Di_Number; // Di as degrees
    AssignedValue<NamePtr> Di_Name;     // Di as a name; written after the number, so it stands when both are set
    AssignedValue<NumberPtr> SS;        // SS: the scale
    AssignedValue<BooleanPtr> B;        // B: whether the area is opaque
};

typedef Memory::SwapablePtr<Dictionary_Transition> Dictionary_TransitionPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
