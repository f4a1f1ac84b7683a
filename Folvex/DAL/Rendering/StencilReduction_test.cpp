// Stencils reduced before they are drawn: the share of each block that
// paints, whatever chunks the samples come in, and a large stencil drawn
// small, reduced while it decodes, drawing as the loaded one does and with
// the ink other renderers give it (in black, which every renderer draws
// as black, so that the ink measures what the stencil covers).
#include "Folvex/DAL/Rendering/StencilReduction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The share of each block counted sample by sample.
Bytes Counted(const Bytes& rows, std::uint32_t width, std::uint32_t height, std::uint32_t fx, std::uint32_t fy,
              bool zeroPaints)
{
    const std::uint32_t rowBytes = (width + 7) / 8, w = (width + fx - 1) / fx, h = (height + fy - 1) / fy;
    Bytes out;
    for (std::uint32_t by = 0; by < h; ++by)
        for (std::uint32_t bx = 0; bx < w; ++bx)
        {
            std::uint64_t paints = 0, samples = 0;
            for (std::uint32_t y = by * fy; y < std::min(height, (by + 1) * fy); ++y)
                for (std::uint32_t x = bx * fx; x < std::min(width, (bx + 1) * fx); ++x)
                {
                    const bool one = (rows[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
                    paints += one != zeroPaints;
                    ++samples;
                }
            out.push_back(static_cast<std::uint8_t>((paints * 255 + samples / 2) / samples));
        }
    return out;
}

TEST(StencilReduction, EachBlockHoldsTheShareOfItsSamplesThatPaint)
{
    struct Case
    {
        const char* name;
        std::uint32_t width, height, fx, fy;
        bool zeroPaints;
        Bytes rows;
        Bytes expected;
    };
    const Case cases[] = {
        // 4 x 2 by 2 x 2: rows 1110 and 1001, a block of 3 ones, a block
        // of 2.
        {"ones paint", 4, 2, 2, 2, false, {0xE0, 0x90}, {191, 128}},
        {"zeros paint", 4, 2, 2, 2, true, {0xE0, 0x90}, {64, 128}},
        // 5 wide by 2: the last block holds one column, the bits after the
        // last column (all set) are not read.
        {"edge column", 5, 1, 2, 1, false, {0xAF}, {128, 128, 255}},
        // Where zeros paint, the zeros after the last column do not.
        {"padding", 5, 1, 5, 1, true, {0xF8}, {0}},
        // 3 rows by 2: the last band holds one row.
        {"edge row", 2, 3, 2, 2, false, {0xC0, 0x00, 0x80}, {128, 128}},
        // Blocks across a byte boundary: 000001 and 011010.
        {"across bytes", 12, 1, 6, 1, false, {0x05, 0xA0}, {43, 128}},
        // One sample of three: 85 exactly; two of three round up to 170.
        {"rounding", 3, 1, 3, 1, false, {0x20}, {85}},
    };
    for (const Case& c : cases)
    {
        StencilReduction reduction(c.width, c.height, c.fx, c.fy, c.zeroPaints);
        reduction.Add(c.rows.data(), c.rows.size());
        EXPECT_TRUE(reduction.Complete()) << c.name;
        EXPECT_EQ(reduction.Coverage(), c.expected) << c.name;
        EXPECT_EQ(reduction.Width() * reduction.Height(), c.expected.size()) << c.name;
    }
    // Zero sizes and factors.
    for (const auto& sizes : {std::vector<std::uint32_t>{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}})
    {
        const Bastra::Errors errors =
            Bastra::ExpectErrors([&] { StencilReduction(sizes[0], sizes[1], sizes[2], sizes[3], false); });
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().code, "Folvex::ERR_WRONG_PARAM");
    }
}

// Samples in chunks of every length (rows split anywhere) give what they
// give in one chunk, as counted sample by sample; bytes after the last row
// are not read; rows missing leave it incomplete.
TEST(StencilReduction, ChunksOfAnyLengthGiveTheCountedShares)
{
    std::uint32_t state = 99;
    for (std::uint32_t width : {1u, 7u, 8u, 9u, 37u, 130u})
        for (std::uint32_t height : {1u, 5u, 16u})
            for (std::uint32_t fx : {1u, 2u, 3u, 8u, 11u, 200u})
                for (std::uint32_t fy : {1u, 4u})
                {
                    Bytes rows(std::size_t((width + 7) / 8) * height);
                    for (auto& byte : rows)
                        byte = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
                    const bool zeroPaints = (state >> 7) & 1;
                    const Bytes expected = Counted(rows, width, height, fx, fy, zeroPaints);
                    for (std::size_t chunk : {std::size_t(1), std::size_t(3), rows.size()})
                    {
                        StencilReduction reduction(width, height, fx, fy, zeroPaints);
                        Bytes more = rows;
                        more.push_back(0xFF);
                        for (std::size_t at = 0; at < more.size(); at += chunk)
                        {
                            if (at < rows.size())
                                EXPECT_FALSE(reduction.Complete());
                            reduction.Add(more.data() + at, std::min(chunk, more.size() - at));
                        }
                        EXPECT_TRUE(reduction.Complete());
                        EXPECT_EQ(reduction.Coverage(), expected) << width << "x" << height << " by " << fx << "x"
                                                                  << fy << " in " << chunk;
                    }
                }
    StencilReduction cut(8, 4, 2, 2, false);
    const Bytes two = {0xFF, 0xFF};
    cut.Add(two.data(), two.size());
    EXPECT_FALSE(cut.Complete());
}

class StencilReductionPage : public Testing::RenderingTest
{
};

// Rows of a scanned strip: dark runs between blank bands, which code well.
std::string Scan(std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t rowBytes = (width + 7) / 8;
    std::string rows(std::size_t(rowBytes) * height, '\xff');
    std::uint32_t state = 7;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; (y / 20) % 3 != 2 && x < rowBytes; ++x)
            if (((state = state * 1664525u + 1013904223u) >> 28) < 5)
                rows[std::size_t(y) * rowBytes + x] = static_cast<char>(state >> 16);
    return rows;
}

