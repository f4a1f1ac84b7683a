// A squiggly annotation: a zig-zag wave along the bottom edge of each
// quadrilateral, rising along its start edge, so it follows turned and
// skewed text. A new one is stroked red at opacity 0.8, and /C says red.
#pragma once

#include <cstddef>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Squiggly : public TextMarkupAnnotation
{
public:
    typedef boost::shared_ptr<Squiggly> Ptr;

    // Teeth of one quadrilateral's wave at most: a file's long edge or
    // hair-thin border widens the teeth instead of drawing without end.
    static constexpr std::size_t MaxWavePasses = 10000;

    // Another subtype: ERR_WRONG_PARAM with its number.
    Squiggly(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new squiggly with its appearance; the font extents are not read.
    Squiggly(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const QuadPointsUS& quads, const FontExtents& extents, const std::wstring& name);
    ~Squiggly() override;

    // A new registered form over the current /Rect (see MakeStrokedAppStm
    // for its operators and checks) with the waves shaped for the border
    // width: between one and two units above the bottom edge, a step of
    // four units (a width of 0 counts as 1), starting half a step before
    // the start edge. A quadrilateral without length or height adds
    // nothing. Font extents and appearance are not read.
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

    // The waves shaped for width 1, in /C (black without one); nothing
    // without quadrilaterals.
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

private:
    static StrokePath Waves(UserSpace::Unit width);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
