// Transparency groups and soft masks on whole pages beside other renderers'
// output, in gray, RGB and CMYK: every separable blend mode, a group at
// half constant alpha, knockout and isolated groups, luminosity and alpha
// soft masks with backdrop colours and transfer functions.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

std::string Form(const std::string& entries, const std::string& content)
{
    const std::string box = entries.find("/BBox") == std::string::npos ? "/BBox [0 0 30 30] " : "";
    return Testing::StreamObject("/Type /XObject /Subtype /Form " + box + entries, content);
}

// The colours of a target model: two backdrop colours and two group
// colours, as content operators of the model's device space.
struct Model
{
    const char* name;
    ColorSpace space;
    const char* mutool;
    const char* pdftoppm; // empty: not compared
    std::string backdrop1, backdrop2, source1, source2;
};

const Model models[] = {
    {"gray", ColorSpace::Gray18, "gray", "-gray", "0.2 g", "0.8 g", "0.3 g", "0.7 g"},
    {"rgb", ColorSpace::SRGB, "rgb", "", "0.2 0.5 0.9 rg", "0.8 0.3 0.1 rg", "0.3 0.9 0.6 rg", "0.7 0.1 0.4 rg"},
    {"cmyk", ColorSpace::CMYK, "cmyk", nullptr, "0.2 0.5 0.1 0.1 k", "0.6 0.1 0.7 0 k", "0.3 0.6 0.2 0.05 k",
     "0.1 0.2 0.5 0.3 k"},
};

const char* const blendModes[] = {"Normal",     "Multiply",  "Screen",    "Overlay",    "Darken",     "Lighten",
                                  "ColorDodge", "ColorBurn", "HardLight", "SoftLight", "Difference", "Exclusion"};

// One page of 30-unit tiles: each separable blend mode over a two-colour
// backdrop, the group at ca 0.5, two overlapping Multiply groups inside an
// isolated knockout group (the second replaces the first where they meet)
// and inside an isolated group without knockout (they multiply), and a
// list of modes whose known one follows an element that is no name (lost:
// the group is drawn as Normal).
std::string BlendPage(const Model& m)
{
    std::string states, content;
    int tile = 0;
    const auto backdrop = [&](int x) {
        return "q 1 0 0 1 " + std::to_string(x) + " 0 cm " + m.backdrop1 + " 0 0 30 15 re f " + m.backdrop2 +
               " 0 15 30 15 re f ";
    };
    for (const char* mode : blendModes)
    {
        const std::string name = "B" + std::to_string(tile);
        states += "/" + name + " << /BM /" + mode + " >> ";
        content += backdrop(30 * tile++) + "/" + name + " gs /S Do Q\n";
    }
    states += "/Half << /ca 0.5 >> /Mul << /BM /Multiply >> ";
    content += backdrop(30 * tile++) + "/Half gs /S Do Q\n";
    content += backdrop(30 * tile++) + "/KO Do Q\n";
    content += backdrop(30 * tile++) + "/NK Do Q\n";
    states += "/Cut << /BM [/Foo 3 /Screen] >> ";
    content += backdrop(30 * tile++) + "/Cut gs /S Do Q\n";
    const std::string inner = "/XObject << /A 8 0 R /B 9 0 R >> /ExtGState << /Mul << /BM /Multiply >> >>";
    const std::vector<std::string> objects = {
        Form("/Group << /S /Transparency >>",
             m.source1 + " 5 5 10 20 re f " + m.source2 + " 15 5 10 20 re f"),
        Form("/Group << /S /Transparency /I true /K true >> /Resources << " + inner + " >>", "/Mul gs /A Do /B Do"),
        Form("/Group << /S /Transparency /I true >> /Resources << " + inner + " >>", "/Mul gs /A Do /B Do"),
        Form("/Group << /S /Transparency >>", m.source1 + " 4 4 16 22 re f"),
        Form("/Group << /S /Transparency >>", m.source2 + " 10 8 16 18 re f"),
    };
    return Testing::OnePagePdf("[0 0 " + std::to_string(30 * tile) + " 30]",
                               "<< /XObject << /S 5 0 R /KO 6 0 R /NK 7 0 R >> /ExtGState << " + states + ">> >>",
                               content, objects);
}

