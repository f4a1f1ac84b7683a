// The projection of a 3D view: its kind, clipping style, near and far
// planes, field of view, scale (a number or a name), ortho scale and
// binding. No /Type, no defaults and no errors of its own: a value of the
// wrong kind leaves its member empty and is kept as it was found.
#pragma once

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
    NamePtr Subtype;
    NamePtr CS;       // clipping style
    NumberPtr F;      // far clipping distance
    NumberPtr N;      // near clipping distance
    NumberPtr FOV;    // field of view, degrees
    NumberPtr PS_Number; // projection scale as a number
    NamePtr PS_Name;     // projection scale as a name
    NumberPtr OS;     // ortho scale
    NamePtr OB;       // ortho binding
};

typedef Memory::SwapablePtr<Dictionary_Projection> Dictionary_ProjectionPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
