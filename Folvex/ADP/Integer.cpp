#include "Folvex/ADP/Integer.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Integer::Integer() : CommonProperties(Memory::Swapable::PriorityValue) {}

Integer::Integer(std::int64_t value) : CommonProperties(Memory::Swapable::PriorityValue), value(value) {}

Integer::Integer(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityValue, document, object)
{
    if (object->kind != cosKind)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    value = object->ToInt();
}

Integer::~Integer() = default;

bool Integer::SetValue(std::int64_t newValue)
{
    value = newValue;
    return true;
}

COS::ObjectPtr Integer::SaveSerialize() const
{
    return boost::make_shared<COS::Object>(static_cast<long long>(value));
}

Memory::SwapablePtr<Integer> Integer::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Integer>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
