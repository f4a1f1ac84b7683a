/*
 * Runs a parsed calculator program on a stack of typed operands. ExecuteOps walks the nodes in
 * order and hands most codes to a helper, which takes its operands off the stack, checks their
 * types and pushes its result. An if or ifelse node holds its procedures as programs of its own,
 * and these run through ExecuteOps again on the same stack. A failure leaves by a throw, and
 * operands already taken are not put back, so the stack then holds neither the old state nor a
 * result.
 */
#include "PSCalculator.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The calculator's own value of pi, kept for the angles it has always given.
const double c_Pi = 3.14159265358979;

// The back of the vector is the top of the stack.
typedef std::vector<PSOperand> Stack;

// Removes the top count operands into operands (bottom first), after
// checking that they are there.
template <size_t Count>
void Take(Stack& stack, PSOperand (&operands)[Count])
{
    // Count is deduced from the caller's array, so the size of that array is the operator's
    // operand count. On underflow nothing has been removed yet.
    if (stack.size() < Count)
        FOLVEX_THROW(ERR_PS_STACK_UNDERFLOW);
    // Written order is kept: for "7 2 sub" operands[0] is 7 and operands[1] is 2.
    std::copy(stack.end() - Count, stack.end(), operands);
    stack.resize(stack.size() - Count);
}

void Push(Stack& stack, const PSOperand& operand)
{
    // Tested before the push, so the stack may reach the limit but not pass it.
    if (stack.size() >= c_PSMaxStackDepth)
        FOLVEX_THROW(ERR_PS_STACK_OVERFLOW);
    stack.push_back(operand);
}

void NeedNumber(const PSOperand& operand)
{
    if (!operand.IsNumber())
        FOLVEX_THROW(ERR_PS_TYPE_CHECK);
}

void NeedInteger(const PSOperand& operand)
{
    if (operand.type != PSOperand::Integer)
        FOLVEX_THROW(ERR_PS_TYPE_CHECK);
}

bool BothIntegers(const PSOperand& a, const PSOperand& b)
{
    return a.type == PSOperand::Integer && b.type == PSOperand::Integer;
}

// Two's complement wrap of a wider result to 32 bits.
std::int32_t Wrap(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// A real as a 32-bit integer; NaN and values beyond 32 bits give INT_MIN.
std::int32_t ToInteger(double value)
{
    if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)))
        return INT_MIN;
    return static_cast<std::int32_t>(value);
}

// Add, Sub and Mul. Two integers give an integer, and any real among the operands makes the result
// real: "2 3 add" is the integer 5, "2 3.0 add" the real 5.0.
void Arithmetic(Stack& stack, std::uint32_t code)
{
    PSOperand ab[2];
    Take(stack, ab);
    // Anything but two integers is a real sum, difference or product: each
    // operand is read as a real, and a boolean's refusal names its type.
    if (BothIntegers(ab[0], ab[1])) {
        // Worked out in 64 bits, where even the product of two 32-bit values fits, so there is no
        // signed overflow. Wrap then cuts it: 2147483647 + 1 gives -2147483648.
        const std::int64_t a = ab[0].intValue;
        const std::int64_t b = ab[1].intValue;
        const std::int64_t r = code == PSOperator::Add ? a + b : code == PSOperator::Sub ? a - b : a * b;
        Push(stack, PSOperand::MakeInteger(Wrap(r)));
        return;
    }
    const double a = ab[0].AsReal();
    const double b = ab[1].AsReal();
    Push(stack, PSOperand::MakeReal(code == PSOperator::Add ? a + b : code == PSOperator::Sub ? a - b : a * b));
}

