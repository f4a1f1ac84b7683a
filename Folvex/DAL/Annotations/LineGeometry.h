// What the stroked annotation kinds (line, polygon, polyline, ink) share:
// the room their line endings keep around /Rect, the mapping that carries
// their points along when the rectangle moves or is scaled, the checks of
// the numbers they take, and the drawing state of their missing
// appearances.
#pragma once

#include <vector>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// 0 when both endings are None, else 7 x the border width (0 counting as
// 1): the room an ending needs on every side of its point.
double LineEndingMargin(const ADP::AnnotationLineEndings& endings, double borderWidth);

// The rectangle less the margin on every side. An axis on which too
// little is left collapses to its own centre, so a flat annotation scaled
// down keeps its place and its extent along the other axis.
RectAltUS ShrinkRect(const RectAltUS& rect, double margin);

// A style outside the ten named ones is ERR_WRONG_PARAM with its number:
// it has no name to be saved under.
void CheckLineEndingStyle(ADP::LineEndingStyle style);

// The rectangle a new annotation starts with when its own comes from its
// points: the base refuses one without area, and a flat or one-point
// drawing gets its box once the base has written.
const RectAltUS& PlaceholderRect();

// Removes the appearance dictionary, drawn for what changes; /AS stays as
// it is. The caller has opened the annotation for change.
void DropAppearance(ADP::Dictionary_Annotation& dict);

// A coordinate that is not finite is ERR_WRONG_PARAM with it.
void CheckFinite(const RectAltUS& rect);
// A coordinate that is not finite is ERR_WRONG_PARAM with both.
void CheckFinite(const PointUS& point);
void CheckFinite(const std::vector<PointUS>& points);

// The smallest rectangle holding every point; the list must not be empty.
RectAltUS BoundingBox(const std::vector<PointUS>& points);

// /IC of 1, 3 or 4 components as a colour; any other count is no colour.
Annotation::ColorRGB ColorOfArray(const std::vector<double>& components);

// The axis-wise scaling and translation that takes one rectangle onto
// another, as page scaling moves an annotation. An axis on which the first
// rectangle has no extent is only moved, centre onto centre.
class RectMapping
{
public:
    RectMapping(const RectAltUS& from, const RectAltUS& to);
    bool IsIdentity() const;
    PointUS Apply(const PointUS& point) const;
    void Apply(std::vector<PointUS>& points) const;

private:
    double m_ScaleX = 1, m_MoveX = 0, m_ScaleY = 1, m_MoveY = 0;
};

// The stroke colour (G or RG), the interior colour (g or rg), the width
// when it is not 1 ("w" 0 included) and the dash when there is one, in
// that order. A colour of another count than 1 or 3 components is
// ERR_INCONSISTENCY with the count.
void AppendStrokeState(ADP::Content::Operators& operators, const Annotation::ColorRGB& stroke,
                       const Annotation::ColorRGB& interior, double width, const LineDashPattern& dash);

// G or RG (stroke) or g or rg for a colour of one or three components;
// any other count is ERR_INCONSISTENCY with the count.
ADP::Content::Operator* ColorOperator(const Annotation::ColorRGB& color, bool stroke);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
