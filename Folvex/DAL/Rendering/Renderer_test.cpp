// Building a renderer: the background fill of every format, the stride and
// the argument checks.
#include "Folvex/DAL/Rendering/Renderer.h"

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <agg_scanline_u.h>
#include <boost/noncopyable.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Rendering/Context.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// A well-formed page for tests that are about something else. Its 100 x 100 size need not match
// the pixel targets, since those tests look at bytes, strides and chains.
const RectAltUS Page(0, 0, 100, 100);

// The code and the data items of the error the call throws.
template <class Call>
std::pair<std::string, std::vector<std::wstring>> Failure(Call call)
{
    // Only Bastra::Errors is caught; any other exception reaches the test framework. The last
    // error of the list is the one compared, and its data are copied out because the exception
    // ends with the handler.
    try
    {
        call();
    }
    catch (const Bastra::Errors& errors)
    {
        const Bastra::Error& error = errors.back();
        return {error.code, std::vector<std::wstring>(error.data.begin(), error.data.end())};
    }
    // A call that doesn't throw gives a code no case expects, so a missing refusal shows up as a
    // failed comparison.
    return {"no error", {}};
}

TEST(Renderer, FillsEveryPixelWithTheBackgroundAndNoAlpha)
{
    struct Case
    {
        ColorSpace space;
        bool alpha;
        std::vector<double> background;
        std::vector<std::uint8_t> pixel;
    };
    // An empty background means white: 255 in the gray and RGB models, 0 in CMYK, where white is
    // no ink. Components are scaled by 255 and rounded, so 0.2 gives 51 and 0.002, or 0.51, gives
    // 1. The alpha byte, where there is one, comes last and starts at 0.
    const Case cases[] = {
        {ColorSpace::Gray18, false, {}, {255}},
        {ColorSpace::Gray22, true, {}, {255, 0}},
        {ColorSpace::Gray18, false, {0.5}, {128}}, // round(127.5)
        {ColorSpace::SRGB, false, {}, {255, 255, 255}},
        {ColorSpace::AdobeRGB, true, {1, 0, 0}, {255, 0, 0, 0}},
        {ColorSpace::CMYK, false, {}, {0, 0, 0, 0}},
        {ColorSpace::CMYK, true, {0.2, 0, 1, 0.002}, {51, 0, 255, 1, 0}},
    };
    for (const Case& c : cases)
    {
        const std::uint32_t width = 10, height = 5;
        const std::size_t bytes = c.pixel.size();
        // 77 occurs in none of the expected pixels, so a byte the fill missed can't pass for a
        // painted one.
        std::vector<std::uint8_t> buffer(width * height * bytes, 77);
        Renderer renderer(buffer.data(), width, height, c.space, c.background, c.alpha, 0, Page);
        // Stride 0 lets the renderer work out its own: rows without padding, bottom-up and hence
        // negative. Ten CMYK pixels with alpha give -50.
        EXPECT_EQ(renderer.m_Stride, -std::int32_t(bytes * width));
        for (std::size_t i = 0; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], c.pixel[i % bytes]) << "space " << int(c.space) << " byte " << i;
    }
}

