// The projection of a 3D view: its kind, clipping style, near and far
// planes, field of view, scale (a number or a name), ortho scale and
// binding. No /Type, no defaults and no errors of its own: a value of the
// wrong kind leaves its member empty and is kept as it was found.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Projection : public TypedDictionary<Dictionary_Projection>
{
public:
    Dictionary_Projection();
    Dictionary_Projection(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Projection() override;

    static const FieldTable<Dictionary_Projection>& Fields();

    // Written in this order, each when set.
    AssignedValue<NamePtr> Subtype;
    AssignedValue<NamePtr> CS;    // clipping style
    AssignedValue<NumberPtr> F;   // far clipping distance
    AssignedValue<NumberPtr> N;   // near clipping distance
    AssignedValue<NumberPtr> FOV; // field of view, degrees
    AssignedValue<NumberPtr> PS_Number; // projection scale as a number
    AssignedValue<NamePtr> PS_Name; // projection scale as a name
    AssignedValue<NumberPtr> OS;  // ortho scale
    AssignedValue<NamePtr> OB;    // ortho binding
};

typedef Memory::SwapablePtr<Dictionary_Projection> Dictionary_ProjectionPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
