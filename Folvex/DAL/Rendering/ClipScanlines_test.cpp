#include "Folvex/DAL/Rendering/ClipScanlines.h"

#include <tuple>
#include <vector>

#include <agg_ellipse.h>
#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// y, x, then the covers of one span.
typedef std::tuple<int, int, std::vector<agg::int8u>> Span;

template <class Source>
std::vector<Span> Spans(Source& source)
{
    std::vector<Span> spans;
    if (!source.rewind_scanlines())
        return spans;
    agg::scanline_u8 scanline;
    scanline.reset(source.min_x(), source.max_x());
    while (source.sweep_scanline(scanline))
    {
        auto span = scanline.begin();
        for (unsigned n = scanline.num_spans(); n > 0; --n, ++span)
            spans.emplace_back(scanline.y(), span->x, std::vector<agg::int8u>(span->covers, span->covers + span->len));
    }
    return spans;
}

std::vector<Span> RasterisedSpans(agg::path_storage& path, const double box[4])
{
    agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> rasterizer;
    rasterizer.clip_box(box[0], box[1], box[2], box[3]);
    rasterizer.add_path(path);
    return Spans(rasterizer);
}

agg::path_storage Ellipse(double x, double y, double rx, double ry)
{
    agg::path_storage path;
    agg::ellipse ellipse(x, y, rx, ry, 64);
    path.concat_path(ellipse);
    return path;
}

TEST(ClipScanlines, RasterisesOnceWhilePathAndBoxStayTheSame)
{
    ClipScanlines clip;
    agg::path_storage oval = Ellipse(40.3, 30.7, 25.2, 18.9);
    const double box[4] = {0.0, 0.0, 60.0, 45.0};
    const std::vector<Span> expected = RasterisedSpans(oval, box);
    ASSERT_FALSE(expected.empty());
    // Swept again and again (as the images under the clip sweep it), the
    // store gives what the rasteriser gives, made once.
    for (int image = 0; image < 3; ++image)
        EXPECT_EQ(Spans(clip.Of(oval, box)), expected);
    EXPECT_EQ(clip.Rasterised(), 1u);

    // Another box, another path, one vertex moved: made again.
    const double smaller[4] = {10.0, 5.0, 50.0, 40.0};
    EXPECT_EQ(Spans(clip.Of(oval, smaller)), RasterisedSpans(oval, smaller));
    EXPECT_EQ(clip.Rasterised(), 2u);
    agg::path_storage other = Ellipse(20.0, 20.0, 10.0, 10.0);
    EXPECT_EQ(Spans(clip.Of(other, smaller)), RasterisedSpans(other, smaller));
    EXPECT_EQ(clip.Rasterised(), 3u);
    agg::path_storage moved = other;
    moved.modify_vertex(5, 12.5, 13.5);
    EXPECT_EQ(Spans(clip.Of(moved, smaller)), RasterisedSpans(moved, smaller));
    EXPECT_EQ(clip.Rasterised(), 4u);

    // A clip that leaves nothing has no scanlines.
    agg::path_storage outside = Ellipse(200.0, 200.0, 5.0, 5.0);
    EXPECT_TRUE(Spans(clip.Of(outside, box)).empty());
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