TEST(Renderer, RowsBeyondTheStrideAreLeftAlone)
{
    // Rows 5 bytes apart for 3 gray pixels: the two bytes of padding stay.
    std::vector<std::uint8_t> buffer(5 * 4, 77);
    Renderer renderer(buffer.data(), 3, 4, ColorSpace::Gray18, {0}, false, -5, Page);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], i % 5 < 3 ? 0 : 77) << i;
    // A negative stride puts device row 0 (the bottom of an unrotated page)
    // last in memory.
    EXPECT_EQ(renderer.m_RenderingBuffer.row_ptr(0), buffer.data() + 15);
    // Row 3, the last of the four, begins the buffer, three steps of 5 bytes before row 0.
    EXPECT_EQ(renderer.m_RenderingBuffer.row_ptr(3), buffer.data());

    // Pixels of differing bytes in padded rows: 3 CMYK + alpha pixels in
    // rows 17 bytes apart, an odd width that the row is built up to.
    std::vector<std::uint8_t> padded(17 * 4, 77);
    Renderer cmyk(padded.data(), 3, 4, ColorSpace::CMYK, {0.2, 0, 1, 0.002}, true, 17, Page);
    const std::uint8_t pixel[] = {51, 0, 255, 1, 0};
    // The first remainder finds the place in the row, the second the component in the pixel. Byte
    // 20 is place 3 of row 1, so it must be 1; places 15 and 16 are padding.
    for (std::size_t i = 0; i < padded.size(); ++i)
        EXPECT_EQ(padded[i], i % 17 < 15 ? pixel[i % 17 % 5] : 77) << i;
}

TEST(Renderer, RefusesWrongArguments)
{
    // Room for 5 bytes a pixel, more than the 3 that the widest format among the cases needs.
    std::vector<std::uint8_t> buffer(100 * 10 * 5, 77);
    struct Case
    {
        const char* what;
        std::uint8_t* buffer;
        std::uint32_t width;
        ColorSpace space;
        std::vector<double> background;
        std::int32_t stride;
        RectAltUS page;
        std::string code;
        std::vector<std::wstring> data;
        // Whether the background is already in the buffer when the constructor throws. The page is
        // checked after the fill, the other arguments before it.
        bool filled;
    };
    const std::string wrongParam = "Folvex::ERR_WRONG_PARAM";
    // One argument is wrong in each case, so the code and data can only come from that one. The
    // strides of 299 are one byte short of a row of 100 RGB pixels.
    const Case cases[] = {
        {"null buffer", nullptr, 100, ColorSpace::SRGB, {}, 0, Page, wrongParam, {}, false},
        {"component above 1", buffer.data(), 100, ColorSpace::Gray18, {1.2}, 0, Page, wrongParam, {L"1.2"}, false},
        {"negative component", buffer.data(), 100, ColorSpace::SRGB, {0, -0.5, 0}, 0, Page, wrongParam, {L"-0.5"},
         false},
        {"four components for RGB", buffer.data(), 100, ColorSpace::SRGB, {0, 0, 0, 0}, 0, Page, wrongParam, {L"4"},
         false},
        {"short stride", buffer.data(), 100, ColorSpace::SRGB, {}, 299, Page, wrongParam, {L"299"}, false},
        {"short negative stride", buffer.data(), 100, ColorSpace::SRGB, {}, -299, Page, wrongParam, {L"-299"},
         false},
        {"unknown colour space", buffer.data(), 100, ColorSpace(7), {}, 0, Page, "Folvex::ERR_INCONSISTENCY",
         {L"7"}, false},
        {"empty page", buffer.data(), 100, ColorSpace::SRGB, {}, 0, RectAltUS(0, 0, 0, 100), wrongParam, {}, true},
        {"reversed page", buffer.data(), 100, ColorSpace::SRGB, {}, 0, RectAltUS(0, 100, 10, 0), wrongParam, {},
         true},
        {"unbounded page", buffer.data(), 100, ColorSpace::SRGB, {}, 0,
         RectAltUS(0, 0, std::numeric_limits<double>::infinity(), 100), wrongParam, {}, true},
        {"page of NaN", buffer.data(), 100, ColorSpace::SRGB, {}, 0,
         RectAltUS(std::numeric_limits<double>::quiet_NaN(), 0, 10, 100), wrongParam, {}, true},
    };
    for (const Case& c : cases)
    {
        // An earlier case may have left the shared buffer white, which would hide whether this one
        // filled it.
        std::fill(buffer.begin(), buffer.end(), 77);
        const auto failure = Failure([&] {
            Renderer renderer(c.buffer, c.width, 10, c.space, c.background, false, c.stride, c.page);
        });
        EXPECT_EQ(failure.first, c.code) << c.what;
        EXPECT_EQ(failure.second, c.data) << c.what;
        EXPECT_EQ(buffer[0], c.filled ? 0xff : 77) << c.what;
    }
}

