/*
 * Checks that a typed string is built from a COS string.
 */
#include "Folvex/ADP/StringBase.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

StringBase::StringBase() : CommonProperties(Memory::Swapable::PriorityContainer) {}

StringBase::StringBase(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityContainer, document, object)
{
    // The base constructor has rejected null by now. A reference has a kind of its own and fails
    // here, so it must be resolved beforehand.
    if (object->kind != cosKind)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

StringBase::~StringBase() = default;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