// One page of soft masks, each over a tile painted in the first group
// colour on white: luminosity masks of a two-level gray group clipped to
// the lower two thirds (above it the backdrop: black, then BC 0.5), an
// alpha mask of a group painted at ca 0.6, a luminosity mask through an
// inverting transfer function (its group covering the tile: where a group
// leaves the backdrop, the other renderers do not pass it through the
// function), and the first mask over a group.
std::string SoftMaskPage(const Model& m)
{
    const std::string levels = "0.25 g 0 0 15 30 re f 0.75 g 15 0 15 30 re f";
    const std::vector<std::string> objects = {
        Form("/BBox [0 0 30 20] /Group << /S /Transparency /CS /DeviceGray >>", levels),
        Form("/BBox [0 0 30 20] /Group << /S /Transparency >> /Resources << /ExtGState << /A << /ca 0.6 >> >> >>",
             "/A gs 0 g 0 0 30 30 re f"),
        "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>",
        Form("/Group << /S /Transparency >>", m.source1 + " 0 0 30 30 re f " + m.source2 + " 5 5 20 20 re f"),
        Form("/Group << /S /Transparency /CS /DeviceGray >>", levels),
    };
    const std::string states = "/L << /SMask << /S /Luminosity /G 5 0 R >> >>"
                               " /LB << /SMask << /S /Luminosity /G 5 0 R /BC [0.5] >> >>"
                               " /A << /SMask << /S /Alpha /G 6 0 R >> >>"
                               " /LT << /SMask << /S /Luminosity /G 9 0 R /TR 7 0 R >> >>";
    const char* const masks[] = {"L", "LB", "A", "LT"};
    std::string content;
    int tile = 0;
    for (const char* mask : masks)
        content += "q 1 0 0 1 " + std::to_string(30 * tile++) + " 0 cm /" + mask + " gs " + m.source1 +
                   " 0 0 30 30 re f Q\n";
    content += "q 1 0 0 1 " + std::to_string(30 * tile++) + " 0 cm /L gs /G Do Q\n";
    return Testing::OnePagePdf("[0 0 " + std::to_string(30 * tile) + " 30]",
                               "<< /ExtGState << " + states + " >> /XObject << /G 8 0 R >> >>", content, objects);
}

