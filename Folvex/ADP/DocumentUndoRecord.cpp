// Where announced changes go while an undo step is open.
#include "Folvex/ADP/Document.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

void Document::RecordSnapshotChange(const Memory::SwapableRef& block, ObjectOperation operation)
{
    // No undo step can be opened yet, so nothing reaches this point.
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED, block.objID.number, static_cast<int>(operation));
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