// Idiv and Mod, for integers only. The quotient is cut toward zero and the remainder takes the
// sign of the dividend: -7 and 2 give -3 and -1.
void IntegerDivision(Stack& stack, std::uint32_t code)
{
    PSOperand ab[2];
    Take(stack, ab);
    NeedInteger(ab[0]);
    NeedInteger(ab[1]);
    const std::int32_t a = ab[0].intValue;
    const std::int32_t b = ab[1].intValue;
    // INT_MIN / -1 is 2147483648, which does not fit in 32 bits. The language leaves a % b
    // undefined there as well, so both codes refuse the pair.
    if (b == 0 || (a == INT_MIN && b == -1))
        FOLVEX_THROW(ERR_PS_UNDEFINED_RESULT);
    Push(stack, PSOperand::MakeInteger(code == PSOperator::Idiv ? a / b : a % b));
}

// abs, ceiling, floor, neg, round: integers keep their type.
void Unary(Stack& stack, std::uint32_t code)
{
    PSOperand x[1];
    Take(stack, x);
    NeedNumber(x[0]);
    if (x[0].type == PSOperand::Integer) {
        const std::int32_t v = x[0].intValue;
        // INT_MIN has no positive counterpart in 32 bits. It is negated in 64 bits and wrapped, so
        // both abs and neg give INT_MIN back.
        if (code == PSOperator::Abs)
            Push(stack, PSOperand::MakeInteger(v < 0 ? Wrap(-static_cast<std::int64_t>(v)) : v));
        else if (code == PSOperator::Neg)
            Push(stack, PSOperand::MakeInteger(Wrap(-static_cast<std::int64_t>(v))));
        else
            Push(stack, x[0]);
        return;
    }
    const double v = x[0].realValue;
    double r = v;
    switch (code) {
    case PSOperator::Abs:
        r = std::fabs(v);
        break;
    case PSOperator::Neg:
        r = -v;
        break;
    case PSOperator::Ceiling:
        r = std::ceil(v);
        break;
    case PSOperator::Floor:
        r = std::floor(v);
        break;
    default: // round: halves go to the greater neighbour
        // -2.5 lies 0.5 above its floor of -3 and so becomes -2, where std::round would give -3.
        // 2.5 becomes 3.
        r = v - std::floor(v) >= 0.5 ? std::ceil(v) : std::floor(v);
        break;
    }
    Push(stack, PSOperand::MakeReal(r));
}

// Takes one number, integer or real, and gives a real. AsReal refuses a boolean.
void RealFunction(Stack& stack, std::uint32_t code)
{
    PSOperand x[1];
    Take(stack, x);
    const double v = x[0].AsReal();
    double r = 0.0;
    switch (code) {
    case PSOperator::Cos:
        // The operand is in degrees and the library works in radians.
        r = std::cos((v * c_Pi) / 180);
        break;
    case PSOperator::Sin:
        r = std::sin((v * c_Pi) / 180);
        break;
    case PSOperator::Ln:
    case PSOperator::Log:
        // Written as a negated test so that NaN is refused along with zero and negative values.
        // The sqrt test below does the same but lets zero through.
        if (!(v > 0))
            FOLVEX_THROW(ERR_PS_RANGE_CHECK);
        r = code == PSOperator::Ln ? std::log(v) : std::log10(v);
        break;
    case PSOperator::Sqrt:
        if (!(v >= 0))
            FOLVEX_THROW(ERR_PS_RANGE_CHECK);
        r = std::sqrt(v);
        break;
    default: // cvr
        r = v;
        break;
    }
    Push(stack, PSOperand::MakeReal(r));
}

// Cvi and Truncate. Both leave an integer on the stack, even for a real operand, and pass an
// integer through unchanged.
void ToInteger(Stack& stack, std::uint32_t code)
{
    PSOperand x[1];
    Take(stack, x);
    NeedNumber(x[0]);
    if (x[0].type == PSOperand::Integer) {
        Push(stack, x[0]);
        return;
    }
    const double v = x[0].realValue;
    // The fraction goes before the range test, so 2147483647.5 becomes 2147483647 instead of
    // falling out of range. The two codes differ only below zero: -2.5 gives -3 for cvi and -2 for
    // truncate.
    Push(stack, PSOperand::MakeInteger(ToInteger(code == PSOperator::Cvi ? std::floor(v) : std::trunc(v))));
}

