// Flagging an object of an open document before it is changed: the object
// is announced to the undo record and marked modified, so that swapping it
// out keeps the change and the next save writes it.
#pragma once

#include "Folvex/ADP/MemoryHandles.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Flags the object behind handle when it is an indirect object; returns
// whether it did. A direct object lives inside another one, which the
// caller flags instead; an empty handle flags nothing.
template <class T>
bool MarkModified(const ADP::Memory::SwapablePtr<T>& handle)
{
    if (handle.IsEmpty() || !handle.IsIndirect())
        return false;
    handle.PrepareChange();
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
