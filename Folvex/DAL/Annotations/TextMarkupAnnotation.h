// The base of the annotations that mark runs of text (Highlight, Underline,
// Squiggly, StrikeOut): their quadrilaterals. Callers hand each
// quadrilateral over as bottom-left, bottom-right, top-right, top-left of
// the upright box; /QuadPoints stores it as top-left, top-right,
// bottom-left, bottom-right, the order PDF gives.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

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
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