// And, Or and Xor work on truth values for two booleans and bit by bit for two integers: "12 10
// and" is 8. A boolean mixed with an integer, or any real, is a type error.
void Logical(Stack& stack, std::uint32_t code)
{
    PSOperand ab[2];
    Take(stack, ab);
    if (ab[0].type == PSOperand::Boolean && ab[1].type == PSOperand::Boolean) {
        const bool a = ab[0].boolValue;
        const bool b = ab[1].boolValue;
        Push(stack, PSOperand::MakeBoolean(code == PSOperator::And ? (a && b) : code == PSOperator::Or ? (a || b)
                                                                                                        : (a != b)));
        return;
    }
    if (!BothIntegers(ab[0], ab[1]))
        FOLVEX_THROW(ERR_PS_TYPE_CHECK);
    const std::int32_t a = ab[0].intValue;
    const std::int32_t b = ab[1].intValue;
    Push(stack, PSOperand::MakeInteger(code == PSOperator::And ? (a & b) : code == PSOperator::Or ? (a | b) : (a ^ b)));
}

// Eq and Ne. An integer and a real are compared as doubles, which hold each 32-bit integer
// exactly, so 3 equals 3.0. A boolean compares only with another boolean.
void Equality(Stack& stack, std::uint32_t code)
{
    PSOperand ab[2];
    Take(stack, ab);
    bool equal = false;
    if (BothIntegers(ab[0], ab[1]))
        equal = ab[0].intValue == ab[1].intValue;
    else if (ab[0].type == PSOperand::Boolean && ab[1].type == PSOperand::Boolean)
        equal = ab[0].boolValue == ab[1].boolValue;
    else if (ab[0].IsNumber() && ab[1].IsNumber())
        equal = ab[0].AsReal() == ab[1].AsReal();
    else
        FOLVEX_THROW(ERR_PS_TYPE_CHECK);
    Push(stack, PSOperand::MakeBoolean(code == PSOperator::Eq ? equal : !equal));
}

// The default stands for Lt, so the caller must pass one of the four ordering codes. With NaN on
// either side each of the four gives false.
template <typename T>
bool Compare(std::uint32_t code, T a, T b)
{
    switch (code) {
    case PSOperator::Ge:
        return a >= b;
    case PSOperator::Gt:
        return a > b;
    case PSOperator::Le:
        return a <= b;
    default:
        return a < b;
    }
}

void Comparison(Stack& stack, std::uint32_t code)
{
    PSOperand ab[2];
    Take(stack, ab);
    NeedNumber(ab[0]);
    NeedNumber(ab[1]);
    const bool result = BothIntegers(ab[0], ab[1]) ? Compare(code, ab[0].intValue, ab[1].intValue)
                                                   : Compare(code, ab[0].AsReal(), ab[1].AsReal());
    Push(stack, PSOperand::MakeBoolean(result));
}

// A positive count shifts left, a negative one right. Bits pushed out at either end are lost.
void Bitshift(Stack& stack)
{
    PSOperand vs[2];
    Take(stack, vs);
    NeedInteger(vs[0]);
    NeedInteger(vs[1]);
    // Unsigned, so that a right shift fills with zeros and not with the sign: -1 shifted by -1
    // gives 2147483647.
    const std::uint32_t v = static_cast<std::uint32_t>(vs[0].intValue);
    const std::int64_t count = vs[1].intValue;
    // The count is taken modulo 32 (its sign kept), as other readers of
    // these functions do: a count of 32 leaves the value as it is.
    const std::int64_t s = count % 32;
    std::uint32_t r = v;
    if (s > 0)
        r = v << s;
    else if (s < 0)
        r = v >> -s;
    Push(stack, PSOperand::MakeInteger(static_cast<std::int32_t>(r)));
}

