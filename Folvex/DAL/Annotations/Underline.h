// An underline annotation: one straight line along the bottom edge of each
// quadrilateral, its lower side on the edge. A new one is stroked blue at
// opacity 0.8, and /C says blue.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Underline : public TextMarkupAnnotation
{
public:
    typedef boost::shared_ptr<Underline> Ptr;

    // Another subtype: ERR_WRONG_PARAM with its number.
    Underline(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new underline with its appearance; the font extents are not read.
    Underline(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
              const QuadPointsUS& quads, const FontExtents& extents, const std::wstring& name);
    ~Underline() override;

    // A new registered form over the current /Rect (see MakeStrokedAppStm
    // for its operators and checks). The line of a quadrilateral joins the
    // points at the fraction t of its start and end edges, t half the
    // border width over the start edge's length (0 for a width of 0 or an
    // edge of length 0). Font extents and appearance are not read.
    ADP::Stream_XObject_FormPtr CreateAppStm(const QuadPointsUS& quads, const FontExtents& extents,
                                             const UserSpace::Unit width, const LineDashPattern& pattern,
                                             const ColorRGB& color, const double opacity,
                                             const Appearance appearance) const;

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

    // The lines half a unit above the bottom edges, in /C (black without
    // one); nothing without quadrilaterals.
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

private:
    // The lines for a stroke of the width.
    static StrokePath Lines(UserSpace::Unit width);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
