// A circle annotation: an ellipse inscribed in its rectangle, with the
// colours, border effect and inner indent of every shape annotation. The
// Bezier points of the ellipse in the appearance stream can be read and
// changed, and an annotation without an appearance stream is drawn from its
// keys.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/ShapeAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Circle : public ShapeAnnotation
{
public:
    typedef boost::shared_ptr<Circle> Ptr;

    // Another subtype than Circle is ERR_WRONG_PARAM with its number.
    Circle(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new circle: the keys of the markup base (opacity 1), nothing more.
    Circle(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
           const RectAltUS& rect, const std::wstring& name);
    ~Circle() override;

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
