// A value of the PostScript calculator: on the stack, or a literal of a
// program. Only the field the type names is meaningful; the others stay at
// zero or false.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

struct PSOperand
{
    enum Type : std::uint32_t
    {
        Integer = 0,
        Real = 1,
        Boolean = 2
    };

    Type type = Boolean;
    std::int32_t intValue = 0;
    double realValue = 0.0;
    bool boolValue = false;

    static PSOperand MakeInteger(std::int32_t value);
    static PSOperand MakeReal(double value);
    static PSOperand MakeBoolean(bool value);

    bool IsNumber() const { return type == Integer || type == Real; }
    // The number as a double; a boolean is ERR_PS_TYPE_CHECK carrying its
    // type number.
    double AsReal() const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
