// Reading indirect objects out of an open document.
#include "Folvex/COS/Document.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

ObjectPtr Document::ReadIndirectObject(const ObjID& id) const
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED, id.number, id.generation);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
