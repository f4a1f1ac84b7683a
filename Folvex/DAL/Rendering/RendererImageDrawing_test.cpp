// Sampled images and stencil masks: the masked blending's cover rule in
// exact bytes, the image cache's blocks and whole-image holder, and small
// pages of images beside other renderers' pixels, with the damaged and
// degenerate cases that draw nothing.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <agg_image_accessors.h>
#include <agg_image_filters.h>
#include <agg_pixfmt_rgb.h>
#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Rendering/AGG/ImageSpanGenerators.h"
#include "Folvex/DAL/Rendering/AGG/MaskedPixelFormat.h"
#include "Folvex/DAL/Rendering/AGG/MaskedSpanGenerators.h"
#include "Folvex/DAL/Rendering/AGG/PixelFormats.h"
#include "Folvex/DAL/Rendering/DrawingChain.h"
#include "Folvex/DAL/Rendering/ImageCache.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// ---- Masked blending ----

// One CMYK + alpha pixel and its mask byte, seen through the masked format.
struct MaskedPixel
{
    std::uint8_t pixel[5];
    std::uint8_t maskByte;
    agg::rendering_buffer rows;
    agg::rendering_buffer maskRows;
    AGG::pixfmt_alpha_blend_cmyka format;
    CoverageMask mask;
    AGG::pixfmt_amask_adaptor<AGG::pixfmt_alpha_blend_cmyka, CoverageMask> masked;

    MaskedPixel(std::initializer_list<int> start, std::uint8_t m)
        : maskByte(m), rows(pixel, 1, 1, 5), maskRows(&maskByte, 1, 1, 1), format(rows), mask(maskRows),
          masked(format, mask)
    {
        int i = 0;
        for (int v : start)
            pixel[i++] = std::uint8_t(v);
    }
    std::vector<int> Bytes() const { return std::vector<int>(pixel, pixel + 5); }
};

TEST(MaskedBlending, CoversTimesMaskDecideEveryPixel)
{
    struct Case
    {
        int maskByte;
        int cover;     // the span's cover (per pixel or for the whole span)
        bool perPixel; // covers given as an array
        int alpha;     // the colour's
        std::vector<int> expected;
    };
    // Pixel (10, 20, 30, 40, 100) under colour (200, 0, 0, 0, alpha).
    const Case cases[] = {
        // An opaque colour is copied; half alpha blends each byte (the
        // pixel's own weighed by its alpha as well) and the alpha byte.
        {255, 255, true, 255, {200, 0, 0, 0, 255}},
        {255, 255, true, 128, {147, 6, 8, 11, 178}},
        {255, 255, false, 128, {147, 6, 8, 11, 178}},
        // Mask 0 hides whatever the cover; cover 0 hides whatever the mask.
        {0, 255, true, 255, {10, 20, 30, 40, 100}},
        {255, 0, false, 255, {10, 20, 30, 40, 100}},
        {255, 0, true, 255, {10, 20, 30, 40, 100}},
        // Without a cover array the one cover still counts: (128 x 255 +
        // 255) >> 8 = 128, alpha (255 x 129) >> 8 = 128.
        {255, 128, false, 255, {147, 6, 8, 11, 178}},
        // Cover 1 under mask 255 stays 1: alpha (255 x 2) >> 8 = 1, which
        // moves the alpha byte by 1 - ((100 + 255) >> 8) = 0 and the inks
        // by at most a step.
        {255, 1, true, 255, {12, 20, 30, 40, 100}},
        // Cover 255 under mask 128 is 128.
        {128, 255, true, 255, {147, 6, 8, 11, 178}},
    };
    for (const Case& c : cases)
    {
        MaskedPixel p({10, 20, 30, 40, 100}, std::uint8_t(c.maskByte));
        const AGG::cmyka8 colour(200, 0, 0, 0, unsigned(c.alpha));
        const agg::int8u cover = agg::int8u(c.cover);
        p.masked.blend_color_hspan(0, 0, 1, &colour, c.perPixel ? &cover : nullptr, cover);
        EXPECT_EQ(p.Bytes(), c.expected) << c.maskByte << " " << c.cover << " " << c.perPixel << " " << c.alpha;
    }
}

TEST(MaskedBlending, ScratchGrowsWithAMarginOnly)
{
    std::vector<std::uint8_t> pixels(1300 * 5, 0), maskBytes(1300, 255);
    agg::rendering_buffer rows(pixels.data(), 1300, 1, 1300 * 5), maskRows(maskBytes.data(), 1300, 1, 1300);
    AGG::pixfmt_alpha_blend_cmyka format(rows);
    CoverageMask mask(maskRows);
    AGG::pixfmt_amask_adaptor<AGG::pixfmt_alpha_blend_cmyka, CoverageMask> masked(format, mask);
    const std::vector<AGG::cmyka8> colours(1300, AGG::cmyka8(1, 2, 3, 4, 255));
    const unsigned lengths[] = {300, 1000, 1256, 10};
    const unsigned capacities[] = {556, 1256, 1256, 1256};
    for (int i = 0; i < 4; ++i)
    {
        masked.blend_color_hspan(0, 0, lengths[i], colours.data(), nullptr, 255);
        EXPECT_EQ(masked.span_capacity(), capacities[i]) << lengths[i];
    }
    EXPECT_EQ(pixels[1255 * 5 + 3], 4);
    EXPECT_EQ(pixels[1256 * 5 + 3], 0);
}

