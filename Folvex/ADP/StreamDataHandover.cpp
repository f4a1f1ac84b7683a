/*
 * Remembers, per thread, the one COS object whose data may be moved out.
 */
#include "Folvex/ADP/StreamDataHandover.h"

#include <utility>

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

thread_local COS::Object* t_HandedOver = nullptr;

} // namespace

StreamDataHandover::StreamDataHandover(COS::Object& object) : m_Outer(t_HandedOver)
{
    t_HandedOver = &object;
}

StreamDataHandover::~StreamDataHandover()
{
    // Restores the pointer found at construction, which is null if the outer data were already
    // taken by then.
    t_HandedOver = m_Outer;
}

std::string TakeStreamData(const COS::ConstObjectPtr& object)
{
    if (object && object.get() == t_HandedOver)
    {
        // Cleared on the first take, so a later one copies.
        t_HandedOver = nullptr;
        return std::move(const_cast<COS::Object&>(*object).valueText);
    }
    return object->valueText;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
