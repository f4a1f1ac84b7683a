/*
 * Hands the swapping priority to the swapable base and, for an object parsed from COS, refuses a
 * null pointer before the members and constructor body of a derived class run.
 */
#include "Folvex/ADP/CommonProperties.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

CommonProperties::CommonProperties(Memory::Swapable::SwappingPriority priority) : Memory::Swapable(priority)
{
}

CommonProperties::CommonProperties(Memory::Swapable::SwappingPriority priority, Document&,
                                   const COS::ConstObjectPtr& object)
    : Memory::Swapable(priority)
{
    if (!object)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

CommonProperties::~CommonProperties() = default;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