// Angle in degrees of num over den, with the quadrant taken from both signs. No direction exists
// when both are zero.
void Atan(Stack& stack)
{
    PSOperand nd[2];
    Take(stack, nd);
    const double num = nd[0].AsReal();
    const double den = nd[1].AsReal();
    if (num == 0 && den == 0)
        FOLVEX_THROW(ERR_PS_RANGE_CHECK);
    double angle = (std::atan2(num, den) * 180) / c_Pi;
    // atan2 gives -180 to 180, and negative angles are moved up a full turn: num -1 and den 0 give
    // -90, then 270.
    if (angle < 0)
        angle += 360;
    Push(stack, PSOperand::MakeReal(angle));
}

void Power(Stack& stack)
{
    PSOperand be[2];
    Take(stack, be);
    const double base = be[0].AsReal();
    const double exponent = be[1].AsReal();
    // A negative base has a real power only for a whole exponent: -8 to the 3 is -512, while -8 to
    // the 0.5 is refused. An infinite or NaN exponent also fails here, as its difference is NaN.
    if (base < 0 && exponent - std::floor(exponent) != 0)
        FOLVEX_THROW(ERR_PS_UNDEFINED_RESULT);
    Push(stack, PSOperand::MakeReal(std::pow(base, exponent)));
}

// Repeats the top n operands in their order: "a b 2 copy" leaves a b a b. A count of zero only
// removes the count itself.
void Copy(Stack& stack)
{
    PSOperand n[1];
    Take(stack, n);
    NeedInteger(n[0]);
    if (n[0].intValue < 0)
        FOLVEX_THROW(ERR_PS_RANGE_CHECK);
    const size_t count = static_cast<size_t>(n[0].intValue);
    // Both limits are tested for the whole count before the first push, so a refused copy adds
    // nothing. The count operand is already off the stack here.
    if (count > stack.size())
        FOLVEX_THROW(ERR_PS_STACK_UNDERFLOW);
    if (stack.size() + count > c_PSMaxStackDepth)
        FOLVEX_THROW(ERR_PS_STACK_OVERFLOW);
    const size_t first = stack.size() - count;
    for (size_t i = 0; i < count; ++i)
        stack.push_back(stack[first + i]);
}

// Pushes a copy of the operand n places below the top, counted after n itself is removed: "a b 0
// index" adds b and "a b 1 index" adds a.
void Index(Stack& stack)
{
    PSOperand n[1];
    Take(stack, n);
    NeedInteger(n[0]);
    if (n[0].intValue < 0 || static_cast<size_t>(n[0].intValue) >= stack.size())
        FOLVEX_THROW(ERR_PS_STACK_UNDERFLOW);
    Push(stack, stack[stack.size() - 1 - static_cast<size_t>(n[0].intValue)]);
}

// Turns the top n operands by j places, toward the top for a positive j: "a b c 3 1 roll" leaves c
// a b, and "a b c 3 -1 roll" leaves b c a.
void Roll(Stack& stack)
{
    PSOperand nj[2];
    Take(stack, nj);
    NeedInteger(nj[1]);
    NeedInteger(nj[0]);
    const std::int64_t n = nj[0].intValue;
    if (n < 0)
        FOLVEX_THROW(ERR_PS_RANGE_CHECK);
    if (static_cast<size_t>(n) > stack.size())
        FOLVEX_THROW(ERR_PS_STACK_UNDERFLOW);
    // Must come before the remainder below, which would divide by zero.
    if (n == 0)
        return;
    // Brings j into 0 to n - 1 whatever its sign: for n = 3, a j of -1 becomes 2 and a j of 7
    // becomes 1.
    const std::int64_t j = ((nj[1].intValue % n) + n) % n;
    const auto first = stack.end() - static_cast<std::ptrdiff_t>(n);
    // std::rotate makes its middle argument the new first element. With n = 3 and j = 1 that is
    // the third operand, so the old top goes to the bottom of the group.
    std::rotate(first, first + static_cast<std::ptrdiff_t>(n - j), stack.end());
}

// Takes the boolean an if or ifelse tests. Numbers have no truth value here.
bool Condition(Stack& stack)
{
    PSOperand c[1];
    Take(stack, c);
    if (c[0].type != PSOperand::Boolean)
        FOLVEX_THROW(ERR_PS_TYPE_CHECK);
    return c[0].boolValue;
}

} // namespace

