/*
 * Converts graphics-state operators between the untyped form, an operator with a list of operand
 * objects, and typed classes with plain members. Parse constructors take the operands by position
 * through the helpers of Operands.h, and SaveSerialize puts the members back in the same
 * positions, so the two halves of a class must change together. The simple numeric and enumerated
 * operators hand the whole job to one helper call, while d, ri and gs check and fetch their
 * operands step by step. Only gs looks at the version and the strict flag; the other parse
 * constructors leave both parameters unnamed.
 */
#include "Folvex/ADP/Content/GraphicsStateOperators.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/Operands.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

namespace {

// The intent names, indexed by Operator_ri::RenderingIntent.
const char* const kIntentNames[] = {"AbsoluteColorimetric", "RelativeColorimetric",
                                    "Saturation", "Perceptual"};
// Taken from the table itself, so the search and the bounds test below follow it when an entry is
// added; the enum has to grow in the same order.
const std::size_t kIntentCount = sizeof(kIntentNames) / sizeof(kIntentNames[0]);

} // namespace

// cm -----------------------------------------------------------------------------

Operator_cm::Operator_cm(double a, double b, double c, double d, double e, double f)
    : Operator(OperatorType_cm)
    , m_A(a)
    , m_B(b)
    , m_C(c)
    , m_D(d)
    , m_E(e)
    , m_F(f)
{
}

Operator_cm::Operator_cm(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_cm)
{
    // The pointers stand in operand order: 1 0 0 1 50 60 cm leaves 50 in m_E and 60 in m_F. m_Type
    // can be passed because the base class is constructed before this body runs.
    // __PRETTY_FUNCTION__ has to be expanded here, since inside the helper it would name the
    // helper.
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_A, &m_B, &m_C, &m_D, &m_E, &m_F});
}

void Operator_cm::SaveSerialize(COS::Content::Operator& out) const
{
    // Same order as the pointer list in the parse constructor; swapping two entries in only one of
    // them would change the matrix on a round trip.
    WriteNumbers(out, m_Type, {m_A, m_B, m_C, m_D, m_E, m_F});
}

// w ------------------------------------------------------------------------------

Operator_w::Operator_w(double lineWidth)
    : Operator(OperatorType_w)
    , m_LineWidth(lineWidth)
{
}

Operator_w::Operator_w(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_w)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_LineWidth});
}

void Operator_w::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_LineWidth});
}

// J, j ---------------------------------------------------------------------------

Operator_J::Operator_J(LineCapStyle style)
    : Operator(OperatorType_J)
    , m_LineCapStyle(style)
{
}

Operator_J::Operator_J(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_J)
{
    // The two enumerators are the bounds given to the reader, 0 and 2, so the cast yields a named
    // style. A new style past the last one needs the upper bound moved.
    m_LineCapStyle = static_cast<LineCapStyle>(
        ReadInteger(op, __PRETTY_FUNCTION__, m_Type, ButtCap, ProjectingSquareCap));
}

void Operator_J::SaveSerialize(COS::Content::Operator& out) const
{
    // The unscoped enum converts to its number, so RoundCap goes out as 1.
    WriteInteger(out, m_Type, m_LineCapStyle);
}

Operator_j::Operator_j(LineJoinStyle style)
    : Operator(OperatorType_j)
    , m_LineJoinStyle(style)
{
}

Operator_j::Operator_j(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_j)
{
    // Same scheme as J, with the join styles as bounds: operand 1 becomes RoundJoin.
    m_LineJoinStyle = static_cast<LineJoinStyle>(
        ReadInteger(op, __PRETTY_FUNCTION__, m_Type, MiterJoin, BevelJoin));
}

void Operator_j::SaveSerialize(COS::Content::Operator& out) const
{
    WriteInteger(out, m_Type, m_LineJoinStyle);
}

// M ------------------------------------------------------------------------------

Operator_M::Operator_M(double miterLimit)
    : Operator(OperatorType_M)
    , m_MiterLimit(miterLimit)
{
}

Operator_M::Operator_M(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_M)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_MiterLimit});
}

void Operator_M::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_MiterLimit});
}

