/*
 * Reads and replaces the Bézier path in a circle's appearance stream, and draws an ellipse from
 * the annotation's own entries when there is no appearance to show. GetBezierPoints and
 * SetBezierPoints both load the active form's content, look for its first m operator and work on
 * the curves after it, so they share one layout of points: the start, then three for each curve.
 * RenderMissing builds its path from the rectangle, border width and colours and leaves stored
 * content alone.
 */
#include "Folvex/DAL/Annotations/Circle.h"

#include <cmath>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;

// The control-point distance of a quarter ellipse, as a share of the axis.
const double Kappa = 0.44771525016920644;

} // namespace

Circle::Circle(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : ShapeAnnotation(annotation, page, core, Type::Circle)
{
}

Circle::Circle(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
               const RectAltUS& rect, const std::wstring& name)
    : ShapeAnnotation(core, annotation, page, Type::Circle, rect, name)
{
}

Circle::~Circle() = default;

std::vector<PointUS> Circle::GetBezierPoints() const
{
    const ADP::Stream_XObject_FormPtr form = FindActiveAppearanceStream();
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    C::Operators operators;
    LoadFormContent(form, operators);
    std::vector<PointUS> points;
    auto at = operators.begin();
    while (at != operators.end() && (*at)->m_Type != C::OperatorType_m)
        ++at;
    if (at == operators.end())
        return points;
    const auto* start = static_cast<const C::Operator_m*>(*at);
    points.emplace_back(start->m_X, start->m_Y);
    // Reading ends at the first h or at the end of the content. An operator other than c before
    // that is an error, so a path with straight lines is refused. Four curves give 1 + 4 x 3 = 13
    // points.
    for (++at; at != operators.end() && (*at)->m_Type != C::OperatorType_h; ++at) {
        if ((*at)->m_Type != C::OperatorType_c)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        const auto* curve = static_cast<const C::Operator_c*>(*at);
        points.emplace_back(curve->m_X1, curve->m_Y1);
        points.emplace_back(curve->m_X2, curve->m_Y2);
        points.emplace_back(curve->m_X3, curve->m_Y3);
    }
    return points;
}

void Circle::SetBezierPoints(const std::vector<PointUS>& points)
{
    Dict();
    // An empty list needs its own test: size() - 1 would wrap to the largest std::size_t, a
    // multiple of 3, and pass. A list of 13 points is accepted, one of 12 refused.
    if (points.empty() || (points.size() - 1) % 3 != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long>(points.size()));
    for (const PointUS& point : points)
        if (!std::isfinite(point.GetX()) || !std::isfinite(point.GetY()))
            FOLVEX_THROW(ERR_WRONG_PARAM, point.GetX(), point.GetY());
    const ADP::Stream_XObject_FormPtr form = FindActiveAppearanceStream();
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    C::Operators operators;
    LoadFormContent(form, operators);

    const auto curve = [&](std::size_t i) {
        return new C::Operator_c(points[i].GetX(), points[i].GetY(), points[i + 1].GetX(), points[i + 1].GetY(),
                                 points[i + 2].GetX(), points[i + 2].GetY());
    };
    auto at = operators.begin();
    while (at != operators.end() && (*at)->m_Type != C::OperatorType_m)
        ++at;
    if (at == operators.end()) {
        // A new path before everything the stream held.
        auto front = operators.begin();
        operators.insert(front, new C::Operator_m(points[0].GetX(), points[0].GetY()));
        for (std::size_t i = 1; i < points.size(); i += 3)
            operators.insert(front, curve(i));
    } else {
        auto* start = static_cast<C::Operator_m*>(*at);
        start->m_X = points[0].GetX();
        start->m_Y = points[0].GetY();
        ++at;
        // Old curves are replaced one by one. Once the next operator is not a curve, the remaining
        // new ones go in before it, so what closes or paints the path still follows them. Two old
        // curves and four new ones mean two replacements and two inserts.
        for (std::size_t i = 1; i < points.size(); i += 3) {
            if (at != operators.end() && (*at)->m_Type == C::OperatorType_c) {
                delete *at;
                *at = curve(i);
                ++at;
            } else {
                operators.insert(at, curve(i));
            }
        }
    }
    SaveFormContent(form, operators);
}

bool Circle::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                           const Bastra::RightAnglesDegs& rotation) const
{
    const ColorRGB border = GetColor();
    const ColorRGB interior = GetInteriorColor();
    const double w = GetBorderLineWidth();
    const LineDashPattern dash = GetBorderDashPattern();
    const RectAltUS box = GetRect();
    // Absent colours paint nothing.
    if (border.IsAbsent() && interior.IsAbsent())
        return false;
    // A stroke is centred on its path, so an inset of half the width keeps its outer edge on the
    // rectangle: 0 to 100 with width 4 gives a path from 2 to 98.
    const double x0 = box.GetX0() + w / 2;
    const double y0 = box.GetY0() + w / 2;
    const double x1 = box.GetX1() - w / 2;
    const double y1 = box.GetY1() - w / 2;
    // A rectangle narrower than the border leaves no ellipse to draw.
    if (!(x0 < x1) || !(y0 < y1))
        return false;

    C::Operators operators;
    // The style comes first, because PDF allows no graphics state operators between the start of a
    // path and its painting.
    AppendShapeStyle(operators, border, interior, w, dash);
    const double cx = (x0 + x1) / 2;
    const double cy = (y0 + y1) / 2;
    // Measured from the corner of the box inwards: a width of 100 gives 100 x 0.4477 x 0.5, about
    // 22.4.
    const double dx = (x1 - x0) * Kappa * 0.5;
    const double dy = (y1 - y0) * Kappa * 0.5;
    // Starts at the middle of the left side and runs through bottom, right and top back to it, one
    // curve for each quarter.
    operators.push_back(new C::Operator_m(x0, cy));
    operators.push_back(new C::Operator_c(x0, y0 + dy, x0 + dx, y0, cx, y0));
    operators.push_back(new C::Operator_c(x1 - dx, y0, x1, y0 + dy, x1, cy));
    operators.push_back(new C::Operator_c(x1, y1 - dy, x1 - dx, y1, cx, y1));
    operators.push_back(new C::Operator_c(x0 + dx, y1, x0, y1 - dy, x0, cy));
    operators.push_back(ShapePaintOperator(border, interior));
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
