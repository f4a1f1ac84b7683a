// The render mode of a 3D view: its kind, face colour (when given as a
// name), opacity and crease value. The auxiliary colour and a face colour
// given as colour values are not modelled and are kept as they were found,
// like every other entry this class does not take. No defaults and no
// errors of its own.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_RenderMode : public TypedDictionary<Dictionary_RenderMode>
{
public:
    Dictionary_RenderMode();
    Dictionary_RenderMode(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_RenderMode() override;

    static const FieldTable<Dictionary_RenderMode>& Fields();

    // Written in this order, each when set. /Type is held like any other
    // name: neither checked nor supplied.
    AssignedValue<NamePtr> Type;
    AssignedValue<NamePtr> Subtype;
    AssignedValue<NamePtr> FC;  // face colour, when a name
    AssignedValue<NumberPtr> O; // opacity
    AssignedValue<NumberPtr> CV; // crease value
};

typedef Memory::SwapablePtr<Dictionary_RenderMode> Dictionary_RenderModePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