// A span on a row the mask shares as all 255 goes straight to the format;
// it must draw what it draws through a row holding 255 bytes of its own.
TEST(MaskedBlending, ASharedFullRowDrawsAsOwnBytesOf255)
{
    const std::uint8_t covers[4] = {0, 1, 128, 255};
    for (unsigned alpha : {0u, 1u, 128u, 255u})
        for (int method = 0; method < 6; ++method)
        {
            std::vector<std::vector<std::uint8_t>> results;
            for (bool shared : {true, false})
            {
                std::vector<std::uint8_t> pixels(4 * 2 * 5);
                for (std::size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = std::uint8_t(i * 29 + 7);
                agg::rendering_buffer rows(pixels.data(), 4, 2, 4 * 5);
                AGG::pixfmt_alpha_blend_cmyka format(rows);
                CoverageMask mask;
                mask.allocate(4, 2);
                if (!shared)
                    std::fill_n(mask.writable_row(1), 4, 255);
                ASSERT_EQ(mask.full_row(1), shared);
                AGG::pixfmt_amask_adaptor<AGG::pixfmt_alpha_blend_cmyka, CoverageMask> masked(format, mask);
                const AGG::cmyka8 colour(200, 10, 0, 90, alpha);
                const std::vector<AGG::cmyka8> colours(4, colour);
                switch (method)
                {
                case 0: masked.copy_hline(0, 1, 4, colour); break;
                case 1: masked.blend_hline(0, 1, 4, colour, 77); break;
                case 2: masked.blend_solid_hspan(0, 1, 4, colour, covers); break;
                case 3: masked.blend_color_hspan(0, 1, 4, colours.data(), covers); break;
                case 4: masked.blend_color_hspan(0, 1, 4, colours.data(), nullptr, 255); break;
                default: masked.blend_color_hspan(0, 1, 4, colours.data(), nullptr, 100); break;
                }
                results.push_back(pixels);
            }
            EXPECT_EQ(results[0], results[1]) << "alpha " << alpha << ", method " << method;
        }
}

// ---- The image cache ----

// The stencil accessor built from a target format and the stencil's
// source format reads its one-bit samples, the first in each byte's top
// bit, edges repeating outside; the masked generator answers under the
// renderer's namespace as well.
TEST(StencilAccessor, ReadsTheBitsOfItsSourceFormat)
{
    static_assert(std::is_same<MaskedImageSpanGenerator<int, long>, AGG::MaskedImageSpanGenerator<int, long>>::value,
                  "one generator under both names");
    const std::uint8_t bits[] = {0xA0, 0x40};
    agg::rendering_buffer rows(const_cast<std::uint8_t*>(bits), 3, 2, 1);
    const ImagePixelFormat<> source(rows, 1, 1);
    std::uint8_t none[1] = {0};
    agg::rendering_buffer targetRows(none, 1, 1, 1);
    const AGG::pixfmt_alpha_blend_gray target(targetRows);
    AGG::image_mask_accessor<AGG::pixfmt_alpha_blend_gray, ImagePixelFormat<>> accessor(target, source);
    EXPECT_EQ(accessor.pixel_format(), &target);
    EXPECT_EQ(accessor.source_format(), &source);
    EXPECT_EQ(accessor.span(-1, 0, 4), 1u);
    EXPECT_EQ(accessor.next_x(), 1u);
    EXPECT_EQ(accessor.next_x(), 0u);
    EXPECT_EQ(accessor.next_x(), 1u);
    EXPECT_EQ(accessor.next_x(), 1u);
    EXPECT_EQ(accessor.next_y(), 0u);
    EXPECT_EQ(accessor.next_x(), 0u);
    EXPECT_EQ(accessor.next_x(), 1u);
}

// The caches of the image drawing on gray and RGB targets.
typedef ImageCache<AGG::pixfmt_alpha_blend_gray> GrayCache;
typedef ImageCache<AGG::pixfmt_alpha_blend_rgb> RGBCache;
// The accessor is named by the converted image's format and the source
// samples' format, and reads the cache over the same two.
static_assert(std::is_same<AGG::image_accessor_converter<AGG::pixfmt_alpha_blend_gray, ImagePixelFormat<>>::cache_type,
                           GrayCache>::value,
              "accessor over the cache of its formats");

class ImageCacheTest : public Testing::RenderingTest
{
protected:
    ADP::ColorSpacePtr Gray() { return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceGray)); }
};