class RendererGroups : public Testing::RenderingTest
{
protected:
    // Our page beside the other renderers' pixels of the same model: the
    // pixels off by more than the tolerance away from edges, per renderer.
    // Columns from `ignoredFrom` to `ignoredTo` (pixels) are not compared
    // with mutool. roads: texts that mutool's trace of the page must hold,
    // so that the page takes the way of drawing it is meant for there.
    void Compare(const std::string& name, const std::string& pdf, const Model& m, int tolerance,
                 const std::vector<std::string>& roads, std::uint32_t ignoredFrom = 0, std::uint32_t ignoredTo = 0,
                 int dpi = 72)
    {
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, pdf);
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        const std::string trace = Testing::MutoolTrace(path, Path(name + ".trace.xml"));
        for (const std::string& road : roads)
            EXPECT_NE(trace.find(road), std::string::npos) << name << ": " << road;
        const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, dpi, m.space, false);
        const std::string r = " -r " + std::to_string(dpi);
        const std::string mupdf = Path(name + "-mupdf.pam");
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q" + r + " -c " + std::string(m.mutool) + " -o '" +
                                             mupdf + "' '" + path + "' 1 2>/dev/null"));
        Testing::RenderedPage reference = m.space == ColorSpace::CMYK ? Testing::ReadPNM(mupdf) : Testing::RenderedPage();
        if (m.space != ColorSpace::CMYK)
        {
            // PNM output for gray and RGB.
            const std::string pnm = Path(name + "-mupdf." + (m.space == ColorSpace::Gray18 ? "pgm" : "ppm"));
            ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q" + r + " -c " + std::string(m.mutool) + " -o '" + pnm +
                                                 "' '" + path + "' 1 2>/dev/null"));
            reference = Testing::ReadPNM(pnm);
        }
        for (std::uint32_t y = 0; y < reference.height && reference.pixels.size() == ours.pixels.size(); ++y)
            for (std::uint32_t x = ignoredFrom; x < ignoredTo && x < reference.width; ++x)
                for (std::uint32_t c = 0; c < reference.depth; ++c)
                {
                    const std::size_t i = (std::size_t(y) * reference.width + x) * reference.depth + c;
                    reference.pixels[i] = ours.pixels[i];
                }
        EXPECT_EQ(Testing::DifferingPixels(ours, reference, tolerance), 0u) << name << " against mutool";
        if (m.pdftoppm == nullptr)
            return;
        const std::string poppler = Path(name + "-poppler");
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm" + r + " " + std::string(m.pdftoppm) + " -singlefile '" + path +
                                             "' '" + poppler + "'"));
        const Testing::RenderedPage popplerPage =
            Testing::ReadPNM(poppler + (m.space == ColorSpace::Gray18 ? ".pgm" : ".ppm"));
        EXPECT_EQ(Testing::DifferingPixels(ours, popplerPage, tolerance), 0u) << name << " against pdftoppm";
    }
};

// Within 3 levels of both renderers in every model (CMYK: mutool alone).
TEST_F(RendererGroups, BlendModesAndGroupsMatchOtherRenderers)
{
    for (const Model& m : models)
        Compare(std::string("blend-") + m.name, BlendPage(m), m, 3,
                {"blendmode=\"Multiply\"", "blendmode=\"Exclusion\"", "knockout=\"1\"", "alpha=\".5\""});
    // The RGB page also at 144 dpi (twice as many pixels, so that every
    // renderer makes the page the same size).
    Compare("blend-rgb-144", BlendPage(models[1]), models[1], 3, {"blendmode=\"Multiply\""}, 0, 0, 144);
}

TEST_F(RendererGroups, SoftMasksMatchOtherRenderers)
{
    // mutool leaves the transfer function out: its tile is compared with
    // pdftoppm alone (and so not in CMYK).
    for (const Model& m : models)
        Compare(std::string("mask-") + m.name, SoftMaskPage(m), m, 3, {"s=\"luminosity\"", "s=\"alpha\""}, 90, 120);
}

// A group whose colour space has four components but is drawn in RGB (its
// best match) is read as RGB when converted for a gray page, never as four
// colour bytes a pixel.
TEST_F(RendererGroups, GroupIsConvertedFromTheSpaceItWasDrawnIn)
{
    const std::string path = Path("icc.pdf");
    WriteBytes(path, Testing::OnePagePdf("[0 0 10 10]", "<< /XObject << /F 5 0 R >> >>", "/F Do",
                                         {Form("/Group << /S /Transparency /CS [/ICCBased 6 0 R] >>",
                                               "1 0 0 rg 0 0 30 30 re f"),
                                          Testing::StreamObject("/N 4", "not a profile")}));
    std::string check;
    ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    COS::Testing::WarningCollector warnings;
    const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, ColorSpace::Gray18, false);
    EXPECT_TRUE(warnings.Codes().empty());
    // Red in gray, everywhere.
    for (std::uint8_t v : ours.pixels)
        ASSERT_TRUE(v > 40 && v < 140) << int(v);
}

