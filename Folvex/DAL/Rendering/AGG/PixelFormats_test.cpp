// Solid blending of the six target formats: exact bytes of the truncating
// rule, a table of cases per format.
#include "Folvex/DAL/Rendering/AGG/PixelFormats.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {
namespace {

// The colour of the bytes: colour components in pixel order, then alpha.
agg::gray8 MakeColor(const std::vector<std::uint8_t>& b, agg::gray8*) { return agg::gray8(b[0], b[1]); }
agg::rgba8 MakeColor(const std::vector<std::uint8_t>& b, agg::rgba8*) { return agg::rgba8(b[0], b[1], b[2], b[3]); }
cmyka8 MakeColor(const std::vector<std::uint8_t>& b, cmyka8*) { return cmyka8(b[0], b[1], b[2], b[3], b[4]); }

struct BlendCase
{
    std::vector<std::uint8_t> initial; // the pixel's bytes
    std::vector<std::uint8_t> colour;  // colour components, then alpha
    std::uint8_t cover;
    std::vector<std::uint8_t> expected;
};

// Blends one pixel in the middle of a row of three and checks that its
// neighbours stay untouched.
template <class PixFmt>
void CheckBlends(const std::vector<BlendCase>& cases)
{
    typedef typename PixFmt::color_type Color;
    const unsigned width = PixFmt::pix_width;
    for (const BlendCase& c : cases)
    {
        ASSERT_EQ(c.initial.size(), width);
        std::vector<std::uint8_t> buffer(3 * width, 77);
        std::copy(c.initial.begin(), c.initial.end(), buffer.begin() + width);
        agg::rendering_buffer rows(buffer.data(), 3, 1, int(3 * width));
        PixFmt format(rows);
        format.blend_solid_hspan(1, 0, 1, MakeColor(c.colour, static_cast<Color*>(nullptr)), &c.cover);
        const std::vector<std::uint8_t> pixel(buffer.begin() + width, buffer.begin() + 2 * width);
        EXPECT_EQ(pixel, c.expected) << "cover " << int(c.cover) << ", first initial byte " << int(c.initial[0]);
        for (unsigned i = 0; i < width; ++i)
        {
            EXPECT_EQ(buffer[i], 77);
            EXPECT_EQ(buffer[2 * width + i], 77);
        }
    }
}

TEST(PixelFormats, GrayBlendsTruncating)
{
    CheckBlends<pixfmt_alpha_blend_gray>({
        {{0}, {255, 255}, 128, {127}},   // rounding would give 128
        {{200}, {0, 255}, 255, {0}},     // full coverage stores
        {{100}, {200, 0}, 255, {100}},   // alpha 0 leaves the pixel
        {{255}, {0, 128}, 255, {127}},   // 127.5 truncated
        {{10}, {20, 255}, 1, {10}},      // alpha (255 x 2) >> 8 = 1
    });
}

// Spans long enough to be blended many pixels at a time give each pixel the
// bytes the one-pixel blend gives, every cover from 0 to 255 over every kind
// of backdrop byte, and leave the pixels beside the span alone.
template <class PixFmt>
void CheckLongSpans(const std::vector<std::vector<std::uint8_t>>& colours)
{
    typedef typename PixFmt::color_type Color;
    const unsigned width = PixFmt::pix_width;
    std::uint32_t state = 7;
    for (const unsigned len : {16u, 17u, 23u, 64u, 256u, 301u})
        for (const std::vector<std::uint8_t>& bytes : colours)
        {
            const Color colour = MakeColor(bytes, static_cast<Color*>(nullptr));
            const unsigned pixels = len + 4;
            std::vector<std::uint8_t> buffer(pixels * width);
            for (std::uint8_t& b : buffer)
            {
                state = state * 1664525u + 1013904223u;
                b = std::uint8_t(state >> 24);
            }
            std::vector<std::uint8_t> covers(len);
            for (unsigned i = 0; i < len; ++i)
                covers[i] = std::uint8_t(i % 5 == 0 ? 255 : i % 7 == 0 ? 0 : (i * 37 + bytes[0]) & 255);
            std::vector<std::uint8_t> expected = buffer;
            for (unsigned i = 0; i < len; ++i)
                PixFmt::copy_or_blend_pix(expected.data() + (2 + i) * width, colour, covers[i]);
            agg::rendering_buffer rows(buffer.data(), pixels, 1, int(pixels * width));
            PixFmt format(rows);
            format.blend_solid_hspan(2, 0, len, colour, covers.data());
            EXPECT_EQ(buffer, expected) << "length " << len << ", first colour byte " << int(bytes[0]);
        }
}

TEST(PixelFormats, LongOpaqueSpansBlendAsEachPixelDoes)
{
    CheckLongSpans<pixfmt_alpha_blend_gray>({{0, 255}, {255, 255}, {93, 255}, {93, 200}});
    CheckLongSpans<pixfmt_alpha_blend_rgb>(
        {{0, 0, 0, 255}, {255, 255, 255, 255}, {200, 17, 128, 255}, {9, 250, 1, 128}});
}

TEST(PixelFormats, GrayAlphaBlendsColourAndAlpha)
{
    CheckBlends<pixfmt_alpha_blend_graya>({
        {{0, 0}, {200, 255}, 128, {200, 128}}, // over nothing: the colour itself
        {{50, 255}, {0, 128}, 255, {25, 255}},
        {{0, 0}, {10, 255}, 255, {10, 255}},
        {{9, 40}, {200, 0}, 255, {9, 40}},
    });
}

TEST(PixelFormats, RGBBlendsEachComponent)
{
    CheckBlends<pixfmt_alpha_blend_rgb>({
        {{0, 0, 0}, {255, 128, 1, 255}, 128, {127, 64, 0}},
        {{255, 255, 255}, {0, 0, 0, 255}, 64, {191, 191, 191}},
        {{1, 2, 3}, {4, 5, 6, 255}, 255, {4, 5, 6}},
    });
}

TEST(PixelFormats, RGBABlendsColourAndAlpha)
{
    CheckBlends<pixfmt_alpha_blend_rgba>({
        {{0, 0, 0, 0}, {255, 0, 0, 255}, 128, {255, 0, 0, 128}}, // over nothing: the colour itself
        {{10, 20, 30, 255}, {200, 100, 50, 0}, 255, {10, 20, 30, 255}},
        {{0, 0, 0, 100}, {0, 0, 255, 200}, 255, {0, 0, 230, 221}}, // the old colour by its alpha too
        {{0, 0, 0, 0}, {9, 8, 7, 255}, 255, {9, 8, 7, 255}},
    });
}

TEST(PixelFormats, CMYKMixesInksLinearly)
{
    CheckBlends<pixfmt_alpha_blend_cmyk>({
        {{0, 0, 0, 0}, {255, 0, 0, 0, 255}, 128, {127, 0, 0, 0}}, // rounding would give 128
        {{255, 255, 255, 255}, {0, 0, 0, 0, 255}, 255, {0, 0, 0, 0}},
        {{100, 0, 0, 0}, {0, 200, 0, 50, 128}, 128, {75, 50, 0, 12}},
    });
}

TEST(PixelFormats, CMYKAKeepsAnOpaquePixelOpaque)
{
    CheckBlends<pixfmt_alpha_blend_cmyka>({
        {{0, 0, 0, 0, 255}, {255, 0, 0, 0, 100}, 255, {99, 0, 0, 0, 255}},
        {{0, 0, 0, 0, 0}, {0, 0, 0, 255, 255}, 128, {0, 0, 0, 255, 128}},
        {{1, 2, 3, 4, 5}, {0, 0, 0, 0, 255}, 255, {0, 0, 0, 0, 255}},
    });
}

// The masked span blending's CMYK+alpha step by components blends as the
// format: half ink over a light, partly transparent pixel at full cover
// (the pixel's inks weigh by its alpha of 100 as well).
TEST(PixelFormats, CMYKAWrapperBlendsByComponents)
{
    std::uint8_t pixel[5] = {10, 20, 30, 40, 100};
    copy_or_blend_cmyka_wrapper::copy_or_blend_pix(pixel, 200, 0, 0, 0, 128, 255);
    EXPECT_EQ(std::vector<int>(pixel, pixel + 5), std::vector<int>({147, 6, 8, 11, 178}));
    // Alpha 0 leaves the pixel; full alpha at full cover stores the colour.
    copy_or_blend_cmyka_wrapper::copy_or_blend_pix(pixel, 9, 9, 9, 9, 0, 255);
    EXPECT_EQ(std::vector<int>(pixel, pixel + 5), std::vector<int>({147, 6, 8, 11, 178}));
    copy_or_blend_cmyka_wrapper::copy_or_blend_pix(pixel, 1, 2, 3, 4, 255, 255);
    EXPECT_EQ(std::vector<int>(pixel, pixel + 5), std::vector<int>({1, 2, 3, 4, 255}));
}

TEST(PixelFormats, PixelReadsBackWhatCopyStored)
{
    std::vector<std::uint8_t> buffer(2 * 5, 0);
    agg::rendering_buffer rows(buffer.data(), 2, 1, 10);
    pixfmt_alpha_blend_cmyka format(rows);
    format.copy_pixel(1, 0, cmyka8(1, 2, 3, 4, 5));
    const cmyka8 back = format.pixel(1, 0);
    EXPECT_EQ(std::vector<int>({back.c, back.m, back.y, back.k, back.a}), std::vector<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + 5, buffer.end()), std::vector<std::uint8_t>({1, 2, 3, 4, 5}));
}

} // namespace
} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
