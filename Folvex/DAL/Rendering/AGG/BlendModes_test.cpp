// The compositing arithmetic of the blend modes, byte for byte.
#include "Folvex/DAL/Rendering/AGG/BlendModes.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/DAL/Rendering/AGG/CompositingFormats.h"
#include "Folvex/DAL/Rendering/AGG/MaskedPixelFormat.h"
#include "Folvex/DAL/Rendering/AGG/PixelFormats.h"
#include "Folvex/DAL/Rendering/CoverageMask.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {
namespace {

enum class Layout
{
    Gray,
    GrayAlpha,
    RGB,
    CMYK,
    CMYKAlpha
};

template <class L>
std::vector<std::uint8_t> Composite(unsigned op, std::vector<std::uint8_t> pixel, std::vector<std::uint8_t> colour,
                                    unsigned a, unsigned cover)
{
    comp_op_adaptor_f<L>::blend_pix(op, pixel.data(), colour.data(), a, cover);
    return pixel;
}

std::vector<std::uint8_t> Composite(Layout layout, unsigned op, const std::vector<std::uint8_t>& pixel,
                                    const std::vector<std::uint8_t>& colour, unsigned a, unsigned cover)
{
    switch (layout)
    {
    case Layout::Gray:
        return Composite<blender_gray>(op, pixel, colour, a, cover);
    case Layout::GrayAlpha:
        return Composite<blender_graya>(op, pixel, colour, a, cover);
    case Layout::RGB:
        return Composite<blender_rgb<>>(op, pixel, colour, a, cover);
    case Layout::CMYK:
        return Composite<blender_cmyk>(op, pixel, colour, a, cover);
    case Layout::CMYKAlpha:
        return Composite<blender_cmyka>(op, pixel, colour, a, cover);
    }
    return {};
}

TEST(BlendModes, CompositesEachPixelByTheModeAndItsAlphas)
{
    struct Case
    {
        const char* what;
        Layout layout;
        unsigned op;
        std::vector<std::uint8_t> pixel;
        std::vector<std::uint8_t> colour;
        unsigned a;
        unsigned cover;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        // Opaque over opaque: the blend function itself.
        {"normal", Layout::Gray, comp_normal, {100}, {0}, 255, 255, {0}},
        {"multiply by black", Layout::RGB, comp_multiply, {255, 90, 0}, {0, 0, 255}, 255, 255, {0, 0, 0}},
        {"screen with white", Layout::Gray, comp_screen, {30}, {255}, 255, 255, {255}},
        {"overlay on white", Layout::Gray, comp_overlay, {255}, {0}, 255, 255, {255}},
        {"darken", Layout::RGB, comp_darken, {0, 255, 0}, {255, 0, 0}, 255, 255, {0, 0, 0}},
        {"lighten", Layout::RGB, comp_lighten, {0, 255, 0}, {255, 0, 0}, 255, 255, {255, 255, 0}},
        {"dodge by white", Layout::Gray, comp_color_dodge, {0}, {255}, 255, 255, {255}},
        {"burn by black", Layout::Gray, comp_color_burn, {255}, {0}, 255, 255, {0}},
        {"hard light", Layout::Gray, comp_hard_light, {255}, {0}, 255, 255, {0}},
        {"soft light on black", Layout::Gray, comp_soft_light, {0}, {255}, 255, 255, {0}},
        {"difference of equals", Layout::Gray, comp_difference, {77}, {77}, 255, 255, {0}},
        {"difference of white and black", Layout::Gray, comp_difference, {255}, {0}, 255, 255, {255}},
        {"exclusion", Layout::Gray, comp_exclusion, {255}, {255}, 255, 255, {0}},
        {"unknown number", Layout::Gray, 7, {200}, {100}, 255, 255, {0}},
        // Also on inks: no ink, not full ink, whatever the colours.
        {"unknown number on inks", Layout::CMYK, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 255, 255, {0, 0, 0, 0}},
        {"unknown number on inks with alpha", Layout::CMYKAlpha, 7, {90, 0, 40, 10, 255}, {0, 200, 0, 0}, 255, 255,
         {0, 0, 0, 0, 255}},
        // Onto a transparent pixel the source comes in whatever the mode.
        {"multiply onto nothing", Layout::GrayAlpha, comp_multiply, {0, 0}, {200, 255}, 255, 255, {200, 255}},
        {"source-over", Layout::GrayAlpha, comp_source_over, {0, 255}, {255, 255}, 255, 255, {255, 255}},
        // Inks blend as their complements: Multiply and Darken add ink,
        // Screen and Lighten take it away, K included.
        {"ink multiply", Layout::CMYK, comp_multiply, {0, 255, 0, 0}, {255, 0, 0, 255}, 255, 255, {255, 255, 0, 255}},
        {"ink darken", Layout::CMYK, comp_darken, {0, 0, 255, 0}, {255, 0, 0, 0}, 255, 255, {255, 0, 255, 0}},
        {"ink lighten", Layout::CMYKAlpha, comp_lighten, {255, 0, 0, 255, 255}, {0, 0, 0, 0, 0}, 255, 255,
         {0, 0, 0, 0, 255}},
        {"ink screen", Layout::CMYK, comp_screen, {255, 0, 0, 0}, {0, 0, 0, 0}, 255, 255, {0, 0, 0, 0}},
        // A source of effective alpha 0 leaves every pixel as it was: a
        // partly transparent backdrop is not worn down, and a transparent
        // one keeps its colour.
        {"zero alpha", Layout::GrayAlpha, comp_normal, {45, 50}, {0}, 0, 255, {45, 50}},
        {"zero cover", Layout::CMYKAlpha, comp_multiply, {1, 2, 3, 4, 0}, {9, 9, 9, 9}, 255, 0, {1, 2, 3, 4, 0}},
        {"zero without alpha", Layout::RGB, comp_screen, {1, 2, 3}, {9, 9, 9}, 0, 0, {1, 2, 3}},
        // Half cover of black over white: the product is truncated.
        {"half", Layout::Gray, comp_normal, {255}, {0}, 255, 127, {127}},
        {"alpha", Layout::GrayAlpha, comp_normal, {255, 0}, {0}, 255, 127, {0, 127}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Composite(c.layout, c.op, c.pixel, c.colour, c.a, c.cover), c.expected) << c.what;
}

TEST(BlendModes, MasksEachPixelOfASpan)
{
    // Source pixels colour then alpha; mask bytes scale the one cover.
    std::vector<std::uint8_t> target = {255, 255, 255};
    const std::vector<std::uint8_t> source = {0, 255, 0, 255, 0, 0};
    const std::uint8_t mask[] = {255, 0, 255};
    comp_op_adaptor_f<blender_gray>::blend_span(comp_normal, target.data(), source.data(), mask, 255, 3);
    EXPECT_EQ(target, std::vector<std::uint8_t>({0, 255, 255}));
}

// The pixel formats of each layout composite a colour given by its
// components as the span compositing does the same bytes.
TEST(BlendModes, PixelFormatsCompositeAsTheSpans)
{
    const agg::int8u mask[1] = {255};
    const auto check = [&](auto format, const auto& colour, std::vector<agg::int8u> source, unsigned pixWidth) {
        typedef typename decltype(format)::layout_type Layout;
        for (unsigned op : {comp_normal, comp_multiply, comp_difference})
        {
            std::vector<agg::int8u> viaFormat(pixWidth, 90), viaSpan(pixWidth, 90);
            agg::rendering_buffer rows(viaFormat.data(), 1, 1, int(pixWidth));
            decltype(format) target(rows, op);
            const agg::int8u covers[1] = {200};
            target.blend_color_hspan(0, 0, 1, &colour, covers, 255);
            comp_op_adaptor_f<Layout>::blend_span(op, viaSpan.data(), source.data(), mask, 200, 1);
            EXPECT_EQ(viaFormat, viaSpan) << op << " " << pixWidth;
        }
    };
    agg::int8u none[1];
    agg::rendering_buffer unused(none, 1, 1, 1);
    check(pixfmt_custom_blend_gray<>(unused), agg::gray8(30, 180), {30, 180}, 1);
    check(pixfmt_custom_blend_graya<>(unused), agg::gray8(30, 180), {30, 180}, 2);
    check(pixfmt_custom_blend_rgb<>(unused), agg::rgba8(10, 200, 60, 120), {10, 200, 60, 120}, 3);
    check(pixfmt_custom_blend_rgba<>(unused), agg::rgba8(10, 200, 60, 120), {10, 200, 60, 120}, 4);
    check(pixfmt_custom_blend_cmyk<>(unused), cmyka8(5, 100, 220, 40, 150), {5, 100, 220, 40, 150}, 4);
    check(pixfmt_custom_blend_cmyka<>(unused), cmyka8(5, 100, 220, 40, 150), {5, 100, 220, 40, 150}, 5);
}

// The blenders take a colour's components (a gray value of 0 is no null
// pointer), and the pixel formats are built over their blender and row
// accessor and can be seen through the mask adaptor, whose mask scales each
// pixel's cover.
TEST(BlendModes, CompositingFormatsTakeComponentsAndTheMask)
{
    agg::int8u white[1] = {255};
    comp_op_adaptor_gray_f<agg::gray8>::blend_pix(comp_normal, white, 0, 255u, 255u);
    EXPECT_EQ(int(white[0]), 0);
    agg::int8u pixel[5] = {0, 0, 0, 0, 0};
    comp_op_adaptor_cmyka_f<cmyka8, order_cmyka>::blend_pix(comp_normal, pixel, 10, 20, 30, 40, 255u, 255u);
    EXPECT_EQ(std::vector<agg::int8u>(pixel, pixel + 5), std::vector<agg::int8u>({10, 20, 30, 40, 255}));

    std::vector<agg::int8u> bytes(9, 200), direct(9, 200);
    agg::rendering_buffer rows(bytes.data(), 3, 1, 9), directRows(direct.data(), 3, 1, 9);
    agg::int8u maskBytes[3] = {255, 0, 128};
    agg::rendering_buffer maskRows(maskBytes, 3, 1, 3);
    DAL::Rendering::CoverageMask mask(maskRows);
    typedef pixfmt_custom_blend_rgb<comp_op_adaptor_rgb_f<agg::rgba8, agg::order_rgba>, agg::rendering_buffer> Format;
    Format format(rows, comp_multiply), unmasked(directRows, comp_multiply);
    pixfmt_amask_adaptor<Format, DAL::Rendering::CoverageMask> masked(format, mask);
    const agg::rgba8 colours[3] = {agg::rgba8(10, 100, 250, 255), agg::rgba8(10, 100, 250, 255),
                                   agg::rgba8(10, 100, 250, 255)};
    masked.blend_color_hspan(0, 0, 3, colours, nullptr, 255);
    const agg::int8u covers[3] = {255, 0, 128};
    unmasked.blend_color_hspan(0, 0, 3, colours, covers, 0);
    EXPECT_EQ(bytes, direct);
    EXPECT_EQ(std::vector<agg::int8u>(bytes.begin() + 3, bytes.begin() + 6), std::vector<agg::int8u>(3, 200));
    EXPECT_NE(std::vector<agg::int8u>(bytes.begin(), bytes.begin() + 3), std::vector<agg::int8u>(3, 200));
}

} // namespace
} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
