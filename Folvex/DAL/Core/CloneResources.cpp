#include "Folvex/DAL/Core/CloneResources.h"

#include "Folvex/ADP/MemoryHandles.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

ADP::Dictionary_ResourcePtr CloneResources(const ADP::Dictionary_ResourcePtr& source)
{
    ADP::Dictionary_ResourcePtr clone(new ADP::Dictionary_Resource());
    // Reading the source may load it; the pin keeps it in memory meanwhile.
    const ADP::Memory::AutoLockPtr pin(source);
    const ADP::Dictionary_Resource& from = *source;
    ADP::Dictionary_Resource& to = *clone;
    to.extGState = from.extGState;
    to.colorSpace = from.colorSpace;
    to.pattern = from.pattern;
    to.shading = from.shading;
    to.xObject = from.xObject;
    to.font = from.font;
    to.procSet = from.procSet;
    to.properties = from.properties;
    return clone;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