// A stencil of more than a megabyte of samples, drawn 40 times smaller, is
// reduced while it decodes (never loaded); loaded first, it is reduced
// from its samples and draws the very same pixels; its ink is that
// of its samples, and near pdftoppm's and mutool's. In a pattern colour it
// paints the pattern through the same shares.
TEST_F(StencilReductionPage, LargeStencilDrawnSmallIsReducedWhileItDecodes)
{
    const std::uint32_t width = 8000, height = 1200;
    std::string samples = Scan(width, height);
    // The ink the samples hold: their share of zeros (which paint) over
    // the 200 x 30 pixels they cover, in three components.
    std::uint64_t zeros = 0;
    for (char byte : samples)
        zeros += 8 - unsigned(__builtin_popcount(std::uint8_t(byte)));
    const double exact = double(zeros) / (double(width) * height) * 200 * 30 * 255 * 3;
    COS::Filter::FlateEncode(samples);
    const std::string dictionary = "/Type /XObject /Subtype /Image /Width 8000 /Height 1200 /ImageMask true"
                                   " /BitsPerComponent 1 /Filter /FlateDecode";
    const std::string path = Path("stencil.pdf");
    WriteBytes(path, Testing::OnePagePdf(
                         "[0 0 220 100]",
                         "<< /XObject << /S 5 0 R /T 6 0 R >> /Pattern << /P 7 0 R >> >>",
                         "0 g q 200 0 0 30 10 60 cm /S Do Q"
                         " /Pattern cs /P scn q 200 0 0 30 10 10 cm /T Do Q",
                         {Testing::StreamObject(dictionary, samples),
                          Testing::StreamObject(dictionary + " /Decode [1 0]", samples),
                          Testing::StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10]"
                                                " /XStep 10 /YStep 10 /Resources << >>",
                                                "0 g 0 0 5 10 re f")}));
    std::string check;
    ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    const Core::Ptr streamed = OpenCore(path);
    const ADP::Dictionary_ResourcePtr resources = streamed->GetContent(streamed->m_Pages.at(0))->GetResources();
    // Pinned, though not loaded, so that a stencil the drawing loads stays
    // loaded after it.
    ADP::Memory::AutoLockPtr pinS(resources->xObject.first.at("S")), pinT(resources->xObject.first.at("T"));
    const Testing::RenderedPage ours = Testing::RenderPage(streamed, 0, 72, ColorSpace::SRGB, false);
    EXPECT_FALSE(resources->xObject.first.at("S").IsLoaded());
    EXPECT_FALSE(resources->xObject.first.at("T").IsLoaded());

    const Core::Ptr loaded = OpenCore(path);
    const ADP::Dictionary_ResourcePtr loadedResources = loaded->GetContent(loaded->m_Pages.at(0))->GetResources();
    ADP::Memory::AutoLockPtr pinLoadedS(loadedResources->xObject.first.at("S")),
        pinLoadedT(loadedResources->xObject.first.at("T"));
    EXPECT_EQ(loadedResources->xObject.first.at("S")->Width, width);
    EXPECT_EQ(loadedResources->xObject.first.at("T")->Width, width);
    const Testing::RenderedPage whole = Testing::RenderPage(loaded, 0, 72, ColorSpace::SRGB, false);
    EXPECT_EQ(Testing::DifferingPixels(ours, whole, 0), 0u);

    // The ink of rows [y0, y1): the stencil in black (S) above, the one in
    // the pattern (T) below.
    const auto ink = [](const Testing::RenderedPage& page, std::uint32_t y0, std::uint32_t y1) {
        double sum = 0;
        for (std::size_t i = std::size_t(y0) * page.width * page.depth;
             i < std::size_t(y1) * page.width * page.depth && i < page.pixels.size(); ++i)
            sum += 255 - page.pixels[i];
        return sum;
    };
    ASSERT_GT(ink(ours, 0, 50), 0);
    ASSERT_GT(ink(ours, 50, 100), 0);
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + Path("poppler") + "'"));
    ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c rgb -o '" + Path("mupdf.ppm") + "' '" + path +
                                         "' 1"));
    // The black stencil keeps the ink of its samples; pdftoppm's and
    // mutool's lie about 2 % above and 3 % below it. In the pattern,
    // mutool's is taken (pdftoppm paints about half of it).
    EXPECT_NEAR(ink(ours, 0, 50) / exact, 1.0, 0.005);
    for (const char* peer : {"poppler.ppm", "mupdf.ppm"})
    {
        const Testing::RenderedPage other = Testing::ReadPNM(Path(peer));
        ASSERT_EQ(other.pixels.size(), ours.pixels.size()) << peer;
        EXPECT_NEAR(ink(ours, 0, 50) / ink(other, 0, 50), 1.0, 0.05) << peer;
    }
    EXPECT_NEAR(ink(ours, 50, 100) / ink(Testing::ReadPNM(Path("mupdf.ppm")), 50, 100), 1.0, 0.02);
}

