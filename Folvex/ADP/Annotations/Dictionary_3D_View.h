// One view of 3D artwork: its names, the camera's centre of orbit, the
// projection, the overlay, the background, the render mode and the
// lighting. The camera matrix (/C2W), the cross sections (/SA), the node
// states (/NA) and any other entry without a member are kept as read and
// written back after the modelled ones. A projection, background, render
// mode or lighting given directly that its class refuses as damaged leaves
// its member empty and stays as found, with a warning, instead of failing
// the view (and with it the annotation that shows the artwork).
#pragma once

#include "Folvex/ADP/Annotations/Dictionary_3D_Background.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Media/Dictionary_Projection.h"
#include "Folvex/ADP/Media/Dictionary_RenderMode.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_LightingScheme.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_3D_View : public TypedDictionary<Dictionary_3D_View>
{
public:
    Dictionary_3D_View();
    Dictionary_3D_View(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_3D_View() override;

    static const FieldTable<Dictionary_3D_View>& Fields();

    AssignedValue<NamePtr> Type;               // Type
    AssignedValue<StringPtr> XN;               // XN: the external name of the view
    AssignedValue<StringPtr> IN;               // IN: the internal name of the view
    AssignedValue<NamePtr> MS;                 // MS: how the camera position is given
    AssignedValue<StringPtr> U3DPath;          // U3DPath: the path of the view node, when a single string
    AssignedValue<NumberPtr> CO;               // CO: the distance to the centre of orbit
    AssignedValue<Dictionary_ProjectionPtr> P; // P: the projection
    AssignedValue<StreamPtr> O;                // O: the overlay form
    AssignedValue<Dictionary_3D_BackgroundPtr> BG; // BG: the background
    AssignedValue<Dictionary_RenderModePtr> RM; // RM: the render mode
    AssignedValue<Dictionary_3D_LightingSchemePtr> LS; // LS: the lighting scheme
    AssignedValue<BooleanPtr> NR;              // NR: whether nodes the view does not name return to their initial state
};

typedef Memory::SwapablePtr<Dictionary_3D_View> Dictionary_3D_ViewPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
