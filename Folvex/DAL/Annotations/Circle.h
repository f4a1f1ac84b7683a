// A circle annotation: an ellipse inscribed in its rectangle, stroked in
// the border colour (/C) and filled with the interior colour (/IC). A
// cloudy border keeps a margin around /Rect that the rectangle operations
// add and remove; the inner indent (/RD), the border effect (/BE) and the
// Bezier points of the ellipse in the appearance stream can be read and
// changed, and an annotation without an appearance stream is drawn from its
// keys.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/BorderGeometry.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Circle : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<Circle> Ptr;
    typedef enum ADP::Dictionary_BorderEffect::S BorderEffect;

    // Another subtype than Circle is ERR_WRONG_PARAM with its number.
    Circle(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new circle: the keys of the markup base (opacity 1), nothing more.
    Circle(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
           const RectAltUS& rect, const std::wstring& name);
    ~Circle() override;

    // /Rect grown by the cloud margin (intensity x border width x 7, a
    // width of 0 counting as 1) when the border is cloudy.
    RectAltUS GetRect() const override;
    // The rectangle shrunk by the cloud margin; one smaller than twice the
    // margin collapses to its centre.
    void SetRect(const RectAltUS& rect) override;

    BorderEffect GetBorderEffect() const;
    // Always writes and dates the change.
    void SetBorderEffect(const BorderEffect effect);
    double GetBorderEffectIntensity() const;
    // 0..2 (else ERR_WRONG_PARAM with it); always writes and dates.
    void SetBorderEffectIntensity(const double intensity);

    // -1 in all four without /RD; an /RD wider or higher than /Rect is
    // ERR_INCONSISTENCY.
    InnerIndent GetInnerIndent() const;
    // The same check (and finite values), then /AP removed and /RD
    // rewritten.
    void SetInnerIndent(const InnerIndent indent);

    // /IC of 1, 3 or 4 components; anything else is the absent colour.
    ColorRGB GetInteriorColor() const;
    void SetInteriorColor(const ColorRGB& color);

    // The ellipse path of the active appearance stream: the start point,
    // then three points per curve. No stream: ERR_OBJECT_NOT_FOUND; another
    // operator than c or h in the path: ERR_PDF_STRUCTURE.
    std::vector<PointUS> GetBezierPoints() const;
    // Rewrites that path with one start point and three points per curve;
    // an empty list, or one of another length, is ERR_WRONG_PARAM.
    void SetBezierPoints(const std::vector<PointUS>& points);

    // The ellipse inside the border width, in /C and /IC. Neither colour,
    // or a rectangle narrower than the border, draws nothing (false).
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
