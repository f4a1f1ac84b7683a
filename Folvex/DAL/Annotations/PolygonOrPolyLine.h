// What polygons and polylines have in common: vertices (/Vertices) stroked
// in the border colour, line endings at the first and the last vertex
// filled with the interior colour (/IC), and a border effect (/BE) whose
// cloud, like the endings, keeps room around /Rect. Moving or scaling the
// rectangle the rest of the library sees carries the vertices along. An
// annotation without an appearance stream is drawn from its keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class PolygonOrPolyLine : public MarkupAnnotation
{
public:
    typedef ADP::Dictionary_Annotation::LineEndingStyle LineEndingStyle;
    typedef enum ADP::Dictionary_BorderEffect::S BorderEffect;

    ~PolygonOrPolyLine() override;

    // /Rect grown on every side by the larger of the ending room (7 x the
    // border width, 0 counting as 1, when there is an ending) and the cloud
    // margin (7 x intensity x width for a cloudy border).
    RectAltUS GetRect() const override;
    // The rectangle less that margin (one too small for it collapses to its
    // centre); the vertices follow the rectangle as GetRect reports it.
    void SetRect(const RectAltUS& rect) override;

    std::vector<PointUS> GetPoints() const;
    // Any list, an empty one too; a point not finite is ERR_WRONG_PARAM.
    // Removes the appearance stream; /Rect stays.
    void SetPoints(const std::vector<PointUS>& points);
    std::pair<LineEndingStyle, LineEndingStyle> GetLineEnding() const;
    // Styles without a name are ERR_WRONG_PARAM; the same styles change
    // nothing, others remove the appearance stream.
    void SetLineEnding(LineEndingStyle start, LineEndingStyle end);
    ColorRGB GetInteriorColor() const;
    void SetInteriorColor(const ColorRGB& color);
    BorderEffect GetBorderEffect() const;
    // None or Cloudy, else ERR_WRONG_PARAM with the value; always writes
    // and dates. A /BE shared as an object of its own is copied first.
    void SetBorderEffect(BorderEffect effect);
    double GetBorderEffectIntensity() const;
    // 0..2, else ERR_WRONG_PARAM with it; always writes and dates.
    void SetBorderEffectIntensity(double intensity);

    // The operators RenderMissing draws: colours, width and dash, the
    // vertices as one path (closed for a polygon) and the endings at the
    // first and the last vertex. Fewer than two vertices draw no path.
    void CreateDrawingOps(ADP::Content::Operators& operators) const;
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

protected:
    // Another subtype than the kind is ERR_WRONG_PARAM with its number.
    PolygonOrPolyLine(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core,
                      Type kind);
    PolygonOrPolyLine(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                      Type kind, const RectAltUS& rect, const std::wstring& name);
    // /Rect the bounding box of the vertices; an empty list or a point not
    // finite is ERR_WRONG_PARAM, refused before anything is written.
    PolygonOrPolyLine(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                      Type kind, const std::vector<PointUS>& vertices, const std::wstring& name);

    // The entries of this annotation's own subtype.
    const ADP::Dictionary_Annotation::PolygonAndPolyLine& Group() const;
    ADP::Dictionary_Annotation::PolygonAndPolyLine& GroupForChange() const;

private:
    double Margin() const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
