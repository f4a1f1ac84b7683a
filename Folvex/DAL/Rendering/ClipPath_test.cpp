// The clip path of the graphics state: copies that share one store until
// one of them changes, and the cut of outlines by the contours near them,
// which must give what the whole clip gives.
#include "Folvex/DAL/Rendering/ClipPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include <agg_conv_curve.h>
#include <agg_ellipse.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_u.h>
#include <gtest/gtest.h>

#include "Folvex/DAL/Rendering/AGG/ConvBounded.h"
#include "Folvex/DAL/Rendering/AGG/ConvClipper.h"
#include "Folvex/DAL/Rendering/ClipCut.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

typedef agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> Rasterizer;
// y, x, then the covers of one span.
typedef std::tuple<int, int, std::vector<agg::int8u>> Span;

std::vector<Span> Spans(Rasterizer& rasterizer)
{
    std::vector<Span> spans;
    if (!rasterizer.rewind_scanlines())
        return spans;
    agg::scanline_u8 scanline;
    scanline.reset(rasterizer.min_x(), rasterizer.max_x());
    while (rasterizer.sweep_scanline(scanline))
    {
        auto span = scanline.begin();
        for (unsigned n = scanline.num_spans(); n > 0; --n, ++span)
            spans.emplace_back(scanline.y(), span->x, std::vector<agg::int8u>(span->covers, span->covers + span->len));
    }
    return spans;
}

template <class Source>
std::vector<Span> SpansOf(Source& source)
{
    Rasterizer rasterizer;
    rasterizer.add_path(source);
    return Spans(rasterizer);
}

// Every command with its point.
std::vector<std::tuple<unsigned, double, double>> Commands(const agg::path_storage& path)
{
    std::vector<std::tuple<unsigned, double, double>> commands;
    for (unsigned i = 0; i < path.total_vertices(); ++i)
    {
        double x = 0, y = 0;
        const unsigned cmd = path.vertex(i, &x, &y);
        commands.emplace_back(cmd, x, y);
    }
    return commands;
}

