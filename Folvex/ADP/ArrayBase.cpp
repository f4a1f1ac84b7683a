#include "Folvex/ADP/ArrayBase.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

ArrayBase::ArrayBase() : CommonProperties(Memory::Swapable::PriorityContainer) {}

ArrayBase::ArrayBase(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityContainer, document, object)
{
    // Also the failure of a lazy array handle whose object turns out to be
    // no array on its first use: the base refuses it before any Fill runs.
    if (object->kind != COS::Object::Type::Array)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

ArrayBase::~ArrayBase() = default;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
