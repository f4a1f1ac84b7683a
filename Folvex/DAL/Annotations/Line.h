// A line annotation: a segment (/L) stroked in the border colour (/C) with
// a shape at either end (/LE), closed shapes filled with the interior
// colour (/IC), and the leader lines, caption and measure of a dimension
// line. The rectangle the rest of the library sees keeps room for the line
// width and the endings; moving or scaling that rectangle carries the end
// points along. An annotation without an appearance stream is drawn from
// its keys, and the shapes of the endings (shared with polygons and
// polylines) are built by CreateLEOps.
#pragma once

#include <string>
#include <utility>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Line : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<Line> Ptr;
    typedef ADP::Dictionary_Annotation::LineEndingStyle LineEndingStyle;
    typedef ADP::Dictionary_Annotation::Line::CP CaptionPositioning;
    typedef Folvex::SegmentUS SegmentUS;
    typedef Bastra::Point<ContentSpace> PointC;

    // Another subtype than Line is ERR_WRONG_PARAM with its number.
    Line(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new line in the rectangle; /L stays 0 0 0 0.
    Line(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
         const RectAltUS& rect, const std::wstring& name);
    // A new line over the segment, /Rect its bounding box. Equal or not
    // finite points are ERR_WRONG_PARAM, refused before anything is written.
    Line(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
         const SegmentUS& segment, const std::wstring& name);
    ~Line() override;

    // /Rect grown by 7 x the border width (0 counting as 1) when there is
    // an ending; without endings, widened to the border width on the first
    // axis narrower than it.
    RectAltUS GetRect() const override;
    // The rectangle less the ending room (one too small for it collapses to
    // its centre); /L follows the rectangle as GetRect reports it.
    void SetRect(const RectAltUS& rect) override;

    SegmentUS GetCoordinates() const;
    // Not finite: ERR_WRONG_PARAM. A change removes the appearance stream;
    // /Rect stays.
    void SetCoordinates(const SegmentUS& segment);
    UserSpace::Unit GetLeaderLineLength() const;
    void SetLeaderLineLength(UserSpace::Unit length);
    UserSpace::Unit GetLeaderLineExtensionLength() const;
    // Below 0 or not finite: ERR_WRONG_PARAM.
    void SetLeaderLineExtensionLength(UserSpace::Unit length);
    // 0 without /LLO.
    double GetLeaderLineOffsetLength() const;
    // Below 0 or not finite: ERR_WRONG_PARAM.
    void SetLeaderLineOffsetLength(double length);
    bool GetDisplayCaption() const;
    void SetDisplayCaption(bool display);
    CaptionPositioning GetCaptionPositioning() const;
    // Inline or Top, else ERR_WRONG_PARAM with the value.
    void SetCaptionPositioning(CaptionPositioning positioning);
    // Along the line (true) or across it; /CO of another count than 0 or 2
    // is ERR_INCONSISTENCY.
    double GetCaptionOffset(bool along) const;
    void SetCaptionOffset(double offset, bool along);
    std::pair<LineEndingStyle, LineEndingStyle> GetLineEnding() const;
    // Styles without a name are ERR_WRONG_PARAM; the same styles change
    // nothing, others remove the appearance stream.
    void SetLineEnding(LineEndingStyle start, LineEndingStyle end);
    ColorRGB GetInteriorColor() const;
    void SetInteriorColor(const ColorRGB& color);
    // The measure's subtype; "RL" without /Measure.
    COS::NameString GetMeasure() const;
    // An empty name is ERR_OBJECT_NOT_FOUND; "RL" removes /Measure; any
    // other sets the subtype of the annotation's own measure (one shared as
    // an object of its own is copied first). /M stays.
    void SetMeasure(const COS::NameString& subtype);
    // Empty, "LineArrow" or "LineDimension"; any other is ERR_WRONG_PARAM
    // with the intent.
    void SetIntent(const COS::NameString& intent) override;

    // The operators RenderMissing draws: colours, width and dash, the
    // segment stroked, then the two endings.
    void CreateDrawingOps(ADP::Content::Operators& operators) const;
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

    // Appends the ending at the end point of a line coming from the other
    // point, in a square of 7 x the width turned along the line: nothing for
    // None or equal points; a width not above 0 (or not finite), a style
    // without a name or points not finite are ERR_WRONG_PARAM. Painted with
    // f without a stroke colour, S for the open shapes or without an
    // interior colour, else b; no colour or width is set here.
    static void CreateLEOps(const PointC& from, const PointC& end, LineEndingStyle style, const ColorRGB& stroke,
                            ColorRGB interior, ContentSpace::Unit width, ADP::Content::Operators& operators);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