TEST(Renderer, AcceptsAStrideOfExactlyOneRow)
{
    std::vector<std::uint8_t> buffer(300 * 2, 77);
    // The smallest stride allowed, 100 x 3 bytes; 299 is refused above. The first and last bytes
    // of the buffer lie in different rows, so both rows must have been filled.
    Renderer renderer(buffer.data(), 100, 2, ColorSpace::SRGB, {}, false, -300, Page);
    EXPECT_EQ(renderer.m_Stride, -300);
    EXPECT_EQ(buffer.front(), 255);
    EXPECT_EQ(buffer.back(), 255);
}

TEST(Renderer, RefusesARowTooLongToAddress)
{
    // 4 bytes x 2^30 pixels do not fit the signed 32-bit stride: refused
    // before a byte of the buffer is touched.
    std::uint8_t buffer[4] = {77, 77, 77, 77};
    // The product is 2^32, which would wrap to 0 in 32 bits and look like a valid stride. The
    // error carries the width, not the stride.
    const auto failure = Failure([&] {
        Renderer renderer(buffer, 1u << 30, 2, ColorSpace::SRGB, {}, true, 0, Page);
    });
    EXPECT_EQ(failure.first, "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(failure.second, std::vector<std::wstring>({std::to_wstring(1u << 30)}));
    EXPECT_EQ(buffer[0], 77);
}

TEST(Renderer, AOnePixelWideTargetIsFilledButNeverDrawn)
{
    // One pixel wide and one pixel high are treated alike. Both sizes hold five pixels, so one
    // expected buffer serves for both.
    for (const std::pair<std::uint32_t, std::uint32_t>& size : {std::make_pair(1u, 5u), std::make_pair(5u, 1u)})
    {
        std::vector<std::uint8_t> buffer(size.first * size.second * 3, 77);
        Renderer renderer(buffer.data(), size.first, size.second, ColorSpace::SRGB, {0, 0, 1}, false, 0, Page);
        EXPECT_EQ(buffer, std::vector<std::uint8_t>({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
        // The painting objects stay unset for such a target, so code that paints has to allow for
        // their absence.
        EXPECT_FALSE(renderer.m_GrayChain || renderer.m_RGBChain || renderer.m_StrokeRasterizer);
    }
}

// Fills the device rectangle x 0.5 to 4, y 0 to 4 with the fill painter of
// the chain in the colour of the components.
struct PaintHalfCoveredColumn
{
    Renderer& renderer;
    const std::vector<double>& components;

    // A template because each chain has its own colour type, and VisitChain passes in whichever
    // chain the target has.
    template <class Chain>
    void operator()(Chain& chain) const
    {
        typename Chain::color_type colour;
        // A failed ASSERT returns from this operator only; the caller goes on to compare pixels
        // that were never painted.
        ASSERT_TRUE(Renderer::MakePainterColor(components, 255, colour));
        chain.fill.color(colour);
        Renderer::Rasterizer& rasterizer = *renderer.m_FillRasterizer;
        // Drops any outline left from earlier use, which would otherwise be filled along with this
        // one.
        rasterizer.reset();
        rasterizer.move_to_d(0.5, 0);
        rasterizer.line_to_d(4, 0);
        rasterizer.line_to_d(4, 4);
        // The left edge back to (0.5, 0) is not drawn explicitly; the rasterizer closes the
        // polygon. That edge is what halves the cover of column 0.
        rasterizer.line_to_d(0.5, 4);
        agg::scanline_u8 scanline;
        agg::render_scanlines(rasterizer, scanline, chain.fill);
    }
};

TEST(Renderer, PaintsCoverageIntoEveryFormat)
{
    struct Case
    {
        ColorSpace space;
        bool alpha;
        std::vector<double> colour;
        std::vector<std::uint8_t> halfCovered; // column 0: cover 128, alpha 128 (with an alpha byte: the colour itself at half alpha over the transparent page)
        std::vector<std::uint8_t> covered;     // columns 1 to 3
    };
    // Black at cover 128 takes white from 255 down to 127. In CMYK without alpha, K rises from 0
    // to 127 instead. With alpha the colour keeps its full value, K at 255, and the cover goes
    // into the last byte.
    const Case cases[] = {
        {ColorSpace::Gray18, false, {0}, {127}, {0}},
        {ColorSpace::Gray18, true, {0}, {0, 128}, {0, 255}},
        {ColorSpace::SRGB, false, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}},
        {ColorSpace::SRGB, true, {0, 0, 0}, {0, 0, 0, 128}, {0, 0, 0, 255}},
        {ColorSpace::CMYK, false, {0, 0, 0, 1}, {0, 0, 0, 127}, {0, 0, 0, 255}},
        {ColorSpace::CMYK, true, {0, 0, 0, 1}, {0, 0, 0, 255, 128}, {0, 0, 0, 255, 255}},
    };
    for (const Case& c : cases)
    {
        const std::size_t bytes = c.halfCovered.size();
        std::vector<std::uint8_t> buffer(4 * 4 * bytes);
        Renderer renderer(buffer.data(), 4, 4, c.space, {}, c.alpha, 0, Page);
        // The painter holds references to the renderer and the colour, which both outlive this
        // call.
        renderer.VisitChain(PaintHalfCoveredColumn{renderer, c.colour});
        for (std::size_t row = 0; row < 4; ++row)
            for (std::size_t column = 0; column < 4; ++column)
            {
                // Rows are counted in memory order here, not device order. The rectangle spans the
                // full height, so every row must look the same.
                const auto pixel = buffer.begin() + (row * 4 + column) * bytes;
                EXPECT_EQ(std::vector<std::uint8_t>(pixel, pixel + bytes), column == 0 ? c.halfCovered : c.covered)
                    << "space " << int(c.space) << " alpha " << c.alpha << " at " << column << ", " << row;
            }
    }
}

// One renderer per buffer, and one context per nested run: neither has a
// base class, and neither is copied or assigned.
TEST(Renderer, NeitherItNorItsContextHasABaseOrIsCopied)
{
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_FALSE((std::is_base_of<boost::noncopyable, Renderer>::value));
    EXPECT_FALSE((std::is_base_of<boost::noncopyable, Context>::value));
    EXPECT_FALSE(std::is_polymorphic<Renderer>::value);
    EXPECT_FALSE(std::is_copy_constructible<Renderer>::value || std::is_copy_assignable<Renderer>::value);
    EXPECT_FALSE(std::is_copy_constructible<Context>::value || std::is_copy_assignable<Context>::value);
}

TEST(Renderer, BuildsTheChainOfItsTargetFormat)
{
    // Sized for the widest pixel, CMYK with alpha at 5 bytes. The gray renderer then reuses the
    // start of it, which is harmless as only the chains are checked.
    std::vector<std::uint8_t> buffer(4 * 4 * 5);
    Renderer cmyka(buffer.data(), 4, 4, ColorSpace::CMYK, {}, true, 0, Page);
    EXPECT_TRUE(cmyka.m_CMYKAChain);
    EXPECT_FALSE(cmyka.m_CMYKChain);
    // The alpha flag alone decides between the two gray chains, and the one not chosen stays
    // unset.
    Renderer gray(buffer.data(), 4, 4, ColorSpace::Gray22, {}, false, 0, Page);
    EXPECT_TRUE(gray.m_GrayChain);
    EXPECT_FALSE(gray.m_GrayAlphaChain);
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
