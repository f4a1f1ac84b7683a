#include "Folvex/DAL/Rendering/AGG/RectangleScanlines.h"

#include <cstdint>
#include <tuple>
#include <vector>

#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_u.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>
#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {
namespace {

// y, x, then the covers of one span.
typedef std::tuple<int, int, std::vector<agg::int8u>> Span;

std::vector<Span> RasteriserSpans(const double corners[8], const double clip[4])
{
    agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> rasterizer;
    rasterizer.clip_box(clip[0], clip[1], clip[2], clip[3]);
    rasterizer.filling_rule(agg::fill_non_zero);
    rasterizer.move_to_d(corners[0], corners[1]);
    for (int i = 1; i < 4; ++i)
        rasterizer.line_to_d(corners[2 * i], corners[2 * i + 1]);
    rasterizer.close_polygon();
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

std::vector<Span> SweptSpans(rectangle_scanlines& rectangle, const double corners[8])
{
    std::vector<Span> spans;
    rectangle.sweep(corners, [&](int y, int x, unsigned len, const agg::int8u* covers) {
        spans.emplace_back(y, x, std::vector<agg::int8u>(covers, covers + len));
    });
    return spans;
}

// The spans of bands(): each band's rows, each cut where its covers are 0.
std::vector<Span> BandedSpans(rectangle_scanlines& rectangle, const double corners[8])
{
    std::vector<Span> spans;
    rectangle.bands(corners, [&](int y0, int y1, int first, unsigned count, const agg::int8u* covers) {
        for (int y = y0; y <= y1; ++y)
            for (unsigned i = 0; i < count;)
            {
                if (covers[i] == 0)
                {
                    ++i;
                    continue;
                }
                unsigned end = i + 1;
                while (end < count && covers[end] != 0)
                    ++end;
                spans.emplace_back(y, first + int(i), std::vector<agg::int8u>(covers + i, covers + end));
                i = end;
            }
    });
    return spans;
}

// The four corners of the rectangle from (x0, y0) to (x1, y1) in the order
// a bitmap's corners reach the device: (0, 0), (w, 0), (w, h), (0, h).
void Corners(double x0, double y0, double x1, double y1, double corners[8])
{
    const double values[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    std::copy(values, values + 8, corners);
}

TEST(RectangleScanlines, SweepsAndBandsWhatTheRasteriserSweeps)
{
    const double clip[4] = {0.0, 0.0, 300.0, 200.0};
    rectangle_scanlines rectangle;
    // Edges on whole pixels, on halves, a hair beside both, within one
    // pixel, and fractions of every kind. Only the orientations whose
    // covers the rasteriser keeps positive are compared: for the others it
    // shifts negative values left, which the sanitiser stops (the sweep
    // multiplies instead, and gives the same bytes).
    const double edges[] = {0.0, 0.5, 1.0, 1e-9, 1.0 - 1e-9, 0.25, 0.75, 0.001953125, 0.3, 0.99};
    std::uint32_t state = 2024;
    const auto next = [&state](double low, double high) {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    };
    int compared = 0;
    for (const double fx0 : edges)
        for (const double fy0 : edges)
            for (int trial = 0; trial < 4; ++trial)
            {
                const double x0 = static_cast<int>(next(45, 200)) + fx0;
                const double y0 = static_cast<int>(next(45, 150)) + fy0;
                // Widths from nothing to beyond a glyph, some within a pixel.
                const double w = trial % 5 == 0 ? next(0, 1) : static_cast<int>(next(0, 40)) + edges[trial % 10];
                const double h = trial % 7 == 0 ? next(0, 1) : static_cast<int>(next(0, 40)) + edges[(trial + 3) % 10];
                // One axis mirrored, as the device mirrors glyph bitmaps (rows top
                // down, device y up), either axis.
                const bool mirrorX = trial % 2 == 1, mirrorY = !mirrorX;
                double corners[8];
                Corners(x0, y0, mirrorX ? x0 - w : x0 + w, mirrorY ? y0 - h : y0 + h, corners);
                ASSERT_TRUE(rectangle_scanlines::fits(corners, clip));
                const std::vector<Span> expected = RasteriserSpans(corners, clip);
                ASSERT_EQ(SweptSpans(rectangle, corners), expected)
                    << x0 << " " << y0 << " " << w << " " << h << " " << mirrorX << mirrorY;
                ASSERT_EQ(BandedSpans(rectangle, corners), expected)
                    << x0 << " " << y0 << " " << w << " " << h << " " << mirrorX << mirrorY;
                ++compared;
            }
    EXPECT_EQ(compared, 400);
}

TEST(RectangleScanlines, FitsOnlyUprightRectanglesWithinTheClipBox)
{
    const double clip[4] = {0.0, 0.0, 100.0, 80.0};
    double corners[8];
    Corners(10.25, 5.5, 20.75, 15.5, corners);
    EXPECT_TRUE(rectangle_scanlines::fits(corners, clip));
    Corners(0.0, 0.0, 100.0, 80.0, corners); // on the clip box's bounds
    EXPECT_TRUE(rectangle_scanlines::fits(corners, clip));
    Corners(-0.01, 5.0, 20.0, 15.0, corners);
    EXPECT_FALSE(rectangle_scanlines::fits(corners, clip));
    Corners(10.0, 5.0, 20.0, 80.5, corners);
    EXPECT_FALSE(rectangle_scanlines::fits(corners, clip));
    Corners(10.0, 5.0, 20.0, 15.0, corners);
    corners[2] += 1e-9; // c1 off the vertical through c2
    EXPECT_FALSE(rectangle_scanlines::fits(corners, clip));
    Corners(10.0, 5.0, 20.0, 15.0, corners);
    corners[7] = 15.5; // c3 off the horizontal through c2
    EXPECT_FALSE(rectangle_scanlines::fits(corners, clip));
}

// The glyph blit samples a bitmap placed unscaled and unturned by whole
// bitmap pixels when the interpolator's ends of a span lie len x 256 apart
// on one row: its steps are exactly 256 then.
TEST(RectangleScanlines, InterpolatorStepsWholePixelsBetweenEndsThatFar)
{
    for (const double tx : {-3.7, 0.0, 0.5, 12.3456789, 1023.999})
        for (unsigned len : {1u, 2u, 7u, 64u})
        {
            agg::trans_affine shift = agg::trans_affine_translation(tx, -2.25);
            agg::span_interpolator_linear<> interpolator(shift);
            interpolator.begin(5.5, 9.5, len);
            int x1 = 0, y1 = 0;
            interpolator.coordinates(&x1, &y1);
            for (unsigned i = 0; i < len; ++i, ++interpolator)
            {
                int x = 0, y = 0;
                interpolator.coordinates(&x, &y);
                EXPECT_EQ(x, x1 + 256 * int(i));
                EXPECT_EQ(y, y1);
            }
        }
}

} // namespace
} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
