// A strike-out annotation: one straight line across each quadrilateral,
// from a point of its start edge to the point at the same height of its
// end edge: the middle, or half the top of the text's font box when the
// font extents are known. A new one is stroked black at opacity 0.8, and
// /C says black.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class StrikeOut : public TextMarkupAnnotation
{
public:
    typedef boost::shared_ptr<StrikeOut> Ptr;

    // Another subtype: ERR_WRONG_PARAM with its number.
    StrikeOut(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new strike-out with its appearance placed by the font extents.
    StrikeOut(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
              const QuadPointsUS& quads, const FontExtents& extents, const std::wstring& name);
    ~StrikeOut() override;

    // A new registered form over the current /Rect (see MakeStrokedAppStm
    // for its operators and checks). With font extents, one pair per
    // quadrilateral (else ERR_WRONG_PARAM with both counts, checked right
    // after the quadrilaterals): a pair whose bottom and top differ puts
    // the line at half its top, read as a fraction of the quadrilateral's
    // height; otherwise, and for a quadrilateral without height, the line
    // joins the middles of the start and end edges. Appearance is not read.
    ADP::Stream_XObject_FormPtr CreateAppStm(const QuadPointsUS& quads, const FontExtents& extents,
                                             const UserSpace::Unit width, const LineDashPattern& pattern,
                                             const ColorRGB& color, const double opacity,
                                             const Appearance appearance) const;

    // Rebuilt appearances have no font extents: their lines run through
    // the middle.
    void SetColor(const ColorRGB& color) override;
    void SetOpacity(double opacity) override;
    // A form another annotation shows is rewritten in a copy, which the
    // handle then names; the forms below take a handle the caller keeps
    // as it is, and leave such a form as it is (false).
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color);
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity);
    bool UpdateAppStm(const ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
    {
        return UpdateKeptMarkupAppStm(form, color, AppearanceColor::ColorSet::Stroke);
    }
    bool UpdateAppStm(const ADP::Stream_XObject_FormPtr& form, const double opacity)
    {
        return UpdateKeptMarkupAppStm(form, opacity);
    }

    // The lines through the middles, in /C (black without one); nothing
    // without quadrilaterals.
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

private:
    static StrokePath Strikes(const FontExtents& extents);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
