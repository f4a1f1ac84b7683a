/*
 * Builds typed operands for the parser and the executor, and reads numbers back as doubles.
 */
#include "PSOperand.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

PSOperand PSOperand::MakeInteger(std::int32_t value)
{
    PSOperand operand;
    operand.type = Integer;
    operand.intValue = value;
    return operand;
}

PSOperand PSOperand::MakeReal(double value)
{
    PSOperand operand;
    operand.type = Real;
    operand.realValue = value;
    return operand;
}

PSOperand PSOperand::MakeBoolean(bool value)
{
    PSOperand operand;
    operand.type = Boolean;
    operand.boolValue = value;
    return operand;
}

double PSOperand::AsReal() const
{
    switch (type) {
    // A double holds each 32-bit integer exactly, so nothing is lost.
    case Integer:
        return static_cast<double>(intValue);
    case Real:
        return realValue;
    // Reached by a boolean, which is refused and not read as 0 or 1.
    default:
        FOLVEX_THROW(ERR_PS_TYPE_CHECK, static_cast<std::uint32_t>(type));
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
