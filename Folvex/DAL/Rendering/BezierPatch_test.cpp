/*
 * Checks the outline walk, the corner queries and the area of BezierPatch against patches whose
 * geometry can be worked out by hand. Most patches come from GridPatch, whose evenly spaced
 * control points make the edges straight. Each test attaches its patch with init and compares what
 * the source returns; the last one sends the outline through AGG's curve converter instead. The
 * source keeps only a pointer, so the patches are named objects that stay alive while it is read.
 */
#include "BezierPatch.h"

#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <agg_basics.h>
#include <agg_conv_curve.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// Control points on a grid: point (r, c) at (x0 + c * dx, y0 + r * dy).
Patch GridPatch(double x0, double y0, double dx, double dy)
{
    // dx and dy are the gaps between neighbouring control points, so the sides are three times as
    // long: GridPatch(10, 20, 2, 1) spans 6 by 3.
    Patch patch = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            patch.m_X[4 * r + c] = x0 + c * dx;
            patch.m_Y[4 * r + c] = y0 + r * dy;
        }
    }
    return patch;
}

// An expected command with the control point whose coordinates must come along with it.
struct Step
{
    unsigned cmd;
    int row;
    int column;
};

TEST(BezierPatch, WalksTheFourEdgesAndStaysOnStop)
{
    // Distinct coordinates per point show which one each step reads.
    Patch patch = {};
    // Point (2, 3) has index 11 and reads as (21, 111); with row and column swapped it would be
    // index 14 and read as (24, 114).
    for (int i = 0; i < 16; ++i) {
        patch.m_X[i] = 10 + i;
        patch.m_Y[i] = 100 + i;
    }
    BezierPatch source;
    source.init(&patch);
    // The path id is ignored: 7 here and 0 below both restart the walk.
    source.rewind(7);
    const Step steps[] = {{agg::path_cmd_move_to, 0, 0}, {agg::path_cmd_curve4, 0, 1}, {agg::path_cmd_curve4, 0, 2},
                          {agg::path_cmd_curve4, 0, 3},  {agg::path_cmd_curve4, 1, 3}, {agg::path_cmd_curve4, 2, 3},
                          {agg::path_cmd_curve4, 3, 3},  {agg::path_cmd_curve4, 3, 2}, {agg::path_cmd_curve4, 3, 1},
                          {agg::path_cmd_curve4, 3, 0},  {agg::path_cmd_curve4, 2, 0}, {agg::path_cmd_curve4, 1, 0},
                          {agg::path_cmd_curve4, 0, 0},  {agg::path_cmd_stop, 0, 0},
                          // walking on past the end
                          {agg::path_cmd_stop, 0, 0},    {agg::path_cmd_stop, 0, 0},   {agg::path_cmd_stop, 0, 0}};
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        // No control point has the coordinate -1, so an output left unwritten would show.
        double x = -1, y = -1;
        EXPECT_EQ(source.vertex(&x, &y), steps[i].cmd) << "step " << i;
        EXPECT_EQ(x, 10 + 4 * steps[i].row + steps[i].column) << "step " << i;
        EXPECT_EQ(y, 100 + 4 * steps[i].row + steps[i].column) << "step " << i;
    }
    source.rewind(0);
    double x = 0, y = 0;
    EXPECT_EQ(source.vertex(&x, &y), unsigned(agg::path_cmd_move_to));
}

TEST(BezierPatch, InitOnAnotherPatchContinuesWhereTheWalkWas)
{
    const Patch first = GridPatch(0, 0, 1, 1);
    const Patch second = GridPatch(100, 100, 1, 1);
    BezierPatch source;
    source.init(&first);
    source.rewind(0);
    double x = 0, y = 0;
    // Two calls use up entries 0 and 1; init then changes the patch but not the index.
    source.vertex(&x, &y);
    source.vertex(&x, &y);
    source.init(&second);
    EXPECT_EQ(source.vertex(&x, &y), unsigned(agg::path_cmd_curve4));
    EXPECT_EQ(x, 102); // entry 2 is point (0, 2) of the second patch
    EXPECT_EQ(y, 100);
}

TEST(BezierPatch, WithoutAPatchGivesStop)
{
    BezierPatch source;
    source.rewind(0);
    // Nonzero values show that vertex() writes the zeros itself.
    double x = 5, y = 5;
    EXPECT_EQ(source.vertex(&x, &y), unsigned(agg::path_cmd_stop));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(source.area(), 0);
    EXPECT_EQ(source.vertexX(1), 0);
}

