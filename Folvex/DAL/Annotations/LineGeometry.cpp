/*
 * Free functions and one small class do the arithmetic around an annotation's rectangle and
 * points, refuse bad numbers, and build the colour and width operators that precede a drawn path.
 * They hold no state between calls apart from one constant rectangle. The finiteness checks throw
 * rather than correct, and the geometry does not call them itself, so callers run them first. A
 * mapping is computed once from two rectangles and then applied to as many points as needed.
 */
#include "Folvex/DAL/Annotations/LineGeometry.h"

#include <algorithm>
#include <cmath>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace C = ADP::Content;

double LineEndingMargin(const ADP::AnnotationLineEndings& endings, double borderWidth)
{
    if (endings.start == ADP::LineEndingStyle::None && endings.end == ADP::LineEndingStyle::None)
        return 0.0;
    return 7 * (borderWidth == 0 ? 1.0 : borderWidth);
}

RectAltUS ShrinkRect(const RectAltUS& rect, double margin)
{
    double x0 = rect.GetX0() + margin, x1 = rect.GetX1() - margin;
    double y0 = rect.GetY0() + margin, y1 = rect.GetY1() - margin;
    // With margin 7, an axis from 0 to 10 gives 7 and 3, which cross, so both become 5; one from 0
    // to 100 becomes 7 to 93. The negated test also catches NaN.
    if (!(x0 <= x1))
        x0 = x1 = (rect.GetX0() + rect.GetX1()) / 2;
    if (!(y0 <= y1))
        y0 = y1 = (rect.GetY0() + rect.GetY1()) / 2;
    return RectAltUS(x0, y0, x1, y1);
}

void CheckLineEndingStyle(ADP::LineEndingStyle style)
{
    const int value = static_cast<int>(style);
    // The range test relies on Square and Slash being the lowest and highest enumerators, with
    // None between them, since CreateLEOps checks the style before it returns early for None.
    if (value < static_cast<int>(ADP::LineEndingStyle::Square) || value > static_cast<int>(ADP::LineEndingStyle::Slash))
        FOLVEX_THROW(ERR_WRONG_PARAM, value);
}

const RectAltUS& PlaceholderRect()
{
    static const RectAltUS placeholder(0, 0, 1, 1);
    return placeholder;
}

void DropAppearance(ADP::Dictionary_Annotation& dict)
{
    dict.ap = ADP::Dictionary_AppearancePtr();
}

void CheckFinite(const RectAltUS& rect)
{
    for (const double value : {rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()})
        if (!std::isfinite(value))
            FOLVEX_THROW(ERR_WRONG_PARAM, value);
}

void CheckFinite(const PointUS& point)
{
    if (!std::isfinite(point.GetX()) || !std::isfinite(point.GetY()))
        FOLVEX_THROW(ERR_WRONG_PARAM, point.GetX(), point.GetY());
}

void CheckFinite(const std::vector<PointUS>& points)
{
    // An empty list passes, so the point that BoundingBox needs must be ensured separately.
    for (const PointUS& point : points)
        CheckFinite(point);
}

RectAltUS BoundingBox(const std::vector<PointUS>& points)
{
    // Starting from the first point rather than 0 keeps the origin out of the box. A NaN here
    // would stay, while a later one would be skipped silently by min and max.
    double x0 = points.front().GetX(), y0 = points.front().GetY();
    double x1 = x0, y1 = y0;
    for (const PointUS& point : points) {
        x0 = std::min(x0, point.GetX());
        y0 = std::min(y0, point.GetY());
        x1 = std::max(x1, point.GetX());
        y1 = std::max(y1, point.GetY());
    }
    return RectAltUS(x0, y0, x1, y1);
}

Annotation::ColorRGB ColorOfArray(const std::vector<double>& components)
{
    if (components.size() != 1 && components.size() != 3 && components.size() != 4)
        return Annotation::ColorRGB();
    return Annotation::ColorRGB(components);
}

namespace {

// Scale and move of one axis; an axis without extent is only moved.
void AxisMapping(double from0, double from1, double to0, double to1, double& scale, double& move)
{
    const double extent = from1 - from0;
    // From 10..20 onto 30..50 the scale is 2 and the move 30 - 10 * 2 = 10, so 20 lands on 50. The
    // test also prevents a division by zero: 50..50 onto 25..25 is just moved by -25.
    if (extent > 0 && std::isfinite(extent)) {
        scale = (to1 - to0) / extent;
        move = to0 - from0 * scale;
    } else {
        scale = 1;
        move = (to0 + to1) / 2 - (from0 + from1) / 2;
    }
}

} // namespace

RectMapping::RectMapping(const RectAltUS& from, const RectAltUS& to)
{
    AxisMapping(from.GetX0(), from.GetX1(), to.GetX0(), to.GetX1(), m_ScaleX, m_MoveX);
    AxisMapping(from.GetY0(), from.GetY1(), to.GetY0(), to.GetY1(), m_ScaleY, m_MoveY);
}

bool RectMapping::IsIdentity() const
{
    // Exact comparison works because equal finite rectangles give a scale of exactly 1 and a move
    // of exactly 0.
    return m_ScaleX == 1 && m_MoveX == 0 && m_ScaleY == 1 && m_MoveY == 0;
}

PointUS RectMapping::Apply(const PointUS& point) const
{
    return PointUS(point.GetX() * m_ScaleX + m_MoveX, point.GetY() * m_ScaleY + m_MoveY);
}

void RectMapping::Apply(std::vector<PointUS>& points) const
{
    for (PointUS& point : points)
        point = Apply(point);
}

C::Operator* ColorOperator(const Annotation::ColorRGB& color, bool stroke)
{
    const std::vector<double> array = color.ToArray();
    if (array.size() == 1)
        return stroke ? static_cast<C::Operator*>(new C::Operator_G(array[0]))
                      : static_cast<C::Operator*>(new C::Operator_g(array[0]));
    if (array.size() == 3)
        return stroke ? static_cast<C::Operator*>(new C::Operator_RG(array[0], array[1], array[2]))
                      : static_cast<C::Operator*>(new C::Operator_rg(array[0], array[1], array[2]));
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned long>(array.size()));
}

void AppendStrokeState(C::Operators& operators, const Annotation::ColorRGB& stroke,
                       const Annotation::ColorRGB& interior, double width, const LineDashPattern& dash)
{
    // If a colour is refused, operators appended before it remain in the list.
    if (!stroke.IsAbsent())
        operators.push_back(ColorOperator(stroke, true));
    if (!interior.IsAbsent())
        operators.push_back(ColorOperator(interior, false));
    // 1 is the initial line width in PDF, so leaving it out assumes that no earlier operator has
    // changed it.
    if (width != 1)
        operators.push_back(new C::Operator_w(width));
    if (!dash.dashArray.empty())
        operators.push_back(new C::Operator_d(dash.dashArray, dash.dashPhase));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
