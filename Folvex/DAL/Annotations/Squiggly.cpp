/*
 * Builds the zig-zag line of a squiggly annotation and keeps its appearance in step with colour
 * and opacity. Waves returns a function that appends the path for a set of quadrilaterals;
 * creation, recolouring, opacity changes and drawing without an appearance hand it to the base
 * class, which does the stroking. The shape thus has a single source, and the callers differ in
 * the width they give it.
 */
#include "Folvex/DAL/Annotations/Squiggly.h"

#include <cmath>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Squiggly::Squiggly(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : TextMarkupAnnotation(annotation, page, core)
{
    // The base constructor is not told which subtype to expect, so the check is made here.
    if (!Dict().Is(Type::Squiggly))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

Squiggly::Squiggly(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                   const QuadPointsUS& quads, const FontExtents& extents, const std::wstring& name)
    : TextMarkupAnnotation(core, annotation, page, Type::Squiggly, quads, 0.8, name)
{
    // The base constructor has already set the opacity to 0.8, so GetOpacity can be read here. The
    // same red goes into the form and to SetNewAppearance, so the two agree.
    const ColorRGB red(255, 0, 0);
    SetNewAppearance(
        CreateAppStm(quads, extents, GetBorderLineWidth(), GetBorderDashPattern(), red, GetOpacity(), Normal), red);
}

Squiggly::~Squiggly() = default;

TextMarkupAnnotation::StrokePath Squiggly::Waves(UserSpace::Unit width)
{
    // A unit of 0 would make the step 0, and the division by it below would fail. The function
    // captures the unit by value, so it stays usable after Waves returns.
    const double unit = width == 0 ? 1 : width;
    return [unit](ADP::Content::Operators& operators, const QuadPointsUS& quads, double dx, double dy) {
        for (const auto& q : quads) {
            const double bx = q[1].GetX() - q[0].GetX(), by = q[1].GetY() - q[0].GetY();
            const double hx = q[3].GetX() - q[0].GetX(), hy = q[3].GetY() - q[0].GetY();
            const double length = std::hypot(bx, by), height = std::hypot(hx, hy);
            double step = 4 * unit;
            if (length == 0 || height == 0 || !std::isfinite(length) || !std::isfinite(height) ||
                !std::isfinite(step))
                continue;
            // An edge of 100000 at width 1 would need 25000 teeth of step 4; the step becomes 10
            // instead, which gives 10000.
            if (length / step > MaxWavePasses)
                step = length / MaxWavePasses;
            // (ux, uy) is one unit along the start edge and (sx, sy) one step along the bottom
            // edge, so the wave turns and slants with the quadrilateral.
            const double ux = hx * unit / height, uy = hy * unit / height;
            const double sx = bx * step / length, sy = by * step / length;
            const double x0 = q[0].GetX() - dx, y0 = q[0].GetY() - dy;
            operators.push_back(new ADP::Content::Operator_m(x0 + 2 * ux, y0 + 2 * uy));
            std::size_t i = 0;
            // With width 1 and length 10 the step is 4 and the loop runs three times: troughs at
            // -2, 2 and 6, one unit up, and peaks at 0, 4 and 8, two units up. It then stops, as
            // 10 is not above 12.
            do {
                const double trough = i - 0.5;
                operators.push_back(new ADP::Content::Operator_l(x0 + trough * sx + ux, y0 + trough * sy + uy));
                operators.push_back(new ADP::Content::Operator_l(x0 + i * sx + 2 * ux, y0 + i * sy + 2 * uy));
                ++i;
            } while (length > step * i && i < MaxWavePasses);
        }
    };
}

ADP::Stream_XObject_FormPtr Squiggly::CreateAppStm(const QuadPointsUS& quads, const FontExtents&,
                                                   const UserSpace::Unit width, const LineDashPattern& pattern,
                                                   const ColorRGB& color, const double opacity,
                                                   const Appearance) const
{
    // The width argument sets the stroke, while the teeth follow the annotation's own border
    // width, as they do in the two setters below.
    return MakeStrokedAppStm(quads, width, pattern, color, opacity, Waves(GetBorderLineWidth()));
}

void Squiggly::SetColor(const ColorRGB& color)
{
    SetStrokedColor(color, Waves(GetBorderLineWidth()));
}

void Squiggly::SetOpacity(double opacity)
{
    SetStrokedOpacity(opacity, Waves(GetBorderLineWidth()));
}

bool Squiggly::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
{
    return UpdateMarkupAppStm(form, color, AppearanceColor::ColorSet::Stroke);
}

bool Squiggly::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity)
{
    return UpdateMarkupAppStm(form, opacity);
}

bool Squiggly::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                             const Bastra::RightAnglesDegs& rotation) const
{
    return RenderStroked(renderer, rect, rotation, Waves(1));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