TEST(BezierPatch, CornersAreCountedCyclically)
{
    const Patch patch = GridPatch(0, 0, 1, 2); // corners (0,0) (3,0) (3,6) (0,6)
    BezierPatch source;
    source.init(&patch);
    // Nine indices go twice round the corners and one further: 8 % 4 is corner 0 again.
    const double xs[] = {0, 3, 3, 0, 0, 3, 3, 0, 0};
    const double ys[] = {0, 0, 6, 6, 0, 0, 6, 6, 0};
    for (unsigned i = 0; i < 9; ++i) {
        EXPECT_EQ(source.vertexX(i), xs[i]) << i;
        EXPECT_EQ(source.vertexY(i), ys[i]) << i;
    }
}

TEST(BezierPatch, AreaIsThatOfTheCornerQuadrilateral)
{
    struct Case
    {
        const char* name;
        Patch patch;
        double area;
    };
    // Three gaps of 1/3 make a unit square.
    Patch skewed = GridPatch(0, 0, 1.0 / 3, 1.0 / 3);
    // Corner (3, 3) moved to (2, 2): the quadrilateral (0,0) (1,0) (2,2)
    // (0,1) has area 2; the inner control points do not count.
    skewed.m_X[15] = 2;
    skewed.m_Y[15] = 2;
    // Index 5 is point (1, 1), an inner one: moving it far away must not change the area.
    skewed.m_X[5] = 50;
    Patch collinear = GridPatch(0, 0, 1, 1);
    // With y = 2x at each corner, both products of a shoelace term are equal, so the sum is zero.
    for (int i = 0; i < 16; ++i)
        collinear.m_Y[i] = 2 * collinear.m_X[i];
    // The negative row gap turns the signed sum from 2 to -2, which must still give an area of 1.
    const Case cases[] = {
        {"unit grid", GridPatch(0, 0, 1.0 / 3, 1.0 / 3), 1.0},
        {"reversed orientation", GridPatch(0, 0, 1.0 / 3, -1.0 / 3), 1.0},
        {"scaled", GridPatch(10, 20, 2, 1), 18.0},
        {"moved corner", skewed, 2.0},
        {"all on one line", collinear, 0.0},
    };
    for (const Case& c : cases) {
        BezierPatch source;
        source.init(&c.patch);
        // The tolerance is for thirds, which binary floating point cannot hold exactly.
        EXPECT_NEAR(source.area(), c.area, 1e-12) << c.name;
    }
}

TEST(BezierPatch, FlattensIntoTheAreaOfAPlanarPatch)
{
    // A patch whose control points lie on a grid has straight edges: AGG's
    // flattening of the outline encloses exactly its rectangle.
    const Patch patch = GridPatch(2, 3, 4, 2); // 12 x 6 pixels
    BezierPatch source;
    source.init(&patch);
    agg::conv_curve<BezierPatch> curve(source);
    curve.rewind(0);
    std::vector<std::pair<double, double>> points;
    double x, y;
    unsigned cmd;
    // The converter takes curve points in threes, two controls and an end, so the twelve form four
    // curves before the stop.
    while (!agg::is_stop(cmd = curve.vertex(&x, &y))) {
        ASSERT_TRUE(agg::is_vertex(cmd));
        // Only the first point may be a move-to, which keeps the outline a single contour.
        EXPECT_EQ(agg::is_move_to(cmd), points.empty());
        points.emplace_back(x, y);
    }
    // The move-to and at least one end point for each of the four edges.
    ASSERT_GE(points.size(), 5u);
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        // The modulo joins the last point to the first, so the polygon is closed for the shoelace
        // sum.
        const auto& b = points[(i + 1) % points.size()];
        sum += a.first * b.second - b.first * a.second;
        EXPECT_TRUE(a.first >= 2 - 1e-9 && a.first <= 14 + 1e-9 && a.second >= 3 - 1e-9 && a.second <= 9 + 1e-9);
    }
    // Extra points along a straight edge add no area, so the result doesn't depend on how finely
    // AGG divides the curves.
    EXPECT_NEAR(std::fabs(sum) / 2, 72.0, 1e-9);
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
