/*
 * Runs small polygon sets through the clipping converter and compares what comes out with areas,
 * bounds and commands worked out by hand. Path turns polygon lists into the subject and clip
 * paths, a converter is built over the two with their fill rules, and Read drains its vertices
 * into an Output. Clipping happens in rewind, so a read has to rewind before it asks for vertices,
 * and a failure surfaces there. Two tests look at the rounding to integers, and the last one at
 * how exceptions turn into error codes.
 */
#include "ConvClipper.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <agg_path_storage.h>

#include "Bastra/Errors.h"
#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/IO/StreamTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {
namespace {

using IO::Testing::Code;
using IO::Testing::FirstCode;

typedef std::vector<std::pair<double, double>> Polygon;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// With x1 < x2 and y1 < y2 the corners give a positive signed area, so two such squares turn the
// same way and nest as a solid under non-zero.
Polygon Square(double x1, double y1, double x2, double y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// Each polygon a move-to, line-tos and a close.
agg::path_storage Path(const std::vector<Polygon>& polygons)
{
    // With no polygons the path holds no vertices at all, which the empty subject case needs.
    agg::path_storage path;
    for (const Polygon& polygon : polygons) {
        for (size_t i = 0; i < polygon.size(); ++i) {
            if (i == 0)
                path.move_to(polygon[i].first, polygon[i].second);
            else
                path.line_to(polygon[i].first, polygon[i].second);
        }
        path.close_polygon();
    }
    return path;
}

// What a vertex consumer sees: the polygons and the area they cover under
// the non-zero rule (signed areas summed; outer and hole turn opposite ways).
struct Output
{
    std::vector<Polygon> polygons;
    double area = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Rewinds the source itself, so the same converter can be read again after a rule changes or after
// vertices were already taken.
template <class Source>
Output Read(Source& source)
{
    Output out;
    source.rewind(0);
    double x, y;
    unsigned cmd;
    // The first vertex sets all four bounds; starting from the zeros would pull the origin into
    // every box.
    bool first = true;
    while (!agg::is_stop(cmd = source.vertex(&x, &y))) {
        if (agg::is_move_to(cmd))
            out.polygons.emplace_back();
        if (agg::is_vertex(cmd)) {
            // Relies on a move-to having opened a polygon: back() on an empty vector is undefined.
            out.polygons.back().emplace_back(x, y);
            out.x1 = first ? x : std::min(out.x1, x);
            out.y1 = first ? y : std::min(out.y1, y);
            out.x2 = first ? x : std::max(out.x2, x);
            out.y2 = first ? y : std::max(out.y2, y);
            first = false;
        } else {
            // Anything that is not a vertex must be a close, so a polygon left open fails here.
            EXPECT_EQ(cmd, unsigned(agg::path_cmd_end_poly | agg::path_flags_close));
        }
    }
    // Twice the area, by the shoelace sum. For the ring the outer square gives 20000 and the hole,
    // turning the other way, -5000; half of 15000 is 7500.
    double signedArea = 0;
    for (const Polygon& p : out.polygons) {
        for (size_t i = 0; i < p.size(); ++i) {
            const auto& a = p[i];
            // The modulus joins the last point back to the first, since the close command brings
            // no vertex of its own.
            const auto& b = p[(i + 1) % p.size()];
            signedArea += a.first * b.second - b.first * a.second;
        }
    }
    // The sign only tells which way the outer polygons turn, which the tests leave open.
    out.area = std::fabs(signedArea) / 2;
    return out;
}

TEST(ConvClipper, IntersectsByTheFillRules)
{
    struct Case
    {
        const char* name;
        std::vector<Polygon> subject;
        clipper_fill_e rule;
        std::vector<Polygon> clip;
        double area;
        size_t polygons;
        double x1, y1, x2, y2; // bounds of the result when not empty
    };
    // Two squares turning the same way, one inside the other.
    const std::vector<Polygon> nested = {Square(0, 0, 100, 100), Square(25, 25, 75, 75)};
    const std::vector<Polygon> page = {Square(-10, -10, 210, 210)};
    // The ring cut at x = 50 keeps 50 by 100 of the outer square less 25 by 50 of the hole, 5000 -
    // 1250 = 3750. The cut opens the hole to the outside, so one polygon is left instead of two.
    const Case cases[] = {
        {"overlapping squares", {Square(0, 0, 100, 100)}, clipper_non_zero, {Square(50, 50, 150, 150)}, 2500, 1,
         50, 50, 100, 100},
        {"nested, non-zero", nested, clipper_non_zero, page, 10000, 1, 0, 0, 100, 100},
        {"nested, even-odd: a ring", nested, clipper_even_odd, page, 7500, 2, 0, 0, 100, 100},
        {"ring cut by the clip", nested, clipper_even_odd, {Square(50, -10, 210, 210)}, 3750, 1, 50, 0, 100, 100},
        {"clip outside", {Square(0, 0, 10, 10)}, clipper_non_zero, {Square(20, 20, 30, 30)}, 0, 0, 0, 0, 0, 0},
        {"clip of two points", {Square(0, 0, 10, 10)}, clipper_non_zero, {{{0, 0}, {100, 100}}}, 0, 0, 0, 0, 0, 0},
        {"zero-area subject", {{{0, 0}, {5, 5}, {10, 10}}}, clipper_non_zero, page, 0, 0, 0, 0, 0, 0},
        {"empty subject", {}, clipper_non_zero, page, 0, 0, 0, 0, 0, 0},
        {"closing point repeated", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}, clipper_non_zero, page, 50, 1, 0, 0, 10,
         10},
        {"NaN contour dropped, the other kept", {{{0, 0}, {kNaN, 0}, {10, 10}}, Square(20, 20, 30, 30)},
         clipper_non_zero, page, 100, 1, 20, 20, 30, 30},
        {"infinite contour dropped", {{{0, 0}, {kInf, 0}, {10, 10}}}, clipper_non_zero, page, 0, 0, 0, 0, 0, 0},
        {"non-finite clip contour dropped", {Square(0, 0, 10, 10)}, clipper_non_zero,
         {{{0, 0}, {0, -kInf}, {10, 10}}, Square(5, 5, 20, 20)}, 25, 1, 5, 5, 10, 10},
        {"huge coordinates", {Square(-1e15, -1e15, 1e15, 1e15)}, clipper_non_zero, {Square(0, 0, 4e15, 3e15)},
         1e30, 1, 0, 0, 1e15, 1e15},
    };
    for (const Case& c : cases) {
        agg::path_storage subject = Path(c.subject);
        agg::path_storage clip = Path(c.clip);
        conv_clipper<agg::path_storage, agg::path_storage> clipper(subject, clip, c.rule);
        const Output out = Read(clipper);
        // The tolerance is relative: 1e18 for the area of 1e30, and exactly zero where nothing
        // should be left.
        EXPECT_NEAR(out.area, c.area, c.area * 1e-12) << c.name;
        EXPECT_EQ(out.polygons.size(), c.polygons) << c.name;
        // An empty result has no bounds to compare; otherwise they must match exactly, without a
        // tolerance.
        if (c.polygons != 0) {
            EXPECT_EQ(out.x1, c.x1) << c.name;
            EXPECT_EQ(out.y1, c.y1) << c.name;
            EXPECT_EQ(out.x2, c.x2) << c.name;
            EXPECT_EQ(out.y2, c.y2) << c.name;
        }
    }
}

TEST(ConvClipper, TheClipsFillRuleApplies)
{
    const std::vector<Polygon> nested = {Square(0, 0, 100, 100), Square(25, 25, 75, 75)};
    agg::path_storage subject = Path({Square(-10, -10, 210, 210)});
    agg::path_storage clip = Path(nested);
    // The subject is a single square that either rule fills alike, so only the clip's rule can
    // change the area.
    conv_clipper<agg::path_storage, agg::path_storage> clipper(subject, clip, clipper_non_zero, clipper_even_odd);
    EXPECT_EQ(Read(clipper).area, 7500);
    // Takes effect at the next rewind: the inner square is filled again and 7500 becomes 10000.
    clipper.clip_fill(clipper_non_zero);
    EXPECT_EQ(Read(clipper).area, 10000);
}

TEST(ConvClipper, RoundsToHundredthsHalfAwayFromZero)
{
    // 10.125 is exact in binary and scales to 1012.5, which goes to 1013 and not to the even 1012;
    // 10.004 scales to 1000.4 and goes down to 1000.
    agg::path_storage subject = Path({{{-10.125, -10.125}, {10.125, -10.125}, {10.004, 10.004}}});
    agg::path_storage clip = Path({Square(-100, -100, 100, 100)});
    conv_clipper<agg::path_storage, agg::path_storage> clipper(subject, clip);
    const Output out = Read(clipper);
    ASSERT_EQ(out.polygons.size(), 1u);
    // Sets, so that neither the starting vertex nor the direction of the result matters.
    std::set<double> xs, ys;
    for (const auto& point : out.polygons[0]) {
        xs.insert(point.first);
        ys.insert(point.second);
    }
    EXPECT_EQ(xs, (std::set<double>{-10.13, 10.0, 10.13}));
    EXPECT_EQ(ys, (std::set<double>{-10.13, 10.0}));
}

TEST(ConvClipper, IntegersAreTheCoordinatesRoundedHalfAwayFromZero)
{
    // Halves and their neighbours either way, signed zeros, the largest
    // fractions, magnitudes where doubles leave no fraction, the edge of
    // Clipper's range, and a spread of values: each integer is llround's.
    std::vector<double> pixels = {0.0, -0.0, 0.005, -0.005, 0.015, -0.015, 1.125, -1.125, 2.5e-3, 0.49999999999999994e-2,
                                  1e-300, -1e-300, 45035996273704.96, -45035996273704.96, 90071992547409.92,
                                  46116860184273879.0, -46116860184273879.0};
    for (const double half : {0.5, 1.5, 2.5, 1e6 + 0.5, 4503599627370495.5})
        for (const double sign : {1.0, -1.0})
        {
            const double scaled = sign * half;
            // Both neighbours are taken relative to zero, one nearer and one farther, whatever the
            // sign. A rounding that adds a half and truncates can go wrong at the nearer one.
            for (const double v : {scaled, std::nextafter(scaled, 0.0), std::nextafter(scaled, 2 * scaled)})
                pixels.push_back(v / 100.0);
        }
    // A fixed start for the shift generator, so each run tests the same values.
    std::uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The top 53 bits over 2^53: a double from 0 up to but not including 1, with no rounding.
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        // The power runs from 1e-4 to 1e12 and the sign alternates, so small and large magnitudes
        // are covered on both sides of zero.
        pixels.push_back((i % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, 16.0 * unit - 4.0) * unit);
    }
    for (const double p : pixels)
    {
        // The expected integer comes from this same product, so the rounding in the division by
        // 100 above does no harm.
        const double scaled = p * clipper_scale;
        // Products of 2^62 or more in size are out of range and belong to the failure test.
        if (!(std::fabs(scaled) < 4611686018427387904.0))
            continue;
        EXPECT_EQ(clipper_polygons::to_clipper(p), static_cast<ClipperLib::cInt>(std::llround(scaled))) << p;
    }
}

TEST(ConvClipper, GivesEachPolygonAsMoveLinesAndClose)
{
    // The squares are apart and wholly inside the clip, so both come through as separate polygons.
    agg::path_storage subject = Path({Square(0, 0, 10, 10), Square(20, 0, 30, 10)});
    agg::path_storage clip = Path({Square(-1, -1, 50, 50)});
    conv_clipper<agg::path_storage, agg::path_storage> clipper(subject, clip);
    clipper.rewind(0);
    std::vector<unsigned> commands;
    double x, y;
    // Two polygons of five commands make ten; the last three calls show that the stop repeats once
    // the end is reached.
    for (int i = 0; i < 13; ++i)
        commands.push_back(clipper.vertex(&x, &y));
    const unsigned close = agg::path_cmd_end_poly | agg::path_flags_close;
    const unsigned move = agg::path_cmd_move_to, line = agg::path_cmd_line_to, stop = agg::path_cmd_stop;
    EXPECT_EQ(commands, (std::vector<unsigned>{move, line, line, line, close, move, line, line, line, close, stop,
                                               stop, stop}));
    EXPECT_EQ(close, 0x4Fu);
    // A second rewind runs again and gives the same.
    EXPECT_EQ(Read(clipper).area, 200);
}

TEST(ConvClipper, FailuresAreErrorLists)
{
    // Beyond Clipper's range (2^62 hundredths of a pixel).
    for (double huge : {5e16, -1e17, 1e300}) {
        // 5e16 scales to 5e18, just past 2^62 (about 4.61e18). 1e300 is far beyond but finite, so
        // it must be an error and not a dropped contour.
        agg::path_storage subject = Path({Square(0, 0, huge, 10)});
        agg::path_storage clip = Path({Square(0, 0, 10, 10)});
        conv_clipper<agg::path_storage, agg::path_storage> clipper(subject, clip);
        // Only rewind is inside the capture: building the converter must not throw.
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { clipper.rewind(0); });
        // An assertion, since front() on an empty list would be undefined.
        ASSERT_EQ(errors.size(), 1u) << huge;
        EXPECT_EQ(errors.front().code, Code(ERR_OUT_OF_RANGE)) << huge;
    }
    // Clipper's own exceptions and the standard library's become ours.
    EXPECT_EQ(FirstCode([] { clipper_guarded([] { throw ClipperLib::clipperException("Coordinate outside"); }); }),
              Code(ERR_INCONSISTENCY));
    // bad_alloc is a std::exception too, so it has to be told apart from the general case, which
    // the next check covers.
    EXPECT_EQ(FirstCode([] { clipper_guarded([] { throw std::bad_alloc(); }); }), Code(ERR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(FirstCode([] { clipper_guarded([] { throw std::runtime_error("x"); }); }), Code(ERR_UNKNOWN));
    // An error that is already ours keeps its code and is not turned into the unknown one.
    EXPECT_EQ(FirstCode([] { clipper_guarded([] { FOLVEX_THROW(ERR_WRONG_PARAM); }); }), Code(ERR_WRONG_PARAM));
}

} // namespace
} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
