/*
 * Draws underlines as one stroked line per quadrilateral and keeps them in step with colour and
 * opacity. Lines wraps the geometry in a callback, which creation, changes and drawing without an
 * appearance hand to the stroke helpers of the text markup base. Points 0 and 1 of a quadrilateral
 * are the ends of its bottom edge, with 3 and 2 above them.
 */
#include "Folvex/DAL/Annotations/Underline.h"

#include <cmath>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Underline::Underline(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : TextMarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::Underline))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

Underline::Underline(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                     const QuadPointsUS& quads, const FontExtents& extents, const std::wstring& name)
    : TextMarkupAnnotation(core, annotation, page, Type::Underline, quads, 0.8, name)
{
    const ColorRGB blue(0, 0, 255);
    // Width, dashes and opacity are read back from the base built above, so the form matches what
    // the annotation holds.
    SetNewAppearance(
        CreateAppStm(quads, extents, GetBorderLineWidth(), GetBorderDashPattern(), blue, GetOpacity(), Normal), blue);
}

Underline::~Underline() = default;

TextMarkupAnnotation::StrokePath Underline::Lines(UserSpace::Unit width)
{
    // The width is captured by value because the callback outlives this call.
    return [width](ADP::Content::Operators& operators, const QuadPointsUS& quads, double dx, double dy) {
        for (const auto& q : quads) {
            double t = 0;
            const double length = std::hypot(q[3].GetX() - q[0].GetX(), q[3].GetY() - q[0].GetY());
            if (width != 0 && length != 0)
                t = width / 2 / length;
            operators.push_back(new ADP::Content::Operator_m(q[0].GetX() + t * (q[3].GetX() - q[0].GetX()) - dx,
                                                             q[0].GetY() + t * (q[3].GetY() - q[0].GetY()) - dy));
            // Uses the t of the start edge, so with sides of unequal length the line keeps the
            // same fraction, not the same distance.
            operators.push_back(new ADP::Content::Operator_l(q[1].GetX() + t * (q[2].GetX() - q[1].GetX()) - dx,
                                                             q[1].GetY() + t * (q[2].GetY() - q[1].GetY()) - dy));
        }
    };
}

ADP::Stream_XObject_FormPtr Underline::CreateAppStm(const QuadPointsUS& quads, const FontExtents&,
                                                    const UserSpace::Unit width, const LineDashPattern& pattern,
                                                    const ColorRGB& color, const double opacity,
                                                    const Appearance) const
{
    // The height of the line follows the annotation's border width, not the width argument.
    return MakeStrokedAppStm(quads, width, pattern, color, opacity, Lines(GetBorderLineWidth()));
}

void Underline::SetColor(const ColorRGB& color)
{
    SetStrokedColor(color, Lines(GetBorderLineWidth()));
}

void Underline::SetOpacity(double opacity)
{
    SetStrokedOpacity(opacity, Lines(GetBorderLineWidth()));
}

bool Underline::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
{
    return UpdateMarkupAppStm(form, color, AppearanceColor::ColorSet::Stroke);
}

bool Underline::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity)
{
    return UpdateMarkupAppStm(form, opacity);
}

bool Underline::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const
{
    return RenderStroked(renderer, rect, rotation, Lines(1));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
