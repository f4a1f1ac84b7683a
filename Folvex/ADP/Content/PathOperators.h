// The path operators: construction (m l c v y h re), painting (S s f f* B B*
// b b* n) and clipping (W W*). Each has a default constructor, a value
// constructor where it has members, a parse constructor from one untyped
// operator (the check order of Operands.h) and SaveSerialize. Coordinates
// are in content space.
#pragma once

#include "Folvex/ADP/Content/OperandFreeOperator.h"
#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// "m": begins a subpath at (x, y).
class Operator_m : public Operator
{
public:
    double m_X = 0.0;
    double m_Y = 0.0;

    Operator_m() : Operator(OperatorType_m) {}
    Operator_m(double x, double y);
    Operator_m(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "l": appends a straight line to (x, y).
class Operator_l : public Operator
{
public:
    double m_X = 0.0;
    double m_Y = 0.0;

    Operator_l() : Operator(OperatorType_l) {}
    Operator_l(double x, double y);
    Operator_l(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "c": appends a cubic curve through two control points to (x3, y3).
class Operator_c : public Operator
{
public:
    double m_X1 = 0.0;
    double m_Y1 = 0.0;
    double m_X2 = 0.0;
    double m_Y2 = 0.0;
    double m_X3 = 0.0;
    double m_Y3 = 0.0;

    Operator_c() : Operator(OperatorType_c) {}
    Operator_c(double x1, double y1, double x2, double y2, double x3, double y3);
    Operator_c(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "v": appends a curve whose first control point is the current point.
class Operator_v : public Operator
{
public:
    double m_X2 = 0.0;
    double m_Y2 = 0.0;
    double m_X3 = 0.0;
    double m_Y3 = 0.0;

    Operator_v() : Operator(OperatorType_v) {}
    Operator_v(double x2, double y2, double x3, double y3);
    Operator_v(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "y": appends a curve whose second control point is the end point.
class Operator_y : public Operator
{
public:
    double m_X1 = 0.0;
    double m_Y1 = 0.0;
    double m_X3 = 0.0;
    double m_Y3 = 0.0;

    Operator_y() : Operator(OperatorType_y) {}
    Operator_y(double x1, double y1, double x3, double y3);
    Operator_y(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "h": closes the current subpath with a straight line.
typedef OperandFreeOperator<OperatorType_h> Operator_h;

// "re": appends a rectangle; negative width or height is kept.
class Operator_re : public Operator
{
public:
    double m_X = 0.0;
    double m_Y = 0.0;
    double m_Width = 0.0;
    double m_Height = 0.0;

    Operator_re() : Operator(OperatorType_re) {}
    Operator_re(double x, double y, double width, double height);
    Operator_re(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// Painting. Each carries the transformation in effect where it runs
// (DrawingOperator::m_CTMCache); it is never written.
// "S" strokes the path; "s" closes and strokes it.
typedef OperandFreeOperator<OperatorType_S, DrawingOperator> Operator_S;
typedef OperandFreeOperator<OperatorType_s, DrawingOperator> Operator_s;
// "f" (also read from "F") fills with the nonzero winding rule, "f*" with the
// even-odd rule.
typedef OperandFreeOperator<OperatorType_f, DrawingOperator> Operator_f;
typedef OperandFreeOperator<OperatorType_f_star, DrawingOperator> Operator_f_star;
// "B" and "B*" fill (nonzero, even-odd) and then stroke; "b" and "b*" close
// the path first.
typedef OperandFreeOperator<OperatorType_B, DrawingOperator> Operator_B;
typedef OperandFreeOperator<OperatorType_B_star, DrawingOperator> Operator_B_star;
typedef OperandFreeOperator<OperatorType_b, DrawingOperator> Operator_b;
typedef OperandFreeOperator<OperatorType_b_star, DrawingOperator> Operator_b_star;
// "n" ends the path without painting it.
typedef OperandFreeOperator<OperatorType_n, DrawingOperator> Operator_n;

// Clipping: "W" intersects the clipping path with the path by the nonzero
// winding rule, "W*" by the even-odd rule.
typedef OperandFreeOperator<OperatorType_W> Operator_W;
typedef OperandFreeOperator<OperatorType_W_star> Operator_W_star;

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