// d ------------------------------------------------------------------------------

Operator_d::Operator_d(const std::vector<double>& dashArray, double dashPhase)
    : Operator(OperatorType_d)
    , m_DashArray(dashArray)
    , m_DashPhase(dashPhase)
{
}

Operator_d::Operator_d(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_d)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    // The operand count is checked before operands 0 and 1 are fetched.
    reader.Check("d", 2);
    const COS::Array& dashes = reader.Operand(0, COS::Object::Type::Array).arrayItems;
    // The array is already in memory, so its size is a safe reservation.
    m_DashArray.reserve(dashes.Size());
    for (std::size_t i = 0; i < dashes.Size(); ++i) {
        const COS::ConstObjectPtr element = dashes[i];
        // An array slot can hold a null pointer, and the dereference below relies on Fail not
        // returning.
        if (!element)
            reader.Fail(ERR_PDF_SYNTAX);
        m_DashArray.push_back(reader.NumberElement(*element));
    }
    // For [3 2] 1 d the loop has stored 3 and 2, and the phase becomes 1.
    m_DashPhase = reader.Number(1);
}

void Operator_d::SaveSerialize(COS::Content::Operator& out) const
{
    BeginOperator(out, "d");
    const COS::ObjectPtr dashes = boost::make_shared<COS::Object>();
    // The object must become an array before its arrayItems are filled.
    dashes->MakeArray();
    dashes->arrayItems.Reserve(m_DashArray.size());
    for (double dash : m_DashArray)
        dashes->arrayItems.PushBack(NumberObject(dash));
    // The array goes in ahead of the phase because the parse constructor expects them as operands
    // 0 and 1. With no dashes an empty array is still pushed, which keeps the phase in second
    // place.
    out.operands.push_back(dashes);
    AppendNumber(out, m_DashPhase);
}

// ri -----------------------------------------------------------------------------

Operator_ri::Operator_ri(RenderingIntent intent)
    : Operator(OperatorType_ri)
    , m_RenderingIntent(intent)
{
}

Operator_ri::Operator_ri(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_ri)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    reader.Check("ri", 1);
    const std::string& name = reader.Name(0);
    // The position of the match is the enum value: Saturation is found at index 2 and stored as 2.
    // The comparison is exact, and a name that matches no entry runs out of the loop into Fail.
    for (std::size_t i = 0; i < kIntentCount; ++i) {
        if (name == kIntentNames[i]) {
            m_RenderingIntent = static_cast<RenderingIntent>(i);
            return;
        }
    }
    reader.Fail(ERR_PDF_SYNTAX);
}

void Operator_ri::SaveSerialize(COS::Content::Operator& out) const
{
    BeginOperator(out, "ri");
    // The enum has a 32-bit signed base and can carry values such as -1 or 4. The sign is tested
    // first, then the upper bound, before the value may index the table.
    const bool known = m_RenderingIntent >= 0 &&
                       static_cast<std::size_t>(m_RenderingIntent) < kIntentCount;
    AppendName(out, known ? kIntentNames[m_RenderingIntent] : "");
}

// i ------------------------------------------------------------------------------

Operator_i::Operator_i(double flatness)
    : Operator(OperatorType_i)
    , m_Flatness(flatness)
{
}

Operator_i::Operator_i(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_i)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, m_Type, {&m_Flatness});
}

void Operator_i::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, m_Type, {m_Flatness});
}

// gs -----------------------------------------------------------------------------

Operator_gs::Operator_gs(const std::string& name)
    : Operator(OperatorType_gs)
    , m_Name(name)
{
}

Operator_gs::Operator_gs(const COS::Content::Operator& op, PDFVersion version, bool strict)
    : Operator(OperatorType_gs)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    reader.Check("gs", 1);
    // Runs after the count check and before the name is read, so a version failure is reported
    // ahead of a bad name operand.
    reader.CheckVersion(version, strict, PDF_1_2);
    m_Name = reader.Name(0);
}

void Operator_gs::SaveSerialize(COS::Content::Operator& out) const
{
    BeginOperator(out, "gs");
    AppendName(out, m_Name);
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
