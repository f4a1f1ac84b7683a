// The shapes of the line endings, shared by lines, polygons and polylines.
#include "Folvex/DAL/Annotations/Line.h"

#include <cmath>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/LineGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;
typedef ADP::LineEndingStyle Style;

// The value of pi the ending angles have always been computed with.
const double Pi = 3.14159265358979;
// The control-point inset of a quarter circle, as a share of the radius.
const double CircleInset = 0.44771525016920644;

// The direction from the other point through the end point, in degrees,
// in [0, 360).
double DirectionDegrees(double dx, double dy)
{
    if (dx == 0)
        return dy > 0 ? 90 : 270;
    double theta = std::atan(dy / dx) * 180 / Pi;
    if (dx < 0)
        theta += 180;
    double c = std::fmod(360 - theta, 360.0);
    if (c < 0)
        c += 360;
    theta = 360 - c;
    if (theta >= 360)
        theta -= 360;
    return theta;
}

bool IsOpen(Style style)
{
    return style == Style::OpenArrow || style == Style::Butt || style == Style::ROpenArrow || style == Style::Slash;
}

void MoveTo(C::Operators& operators, double x, double y)
{
    operators.push_back(new C::Operator_m(x, y));
}

void LineTo(C::Operators& operators, double x, double y)
{
    operators.push_back(new C::Operator_l(x, y));
}

// The path of the style in the ending's square of side s (centre r, r).
void AppendPath(C::Operators& operators, Style style, double s)
{
    const double r = s / 2;
    const double k = CircleInset * r;
    switch (style) {
    case Style::Square:
        operators.push_back(new C::Operator_re(0, 0, s, s));
        break;
    case Style::Circle:
        MoveTo(operators, 0, r);
        operators.push_back(new C::Operator_c(0, k, k, 0, r, 0));
        operators.push_back(new C::Operator_c(s - k, 0, s, k, s, r));
        operators.push_back(new C::Operator_c(s, s - k, s - k, s, r, s));
        operators.push_back(new C::Operator_c(k, s, 0, s - k, 0, r));
        break;
    case Style::Diamond:
        MoveTo(operators, 0, r);
        LineTo(operators, r, 0);
        LineTo(operators, s, r);
        LineTo(operators, r, s);
        LineTo(operators, 0, r);
        break;
    case Style::OpenArrow:
    case Style::ClosedArrow:
        MoveTo(operators, -r, 0);
        LineTo(operators, r, r);
        LineTo(operators, -r, s);
        if (style == Style::ClosedArrow)
            LineTo(operators, -r, 0);
        break;
    case Style::Butt:
        MoveTo(operators, r, 0);
        LineTo(operators, r, s);
        break;
    case Style::ROpenArrow:
    case Style::RClosedArrow:
        MoveTo(operators, 3 * r, 0);
        LineTo(operators, r, r);
        LineTo(operators, 3 * r, s);
        if (style == Style::RClosedArrow)
            LineTo(operators, 3 * r, 0);
        break;
    case Style::Slash:
        MoveTo(operators, s / 4, 0);
        LineTo(operators, 3 * s / 4, s);
        break;
    case Style::None:
        break;
    }
}

} // namespace

void Line::CreateLEOps(const PointC& from, const PointC& end, LineEndingStyle style, const ColorRGB& stroke,
                       ColorRGB interior, ContentSpace::Unit width, ADP::Content::Operators& operators)
{
    CheckLineEndingStyle(style);
    if (style == Style::None || (from.GetX() == end.GetX() && from.GetY() == end.GetY()))
        return;
    if (!(width > 0) || !std::isfinite(width))
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    for (const double value : {from.GetX(), from.GetY(), end.GetX(), end.GetY()})
        if (!std::isfinite(value))
            FOLVEX_THROW(ERR_WRONG_PARAM, value);

    const double s = 7 * width;
    const double r = s / 2;
    const double radians = DirectionDegrees(end.GetX() - from.GetX(), end.GetY() - from.GetY()) * Pi / 180;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);

    operators.push_back(new C::Operator_q());
    // Maps the square's centre (r, r) onto the end point, its x axis along
    // the line and away from it.
    operators.push_back(new C::Operator_cm(cosine, sine, -sine, cosine, end.GetX() - r * (cosine - sine),
                                           end.GetY() - r * (sine + cosine)));
    AppendPath(operators, style, s);
    if (stroke.IsAbsent())
        operators.push_back(new C::Operator_f());
    else if (IsOpen(style) || interior.IsAbsent())
        operators.push_back(new C::Operator_S());
    else
        operators.push_back(new C::Operator_b());
    operators.push_back(new C::Operator_Q());
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
