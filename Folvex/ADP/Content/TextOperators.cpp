/*
 * Converts the text state, text positioning and Type 3 glyph operators that take operands between
 * untyped content operators and typed members. Those made up only of plain numbers pass their
 * members to ReadNumbers and WriteNumbers in operand order, which must agree between the two
 * calls. Tz, Tf and Tr differ because they need a change of scale, a name beside a number, or a
 * limited integer range. The version and strict arguments are ignored throughout.
 */
#include "Folvex/ADP/Content/TextOperators.h"

#include "Folvex/ADP/Content/Operands.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// Text state -------------------------------------------------------------------

Operator_Tc::Operator_Tc(double charSpacing)
    : Operator(OperatorType_Tc)
    , m_CharSpacing(charSpacing)
{
}

// The base class has set m_Type before the body runs, so it can be passed on as the type to
// expect. When reading throws, no object comes into being.
Operator_Tc::Operator_Tc(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Tc)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_CharSpacing});
}

void Operator_Tc::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_CharSpacing});
}

Operator_Tw::Operator_Tw(double wordSpacing)
    : Operator(OperatorType_Tw)
    , m_WordSpacing(wordSpacing)
{
}

Operator_Tw::Operator_Tw(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Tw)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_WordSpacing});
}

void Operator_Tw::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_WordSpacing});
}

// Expects the fraction, not the percentage: 0.5 is written as "50 Tz", whereas passing 50 would
// write 5000.
Operator_Tz::Operator_Tz(double horizontalScaling)
    : Operator(OperatorType_Tz)
    , m_HorizontalScaling(horizontalScaling)
{
}

Operator_Tz::Operator_Tz(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Tz)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    // The keyword and the count of one operand are checked before operand 0 is read.
    reader.Check("Tz", 1);
    // The operand is a percentage, so "110 Tz" is kept as 1.1. SaveSerialize multiplies by 100
    // again, and the two factors must stay each other's inverse.
    m_HorizontalScaling = reader.Number(0) / 100.0;
}

void Operator_Tz::SaveSerialize(COS::Content::Operator& out) const
{
    BeginOperator(out, "Tz");
    // 1.1 * 100 is not exactly 110, but the ten-decimal text is.
    AppendNumber(out, m_HorizontalScaling * 100.0);
}

Operator_TL::Operator_TL(double leading)
    : Operator(OperatorType_TL)
    , m_Leading(leading)
{
}

Operator_TL::Operator_TL(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_TL)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_Leading});
}

void Operator_TL::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_Leading});
}

// The font name is given without its solidus, the same form that the parse constructor stores.
Operator_Tf::Operator_Tf(const std::string& fontName, double fontSize)
    : Operator(OperatorType_Tf)
    , m_FontName(fontName)
    , m_FontSize(fontSize)
{
}

Operator_Tf::Operator_Tf(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Tf)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    // Operands are read by position after this check: "/F1 12 Tf" gives the name F1 from operand 0
    // and the size 12 from operand 1.
    reader.Check("Tf", 2);
    m_FontName = reader.Name(0);
    m_FontSize = reader.Number(1);
}

void Operator_Tf::SaveSerialize(COS::Content::Operator& out) const
{
    BeginOperator(out, "Tf");
    // A name that cannot be written fails only after BeginOperator has already worked on out, so a
    // caller should not use out after an exception.
    AppendName(out, m_FontName);
    AppendNumber(out, m_FontSize);
}

// The mode is stored without a range check; only the parse constructor limits it to 0 to 7.
Operator_Tr::Operator_Tr(TextRenderingMode mode)
    : Operator(OperatorType_Tr)
    , m_TextRenderingMode(mode)
{
}

Operator_Tr::Operator_Tr(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Tr)
{
    // Fill (0) and Clip (7) are the lowest and highest values allowed, and every integer between
    // them has an enumerator, so the cast always yields a named mode: "3 Tr" becomes Invisible. A
    // mode added after Clip would need a new upper bound here.
    m_TextRenderingMode = static_cast<TextRenderingMode>(
        ReadInteger(op, __PRETTY_FUNCTION__, m_Type, Fill, Clip));
}

void Operator_Tr::SaveSerialize(COS::Content::Operator& out) const
{
    WriteInteger(out, m_Type, m_TextRenderingMode);
}

Operator_Ts::Operator_Ts(double rise)
    : Operator(OperatorType_Ts)
    , m_Rise(rise)
{
}

Operator_Ts::Operator_Ts(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Ts)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_Rise});
}

void Operator_Ts::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_Rise});
}

// Text positioning -------------------------------------------------------------

Operator_Td::Operator_Td(double tX, double tY)
    : Operator(OperatorType_Td)
    , m_TX(tX)
    , m_TY(tY)
{
}

Operator_Td::Operator_Td(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Td)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_TX, &m_TY});
}

void Operator_Td::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_TX, m_TY});
}

Operator_Tm::Operator_Tm(double a, double b, double c, double d, double e, double f)
    : Operator(OperatorType_Tm)
    , m_A(a)
    , m_B(b)
    , m_C(c)
    , m_D(d)
    , m_E(e)
    , m_F(f)
{
}

Operator_Tm::Operator_Tm(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Tm)
{
    // All six defaults, which form the identity matrix, are replaced. "1 0 0 1 72 700 Tm" leaves
    // the first four as they were and sets m_E to 72 and m_F to 700.
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_A, &m_B, &m_C, &m_D, &m_E, &m_F});
}

void Operator_Tm::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_A, m_B, m_C, m_D, m_E, m_F});
}

// Type 3 glyphs ----------------------------------------------------------------

Operator_d0::Operator_d0(double wX, double wY)
    : Operator(OperatorType_d0)
    , m_WX(wX)
    , m_WY(wY)
{
}

Operator_d0::Operator_d0(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_d0)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_WX, &m_WY});
}

void Operator_d0::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_WX, m_WY});
}

Operator_d1::Operator_d1(double wX, double wY, double lLX, double lLY, double uRX, double uRY)
    : Operator(OperatorType_d1)
    , m_WX(wX)
    , m_WY(wY)
    , m_LLX(lLX)
    , m_LLY(lLY)
    , m_URX(uRX)
    , m_URY(uRY)
{
}

Operator_d1::Operator_d1(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_d1)
{
    // The displacement comes first and the bounding box after it: "500 0 10 -20 480 700 d1" gives
    // a displacement of (500, 0) and a box from (10, -20) to (480, 700). The first two operands
    // have the same meaning as in d0, but the keyword and the count keep the two operators apart.
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_WX, &m_WY, &m_LLX, &m_LLY, &m_URX, &m_URY});
}

void Operator_d1::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_WX, m_WY, m_LLX, m_LLY, m_URX, m_URY});
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
