/*
 * Reads a COS number into a 64-bit value and writes it back, keeping the original text where that
 * is not plain decimal. The parse constructor sets both the value and the text, and SaveSerialize
 * writes the text only while it still yields the value.
 */
#include "Folvex/ADP/Integer.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Getters.h"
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
    if (!IsPlainDecimal(object->valueText))
        textAsRead = object->valueText;
}

Integer::~Integer() = default;

bool Integer::SetValue(std::int64_t newValue)
{
    // The text read is left alone: setting 7 on a number read as 007 still writes 007.
    value = newValue;
    return true;
}

COS::ObjectPtr Integer::SaveSerialize() const
{
    if (!textAsRead.empty()) {
        const COS::ObjectPtr asRead = boost::make_shared<COS::Object>();
        asRead->kind = COS::Object::Type::Numeric;
        asRead->valueText = textAsRead;
        // The value is public and can change without SetValue, so the text is converted again:
        // -3.5 gives -3 and is written while the value is -3, but a value of -4 is written as -4.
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
