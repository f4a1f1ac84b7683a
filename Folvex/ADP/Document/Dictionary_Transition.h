// A page transition: the style and timing of the effect shown when a viewer
// moves to a page. Held as read, without interpretation: no style list is
// checked and no range enforced; /Type is kept like any other key.
#pragma once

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

    NamePtr Type;        // Type
    NamePtr S;           // S: the style
    NumberPtr D;         // D: the duration
    NamePtr Dm;          // Dm: the dimension
    NamePtr M;           // M: the motion
    NumberPtr Di_Number; // Di as degrees
    NamePtr Di_Name;     // Di as a name; written after the number, so it stands when both are set
    NumberPtr SS;        // SS: the scale
    BooleanPtr B;        // B: whether the area is opaque
};

typedef Memory::SwapablePtr<Dictionary_Transition> Dictionary_TransitionPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
