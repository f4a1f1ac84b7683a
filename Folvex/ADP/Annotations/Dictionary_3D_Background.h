// The background of a 3D view: its kind, its colour space and colour, and
// whether it covers the whole annotation. The colour is kept as read, since
// its meaning depends on the colour space. A colour space its class
// refuses as damaged leaves the member empty and stays as found, with a
// warning, instead of failing the view.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_3D_Background : public TypedDictionary<Dictionary_3D_Background>
{
public:
    Dictionary_3D_Background();
    Dictionary_3D_Background(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_3D_Background() override;

    static const FieldTable<Dictionary_3D_Background>& Fields();

    AssignedValue<NamePtr> Type;     // Type
    AssignedValue<NamePtr> Subtype;  // Subtype: the background kind
    AssignedValue<ColorSpacePtr> CS; // CS: the colour space of C
    AssignedValue<StubPtr> C;        // C: the background colour
    AssignedValue<BooleanPtr> EA;    // EA: whether the background covers the entire annotation
};

typedef Memory::SwapablePtr<Dictionary_3D_Background> Dictionary_3D_BackgroundPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
