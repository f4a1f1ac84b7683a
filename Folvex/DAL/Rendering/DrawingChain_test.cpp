// The coverage mask between the painters and the target, and the clipping
// of spans to the target.
#include "Folvex/DAL/Rendering/DrawingChain.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// A gray target of width x 2 pixels (all 0) with its mask (all 255).
struct GrayTarget
{
    explicit GrayTarget(unsigned width)
        : pixels(width * 2, 0), maskBytes(width * 2, 255), rows(pixels.data(), width, 2, int(width)),
          maskRows(maskBytes.data(), width, 2, int(width)), mask(maskRows), chain(rows, mask)
    {
    }
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> maskBytes;
    agg::rendering_buffer rows;
    agg::rendering_buffer maskRows;
    CoverageMask mask;
    GrayChain chain;
};

TEST(DrawingChain, MaskScalesCoverBeforeBlending)
{
    struct Case
    {
        std::uint8_t mask;
        std::uint8_t cover;
        std::uint8_t expected;
    };
    // Opaque white over black: the pixel is the effective alpha's share.
    const Case cases[] = {
        {255, 200, 199}, // a full mask leaves the cover: alpha (255 x 201) >> 8 = 200
        {128, 255, 127}, // cover (255 x 128 + 255) >> 8 = 128, alpha 128
        {0, 255, 0},     // no coverage at all
        {0, 0, 0},
    };
    for (const Case& c : cases)
    {
        GrayTarget target(4);
        target.maskBytes[1] = c.mask;
        const std::uint8_t covers[] = {c.cover};
        target.chain.base.blend_solid_hspan(1, 0, 1, agg::gray8(255, 255), covers);
        EXPECT_EQ(target.pixels[1], c.expected) << "mask " << int(c.mask) << " cover " << int(c.cover);
    }
}

TEST(DrawingChain, FullMaskPaintsAsTheFormatAlone)
{
    GrayTarget masked(8);
    std::vector<std::uint8_t> plainPixels(16, 0);
    agg::rendering_buffer plainRows(plainPixels.data(), 8, 2, 8);
    AGG::pixfmt_alpha_blend_gray plain(plainRows);
    const std::uint8_t covers[] = {0, 1, 63, 127, 128, 200, 254, 255};
    for (int alpha : {255, 180, 1})
    {
        const agg::gray8 colour(90, alpha);
        masked.chain.base.blend_solid_hspan(0, 0, 8, colour, covers);
        plain.blend_solid_hspan(0, 0, 8, colour, covers);
    }
    EXPECT_EQ(masked.pixels, plainPixels);
}

TEST(DrawingChain, SpansAreCutToTheTarget)
{
    const std::uint8_t covers[] = {10, 20, 255, 255, 255};
    struct Case
    {
        int x;
        int y;
        std::vector<std::uint8_t> expectedRow0;
    };
    const Case cases[] = {
        {-2, 0, {255, 255, 255, 0}}, // the first two covers fall left of the target
        {2, 0, {0, 0, 9, 19}},       // the last three fall right of it
        {0, 2, {0, 0, 0, 0}},        // a row below the target
        {0, -1, {0, 0, 0, 0}},       // a row above it
        {-6, 0, {0, 0, 0, 0}},       // wholly left
    };
    for (const Case& c : cases)
    {
        GrayTarget target(4);
        target.chain.base.blend_solid_hspan(c.x, c.y, 5, agg::gray8(255, 255), covers);
        EXPECT_EQ(std::vector<std::uint8_t>(target.pixels.begin(), target.pixels.begin() + 4), c.expectedRow0)
            << c.x << ", " << c.y;
        EXPECT_EQ(std::vector<std::uint8_t>(target.pixels.begin() + 4, target.pixels.end()),
                  std::vector<std::uint8_t>(4, 0));
    }
}

TEST(DrawingChain, HorizontalLinesUseFullCoverThroughTheMask)
{
    GrayTarget target(4);
    target.maskBytes[2] = 128;
    // A run of one cover: swapped ends, clamped to the target, the cover
    // argument replaced by full coverage.
    target.chain.base.blend_hline(6, 0, -3, agg::gray8(255, 255), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(target.pixels.begin(), target.pixels.begin() + 4),
              std::vector<std::uint8_t>({255, 255, 127, 255}));
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
