/*
 * Draws a square annotation from its keys when it has no appearance stream. RenderMissing reads
 * colours, border width and dash through the base class, builds a short list of path operators and
 * hands it to the base class to render. The constructors pass the subtype to the base, which does
 * the rest.
 */
#include "Folvex/DAL/Annotations/Square.h"

#include "Folvex/ADP/Content/PathOperators.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace C = ADP::Content;

Square::Square(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : ShapeAnnotation(annotation, page, core, Type::Square)
{
}

Square::Square(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
               const RectAltUS& rect, const std::wstring& name)
    : ShapeAnnotation(core, annotation, page, Type::Square, rect, name)
{
}

Square::~Square() = default;

bool Square::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                           const Bastra::RightAnglesDegs& rotation) const
{
    const ColorRGB border = GetColor();
    const ColorRGB interior = GetInteriorColor();
    const double w = GetBorderLineWidth();
    const LineDashPattern dash = GetBorderDashPattern();
    // Absent colours paint nothing; the initial black would cover the page.
    if (border.IsAbsent() && interior.IsAbsent())
        return false;
    // The path runs in the middle of the border.
    const RectAltUS box = GrowRect(GetRect(), -w / 2);

    C::Operators operators;
    AppendShapeStyle(operators, border, interior, w, dash);
    // The operator takes a corner with width and height, not two corners. A rectangle from 20 to
    // 100 with a border of 4 becomes 22 22 76 76, and its stroke covers 20 to 24.
    operators.push_back(
        new C::Operator_re(box.GetX0(), box.GetY0(), box.GetX1() - box.GetX0(), box.GetY1() - box.GetY0()));
    operators.push_back(ShapePaintOperator(border, interior));
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