// The caches that bring a group's pixels (colour, then alpha) into a
// target of another model, one for each of the six pairs of models: the
// colour is converted (white stays without ink, black keeps its ink, within
// what the profiles give) and the alpha is kept.
TEST_F(ImageCacheTest, GroupPixelsOfOneModelConvertIntoAnother)
{
    const ADP::ColorSpacePtr rgb(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
    const ADP::ColorSpacePtr cmyk(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceCMYK));
    // White opaque, then black at alpha 128.
    std::vector<std::uint8_t> graya = {255, 255, 0, 128};
    std::vector<std::uint8_t> rgba = {255, 255, 255, 255, 0, 0, 0, 128};
    std::vector<std::uint8_t> cmyka = {0, 0, 0, 0, 255, 0, 0, 0, 255, 128};
    agg::rendering_buffer grayRows(graya.data(), 2, 1, 4), rgbRows(rgba.data(), 2, 1, 8),
        cmykRows(cmyka.data(), 2, 1, 10);
    const AGG::pixfmt_alpha_blend_graya fromGray(grayRows);
    const AGG::pixfmt_alpha_blend_rgba fromRGB(rgbRows);
    const AGG::pixfmt_alpha_blend_cmyka fromCMYK(cmykRows);
    const auto check = [&](const auto& cache, bool inks, const char* what) {
        const unsigned pixel = std::decay_t<decltype(cache)>::pixel_size;
        const std::uint8_t* white = cache.At(0, 0);
        const std::uint8_t* black = cache.At(1, 0);
        EXPECT_EQ(int(white[pixel - 1]), 255) << what;
        EXPECT_EQ(int(black[pixel - 1]), 128) << what;
        for (unsigned c = 0; c + 1 < pixel; ++c)
            EXPECT_NEAR(int(white[c]), inks ? 0 : 255, 8) << what << " " << c;
        if (inks)
            EXPECT_GE(int(black[pixel - 2]), 128) << what;
        else
            for (unsigned c = 0; c + 1 < pixel; ++c)
                EXPECT_LE(int(black[c]), 80) << what << " " << c;
    };
    const auto make = [&](auto type, const auto& source, const ADP::ColorSpacePtr& space, ColorSpace target) {
        typedef typename decltype(type)::type Cache;
        return std::unique_ptr<Cache>(new Cache(source, 2, 1, 8, space, target, {}, core->m_Colors, true, 3000,
                                                WholeImageHolder(), std::string(), true, true));
    };
    typedef AGG::pixfmt_alpha_blend_graya GA;
    typedef AGG::pixfmt_alpha_blend_rgba RA;
    typedef AGG::pixfmt_alpha_blend_cmyka CA;
    check(*make(std::common_type<ImageCache<GA, RA>>(), fromRGB, rgb, ColorSpace::Gray22), false, "rgba to graya");
    check(*make(std::common_type<ImageCache<GA, CA>>(), fromCMYK, cmyk, ColorSpace::Gray22), false, "cmyka to graya");
    check(*make(std::common_type<ImageCache<RA, GA>>(), fromGray, Gray(), ColorSpace::SRGB), false, "graya to rgba");
    check(*make(std::common_type<ImageCache<RA, CA>>(), fromCMYK, cmyk, ColorSpace::SRGB), false, "cmyka to rgba");
    check(*make(std::common_type<ImageCache<CA, GA>>(), fromGray, Gray(), ColorSpace::CMYK), true, "graya to cmyka");
    check(*make(std::common_type<ImageCache<CA, RA>>(), fromRGB, rgb, ColorSpace::CMYK), true, "rgba to cmyka");
}

TEST_F(ImageCacheTest, KeepsTheTwoBlocksItFilledLast)
{
    // 2 x 9000 8-bit gray samples; in block b (rows 3000 b to 3000 b +
    // 2999) column 0 is white when b is odd, column 1 when b is 2.
    std::vector<std::uint8_t> samples(2 * 9000);
    for (std::size_t y = 0; y < 9000; ++y)
    {
        samples[2 * y] = y / 3000 == 1 ? 255 : 0;
        samples[2 * y + 1] = y / 3000 == 2 ? 255 : 0;
    }
    agg::rendering_buffer rows(samples.data(), 2, 9000, 2);
    const ImagePixelFormat source(rows, 1, 8);
    const GrayCache cache(source, 2, 9000, 8, Gray(), ColorSpace::Gray22, {}, core->m_Colors, true, 3000,
                              WholeImageHolder(), "", false, false);
    // The block of row 0, filled first, is recycled for rows 6000 on
    // although it was read last; row 8999 is then in the block kept.
    const int reads[] = {0, 3000, 0, 6000, 0, 8999};
    const unsigned conversions[] = {1, 2, 2, 3, 4, 4};
    for (int i = 0; i < 6; ++i)
    {
        const int block = reads[i] / 3000;
        EXPECT_EQ(*cache.At(0, reads[i]), block == 1 ? 255 : 0) << reads[i];
        EXPECT_EQ(*cache.At(1, reads[i]), block == 2 ? 255 : 0) << reads[i];
        EXPECT_EQ(cache.conversions(), conversions[i]) << reads[i];
    }
    // Rows outside read zero bytes and convert nothing.
    EXPECT_EQ(*cache.At(0, 9000), 0);
    EXPECT_EQ(*cache.At(0, -1), 0);
    EXPECT_EQ(cache.conversions(), 4u);
}

TEST_F(ImageCacheTest, ColumnBlocksOfBitsReadAsRowBlocks)
{
    // 1-bit gray, 20 x 3 (3 bytes a row), columns in blocks of 8.
    const std::uint8_t samples[] = {0xA5, 0x0F, 0x30, 0x81, 0xFF, 0x00, 0x5A, 0x18, 0xC0};
    agg::rendering_buffer rows(const_cast<std::uint8_t*>(samples), 20, 3, 3);
    const ImagePixelFormat source(rows, 1, 1);
    const GrayCache byRows(source, 20, 3, 1, Gray(), ColorSpace::Gray22, {}, core->m_Colors, true, 8,
                               WholeImageHolder(), "", false, false);
    const GrayCache byColumns(source, 20, 3, 1, Gray(), ColorSpace::Gray22, {}, core->m_Colors, false, 8,
                                  WholeImageHolder(), "", false, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const int bit = (samples[y * 3 + x / 8] >> (7 - x % 8)) & 1;
            EXPECT_EQ(*byRows.At(x, y), bit ? 255 : 0) << x << " " << y;
            EXPECT_EQ(*byColumns.At(x, y), bit ? 255 : 0) << x << " " << y;
        }
    EXPECT_EQ(*byColumns.At(-1, 0), 0);
    EXPECT_EQ(*byColumns.At(20, 0), 0);
}

