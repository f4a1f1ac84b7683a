/*
 * Keeps a PDF number as a flag and two slots, one for an integer and one for a real, and converts
 * it to and from COS objects. The integer constructors and setters all end in SetInteger and the
 * double ones in SetValue(double); the reading constructor fills the slots itself. The getters and
 * SaveSerialize look at the flag first and use only the slot it selects, so each writer sets flag
 * and slots together and zeroes the unused slot.
 */
#include "Folvex/ADP/Number.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {
const Memory::Swapable::SwappingPriority c_Priority = Memory::Swapable::PriorityValue;
}

Number::Number() : CommonProperties(c_Priority) {}
Number::Number(signed char value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(unsigned char value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(short value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(unsigned short value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(int value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(unsigned int value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(long value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(unsigned long value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(long long value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(unsigned long long value) : CommonProperties(c_Priority) { SetValue(value); }
Number::Number(double value) : CommonProperties(c_Priority) { SetValue(value); }

// The base is set up afresh instead of being copied from other, so only the numeric state travels.
Number::Number(const Number& other)
    : CommonProperties(c_Priority), isReal(other.isReal), integer(other.integer), real(other.real)
{
}

// Leaves the base part of the target alone and takes over only the numeric state.
Number& Number::operator=(const Number& other)
{
    isReal = other.isReal;
    integer = other.integer;
    real = other.real;
    return *this;
}

Number::Number(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(c_Priority, document, object)
{
    if (object->kind != cosKind)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // An integer too wide for 64 bits (a big real written without a point)
    // is kept as a real rather than refused.
    if (object->valueText.find('.') != std::string::npos || !COS::IntegerOf(*object, integer)) {
        // Text such as 2.0 gets here by its point alone, without an integer conversion being
        // tried; 7 never does and keeps the default isReal of false.
        integer = 0;
        real = object->ToDouble();
        isReal = true;
    }
}

Number::~Number() = default;

void Number::SetInteger(std::int64_t value)
{
    integer = value;
    real = 0;
    isReal = false;
}

void Number::SetValue(signed char value) { SetInteger(value); }
void Number::SetValue(unsigned char value) { SetInteger(value); }
void Number::SetValue(short value) { SetInteger(value); }
void Number::SetValue(unsigned short value) { SetInteger(value); }
void Number::SetValue(int value) { SetInteger(value); }
void Number::SetValue(unsigned int value) { SetInteger(value); }
void Number::SetValue(long value) { SetInteger(value); }
void Number::SetValue(unsigned long value) { SetInteger(static_cast<std::int64_t>(value)); }
void Number::SetValue(long long value) { SetInteger(value); }
// The largest unsigned value becomes -1 here, and -1 is then what the getters return and what is
// written.
void Number::SetValue(unsigned long long value) { SetInteger(static_cast<std::int64_t>(value)); }

void Number::SetValue(double value)
{
    // GetAsInt relies on this test: NaN would fail both of its range comparisons and reach a cast
    // with no defined result.
    if (!std::isfinite(value))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    real = value;
    integer = 0;
    isReal = true;
}

double Number::GetAsDouble() const
{
    // Integers beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992.
    return isReal ? real : static_cast<double>(integer);
}

std::int64_t Number::GetAsInt() const
{
    if (!isReal)
        return integer;
    // 2^63 is exact in a double; everything at or above it saturates.
    if (real >= 9223372036854775808.0)
        return INT64_MAX;
    if (real <= -9223372036854775808.0)
        return INT64_MIN;
    // Both ends of the range are dealt with above, so the cast is defined; -2.7 gives -2.
    return static_cast<std::int64_t>(real);
}

COS::ObjectPtr Number::SaveSerialize() const
{
    if (isReal)
        return boost::make_shared<COS::Object>(real);
    // The cast names one fixed constructor argument type, whether the platform defines int64_t as
    // long or as long long.
    return boost::make_shared<COS::Object>(static_cast<long long>(integer));
}

Memory::SwapablePtr<Number> Number::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Number>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
