// The graphics-state operators q Q cm w J j M d ri i gs. Each has a default
// constructor (the initial values below, for code that builds content), a
// value constructor where it has members, a parse constructor from one
// untyped operator (the check order of Operands.h) and SaveSerialize.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/Content/OperandFreeOperator.h"
#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// "q" saves the graphics state, "Q" restores it.
typedef OperandFreeOperator<OperatorType_q> Operator_q;
typedef OperandFreeOperator<OperatorType_Q> Operator_Q;

// "cm": concatenates [a b c d e f] to the current transformation matrix.
class Operator_cm : public Operator
{
public:
    double m_A = 1.0;
    double m_B = 0.0;
    double m_C = 0.0;
    double m_D = 1.0;
    double m_E = 0.0;
    double m_F = 0.0;

    // The identity.
    Operator_cm() : Operator(OperatorType_cm) {}
    Operator_cm(double a, double b, double c, double d, double e, double f);
    Operator_cm(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "w": the line width in user-space units; any value, zero and negative too.
class Operator_w : public Operator
{
public:
    double m_LineWidth = 0.0;

    Operator_w() : Operator(OperatorType_w) {}
    explicit Operator_w(double lineWidth);
    Operator_w(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "J": the line cap style.
class Operator_J : public Operator
{
public:
    enum LineCapStyle : std::int32_t
    {
        ButtCap = 0,
        RoundCap = 1,
        ProjectingSquareCap = 2
    };

    LineCapStyle m_LineCapStyle = ButtCap;

    Operator_J() : Operator(OperatorType_J) {}
    explicit Operator_J(LineCapStyle style);
    // A whole number 0 to 2.
    Operator_J(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "j": the line join style.
class Operator_j : public Operator
{
public:
    enum LineJoinStyle : std::int32_t
    {
        MiterJoin = 0,
        RoundJoin = 1,
        BevelJoin = 2
    };

    LineJoinStyle m_LineJoinStyle = MiterJoin;

    Operator_j() : Operator(OperatorType_j) {}
    explicit Operator_j(LineJoinStyle style);
    // A whole number 0 to 2.
    Operator_j(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "M": the miter limit.
class Operator_M : public Operator
{
public:
    double m_MiterLimit = 0.0;

    Operator_M() : Operator(OperatorType_M) {}
    explicit Operator_M(double miterLimit);
    Operator_M(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "d": the dash pattern: dash and gap lengths (possibly none) and the phase.
class Operator_d : public Operator
{
public:
    std::vector<double> m_DashArray;
    double m_DashPhase = 0.0;

    Operator_d() : Operator(OperatorType_d) {}
    Operator_d(const std::vector<double>& dashArray, double dashPhase);
    // An array of numbers, then a number.
    Operator_d(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "ri": the rendering intent.
class Operator_ri : public Operator
{
public:
    enum RenderingIntent : std::int32_t
    {
        AbsoluteColorimetric = 0,
        RelativeColorimetric = 1,
        Saturation = 2,
        Perceptual = 3
    };

    RenderingIntent m_RenderingIntent = AbsoluteColorimetric;

    Operator_ri() : Operator(OperatorType_ri) {}
    explicit Operator_ri(RenderingIntent intent);
    // One of the four intent names, case and all.
    Operator_ri(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // A value outside the four intents is written as the empty name.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "i": the flatness tolerance.
class Operator_i : public Operator
{
public:
    double m_Flatness = 0.0;

    Operator_i() : Operator(OperatorType_i) {}
    explicit Operator_i(double flatness);
    Operator_i(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "gs": sets parameters from an ExtGState resource, named without the solidus.
class Operator_gs : public Operator
{
public:
    std::string m_Name;

    Operator_gs() : Operator(OperatorType_gs) {}
    explicit Operator_gs(const std::string& name);
    // Reading strictly, it needs PDF 1.2.
    Operator_gs(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // A NUL byte in the name cannot be written: ERR_WRONG_PARAM.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
