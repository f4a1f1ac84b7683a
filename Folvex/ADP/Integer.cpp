#include "Folvex/ADP/Integer.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// True for the text an integer is written as: an optional minus sign, then
// digits without a leading zero ("0" itself, never "-0").
bool IsPlainDecimal(const std::string& text)
{
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first == text.size() || (text[first] == '0' && (text.size() > first + 1 || first == 1)))
        return false;
    for (std::size_t i = first; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

} // namespace

Integer::Integer() : CommonProperties(Memory::Swapable::PriorityValue) {}

Integer::Integer(std::int64_t value) : CommonProperties(Memory::Swapable::PriorityValue), value(value) {}

Integer::Integer(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityValue, document, object)
{
    if (object->kind != cosKind)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    value = object->ToInt();
    if (!IsPlainDecimal(object->valueText))
        textAsRead = object->valueText;
}

Integer::~Integer() = default;

bool Integer::SetValue(std::int64_t newValue)
{
    value = newValue;
    return true;
}

COS::ObjectPtr Integer::SaveSerialize() const
{
    if (!textAsRead.empty()) {
        const COS::ObjectPtr asRead = boost::make_shared<COS::Object>();
        asRead->kind = COS::Object::Type::Numeric;
        asRead->valueText = textAsRead;
        if (asRead->ToInt() == value)
            return asRead;
    }
    return boost::make_shared<COS::Object>(static_cast<long long>(value));
}

Memory::SwapablePtr<Integer> Integer::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Integer>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