// A large stencil drawn small whose Flate data is cut short or damaged
// from its start reports what it reports where it is loaded whole (the
// preparation of images off); one damaged from its start, or coded by more
// than Flate, is loaded.
TEST_F(StencilReductionPage, DamagedOrOtherwiseCodedStencilsReportAsLoaded)
{
    std::string flate = Scan(8000, 1200);
    COS::Filter::FlateEncode(flate);
    std::string hex = flate;
    COS::Filter::ASCIIHexEncode(hex);
    const std::string dictionary = "/Type /XObject /Subtype /Image /Width 8000 /Height 1200 /ImageMask true"
                                   " /BitsPerComponent 1 /Filter ";
    struct Case
    {
        const char* name;
        std::string filter, data;
        bool loaded, reported;
    };
    const Case cases[] = {
        {"cut", "/FlateDecode", flate.substr(0, flate.size() / 2), false, true},
        // Failing from the start, it is loaded the usual way, which reports
        // it.
        {"damaged", "/FlateDecode", std::string("\x78\x9c\xff") + flate.substr(3), true, true},
        {"two filters", "[/ASCIIHexDecode /FlateDecode]", hex, true, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = Path(std::string(c.name) + ".pdf");
        WriteBytes(path, Testing::OnePagePdf("[0 0 220 50]", "<< /XObject << /S 5 0 R >> >>",
                                             "q 200 0 0 30 10 10 cm /S Do Q",
                                             {Testing::StreamObject(dictionary + c.filter, c.data)}));
        const auto draw = [&](const Renderer::Options& options, bool* loaded) {
            const Core::Ptr core = OpenCore(path);
            const ADP::Dictionary_ResourcePtr resources = core->GetContent(core->m_Pages.at(0))->GetResources();
            ADP::Memory::AutoLockPtr pin(resources->xObject.first.at("S"));
            COS::Testing::WarningCollector warnings;
            Testing::RenderPage(core, 0, 72, ColorSpace::Gray18, false, nullptr, options);
            if (loaded != nullptr)
                *loaded = resources->xObject.first.at("S").IsLoaded();
            return warnings.Codes();
        };
        Renderer::Options whole;
        whole.m_PrepareImages = false;
        bool loaded = false;
        const std::vector<std::string> codes = draw(Renderer::Options(), &loaded);
        EXPECT_EQ(codes, draw(whole, nullptr)) << c.name;
        EXPECT_EQ(codes.empty(), !c.reported) << c.name;
        EXPECT_EQ(loaded, c.loaded) << c.name;
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
