// A highlight annotation: a colour laid over runs of text, given as
// quadrilaterals. Its appearance fills every quadrilateral in one "f"
// under the graphics state "GS0" that carries its opacity; /C is the
// colour of that fill (yellow for a new one), so the colour read, the
// colour drawn without an appearance and the appearance agree.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Highlight : public TextMarkupAnnotation
{
public:
    typedef boost::shared_ptr<Highlight> Ptr;

    // Another subtype: ERR_WRONG_PARAM with its number.
    Highlight(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new highlight: opacity 0.2, /C yellow, and its appearance. The
    // font extents are taken and never read.
    Highlight(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
              const QuadPointsUS& quads, const FontExtents& extents, const std::wstring& name);
    ~Highlight() override;

    // A new registered form over the current /Rect filling the
    // quadrilaterals. No quadrilaterals, no colour, or an opacity outside
    // 0..1 (or not finite): ERR_WRONG_PARAM, before anything is made.
    ADP::Stream_XObject_FormPtr CreateAppStm(const QuadPointsUS& quads, const FontExtents& extents,
                                             const ColorRGB& color, const double opacity,
                                             const Appearance appearance) const;

    // The appearances recoloured (fill operators) or regenerated, then /C.
    // The absent colour: ERR_WRONG_PARAM.
    void SetColor(const ColorRGB& color) override;
    // The appearances given the opacity, then /CA. Outside 0..1 or not
    // finite: ERR_WRONG_PARAM before anything changes.
    void SetOpacity(double opacity) override;
    // One form (and those it draws); the handle becomes a private copy when
    // the form is shared with another annotation.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color);
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity);
    // The same for a handle the caller keeps as it is: a form another
    // annotation shows is left as it is (false).
    bool UpdateAppStm(const ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
    {
        return UpdateKeptMarkupAppStm(form, color, AppearanceColor::ColorSet::Fill);
    }
    bool UpdateAppStm(const ADP::Stream_XObject_FormPtr& form, const double opacity)
    {
        return UpdateKeptMarkupAppStm(form, opacity);
    }

    // The quadrilaterals filled opaque in /C; without a colour the marking
    // is transparent and nothing is drawn (false).
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

private:
    // m, l, l, l, h per quadrilateral, shifted by the offset, then one f.
    static void AddQuads(ADP::Content::Operators& operators, const QuadPointsUS& quads, double dx, double dy);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