// A group is prepared and composited only over its part of the page, and
// what its content does to the coverage mask stays there: a soft mask set
// inside the group lets everything through inside it, while the page's own
// mask (the left half) still limits the paint after the group, and its end
// (Q) frees the rest of the page; a pattern's painted area still limits
// the tiles after one whose group set a soft mask.
TEST_F(RendererGroups, GroupWorksInItsAreaAndThePageKeepsItsMask)
{
    const std::string path = Path("area.pdf");
    const std::string maskGroup = "/Group << /S /Transparency /CS /DeviceGray >> /BBox [0 0 40 20]";
    WriteBytes(path,
               Testing::OnePagePdf(
                   "[0 0 40 20]",
                   "<< /XObject << /F 5 0 R /H 8 0 R >> /ExtGState << /M << /SMask << /S /Luminosity /G 6 0 R >> >>"
                   " /N << /SMask << /S /Luminosity /G 7 0 R >> >> >> >>",
                   "q /M gs /F Do 0 g 0 0 40 20 re f Q 0.5 g 30 0 10 5 re f",
                   {Form("/Group << /S /Transparency >> /BBox [2 2 8 8]", "/N gs 0 g 0 0 40 20 re f /H Do"),
                    Form(maskGroup, "1 g 0 0 20 20 re f"), Form(maskGroup, "1 g 0 0 40 20 re f"),
                    Form("/Group << /S /Transparency >> /BBox [4 4 6 6]", "1 g 0 0 40 20 re f")}));
    std::string check;
    ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    COS::Testing::WarningCollector warnings;
    const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, ColorSpace::Gray18, false);
    EXPECT_TRUE(warnings.Codes().empty());
    ASSERT_EQ(ours.width, 40u);
    ASSERT_EQ(ours.height, 20u);
    const auto at = [&](int x, int y) { return int(ours.pixels[std::size_t(y) * ours.width + std::size_t(x)]); };
    EXPECT_EQ(at(10, 5), 0);    // under the page's mask, painted
    EXPECT_EQ(at(3, 15), 0);    // the group's black, then the page's
    EXPECT_EQ(at(15, 15), 0);   // beside the group, painted after it
    EXPECT_EQ(at(25, 10), 255); // outside the page's mask
    EXPECT_EQ(at(35, 5), 255);
    EXPECT_NEAR(at(35, 17), 128, 1); // after Q, no mask

    // In a tiling pattern the mask holds the painted area, which no state
    // gives back: each tile's group leaves it as it was beyond the tile.
    const std::string tiles = Path("tiles.pdf");
    WriteBytes(tiles,
               Testing::OnePagePdf(
                   "[0 0 40 20]", "<< /Pattern << /P 5 0 R >> >>", "/Pattern cs /P scn 0 0 15 20 re f",
                   {Testing::StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                                          "/YStep 10 /Resources << /XObject << /F 6 0 R >> /ExtGState << /N << "
                                          "/SMask << /S /Luminosity /G 7 0 R >> >> >> >>",
                                          "/F Do"),
                    Form("/Group << /S /Transparency >> /BBox [0 0 10 10]", "/N gs 0 g 0 0 10 10 re f"),
                    Form(maskGroup, "1 g 0 0 40 20 re f")}));
    ASSERT_TRUE(COS::Testing::QpdfCheckClean(tiles, &check)) << check;
    const Testing::RenderedPage tiled = Testing::RenderPage(OpenCore(tiles), 0, 72, ColorSpace::Gray18, false);
    EXPECT_TRUE(warnings.Codes().empty());
    ASSERT_EQ(tiled.pixels.size(), std::size_t(40 * 20));
    for (int y = 0; y < 20; ++y)
    {
        EXPECT_EQ(tiled.pixels[std::size_t(y) * 40 + 5], 0) << y;
        EXPECT_EQ(tiled.pixels[std::size_t(y) * 40 + 17], 255) << y;
        EXPECT_EQ(tiled.pixels[std::size_t(y) * 40 + 25], 255) << y;
    }
}

