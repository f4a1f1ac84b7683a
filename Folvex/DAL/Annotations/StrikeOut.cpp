/*
 * Draws one straight line across each quadrilateral and ties that drawing to the shared stroked
 * text markup code. Strikes builds the path as a function, and the base class calls it wherever
 * lines are needed: for a new form, for a rebuilt one and for direct rendering. A new annotation
 * gets its dictionary entries from the base constructor first, because the form is measured
 * against the /Rect written there. Font extents reach the path through CreateAppStm alone; the
 * setters and RenderMissing pass an empty list.
 */
#include "Folvex/DAL/Annotations/StrikeOut.h"

#include <cmath>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

StrikeOut::StrikeOut(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : TextMarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::StrikeOut))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

StrikeOut::StrikeOut(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                     const QuadPointsUS& quads, const FontExtents& extents, const std::wstring& name)
    : TextMarkupAnnotation(core, annotation, page, Type::StrikeOut, quads, 0.8, name)
{
    const ColorRGB black(0, 0, 0);
    const ADP::Stream_XObject_FormPtr form =
        CreateAppStm(quads, extents, GetBorderLineWidth(), GetBorderDashPattern(), black, GetOpacity(), Normal);
    SetNewAppearance(form, black);
}

StrikeOut::~StrikeOut() = default;

TextMarkupAnnotation::StrokePath StrikeOut::Strikes(const FontExtents& extents)
{
    // Corners 0 and 1 are the lower ends of the start and end edges, 3 and 2 the upper ones. The
    // offset dx, dy is subtracted last, so the same path serves a form with its own origin and a
    // page drawn with 0, 0.
    return [extents](ADP::Content::Operators& operators, const QuadPointsUS& quads, double dx, double dy) {
        for (std::size_t i = 0; i < quads.size(); ++i) {
            const auto& q = quads[i];
            double x0 = (q[0].GetX() + q[3].GetX()) / 2, y0 = (q[0].GetY() + q[3].GetY()) / 2;
            double x1 = (q[1].GetX() + q[2].GetX()) / 2, y1 = (q[1].GetY() + q[2].GetY()) / 2;
            const double hx = q[3].GetX() - q[0].GetX(), hy = q[3].GetY() - q[0].GetY();
            // Without a usable pair the midpoints above stand. The height is tested on the start
            // edge only.
            if (std::hypot(hx, hy) != 0 && i < extents.size() && extents[i].first != extents[i].second) {
                // Top 0.6 gives f = 0.3. With start edge (0,0)-(0,10) and end edge (10,2)-(10,12)
                // the line runs from (0,3) to (10,5), since each edge is measured by itself.
                const double f = extents[i].second * 0.5;
                x0 = q[0].GetX() + f * hx;
                y0 = q[0].GetY() + f * hy;
                x1 = q[1].GetX() + f * (q[2].GetX() - q[1].GetX());
                y1 = q[1].GetY() + f * (q[2].GetY() - q[1].GetY());
            }
            operators.push_back(new ADP::Content::Operator_m(x0 - dx, y0 - dy));
            operators.push_back(new ADP::Content::Operator_l(x1 - dx, y1 - dy));
        }
    };
}

ADP::Stream_XObject_FormPtr StrikeOut::CreateAppStm(const QuadPointsUS& quads, const FontExtents& extents,
                                                    const UserSpace::Unit width, const LineDashPattern& pattern,
                                                    const ColorRGB& color, const double opacity,
                                                    const Appearance) const
{
    // Tested before the counts, so an empty list given with extents is reported without them.
    if (quads.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!extents.empty() && extents.size() != quads.size())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long>(extents.size()),
                     static_cast<unsigned long>(quads.size()));
    return MakeStrokedAppStm(quads, width, pattern, color, opacity, Strikes(extents));
}

void StrikeOut::SetColor(const ColorRGB& color)
{
    // The path matters only if a form has to be built anew; one recoloured in place keeps its line
    // where the font extents had put it.
    SetStrokedColor(color, Strikes(FontExtents()));
}

void StrikeOut::SetOpacity(double opacity)
{
    SetStrokedOpacity(opacity, Strikes(FontExtents()));
}

bool StrikeOut::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
{
    return UpdateMarkupAppStm(form, color, AppearanceColor::ColorSet::Stroke);
}

bool StrikeOut::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity)
{
    return UpdateMarkupAppStm(form, opacity);
}

bool StrikeOut::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const
{
    return RenderStroked(renderer, rect, rotation, Strikes(FontExtents()));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