// Given the target's depth and a plain holder of the whole image, a cache
// converts the image once into the holder when its first pixel is asked
// for; a second cache given the same holder reads the holder's pixels and
// converts nothing, and the holder keeps them after both are gone.
TEST_F(ImageCacheTest, APlainHolderKeepsTheWholeImageForTheNextCache)
{
    const std::uint8_t samples[] = {0xA5, 0x0F, 0x30, 0x81, 0xFF, 0x00, 0x5A, 0x18, 0xC0};
    agg::rendering_buffer rows(const_cast<std::uint8_t*>(samples), 20, 3, 3);
    const ImagePixelFormat<> source(rows, 1, 1);
    EXPECT_EQ(source.rowAccessor(), &rows);
    boost::scoped_array<unsigned char> holder;
    {
        const GrayCache first(source, 20, 3, 1, 8, Gray(), ColorSpace::Gray22, {}, core->m_Colors, true, 3000,
                                  true, holder, false, false);
        EXPECT_FALSE(holder);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 20; ++x)
                EXPECT_EQ(*first.At(x, y), (samples[y * 3 + x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) << x << " " << y;
        EXPECT_EQ(first.conversions(), 1u);
        ASSERT_TRUE(holder);
        EXPECT_EQ(first.At(3, 2), holder.get() + 2 * 20 + 3);
        const GrayCache second(source, 20, 3, 1, 8, Gray(), ColorSpace::Gray22, {}, core->m_Colors, false, 8,
                                   true, holder, false, false);
        EXPECT_EQ(second.At(5, 1), holder.get() + 20 + 5);
        EXPECT_EQ(second.conversions(), 0u);
    }
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder[0], 255);
    EXPECT_EQ(holder[1], 0);
}

// The accessor hands out, for every run, column step and row step, the
// pixel the cache holds at the position clamped into the image, whether the
// run starts outside, crosses a block or leaves the image; a footprint
// comes by address only when it lies inside the image and in one block.
TEST_F(ImageCacheTest, TheAccessorReadsWhatTheCacheHoldsAcrossBlocksAndEdges)
{
    const int width = 20, height = 6;
    std::vector<std::uint8_t> samples(width * height);
    for (int i = 0; i < width * height; ++i)
        samples[std::size_t(i)] = std::uint8_t(2 * i);
    agg::rendering_buffer rows(samples.data(), width, height, width);
    const ImagePixelFormat source(rows, 1, 8);
    const auto clamp = [](int v, int n) { return std::min(std::max(v, 0), n - 1); };
    for (const bool rowBlocks : {true, false})
    {
        // Blocks of 4 rows, or of 8 columns.
        const GrayCache cache(source, width, height, 8, Gray(), ColorSpace::Gray22, {}, core->m_Colors,
                                  rowBlocks, rowBlocks ? 4 : 8, WholeImageHolder(), "", false, false);
        const GrayCache reference(source, width, height, 8, Gray(), ColorSpace::Gray22, {}, core->m_Colors,
                                      true, 3000, WholeImageHolder(), "", false, false);
        // Built from its size, or from the formats (the source's size is
        // the image's).
        std::uint8_t none[1] = {0};
        agg::rendering_buffer targetRows(none, 1, 1, 1);
        const AGG::pixfmt_alpha_blend_gray target(targetRows);
        AGG::image_accessor_converter<AGG::pixfmt_alpha_blend_gray> accessor =
            rowBlocks ? AGG::image_accessor_converter<AGG::pixfmt_alpha_blend_gray>(width, height, cache)
                      : AGG::image_accessor_converter<AGG::pixfmt_alpha_blend_gray>(target, source, cache);
        if (!rowBlocks)
        {
            EXPECT_EQ(accessor.pixel_format(), &target);
            EXPECT_EQ(accessor.source_format(), &source);
            EXPECT_EQ(accessor.cache(), &cache);
        }
        for (int y0 = -2; y0 < height + 2; ++y0)
            for (int x0 = -3; x0 < width + 2; ++x0)
            {
                const agg::int8u* p = accessor.span(x0, y0, 5);
                for (int y = y0; y < y0 + 4; ++y)
                {
                    if (y > y0)
                        p = accessor.next_y();
                    for (int x = x0; x < x0 + 7; ++x)
                    {
                        if (x > x0)
                            p = accessor.next_x();
                        ASSERT_EQ(*p, *reference.At(clamp(x, width), clamp(y, height)))
                            << rowBlocks << " run " << x0 << "," << y0 << " at " << x << "," << y;
                    }
                }
            }
        const struct
        {
            int x, y, columns, rows;
            bool byAddress;
        } footprints[] = {
            {0, 0, 4, 3, true},
            {16, 3, 4, 3, !rowBlocks}, // rows 3 to 5 cross a block of rows
            {6, 1, 4, 2, rowBlocks},   // columns 6 to 9 cross a block of columns
            {-1, 0, 3, 3, false},
            {18, 0, 3, 1, false},
            {0, 5, 2, 2, false},
        };
        for (const auto& f : footprints)
        {
            std::ptrdiff_t stride = 0;
            const agg::int8u* first = accessor.footprint(f.x, f.y, f.columns, f.rows, stride);
            ASSERT_EQ(first != nullptr, f.byAddress) << rowBlocks << " footprint " << f.x << "," << f.y;
            if (first == nullptr)
                continue;
            for (int j = 0; j < f.rows; ++j)
                for (int i = 0; i < f.columns; ++i)
                    EXPECT_EQ(first[j * stride + i], *reference.At(f.x + i, f.y + j)) << rowBlocks;
        }
    }
}

