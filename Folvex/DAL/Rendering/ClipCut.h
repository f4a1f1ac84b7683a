// How the clip path (device pixels, non-zero rule) cuts an outline, decided
// from the outline's bounding box before any polygon intersection is run:
// an outline whose box shares no area with the clip's box is cut to
// nothing; one whose box lies inside a rectangular clip, or inside a clip
// none of whose edges reaches into the box, stays whole; a rectangular clip
// cuts the rest by its box. Only the other outlines need the polygon
// intersection. A page of thousands of small fills and clips paid that
// intersection for each, whatever the clip, where these shortcuts give the
// same coverage. Every question goes to the contours near the outline's box
// only (see ClipPath.h): a clip of thousands of small contours made each
// fill under it cost the whole clip.
#pragma once

#include <agg_basics.h>
#include <agg_conv_clip_polygon.h>
#include <agg_path_storage.h>

#include "Folvex/DAL/Rendering/AGG/ConvClipper.h"
#include "Folvex/DAL/Rendering/ClipPath.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

struct ClipCut
{
    enum Kind
    {
        Nothing,
        Whole,
        Box,
        Polygon
    };
    Kind kind = Polygon;
    // For Box: the clip rectangle, x1, y1, x2, y2.
    double box[4] = {0.0, 0.0, 0.0, 0.0};
};

// The box of a vertex source's points (move-tos and line-tos); false when
// it has none.
template <class VertexSource>
bool PointsBox(VertexSource& source, double box[4])
{
    source.rewind(0);
    double x = 0.0, y = 0.0;
    unsigned cmd = 0;
    bool any = false;
    while (!agg::is_stop(cmd = source.vertex(&x, &y)))
    {
        if (!agg::is_vertex(cmd))
            continue;
        if (!any)
        {
            box[0] = box[2] = x;
            box[1] = box[3] = y;
            any = true;
            continue;
        }
        box[0] = x < box[0] ? x : box[0];
        box[1] = y < box[1] ? y : box[1];
        box[2] = x > box[2] ? x : box[2];
        box[3] = y > box[3] ? y : box[3];
    }
    return any;
}

// True when the path is one contour of four corners of an axis-aligned
// rectangle (repeated points and a closing point equal to the first left
// aside); box receives it.
bool RectangleOf(const agg::path_storage& path, double box[4]);

// How the clip cuts an outline whose points lie in the box given.
ClipCut CutOf(const ClipPath& clip, const double outline[4]);

// The intersection of the subject (Clipper's polygons, read with the rule
// given) with the clip (non-zero rule), run over the clip's polygons near
// the subject only: Clipper's sweep over the subject's rows meets the same
// edges and stops at the same rows as over the whole clip, and the
// polygons left out add nothing to the result (see ClipPath.h).
void IntersectNear(const ClipperLib::Paths& subject, AGG::clipper_fill_e fill, const ClipPath& clip,
                   ClipperLib::Paths& result);

// Adds the outline (device pixels, within the bounds of AGG::conv_bounded)
// to the rasteriser cut by the clip, by the shortcut CutOf allows, else by
// the polygon intersection with the outline's own filling rule.
template <class Raster, class Outline>
void AddCutByClip(Raster& rasterizer, Outline& outline, const ClipPath& clip, AGG::clipper_fill_e fill)
{
    double box[4];
    if (!PointsBox(outline, box))
        return;
    const ClipCut cut = CutOf(clip, box);
    switch (cut.kind)
    {
    case ClipCut::Nothing:
        return;
    case ClipCut::Whole:
        rasterizer.add_path(outline);
        return;
    case ClipCut::Box: {
        // Clipping each contour to a box keeps the winding of every point
        // inside it, so the outline's own rule still holds.
        agg::conv_clip_polygon<Outline> cutOutline(outline);
        cutOutline.clip_box(cut.box[0], cut.box[1], cut.box[2], cut.box[3]);
        rasterizer.add_path(cutOutline);
        return;
    }
    case ClipCut::Polygon:
        break;
    }
    ClipperLib::Paths subject;
    AGG::clipper_guarded([&] { AGG::clipper_read(outline, subject); });
    ClipperLib::Paths result;
    IntersectNear(subject, fill, clip, result);
    AGG::clipper_paths_source cutOutline(result);
    rasterizer.add_path(cutOutline);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