// Input operands are expected on the stack beforehand, and results are left there. No operator
// loops, so a call runs each node at most once, and the recursion goes no deeper than the
// procedures are nested.
void ExecuteOps(const std::vector<PSOperator>& program, std::vector<PSOperand>& stack)
{
    for (const PSOperator& node : program) {
        switch (node.code) {
        case PSOperator::Add:
        case PSOperator::Sub:
        case PSOperator::Mul:
            Arithmetic(stack, node.code);
            break;
        case PSOperator::Abs:
        case PSOperator::Neg:
        case PSOperator::Ceiling:
        case PSOperator::Floor:
        case PSOperator::Round:
            Unary(stack, node.code);
            break;
        case PSOperator::Cos:
        case PSOperator::Sin:
        case PSOperator::Ln:
        case PSOperator::Log:
        case PSOperator::Sqrt:
        case PSOperator::Cvr:
            RealFunction(stack, node.code);
            break;
        case PSOperator::Cvi:
        case PSOperator::Truncate:
            ToInteger(stack, node.code);
            break;
        // The result is real even for two integers: "6 3 div" gives 2.0.
        case PSOperator::Div: {
            PSOperand ab[2];
            Take(stack, ab);
            const double a = ab[0].AsReal();
            const double b = ab[1].AsReal();
            Push(stack, PSOperand::MakeReal(a / b));
            break;
        }
        case PSOperator::Exp:
            Power(stack);
            break;
        case PSOperator::Atan:
            Atan(stack);
            break;
        case PSOperator::Idiv:
        case PSOperator::Mod:
            IntegerDivision(stack, node.code);
            break;
        case PSOperator::And:
        case PSOperator::Or:
        case PSOperator::Xor:
            Logical(stack, node.code);
            break;
        case PSOperator::Not: {
            PSOperand x[1];
            Take(stack, x);
            if (x[0].type == PSOperand::Boolean)
                Push(stack, PSOperand::MakeBoolean(!x[0].boolValue));
            else if (x[0].type == PSOperand::Integer)
                Push(stack, PSOperand::MakeInteger(~x[0].intValue));
            else
                FOLVEX_THROW(ERR_PS_TYPE_CHECK);
            break;
        }
        case PSOperator::Bitshift:
            Bitshift(stack);
            break;
        case PSOperator::Eq:
        case PSOperator::Ne:
            Equality(stack, node.code);
            break;
        case PSOperator::Ge:
        case PSOperator::Gt:
        case PSOperator::Le:
        case PSOperator::Lt:
            Comparison(stack, node.code);
            break;
        case PSOperator::If:
            if (Condition(stack))
                ExecuteOps(node.firstProcedure, stack);
            break;
        case PSOperator::IfElse:
            // The condition is taken off before the chosen procedure starts, so the procedure sees
            // only the operands below it.
            ExecuteOps(Condition(stack) ? node.firstProcedure : node.secondProcedure, stack);
            break;
        case PSOperator::Copy:
            Copy(stack);
            break;
        case PSOperator::Dup: {
            PSOperand x[1];
            Take(stack, x);
            // Puts back the one just taken, for which there is room. Only the second copy can
            // overflow, so only that one goes through Push.
            stack.push_back(x[0]);
            Push(stack, x[0]);
            break;
        }
        case PSOperator::Exch: {
            PSOperand ab[2];
            Take(stack, ab);
            // Two were just removed, so these two fit without a limit check.
            stack.push_back(ab[1]);
            stack.push_back(ab[0]);
            break;
        }
        case PSOperator::Index:
            Index(stack);
            break;
        case PSOperator::Pop: {
            PSOperand x[1];
            // Taken only to be dropped, which still reports an empty stack.
            Take(stack, x);
            break;
        }
        case PSOperator::Roll:
            Roll(stack);
            break;
        case PSOperator::Literal:
            Push(stack, node.operand);
            break;
        default:
            FOLVEX_THROW(ERR_INCONSISTENCY, node.code);
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