// The box of the path's points; all zero without any.
std::vector<double> PointsBoxOf(const agg::path_storage& path)
{
    std::vector<double> box;
    for (unsigned i = 0; i < path.total_vertices(); ++i)
    {
        double x = 0, y = 0;
        if (!agg::is_vertex(path.vertex(i, &x, &y)))
            continue;
        if (box.empty())
            box = {x, y, x, y};
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
    return box.empty() ? std::vector<double>(4, 0.0) : box;
}

std::vector<double> BoxOf(const ClipPath& path)
{
    double box[4] = {0, 0, 0, 0};
    path.Box(box);
    return std::vector<double>(box, box + 4);
}

agg::path_storage Square(double x1, double y1, double x2, double y2)
{
    agg::path_storage path;
    path.move_to(x1, y1);
    path.line_to(x2, y1);
    path.line_to(x2, y2);
    path.line_to(x1, y2);
    path.close_polygon();
    return path;
}

TEST(ClipPath, CopiesShareUntilOneChanges)
{
    // Each change made to a copy of a path (a rectangle, then a triangle
    // left open): the original keeps its vertices and its shape (box,
    // whether a rectangle), the copy answers from its own vertices; a
    // change to the original then leaves the copy as it is.
    struct Case
    {
        const char* change;
        void (*apply)(ClipPath&);
    };
    const Case cases[] = {
        {"remove_all", [](ClipPath& p) { p.remove_all(); }},
        {"move_to", [](ClipPath& p) { p.move_to(40, 45); }},
        {"line_to", [](ClipPath& p) { p.line_to(40, 45); }},
        {"end_poly", [](ClipPath& p) { p.end_poly(); }},
        {"close_polygon", [](ClipPath& p) { p.close_polygon(); }},
        {"assignment", [](ClipPath& p) { p = Square(30, 30, 40, 40); }},
    };
    agg::path_storage start = Square(0, 0, 10, 10);
    for (const Case& c : cases)
        for (const bool open : {false, true})
        {
            agg::path_storage vertices = start;
            if (open)
            {
                vertices.move_to(12, 2);
                vertices.line_to(16, 2);
                vertices.line_to(14, 6);
            }
            ClipPath original;
            original = vertices;
            double box[4];
            EXPECT_EQ(original.Rectangle(box), !open) << c.change;
            EXPECT_EQ(BoxOf(original), PointsBoxOf(vertices)) << c.change;
            ClipPath copy = original;
            c.apply(copy);
            EXPECT_EQ(Commands(original.Path()), Commands(vertices)) << c.change;
            EXPECT_EQ(BoxOf(original), PointsBoxOf(vertices)) << c.change;
            EXPECT_EQ(original.Rectangle(box), !open) << c.change;
            const agg::path_storage changed = copy.Path();
            EXPECT_EQ(BoxOf(copy), PointsBoxOf(changed)) << c.change;
            original.line_to(25, 50);
            EXPECT_EQ(Commands(copy.Path()), Commands(changed)) << c.change;
            EXPECT_EQ(BoxOf(copy), PointsBoxOf(changed)) << c.change;
            EXPECT_EQ(BoxOf(original)[3], 50) << c.change;
        }

    // As a vertex source it reads what Path() holds.
    ClipPath path;
    path = start;
    path.line_to(8, 19);
    agg::path_storage copy = path.Path();
    EXPECT_EQ(SpansOf(path), SpansOf(copy));
}

// A fixed sequence of numbers in [low, high).
struct Sequence
{
    std::uint32_t state;
    double Next(double low, double high)
    {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }
};

// Flattened ellipses (each its own contour) added to the path.
void AddEllipse(agg::path_storage& path, double x, double y, double rx, double ry, bool clockwise)
{
    agg::ellipse ellipse(x, y, rx, ry, 12, clockwise);
    path.concat_path(ellipse);
}

// The clips of the table: many small contours apart (as a halftone's dots),
// overlapping ones turning both ways, rings with holes, a contour with no
// move-to, degenerate contours among them, one large contour among small
// ones, and each rectangle as the only contour.
std::vector<agg::path_storage> Clips()
{
    std::vector<agg::path_storage> clips;
    Sequence next{7};
    {
        agg::path_storage dots;
        for (int d = 0; d < 600; ++d)
            AddEllipse(dots, 5 + 3.3 * (d % 30), 5 + 2.0 * (d / 30), 0.9, 0.5, false);
        clips.push_back(dots);
    }
    {
        agg::path_storage overlapping;
        for (int d = 0; d < 200; ++d)
            AddEllipse(overlapping, next.Next(0, 100), next.Next(0, 60), next.Next(0.5, 6), next.Next(0.5, 6),
                       d % 3 == 0);
        clips.push_back(overlapping);
    }
    {
        agg::path_storage rings;
        for (int d = 0; d < 100; ++d)
        {
            const double x = 6 + 10 * (d % 10), y = 6 + 8 * (d / 10);
            AddEllipse(rings, x, y, 4, 3, false);
            AddEllipse(rings, x, y, 2, 1.5, true);
        }
        clips.push_back(rings);
    }
    {
        agg::path_storage odd;
        // Points before any move-to, a two-point contour, a repeated point,
        // an open contour ended without a close.
        odd.line_to(1, 1);
        odd.line_to(9, 1);
        odd.line_to(5, 8);
        odd.end_poly();
        odd.move_to(20, 20);
        odd.line_to(30, 30);
        odd.end_poly();
        odd.move_to(40, 2);
        odd.line_to(40, 2);
        odd.line_to(50, 2);
        odd.line_to(45, 12);
        odd.move_to(60, 5);
        odd.line_to(70, 5);
        odd.line_to(70, 15);
        odd.line_to(60, 15);
        for (int d = 0; d < 40; ++d)
            AddEllipse(odd, 5 + 2.4 * d, 30 + (d % 4), 1, 1, d % 2 == 0);
        clips.push_back(odd);
    }
    {
        agg::path_storage large;
        AddEllipse(large, 50, 30, 45, 25, false);
        for (int d = 0; d < 60; ++d)
            AddEllipse(large, 4 + 1.6 * d, 4 + (d % 5), 0.7, 0.7, d % 2 == 1);
        clips.push_back(large);
    }
    {
        // Dots whose rows differ a little from dot to dot.
        agg::path_storage jittered;
        for (int d = 0; d < 400; ++d)
            AddEllipse(jittered, 5 + 3.3 * (d % 30), 5 + 4.0 * (d / 30) + next.Next(-0.3, 0.3), 0.9, 0.6, false);
        clips.push_back(jittered);
    }
    {
        // Squares with a point in the middle of two sides (at rows of their
        // own) and a spike out of the top, which Clipper's clean-up takes
        // out, and a point repeated.
        agg::path_storage collinear;
        for (int d = 0; d < 120; ++d)
        {
            const double x = 2 + 8 * (d % 12), y = 2 + 6 * (d / 12);
            collinear.move_to(x, y);
            collinear.line_to(x + 2, y);
            collinear.line_to(x + 4, y);
            collinear.line_to(x + 4, y + 1 + (d % 7) * 0.37);
            collinear.line_to(x + 4, y + 4);
            collinear.line_to(x + 2, y + 4);
            collinear.line_to(x + 2, y + 4.5 + (d % 5) * 0.23);
            collinear.line_to(x + 2, y + 4);
            collinear.line_to(x + 1, y + 4);
            collinear.line_to(x + 1, y + 4);
            collinear.line_to(x, y + 4);
            collinear.line_to(x, y + 3 - (d % 3) * 0.41);
            collinear.close_polygon();
        }
        clips.push_back(collinear);
    }
    clips.push_back(Square(10, 10, 60, 40));
    return clips;
}

// The cut the whole clip gives, each contour and edge looked at: no
// shared box, nothing; a clip edge in the outline's box, the polygon
// intersection; else the clip's winding at the box's centre decides.
ClipCut::Kind WholeClipKind(const ClipPath& clip, const double outline[4])
{
    double box[4];
    if (clip.Rectangle(box))
        return !(outline[0] < box[2] && outline[2] > box[0] && outline[1] < box[3] && outline[3] > box[1])
                   ? ClipCut::Nothing
               : outline[0] >= box[0] && outline[2] <= box[2] && outline[1] >= box[1] && outline[3] <= box[3]
                   ? ClipCut::Whole
                   : ClipCut::Box;
    if (!clip.Box(box) ||
        !(outline[0] < box[2] && outline[2] > box[0] && outline[1] < box[3] && outline[3] > box[1]))
        return ClipCut::Nothing;
    // Every contour: the question asked over a box holding them all.
    const double everywhere = 1e9;
    const double all[4] = {-everywhere, -everywhere, everywhere, everywhere};
    std::vector<ClipPath::Contour> contours;
    clip.ContoursNear(all, contours);
    int winding = 0;
    const double x = 0.5 * (outline[0] + outline[2]), y = 0.5 * (outline[1] + outline[3]);
    for (const ClipPath::Contour& contour : contours)
        for (std::size_t i = 0; i < contour.size; ++i)
        {
            const ClipPath::Point& a = contour.points[i];
            const ClipPath::Point& b = contour.points[(i + 1) % contour.size];
            // An edge with a point in the box: what is left of it once cut
            // to each side of the box in turn.
            double t0 = 0, t1 = 1;
            const double d[4] = {-(b.x - a.x), b.x - a.x, -(b.y - a.y), b.y - a.y};
            const double q[4] = {a.x - outline[0], outline[2] - a.x, a.y - outline[1], outline[3] - a.y};
            bool meets = true;
            for (int side = 0; side < 4 && meets; ++side)
            {
                if (d[side] == 0)
                    meets = q[side] >= 0;
                else if (d[side] < 0)
                    t0 = std::max(t0, q[side] / d[side]);
                else
                    t1 = std::min(t1, q[side] / d[side]);
            }
            if (meets && t0 <= t1)
                return ClipCut::Polygon;
            const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if (a.y <= y && b.y > y && side > 0)
                ++winding;
            else if (a.y > y && b.y <= y && side < 0)
                --winding;
        }
    return winding != 0 ? ClipCut::Whole : ClipCut::Nothing;
}

TEST(ClipPath, OutlinesAreCutAsByTheWholeClip)
{
    // Small outlines over each clip (lens shapes across the dots' edges,
    // squares and triangles either way round, some with holes, read with
    // both rules), a large one over all of it, one beside it: the cut by
    // the contours near each gives the coverage of the intersection with
    // the whole clip, and the shortcut the whole clip's edges and winding
    // decide.
    Sequence next{11};
    int polygons = 0, wholes = 0, nothings = 0, clips = 0;
    for (const agg::path_storage& clipPath : Clips())
    {
        ++clips;
        ClipPath clip;
        clip = clipPath;
        agg::path_storage whole = clipPath;
        for (int k = 0; k < 250; ++k)
        {
            agg::path_storage outline;
            const double x = next.Next(-5, 105), y = next.Next(-5, 65);
            const double size = k == 0 ? 200 : k % 50 == 0 ? 20 : next.Next(0.3, 4);
            const double ox = k == 0 ? -50 : x, oy = k == 0 ? -50 : y;
            if (k % 3 == 0)
            {
                outline.move_to(ox, oy);
                outline.curve4(ox + 0.2 * size, oy + 0.5 * size, ox + 0.8 * size, oy + 0.5 * size, ox + size, oy);
                outline.curve4(ox + 0.8 * size, oy - 0.5 * size, ox + 0.2 * size, oy - 0.5 * size, ox, oy);
                outline.close_polygon();
            }
            else
            {
                outline = Square(ox, oy, ox + size, oy + size * 0.7);
                if (k % 3 == 2)
                {
                    // A hole turning the same way: kept by non-zero, a hole
                    // for even-odd.
                    outline.move_to(ox + 0.25 * size, oy + 0.2 * size);
                    outline.line_to(ox + 0.75 * size, oy + 0.2 * size);
                    outline.line_to(ox + 0.5 * size, oy + 0.5 * size);
                    outline.close_polygon();
                }
            }
            agg::conv_curve<agg::path_storage> curves(outline);
            AGG::conv_bounded<agg::conv_curve<agg::path_storage>> bounded(curves);
            const AGG::clipper_fill_e fill = k % 2 == 0 ? AGG::clipper_non_zero : AGG::clipper_even_odd;
            double box[4];
            ASSERT_TRUE(PointsBox(bounded, box));
            const ClipCut::Kind expected = WholeClipKind(clip, box);
            const ClipCut cut = CutOf(clip, box);
            ASSERT_EQ(cut.kind, expected) << "clip " << clips << " outline " << k;
            polygons += cut.kind == ClipCut::Polygon;
            wholes += cut.kind == ClipCut::Whole;
            nothings += cut.kind == ClipCut::Nothing;

            Rasterizer cutRasterizer;
            cutRasterizer.filling_rule(fill == AGG::clipper_even_odd ? agg::fill_even_odd : agg::fill_non_zero);
            AddCutByClip(cutRasterizer, bounded, clip, fill);
            const std::vector<Span> cutSpans = Spans(cutRasterizer);
            if (cut.kind != ClipCut::Polygon)
                continue;
            // The polygon intersection with every contour of the clip.
            AGG::conv_clipper<decltype(bounded), agg::path_storage> byWholeClip(bounded, whole, fill,
                                                                                  AGG::clipper_non_zero);
            EXPECT_EQ(cutSpans, SpansOf(byWholeClip)) << "clip " << clips << " outline " << k;
        }
    }
    // Every road was taken.
    EXPECT_GT(polygons, 60);
    EXPECT_GT(wholes, 10);
    EXPECT_GT(nothings, 60);
}

TEST(ClipPath, NewClipsAreCutAsByTheWholeClip)
{
    // The intersection of a new clip path with an old clip of many
    // contours, over the old contours near it only, covers what the
    // intersection with all of them covers, under either rule of the new
    // path; a path beyond every contour leaves nothing.
    Sequence next{5};
    for (const agg::path_storage& clipPath : Clips())
    {
        ClipPath clip;
        clip = clipPath;
        agg::path_storage copy = clipPath;
        ClipperLib::Paths whole;
        AGG::clipper_read(copy, whole);
        for (int k = 0; k < 60; ++k)
        {
            const double x = next.Next(-5, 105), y = next.Next(-5, 65), size = next.Next(0.5, 12);
            agg::path_storage path;
            path.move_to(x, y);
            path.line_to(x + size, y + 0.1 * size);
            path.line_to(x + 0.9 * size, y + 0.6 * size);
            path.line_to(x + 0.1 * size, y + 0.5 * size);
            path.close_polygon();
            if (k == 0)
                path = Square(500, 500, 510, 510);
            ClipperLib::Paths subject;
            AGG::clipper_read(path, subject);
            const AGG::clipper_fill_e fill = k % 2 == 0 ? AGG::clipper_non_zero : AGG::clipper_even_odd;
            ClipperLib::Paths near, all;
            IntersectNear(subject, fill, clip, near);
            AGG::clipper_intersect(subject, fill, whole, AGG::clipper_non_zero, all);
            AGG::clipper_paths_source nearSource(near), allSource(all);
            EXPECT_EQ(SpansOf(nearSource), SpansOf(allSource)) << "path " << k;
            if (k == 0)
                EXPECT_TRUE(near.empty());
        }
    }
}

// The polygons the intersection with the subject needs, by the rule itself
// over every polygon of the clip in turn: those across the subject's rows
// whose box meets the subject's, then, in order, each other polygon across
// the rows whose stops no polygon asked before had, when one of its stops
// within the subject's rows is not yet among the stops taken.
ClipperLib::Paths PolygonsByTheRule(const ClipperLib::Paths& polygons, const ClipperLib::Paths& subject)
{
    ClipperLib::Paths found;
    ClipperLib::IntRect box;
    if (!AGG::clipper_box(subject, box))
        return found;
    std::vector<ClipperLib::cInt> stops, rows;
    for (const ClipperLib::Path& polygon : subject)
    {
        AGG::clipper_rows(polygon, rows);
        stops.insert(stops.end(), rows.begin(), rows.end());
    }
    if (stops.empty())
        return found;
    const ClipperLib::cInt low = *std::min_element(stops.begin(), stops.end());
    const ClipperLib::cInt high = *std::max_element(stops.begin(), stops.end());
    const auto inside = [&](ClipperLib::cInt y) { return y > low && y < high; };
    std::vector<bool> taken(polygons.size(), false), across(polygons.size(), false);
    std::vector<std::vector<ClipperLib::cInt>> asked;
    for (std::size_t k = 0; k < polygons.size(); ++k)
    {
        ClipperLib::IntRect bounds;
        AGG::clipper_box(polygons[k], bounds);
        across[k] = double(bounds.top) <= double(box.bottom) && double(box.top) <= double(bounds.bottom);
        if (!across[k] || !(bounds.left <= box.right && box.left <= bounds.right))
            continue;
        taken[k] = true;
        AGG::clipper_rows(polygons[k], rows);
        asked.push_back(rows);
        for (const ClipperLib::cInt y : rows)
            if (inside(y))
                stops.push_back(y);
    }
    for (std::size_t k = 0; k < polygons.size(); ++k)
    {
        if (!across[k] || taken[k])
            continue;
        AGG::clipper_rows(polygons[k], rows);
        if (std::find(asked.begin(), asked.end(), rows) != asked.end())
            continue;
        asked.push_back(rows);
        bool adds = false;
        for (const ClipperLib::cInt y : rows)
            adds = adds || (inside(y) && std::find(stops.begin(), stops.end(), y) == stops.end());
        if (!adds)
            continue;
        taken[k] = true;
        for (const ClipperLib::cInt y : rows)
            if (inside(y))
                stops.push_back(y);
    }
    for (std::size_t k = 0; k < polygons.size(); ++k)
        if (taken[k])
            found.push_back(polygons[k]);
    return found;
}

TEST(ClipPath, PolygonsForTheIntersectionAreThoseOfTheRule)
{
    // Subjects of one to several rows of the clips' contours (lens shapes,
    // squares, thin bars across a whole row, points of one row), over every
    // clip of the table: the polygons chosen through the clip's index are
    // those the rule takes asking every polygon, in order.
    Sequence next{23};
    int beside = 0;
    for (const agg::path_storage& clipPath : Clips())
    {
        ClipPath clip;
        clip = clipPath;
        agg::path_storage copy = clipPath;
        ClipperLib::Paths whole;
        AGG::clipper_read(copy, whole);
        for (int k = 0; k < 150; ++k)
        {
            const double x = next.Next(-5, 105), y = next.Next(-5, 65);
            const double w = k % 10 == 0 ? 110 : next.Next(0.2, 8), h = k % 7 == 0 ? 0 : next.Next(0.2, 5);
            agg::path_storage path;
            if (k % 2 == 0)
            {
                path.move_to(x, y);
                path.curve4(x + 0.2 * w, y + h, x + 0.8 * w, y + h, x + w, y);
                path.curve4(x + 0.8 * w, y - h, x + 0.2 * w, y - h, x, y);
                path.close_polygon();
            }
            else
                path = Square(x, y, x + w, y + h);
            agg::conv_curve<agg::path_storage> curves(path);
            ClipperLib::Paths subject;
            AGG::clipper_read(curves, subject);
            std::vector<const ClipperLib::Path*> found;
            clip.PolygonsFor(subject, found);
            ClipperLib::Paths chosen;
            for (const ClipperLib::Path* polygon : found)
                chosen.push_back(*polygon);
            const ClipperLib::Paths expected = PolygonsByTheRule(whole, subject);
            EXPECT_EQ(chosen, expected) << "subject " << k;
            ClipperLib::IntRect box;
            if (AGG::clipper_box(subject, box))
                for (const ClipperLib::Path& polygon : expected)
                {
                    ClipperLib::IntRect bounds;
                    AGG::clipper_box(polygon, bounds);
                    beside += bounds.right < box.left || bounds.left > box.right;
                }
        }
    }
    // Polygons beside the subjects were taken for their stops.
    EXPECT_GT(beside, 20);
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