// In a knockout group each painting replaces the group's earlier ones where
// it covers them (in proportion to its shape): two overlapping squares at
// ca 0.5 show the second alone where they meet, as mutool draws it; without
// knockout they blend over each other.
// A group plane and a soft mask the caller owns (raw buffers, rows
// bottom-up) composite as the renderer's own do: black at full alpha over
// white shows black, and a mask of 0 lets nothing through.
TEST_F(RendererGroups, GroupBuffersOfTheCallerComposite)
{
    const std::string path = Path("plain.pdf");
    WriteBytes(path, Testing::OnePagePdf("[0 0 4 4]", "<< >>", ""));
    const Core::Ptr core = OpenCore(path);
    const ADP::Stream_XObject_FormPtr form(new ADP::Stream_XObject_Form());
    for (const bool masked : {false, true})
    {
        std::vector<std::uint8_t> pixels(16, 255);
        Renderer renderer(pixels.data(), 4, 4, ColorSpace::Gray18, {}, false, 0, RectAltUS(0, 0, 4, 4));
        renderer.Render(core, RectAltUS(0, 0, 4, 4), Bastra::RightAnglesDegs(), Renderer::NoAdjustment,
                        ADP::Content::Operators(), ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr,
                        nullptr);
        std::vector<std::uint8_t> group(4 * 4 * 2, 0);
        for (std::size_t i = 1; i < group.size(); i += 2)
            group[i] = 255;
        std::vector<std::uint8_t> mask(16, 0);
        renderer.DrawTransparentForm(Renderer::Options(), *core, ADP::Dictionary_ResourcePtr(), form, 4, 4,
                                     group.data(), masked ? mask.data() : nullptr, false);
        EXPECT_EQ(pixels, std::vector<std::uint8_t>(16, masked ? 255 : 0)) << masked;
    }
    // The shading pattern's form given a base renderer is the same member.
    const auto templated =
        &Renderer::DrawPatternType2<AGG::pixfmt_alpha_blend_gray, GrayChain::base_type, agg::gray8, int>;
    EXPECT_NE(templated, nullptr);
}

TEST_F(RendererGroups, PaintingsOfAKnockoutGroupKnockOutTheEarlierOnes)
{
    for (const bool knockout : {true, false})
    {
        const std::string name = knockout ? "knockout" : "no-knockout";
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, Testing::OnePagePdf(
                             "[0 0 40 40]", "<< /XObject << /K 5 0 R >> >>", "0.5 g 0 0 40 10 re f /K Do",
                             {Form(std::string("/BBox [0 0 40 40] /Group << /S /Transparency /K ") +
                                       (knockout ? "true" : "false") +
                                       " >> /Resources << /ExtGState << /G << /ca 0.5 >> >> >>",
                                   "/G gs 0 g 5 5 20 20 re f 15 15 20 20 re f")}));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, ColorSpace::Gray18, false);
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c gray -o '" + Path(name + ".pgm") + "' '" + path +
                                             "' 1 2>/dev/null"));
        const Testing::RenderedPage mupdf = Testing::ReadPNM(Path(name + ".pgm"));
        ASSERT_EQ(ours.pixels.size(), mupdf.pixels.size());
        // The overlap, each square alone, the backdrop band under the first.
        for (const auto& p : {std::make_pair(20, 20), std::make_pair(10, 12), std::make_pair(30, 30),
                              std::make_pair(8, 7)})
        {
            const std::size_t at = std::size_t(39 - p.second) * 40 + std::size_t(p.first);
            EXPECT_NEAR(int(ours.pixels[at]), int(mupdf.pixels[at]), 4) << name << " at " << p.first << " " << p.second;
        }
        EXPECT_NEAR(int(ours.pixels[std::size_t(39 - 20) * 40 + 20]), knockout ? 128 : 64, 3) << name;
    }
}

