/*
 * Turns a COS boolean into a typed object and back: construction copies the flag out of the parsed
 * object, and SaveSerialize wraps the current value in a new COS object.
 */
#include "Folvex/ADP/Boolean.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Boolean::Boolean() : CommonProperties(Memory::Swapable::PriorityValue) {}

Boolean::Boolean(bool value) : CommonProperties(Memory::Swapable::PriorityValue), value(value) {}

Boolean::Boolean(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityValue, document, object)
{
    // Checked before the conversion, so a number or a reference is refused here and never reaches
    // ToBoolean.
    if (object->kind != cosKind)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    value = object->ToBoolean();
}

Boolean::~Boolean() = default;

COS::ObjectPtr Boolean::SaveSerialize() const
{
    return boost::make_shared<COS::Object>(value);
}

Memory::SwapablePtr<Boolean> Boolean::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Boolean>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