// Resampling and nearest neighbour over the cache give, pixel for pixel,
// the colours the same generators give over plain clamped rows of the same
// converted pixels: footprints inside a block, across blocks and beyond the
// image's edges, at minifications whose footprints are short and long, and
// turned.
TEST_F(ImageCacheTest, SamplingTheCacheGivesThePixelByPixelColours)
{
    const int width = 40, height = 30;
    std::vector<std::uint8_t> samples(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::uint8_t((i * 37 + i / 120 * 11) % 251);
    agg::rendering_buffer rows(samples.data(), width, height, width * 3);
    const ImagePixelFormat source(rows, 3, 8);
    const ADP::ColorSpacePtr rgb(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
    // The converted pixels as plain rows, read through the library's
    // clamping accessor, which walks every footprint pixel by pixel.
    const RGBCache whole(source, width, height, 8, rgb, ColorSpace::SRGB, {}, core->m_Colors, true, 3000,
                              WholeImageHolder(), "", false, false);
    std::vector<std::uint8_t> converted(samples.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(whole.At(0, y), width * 3, converted.data() + std::size_t(y) * width * 3);
    agg::rendering_buffer plainRows(converted.data(), width, height, width * 3);
    agg::pixfmt_rgb24 plainFormat(plainRows);
    typedef agg::image_accessor_clone<agg::pixfmt_rgb24> Plain;
    agg::image_filter_lut filter(agg::image_filter_bilinear(), true);
    const agg::trans_affine matrices[] = {
        agg::trans_affine_scaling(1.3),        agg::trans_affine_scaling(1.9, 2.2),
        agg::trans_affine_scaling(2.6),        agg::trans_affine_scaling(6.5),
        agg::trans_affine_scaling(0.7),        agg::trans_affine_rotation(0.5) * agg::trans_affine_scaling(1.8),
        agg::trans_affine_rotation(1.5708) * agg::trans_affine_scaling(2.1),
    };
    for (const bool rowBlocks : {true, false})
        for (const agg::trans_affine& toImage : matrices)
        {
            const RGBCache cache(source, width, height, 8, rgb, ColorSpace::SRGB, {}, core->m_Colors,
                                      rowBlocks, 7, WholeImageHolder(), "", false, false);
            AGG::image_accessor_converter<AGG::pixfmt_alpha_blend_rgb> accessor(width, height, cache);
            Plain plain(plainFormat);
            agg::trans_affine matrix = toImage;
            AGG::image_interpolator interpolator(matrix), plainInterpolator(matrix);
            AGG::span_image_resample_affine<AGG::image_accessor_converter<AGG::pixfmt_alpha_blend_rgb>, agg::rgba8> resampled(
                accessor, interpolator, filter);
            AGG::span_image_resample_affine<Plain, agg::rgba8> plainResampled(plain, plainInterpolator, filter);
            AGG::span_image_nn<AGG::image_accessor_converter<AGG::pixfmt_alpha_blend_rgb>, agg::rgba8> nearest(accessor,
                                                                                                interpolator);
            AGG::span_image_nn<Plain, agg::rgba8> plainNearest(plain, plainInterpolator);
            resampled.prepare();
            plainResampled.prepare();
            const unsigned len = 70;
            std::vector<agg::rgba8> ours(len), theirs(len);
            const auto same = [](const agg::rgba8& a, const agg::rgba8& b) {
                return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
            };
            for (int y = -4; y < 36; ++y)
            {
                resampled.generate(ours.data(), -6, y, len);
                plainResampled.generate(theirs.data(), -6, y, len);
                for (unsigned i = 0; i < len; ++i)
                    ASSERT_TRUE(same(ours[i], theirs[i]))
                        << "resampled, row blocks " << rowBlocks << ", scale " << toImage.scale() << ", at " << i
                        << "," << y;
                nearest.generate(ours.data(), -6, y, len);
                plainNearest.generate(theirs.data(), -6, y, len);
                for (unsigned i = 0; i < len; ++i)
                    ASSERT_TRUE(same(ours[i], theirs[i]))
                        << "nearest, row blocks " << rowBlocks << ", scale " << toImage.scale() << ", at " << i << ","
                        << y;
            }
        }
}

// Bytes of a device space whose profile is the target's are read where they
// are, the conversion being a copy; anything else is converted.
TEST_F(ImageCacheTest, SamplesOfTheTargetsOwnProfileAreReadAsTheyAre)
{
    const std::uint8_t samples[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    agg::rendering_buffer rows(const_cast<std::uint8_t*>(samples), 2, 2, 6);
    const ImagePixelFormat source(rows, 3, 8);
    const ADP::ColorSpacePtr rgb(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
    const ColorSpace defaultRGB = core->m_Colors.GetProfile(rgb) == core->m_Colors.GetProfile(ColorSpace::SRGB)
                                      ? ColorSpace::SRGB
                                      : ColorSpace::AdobeRGB;
    const ColorSpace otherRGB = defaultRGB == ColorSpace::SRGB ? ColorSpace::AdobeRGB : ColorSpace::SRGB;
    const RGBCache same(source, 2, 2, 8, rgb, defaultRGB, {}, core->m_Colors, true, 3000, WholeImageHolder(),
                             "", false, false);
    EXPECT_TRUE(same.direct());
    EXPECT_EQ(same.At(1, 1), samples + 9);
    EXPECT_EQ(*same.At(2, 0), 0); // outside
    std::ptrdiff_t stride = 0;
    AGG::image_accessor_converter<AGG::pixfmt_alpha_blend_rgb> accessor(2, 2, same);
    EXPECT_EQ(accessor.footprint(0, 0, 2, 2, stride), samples);
    EXPECT_EQ(stride, 6);
    EXPECT_EQ(same.conversions(), 0u);

    // Another profile, a Decode array: converted as before.
    const RGBCache other(source, 2, 2, 8, rgb, otherRGB, {}, core->m_Colors, true, 3000, WholeImageHolder(),
                              "", false, false);
    const RGBCache decoded(source, 2, 2, 8, rgb, defaultRGB, {1, 0, 1, 0, 1, 0}, core->m_Colors, true, 3000,
                                WholeImageHolder(), "", false, false);
    EXPECT_FALSE(other.direct());
    EXPECT_FALSE(decoded.direct());
    EXPECT_EQ(decoded.At(0, 0)[0], 255 - 10);
    EXPECT_EQ(decoded.conversions(), 1u);
}

TEST_F(ImageCacheTest, AWholeImageHolderServesOnlyTheImageItHolds)
{
    std::unique_ptr<std::uint8_t[]> held;
    std::string key;
    const std::uint8_t dark[] = {0, 0, 0, 255};
    const std::uint8_t light[] = {255, 255, 255, 0};
    agg::rendering_buffer darkRows(const_cast<std::uint8_t*>(dark), 2, 2, 2);
    agg::rendering_buffer lightRows(const_cast<std::uint8_t*>(light), 2, 2, 2);
    const ImagePixelFormat darkSource(darkRows, 1, 8), lightSource(lightRows, 1, 8);
    const WholeImageHolder holder{&held, &key};
    const auto cacheOf = [&](const ImagePixelFormat<>& source, const std::string& name) {
        return std::unique_ptr<GrayCache>(new GrayCache(source, 2, 2, 8, Gray(), ColorSpace::Gray22, {},
                                                                core->m_Colors, true, 3000, holder, name, false,
                                                                false));
    };
    auto first = cacheOf(darkSource, "dark");
    EXPECT_EQ(*first->At(1, 1), 255);
    EXPECT_EQ(key, "dark");
    // The same image again in the next tile: no conversion.
    auto again = cacheOf(darkSource, "dark");
    EXPECT_EQ(*again->At(0, 1), 0);
    EXPECT_EQ(again->conversions(), 0u);
    // Another image in the same tile converts its own pixels.
    auto other = cacheOf(lightSource, "light");
    EXPECT_EQ(*other->At(1, 1), 0);
    EXPECT_EQ(other->conversions(), 1u);
    EXPECT_EQ(key, "light");
}

// ---- Pages beside other renderers ----

std::string Image(const std::string& entries, const std::string& bytes)
{
    return Testing::StreamObject("/Type /XObject /Subtype /Image " + entries, bytes);
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes += char(v);
    return bytes;
}

class RendererImageDrawing : public Testing::RenderingTest
{
protected:
    // A 40 x 40 page drawing image object 5 (and holding the objects from 5
    // on) with the content.
    std::string WritePage(const std::string& content, const std::vector<std::string>& objects)
    {
        const std::string path = Path("image.pdf");
        WriteBytes(path, Testing::OnePagePdf("[0 0 40 40]", "<< /XObject << /I 5 0 R >> >>", content, objects));
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    static Renderer::Options Direct()
    {
        Renderer::Options options;
        options.m_PrepareImages = false;
        return options;
    }

    std::vector<std::string> Warnings;
    Testing::RenderedPage Ours(const std::string& path, ColorSpace space, const Renderer::Options& options = Direct(),
                               double dpi = 72)
    {
        COS::Testing::WarningCollector warnings;
        const Testing::RenderedPage page = Testing::RenderPage(OpenCore(path), 0, dpi, space, false, nullptr, options);
        Warnings = warnings.Codes();
        return page;
    }
};

// Four-by-four images (and a two-by-two one) drawn 32 pixels wide, so that
// each sample is a block whose inside no edge band reaches.
TEST_F(RendererImageDrawing, PagesMatchOtherRenderers)
{
    const std::string upright = "q 32 0 0 32 4 4 cm /I Do Q";
    const std::string flipped = "q 32 0 0 -32 4 36 cm /I Do Q";
    const std::string turnedLeft = "q 0 32 -32 0 36 4 cm /I Do Q";
    const std::string turnedRight = "q 0 -32 32 0 4 36 cm /I Do Q";
    std::string rgb8;
    for (int i = 0; i < 16; ++i)
        rgb8 += Bytes({i * 16, 255 - i * 16, (i % 4) * 80});
    std::string cmyk16;
    for (int i = 0; i < 4; ++i)
        cmyk16 += Bytes({i * 60, 0, 0, 0, 255 - i * 60, 0, i * 30, 0});
    const std::string gray4x4 = "/Width 4 /Height 4 /ColorSpace /DeviceGray";
    struct Case
    {
        const char* what;
        std::string content;
        std::vector<std::string> objects;
        // The targets compared: g gray, r RGB, c CMYK (the model of the
        // colours drawn, so that no colour conversion enters).
        std::string targets;
    };
    const Case cases[] = {
        {"1-bit gray, Decode [1 0]", upright,
         {Image(gray4x4 + " /BitsPerComponent 1 /Decode [1 0]", Bytes({0x90, 0x60, 0xF0, 0x10}))}, "g"},
        {"2-bit gray, flipped", flipped,
         {Image(gray4x4 + " /BitsPerComponent 2", Bytes({0x1B, 0xE4, 0x33, 0xCC}))}, "g"},
        {"4-bit RGB, turned left", turnedLeft,
         {Image("/Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 4",
                Bytes({0xF0, 0x00, 0xF0, 0x0F, 0x00, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xF0, 0x00,
                       0x0F, 0xF0, 0x88, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}))}, "r"},
        {"8-bit RGB, turned right, Decode, under a clip", "4 4 m 36 4 l 4 36 l h W n " + turnedRight,
         {Image("/Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [1 0 0 1 1 0]", rgb8)}, "r"},
        {"16-bit CMYK", upright,
         {Image("/Width 2 /Height 2 /ColorSpace /DeviceCMYK /BitsPerComponent 16", cmyk16)}, "c"},
        {"Indexed", flipped,
         {Image("/Width 4 /Height 4 /ColorSpace [/Indexed /DeviceRGB 3 <FF0000 00FF00 0000FF FFFF00>]"
                " /BitsPerComponent 2",
                Bytes({0x1B, 0xE4, 0x00, 0xFF}))}, "r"},
        {"stencil, Decode [1 0]", "1 0 0 rg " + upright,
         {Image("/Width 4 /Height 4 /ImageMask true /Decode [1 0]", Bytes({0x90, 0x60, 0xF0, 0x10}))}, "r"},
        {"stencil under a clip, CMYK fill", "0 0.5 1 0 k 10 10 20 20 re W n " + turnedLeft,
         {Image("/Width 4 /Height 4 /ImageMask true", Bytes({0x90, 0x60, 0xF0, 0x10}))}, "c"},
        {"soft-masked image", "0 0 1 rg 0 0 40 20 re f " + upright,
         {Image("/Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R", rgb8),
          Image("/Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8",
                Bytes({0, 64, 128, 255, 255, 0, 255, 0, 128, 128, 128, 128, 255, 255, 255, 255}))}, "r"},
        {"inline CMYK image", "q 32 0 0 32 4 4 cm BI /W 2 /H 1 /CS /CMYK /BPC 8 ID " +
                                  Bytes({0x30, 0x60, 0x10, 0x40, 0xA0, 0x11, 0x22, 0x33}) + " EI Q",
         {Image(gray4x4 + " /BitsPerComponent 8", std::string(16, 'x'))}, "c"},
    };
    // Within four levels: the renderers round decoded samples differently.
    // Gray targets of gamma 1.8 hold DeviceGray samples unconverted.
    const int tolerance = 4;
    std::size_t index = 0;
    for (const Case& c : cases)
    {
        // The turned, clipped RGB image at 144 dpi (twice as many pixels,
        // so that every renderer makes the page the same size).
        const std::string dpi = index++ == 3 ? "144" : "72";
        const std::string pdf = WritePage(c.content, c.objects);
        // The other renderers draw the page as an image too (a stencil as
        // an image mask), so the comparison is one of image drawing.
        const bool stencil = c.objects[0].find("/ImageMask true") != std::string::npos;
        const std::string trace = Testing::MutoolTrace(pdf, Path("trace.xml"));
        EXPECT_NE(trace.find(stencil ? "<fill_image_mask " : "<fill_image "), std::string::npos) << c.what;
        struct Target
        {
            char name;
            ColorSpace space;
            const char* poppler; // option and suffix; empty: not compared
            const char* mupdf;
            const char* suffix;
        };
        const Target targets[] = {{'g', ColorSpace::Gray18, "-gray", "gray", "pgm"},
                                  {'r', ColorSpace::SRGB, "", "rgb", "ppm"},
                                  {'c', ColorSpace::CMYK, nullptr, "cmyk", "pam"}};
        for (const Target& t : targets)
        {
            if (c.targets.find(t.name) == std::string::npos)
                continue;
            const Testing::RenderedPage ours = Ours(pdf, t.space, Direct(), std::stod(dpi));
            EXPECT_TRUE(Warnings.empty()) << c.what;
            if (t.poppler != nullptr)
            {
                ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r " + dpi + " " + std::string(t.poppler) +
                                                     " -singlefile '" + pdf + "' '" + Path("poppler") + "'"));
                EXPECT_EQ(Testing::DifferingPixels(ours, Testing::ReadPNM(Path("poppler.") + t.suffix), tolerance),
                          0u)
                    << c.what << " " << t.suffix << " " << dpi;
            }
            const std::string mupdf = Path("mupdf.") + t.suffix;
            ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r " + dpi + " -c " + std::string(t.mupdf) + " -o '" +
                                                 mupdf + "' '" + pdf + "' 1 2>/dev/null"));
            const Testing::RenderedPage theirs =
                t.space == ColorSpace::CMYK ? Testing::ReadPNM(mupdf) : Testing::ReadPNM(mupdf);
            EXPECT_EQ(Testing::DifferingPixels(ours, theirs, tolerance), 0u) << c.what << " " << t.suffix << " " << dpi;
        }
    }
}

TEST_F(RendererImageDrawing, DamagedAndDegenerateImagesDrawNothing)
{
    // Image 5: 100000 x 1 one-bit samples, all black.
    const std::vector<std::string> objects = {
        Image("/Width 100000 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1", std::string(12500, '\0')),
        Image("/Width 4 /Height 4 /ImageMask true /Decode [0.5 1]", std::string(4, '\0'))};
    struct Case
    {
        const char* content;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        // No area on the device.
        {"q 32 0 64 0 4 4 cm /I Do Q", {}},
        // A hundredth of a pixel wide: each device pixel would sample ten
        // million picture pixels away, beyond the interpolator's integers.
        {"q 0.01 0 0 32 4 4 cm /I Do Q", {}},
        // Depths other than 1, 2, 4, 8 and 16 are refused.
        {"q 32 0 0 32 4 4 cm BI /W 2 /H 1 /CS /G /BPC 3 ID xx EI Q", {"Folvex::ERR_WRONG_PARAM"}},
        // A stencil whose Decode array is neither [0 1] nor [1 0].
        {"q 32 0 0 32 4 4 cm /S Do Q", {"Folvex::ERR_PDF_SYNTAX"}},
    };
    for (const Case& c : cases)
    {
        const std::string path = Path("damaged.pdf");
        WriteBytes(path, Testing::OnePagePdf("[0 0 40 40]", "<< /XObject << /I 5 0 R /S 6 0 R >> >>", c.content,
                                             objects));
        const Testing::RenderedPage page = Ours(path, ColorSpace::Gray22);
        EXPECT_EQ(Warnings, c.warnings) << c.content;
        EXPECT_EQ(page.pixels, Testing::Pixels(40 * 40, 255)) << c.content;
    }
}

TEST_F(RendererImageDrawing, MinifiedImagesAreResampledWhenSmoothingIsAsked)
{
    // A 64 x 64 one-bit checkerboard drawn 8 pixels wide: eight samples a
    // device pixel, half of them black.
    std::string board;
    for (int y = 0; y < 64; ++y)
        board += std::string(8, char(y % 2 ? 0x55 : 0xAA));
    const std::string pdf =
        WritePage("q 8 0 0 8 16 16 cm /I Do Q",
                  {Image("/Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 1", board)});
    Renderer::Options smooth = Direct(), sharp = Direct();
    sharp.m_SmoothImages = false;
    const Testing::RenderedPage resampled = Ours(pdf, ColorSpace::Gray22, smooth);
    const Testing::RenderedPage nearest = Ours(pdf, ColorSpace::Gray22, sharp);
    for (int y = 17; y < 23; ++y)
        for (int x = 17; x < 23; ++x)
        {
            const int v = resampled.pixels[std::size_t(y) * 40 + x];
            EXPECT_NEAR(v, 128, 8) << x << " " << y;
            const int n = nearest.pixels[std::size_t(y) * 40 + x];
            EXPECT_TRUE(n == 0 || n == 255) << n;
        }
}

// A stencil given as a string of bytes paints as the same bytes given by
// their address and length.
TEST_F(RendererImageDrawing, AStencilOfAStringPaintsAsItsBytes)
{
    const std::string samples("\x40\x80", 2);
    const auto drawn = [&](bool string) {
        std::vector<std::uint8_t> pixels(20 * 20, 255);
        Renderer renderer(pixels.data(), 20, 20, ColorSpace::Gray18, {}, false, 0, RectAltUS(0, 0, 20, 20));
        RenderText(renderer, "");
        renderer.m_State.m_CTM = agg::trans_affine(20, 0, 0, 20, 0, 0);
        if (string)
            renderer.DrawImageMask(Renderer::Options(), 2, 2, samples, {1, 0});
        else
            renderer.DrawImageMask(Renderer::Options(), 2, 2, reinterpret_cast<const std::uint8_t*>(samples.data()),
                                   samples.size(), {1, 0});
        return pixels;
    };
    const std::vector<std::uint8_t> pixels = drawn(true);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 200);
    EXPECT_EQ(pixels, drawn(false));
}

// An image given by its samples and a mask of whole rows, with no length,
// stride or alpha, paints as the same image given with them at full
// opacity; a negative mask size is refused.
TEST_F(RendererImageDrawing, AnImageWithoutLengthsPaintsAsWithThem)
{
    // Two pixels a row, three bits each: rows of one byte.
    const std::uint8_t samples[] = {0xE0, 0x1C, 0x38, 0xFC};
    const std::uint8_t mask[] = {255, 0, 128, 255};
    const ADP::ColorSpacePtr space(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
    const auto drawn = [&](int form, const std::uint8_t* withMask) {
        std::vector<std::uint8_t> pixels(20 * 20 * 3, 255);
        Renderer renderer(pixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 20, 20));
        RenderText(renderer, "");
        renderer.m_State.m_CTM = agg::trans_affine(20, 0, 0, 20, 0, 0);
        const int size = withMask ? 2 : 0;
        if (form == 0)
            renderer.DrawImage(Renderer::Options(), *core, 2, 2, space, 1, samples, {}, withMask, size, size);
        else
            renderer.DrawImage(Renderer::Options(), *core, 2, 2, space, 1, samples, sizeof samples, {}, withMask,
                               size, size, size, 1.0);
        return pixels;
    };
    for (const std::uint8_t* withMask : {static_cast<const std::uint8_t*>(nullptr), mask})
    {
        const std::vector<std::uint8_t> pixels = drawn(0, withMask);
        EXPECT_NE(pixels, std::vector<std::uint8_t>(20 * 20 * 3, 255)) << (withMask != nullptr);
        EXPECT_EQ(pixels, drawn(1, withMask)) << (withMask != nullptr);
    }
    std::vector<std::uint8_t> pixels(20 * 20 * 3, 255);
    Renderer renderer(pixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 20, 20));
    RenderText(renderer, "");
    for (const std::pair<int, int>& size : {std::make_pair(-1, 2), std::make_pair(2, -1)})
    {
        try
        {
            renderer.DrawImage(Renderer::Options(), *core, 2, 2, space, 1, samples, {}, mask, size.first,
                               size.second);
            ADD_FAILURE() << size.first << " " << size.second;
        }
        catch (const Bastra::Errors& errors)
        {
            EXPECT_EQ(errors.back().code, "Folvex::ERR_WRONG_PARAM");
        }
    }
}

TEST_F(RendererImageDrawing, AStencilNeverReadsAColourOfAnotherModel)
{
    // A fill colour of one component left on an RGB target.
    std::vector<std::uint8_t> pixels(20 * 20 * 3, 255);
    Renderer renderer(pixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 20, 20));
    RenderText(renderer, "");
    renderer.m_State.m_CTM = agg::trans_affine(20, 0, 0, 20, 0, 0);
    renderer.m_State.m_FillColor = {0.5};
    const std::uint8_t samples[] = {0, 0};
    try
    {
        renderer.DrawImageMask(Renderer::Options(), 2, 2, samples, 2, {});
        ADD_FAILURE() << "drawn";
    }
    catch (const Bastra::Errors& errors)
    {
        EXPECT_EQ(errors.back().code, "Folvex::ERR_INCONSISTENCY");
    }
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(20 * 20 * 3, 255));
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