// An element of a non-isolated knockout group composites against the
// group's backdrop with its own blend mode: cyan multiplied onto a yellow
// page shows green, as pdftoppm and mutool draw it (and half green at ca
// 0.5); in an isolated knockout group the backdrop is transparent, and the
// cyan shows.
TEST_F(RendererGroups, KnockoutElementsBlendWithTheGroupBackdrop)
{
    struct Case
    {
        const char* group;
        const char* alpha;
        std::vector<int> centre;
    };
    const Case cases[] = {
        {"/I false /K true", "1", {0, 255, 0}},
        {"/K true", "0.5", {127, 255, 0}},
        {"/I true /K true", "1", {0, 255, 255}},
    };
    for (const Case& c : cases)
    {
        const std::string path = Path("knockout-multiply.pdf");
        WriteBytes(path, Testing::OnePagePdf(
                             "[0 0 40 40]", "<< /XObject << /K 5 0 R >> >>", "1 1 0 rg 0 0 40 40 re f /K Do",
                             {Form(std::string("/BBox [0 0 40 40] /Group << /S /Transparency ") + c.group +
                                       " >> /Resources << /ExtGState << /M << /BM /Multiply /ca " + c.alpha +
                                       " >> >> >>",
                                   "/M gs 0 1 1 rg 5 5 30 30 re f")}));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, ColorSpace::SRGB, false);
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c rgb -o '" + Path("ko-mupdf.ppm") + "' '" +
                                             path + "' 1 2>/dev/null"));
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + Path("ko-poppler") +
                                             "'"));
        const std::size_t at = (std::size_t(20) * 40 + 20) * 3;
        for (const Testing::RenderedPage& page :
             {ours, Testing::ReadPNM(Path("ko-mupdf.ppm")), Testing::ReadPNM(Path("ko-poppler.ppm"))})
        {
            ASSERT_EQ(page.pixels.size(), ours.pixels.size()) << c.group;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(int(page.pixels[at + k]), c.centre[k], 3) << c.group << " " << k;
        }
        EXPECT_EQ(Testing::DifferingPixels(ours, Testing::ReadPNM(Path("ko-mupdf.ppm")), 3), 0u) << c.group;
    }
}

// Text is a painting like any other: in a knockout group a glyph at ca 0.5
// replaces the group's light square beneath it rather than darkening it:
// the glyphs show half black over the page, as mutool draws them, and not
// darker, as they would blended over the square.
TEST_F(RendererGroups, GlyphsOfAKnockoutGroupKnockOutTheEarlierPaintings)
{
    for (const std::string group : {"/K true", "/I true /K true"})
    {
        const std::string path = Path("knockout-text.pdf");
        WriteBytes(path, Testing::OnePagePdf(
                             "[0 0 80 80]", "<< /XObject << /K 5 0 R >> >>", "/K Do",
                             {Form("/BBox [0 0 80 80] /Group << /S /Transparency " + group +
                                       " >> /Resources << /ExtGState << /G << /ca 0.5 >> >> /Font << /F << /Type "
                                       "/Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
                                   "0.8 g 0 0 80 80 re f /G gs 0 g BT /F 36 Tf 4 8 Td (IHM) Tj ET")}));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c gray -o '" + Path("knockout-text.pgm") + "' '" +
                                             path + "' 1 2>/dev/null"));
        const Testing::RenderedPage mupdf = Testing::ReadPNM(Path("knockout-text.pgm"));
        const auto darkest = [](const Testing::RenderedPage& page) {
            return int(*std::min_element(page.pixels.begin(), page.pixels.end()));
        };
        // Drawn row by row and through the span generator alike.
        for (const bool rows : {true, false})
        {
            Renderer::Options options;
            options.m_GlyphRows = rows;
            const Testing::RenderedPage ours =
                Testing::RenderPage(OpenCore(path), 0, 72, ColorSpace::Gray18, false, nullptr, options);
            ASSERT_EQ(ours.pixels.size(), mupdf.pixels.size());
            EXPECT_NEAR(darkest(ours), 128, 3) << group << " " << rows;
            EXPECT_NEAR(darkest(ours), darkest(mupdf), 4) << group << " " << rows;
        }
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
