/*
 * Converts the path construction operators that take operands between untyped content operators
 * and typed coordinate members. Each parse constructor first sets the type code through the base
 * class, then has ReadNumbers fill the members through a list of pointers, and SaveSerialize hands
 * the same members to WriteNumbers. The two lists of a class must name the members in the same
 * order, or a value would change places between reading and writing. Operators without operands
 * have no code here, as the header builds them from OperandFreeOperator.
 */
#include "Folvex/ADP/Content/PathOperators.h"

#include "Folvex/ADP/Content/Operands.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// Construction -----------------------------------------------------------------

Operator_m::Operator_m(double x, double y)
    : Operator(OperatorType_m)
    , m_X(x)
    , m_Y(y)
{
}

// The version and strict arguments are unnamed because they play no part in reading this operator.
// If ReadNumbers throws, construction fails and no half-read object remains.
Operator_m::Operator_m(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_m)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_X, &m_Y});
}

void Operator_m::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_X, m_Y});
}

Operator_l::Operator_l(double x, double y)
    : Operator(OperatorType_l)
    , m_X(x)
    , m_Y(y)
{
}

Operator_l::Operator_l(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_l)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_X, &m_Y});
}

void Operator_l::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_X, m_Y});
}

Operator_c::Operator_c(double x1, double y1, double x2, double y2, double x3, double y3)
    : Operator(OperatorType_c)
    , m_X1(x1)
    , m_Y1(y1)
    , m_X2(x2)
    , m_Y2(y2)
    , m_X3(x3)
    , m_Y3(y3)
{
}

Operator_c::Operator_c(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_c)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_X1, &m_Y1, &m_X2, &m_Y2, &m_X3, &m_Y3});
}

void Operator_c::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_X1, m_Y1, m_X2, m_Y2, m_X3, m_Y3});
}

Operator_v::Operator_v(double x2, double y2, double x3, double y3)
    : Operator(OperatorType_v)
    , m_X2(x2)
    , m_Y2(y2)
    , m_X3(x3)
    , m_Y3(y3)
{
}

Operator_v::Operator_v(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_v)
{
    // Takes four numbers just as y does, so only the keyword tells the two apart: "1 2 3 4 v" puts
    // 1 and 2 in m_X2 and m_Y2, while y puts them in m_X1 and m_Y1.
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_X2, &m_Y2, &m_X3, &m_Y3});
}

void Operator_v::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_X2, m_Y2, m_X3, m_Y3});
}

Operator_y::Operator_y(double x1, double y1, double x3, double y3)
    : Operator(OperatorType_y)
    , m_X1(x1)
    , m_Y1(y1)
    , m_X3(x3)
    , m_Y3(y3)
{
}

Operator_y::Operator_y(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_y)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_X1, &m_Y1, &m_X3, &m_Y3});
}

void Operator_y::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_X1, m_Y1, m_X3, m_Y3});
}

Operator_re::Operator_re(double x, double y, double width, double height)
    : Operator(OperatorType_re)
    , m_X(x)
    , m_Y(y)
    , m_Width(width)
    , m_Height(height)
{
}

Operator_re::Operator_re(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_re)
{
    // The last two operands are a size and not a second corner, and their signs are kept: "10 20
    // -30 -40 re" gives a width of -30 and a height of -40.
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_X, &m_Y, &m_Width, &m_Height});
}

void Operator_re::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_X, m_Y, m_Width, m_Height});
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
