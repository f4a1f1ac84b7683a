// The base of the annotations that mark runs of text (Highlight, Underline,
// Squiggly, StrikeOut): their quadrilaterals. Callers hand each
// quadrilateral over as bottom-left, bottom-right, top-right, top-left of
// the upright box; /QuadPoints stores it as top-left, top-right,
// bottom-left, bottom-right, the order PDF gives.
//
// It also holds what the three stroked kinds (Underline, Squiggly,
// StrikeOut) share: their appearance is one stroked path over the
// quadrilaterals in a stroke colour, recoloured (stroke operators) and made
// translucent through AppearanceColor. A new stroked annotation's /C is the
// colour its appearance shows, so reading the colour, drawing without an
// appearance and regenerating one all agree with what was drawn first.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/AppearanceColor.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Quadrilaterals of four user-space points each.
typedef std::vector<std::array<PointUS, 4>> QuadPointsUS;

// Whether every coordinate is finite.
bool QuadPointsFinite(const QuadPointsUS& quads);
// The smallest rectangle holding every point; the list must not be empty.
RectAltUS QuadPointsBounds(const QuadPointsUS& quads);

class TextMarkupAnnotation : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<TextMarkupAnnotation> Ptr;
    // Per quadrilateral, the bottom and top of the font box of the text
    // under it, as the page's quadrilateral finder gives them.
    typedef std::vector<std::pair<TextSpace::Unit, TextSpace::Unit>> FontExtents;

    // Another subtype: ERR_WRONG_PARAM with its number.
    TextMarkupAnnotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new annotation of the markup base over the quadrilaterals' bounding
    // box. No quadrilaterals, or a point that is not finite:
    // ERR_WRONG_PARAM, before anything is written.
    TextMarkupAnnotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                         Type subtype, const QuadPointsUS& quads, double opacity, const std::wstring& name);
    ~TextMarkupAnnotation() override;

    // In the callers' order; none stored: ERR_PDF_STRUCTURE.
    QuadPointsUS GetQuadPoints() const;
    // Replaces the quadrilaterals; an equal list changes nothing. Otherwise
    // /AP is dropped (it shows the old ones), /Rect becomes their bounding
    // box unless they all lie within it, and /M is stamped. An empty list
    // or a point that is not finite: ERR_WRONG_PARAM; none stored yet:
    // ERR_PDF_STRUCTURE; both before anything changes.
    void SetQuadPoints(const QuadPointsUS& quads);

protected:
    // Appends the path of the quadrilaterals, each point moved by -(dx, dy).
    typedef std::function<void(ADP::Content::Operators& operators, const QuadPointsUS& quads, double dx, double dy)>
        StrokePath;

    // A new registered form over /Rect stroking the path: "w" with the
    // width when it is not 1, "d" with a dash pattern, the stroke colour,
    // "w" with the border width, the path, "S"; no graphics state (the
    // opacity is only checked). In this order: no quadrilaterals or a point
    // not finite, a negative or non-finite width, a negative dash, dashes
    // all zero, a phase other than 0, no colour, an opacity outside 0..1:
    // ERR_WRONG_PARAM; a /Rect turned inside out: "Bastra::wrongParam".
    ADP::Stream_XObject_FormPtr MakeStrokedAppStm(const QuadPointsUS& quads, UserSpace::Unit width,
                                                  const LineDashPattern& pattern, const ColorRGB& color,
                                                  double opacity, const StrokePath& path) const;
    // A new annotation's appearance: a new /AP with the form as N, and /C
    // the colour the form shows.
    void SetNewAppearance(const ADP::Stream_XObject_FormPtr& form, const ColorRGB& color);
    // A new stroked appearance from the annotation's own quadrilaterals
    // and border.
    ADP::Stream_XObject_FormPtr RebuildStroked(const ColorRGB& color, double opacity, const StrokePath& path) const;
    // A new appearance from a colour and an opacity.
    typedef std::function<ADP::Stream_XObject_FormPtr(const ColorRGB& color, double opacity)> Rebuild;
    // SetColor and SetOpacity of the kinds: the appearances rewritten (the
    // colour operators of the set), or rebuilt (N) or dropped (R, D, Off)
    // where that fails, then /C or /CA. The same value changes nothing. An
    // opacity rebuild draws in the given colour.
    void SetMarkupColor(const ColorRGB& color, AppearanceColor::ColorSet set, const Rebuild& rebuild);
    void SetMarkupOpacity(double opacity, const ColorRGB& color, const Rebuild& rebuild);
    // The kinds' UpdateAppStm: one form and those it draws.
    bool UpdateMarkupAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color, AppearanceColor::ColorSet set,
                            AppearanceColor::SharedForm shared = AppearanceColor::SharedForm::Copied);
    bool UpdateMarkupAppStm(ADP::Stream_XObject_FormPtr& form, double opacity,
                            AppearanceColor::SharedForm shared = AppearanceColor::SharedForm::Copied);
    // The kinds' UpdateAppStm for a handle the caller keeps as it is: a
    // form another annotation shows is left as it is (false).
    bool UpdateKeptMarkupAppStm(const ADP::Stream_XObject_FormPtr& form, const ColorRGB& color,
                                AppearanceColor::ColorSet set);
    bool UpdateKeptMarkupAppStm(const ADP::Stream_XObject_FormPtr& form, double opacity);
    // The stroked kinds' SetColor and SetOpacity, rebuilding over the path.
    void SetStrokedColor(const ColorRGB& color, const StrokePath& path);
    void SetStrokedOpacity(double opacity, const StrokePath& path);
    // The colour a stroked kind draws in: /C, black when there is none.
    ColorRGB StrokedColor() const;
    // The path in user space in StrokedColor, the renderer's line width;
    // without quadrilaterals nothing is drawn and the result is false, so
    // an annotation lacking /C or /QuadPoints never fails a page.
    bool RenderStroked(Rendering::Renderer& renderer, const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation,
                       const StrokePath& path) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
