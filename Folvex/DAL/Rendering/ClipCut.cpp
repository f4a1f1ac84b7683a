// The shortcuts of the clip path's cut: the rectangle test and the decision
// from the outline's box (see ClipCut.h).
#include "Folvex/DAL/Rendering/ClipCut.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

typedef ClipPath::Point Point;

// Whether the segment from a to b has a point in the closed box.
bool SegmentMeetsBox(const Point& a, const Point& b, const double box[4])
{
    if ((a.x < box[0] && b.x < box[0]) || (a.x > box[2] && b.x > box[2]) || (a.y < box[1] && b.y < box[1]) ||
        (a.y > box[3] && b.y > box[3]))
        return false;
    // The box's corners all strictly on one side of the segment's line: no
    // meeting.
    const double dx = b.x - a.x, dy = b.y - a.y;
    int below = 0, above = 0;
    for (int corner = 0; corner < 4; ++corner)
    {
        const double cx = corner & 1 ? box[2] : box[0];
        const double cy = corner & 2 ? box[3] : box[1];
        const double side = dx * (cy - a.y) - dy * (cx - a.x);
        if (side < 0.0)
            ++below;
        else if (side > 0.0)
            ++above;
        else
            return true;
    }
    return below != 0 && above != 0;
}

// The non-zero winding number of the contours around the point.
int Winding(const std::vector<ClipPath::Contour>& contours, double x, double y)
{
    int winding = 0;
    for (const ClipPath::Contour& contour : contours)
        for (std::size_t i = 0; i < contour.size; ++i)
        {
            const Point& a = contour.points[i];
            const Point& b = contour.points[(i + 1) % contour.size];
            if (a.y <= y)
            {
                if (b.y > y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) > 0.0)
                    ++winding;
            }
            else if (b.y <= y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) < 0.0)
                --winding;
        }
    return winding;
}

} // namespace

bool RectangleOf(const agg::path_storage& path, double box[4])
{
    Point corners[4];
    int count = 0;
    bool started = false;
    for (unsigned i = 0; i < path.total_vertices(); ++i)
    {
        double x = 0.0, y = 0.0;
        const unsigned cmd = path.vertex(i, &x, &y);
        if (!agg::is_vertex(cmd))
            continue;
        if (agg::is_move_to(cmd))
        {
            if (started)
                return false; // a second contour
            started = true;
        }
        if (count > 0 && corners[count - 1].x == x && corners[count - 1].y == y)
            continue;
        if (count == 4)
        {
            // Only a closing point equal to the first may follow.
            if (x == corners[0].x && y == corners[0].y)
                continue;
            return false;
        }
        corners[count++] = {x, y};
    }
    if (count != 4)
        return false;
    // Sides alternately vertical and horizontal, either way round.
    const bool verticalFirst = corners[0].x == corners[1].x;
    for (int k = 0; k < 4; ++k)
    {
        const Point& a = corners[k];
        const Point& b = corners[(k + 1) % 4];
        const bool vertical = (k % 2 == 0) == verticalFirst;
        if (vertical ? a.x != b.x : a.y != b.y)
            return false;
    }
    box[0] = std::min(corners[0].x, corners[2].x);
    box[1] = std::min(corners[0].y, corners[2].y);
    box[2] = std::max(corners[0].x, corners[2].x);
    box[3] = std::max(corners[0].y, corners[2].y);
    return true;
}

ClipCut CutOf(const ClipPath& clip, const double outline[4])
{
    ClipCut cut;
    double box[4];
    if (clip.Rectangle(box))
    {
        if (!(outline[0] < box[2] && outline[2] > box[0] && outline[1] < box[3] && outline[3] > box[1]))
            cut.kind = ClipCut::Nothing;
        else if (outline[0] >= box[0] && outline[2] <= box[2] && outline[1] >= box[1] && outline[3] <= box[3])
            cut.kind = ClipCut::Whole;
        else
        {
            cut.kind = ClipCut::Box;
            for (int k = 0; k < 4; ++k)
                cut.box[k] = box[k];
        }
        return cut;
    }
    double clipBox[4] = {0.0, 0.0, 0.0, 0.0};
    if (!clip.Box(clipBox) ||
        !(outline[0] < clipBox[2] && outline[2] > clipBox[0] && outline[1] < clipBox[3] && outline[3] > clipBox[1]))
    {
        cut.kind = ClipCut::Nothing;
        return cut;
    }
    // Only the contours whose boxes meet the outline's can have an edge in
    // it.
    // Kept from call to call to spare its allocation.
    thread_local std::vector<ClipPath::Contour> near;
    clip.ContoursNear(outline, near);
    for (const ClipPath::Contour& contour : near)
        for (std::size_t i = 0; i < contour.size; ++i)
            if (SegmentMeetsBox(contour.points[i], contour.points[(i + 1) % contour.size], outline))
                return cut; // Polygon
    // No edge reaches into the box: all of it is inside or all outside. A
    // contour whose box stays clear of the centre by the margin winds 0
    // times around it, and its edges' tests say so despite rounding.
    const double x = 0.5 * (outline[0] + outline[2]), y = 0.5 * (outline[1] + outline[3]);
    double reach = std::max(std::fabs(x), std::fabs(y));
    for (const double c : clipBox)
        reach = std::max(reach, std::fabs(c));
    const double margin = 1.0 + 1e-6 * reach;
    const double around[4] = {x - margin, y - margin, x + margin, y + margin};
    clip.ContoursNear(around, near);
    if (Winding(near, x, y) != 0)
        cut.kind = ClipCut::Whole;
    else
        cut.kind = ClipCut::Nothing;
    return cut;
}

void IntersectNear(const ClipperLib::Paths& subject, AGG::clipper_fill_e fill, const ClipPath& clip,
                   ClipperLib::Paths& result)
{
    result.clear();
    std::vector<const ClipperLib::Path*> near;
    clip.PolygonsFor(subject, near);
    AGG::clipper_intersect(subject, fill, near, AGG::clipper_non_zero, result);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
