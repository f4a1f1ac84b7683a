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
#include "Folvex/DAL/Document/Page.h"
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
    // Ghostscript's pixels of page 1 of the file at 72 dpi in the model of
    // the space (empty when it fails).
    Testing::RenderedPage GhostscriptPage(const std::string& pdf, ColorSpace space)
    {
        const ColorModel model = GetColorModel(space);
        const std::string out = pdf + "-gs." + (model == ColorModel::Gray ? "pgm" : model == ColorModel::RGB ? "ppm" : "pam");
        const std::string device = model == ColorModel::Gray ? "pgmraw" : model == ColorModel::RGB ? "ppmraw" : "pamcmyk32";
        if (!COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -r72 -sDEVICE=" + device + " -o '" + out +
                                      "' '" + pdf + "' 2>/dev/null"))
            return Testing::RenderedPage();
        return Testing::ReadPNM(out);
    }

    // The page written to name.pdf (qpdf finds it clean), drawn by us, by
    // mutool (in its colour space `mutool`) and by Ghostscript at 72 dpi in
    // the model of the space, the three of one size.
    struct PeerPages
    {
        Testing::RenderedPage ours, mutool, ghost;
    };
    void DrawBesidePeers(const std::string& name, const std::string& page, ColorSpace space, const char* mutool,
                         PeerPages& pages)
    {
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, page);
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        pages.ours = Testing::RenderPage(OpenCore(path), 0, 72, space, false);
        pages.ours.Write(Path(name + "-ours.pam"), false, GetColorModel(space) == ColorModel::CMYK);
        const std::string mupdf = Path(name + "-mupdf.pam");
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c " + std::string(mutool) + " -o '" + mupdf +
                                             "' '" + path + "' 1 2>/dev/null"));
        pages.mutool = Testing::ReadPNM(mupdf);
        ASSERT_EQ(pages.ours.pixels.size(), pages.mutool.pixels.size()) << name;
        pages.ghost = GhostscriptPage(path, space);
        ASSERT_EQ(pages.ours.pixels.size(), pages.ghost.pixels.size()) << name;
    }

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

// A fill whose edges cross pixels, painted in a group of each device space
// (isolated or not) over a backdrop, shows on every target model as the same
// fill painted without the group, its partly covered pixels included: the
// group's pixels keep the fill's colour at every alpha. Where the group's
// space is the target's, mutool's pixels agree too (within its different
// sampling of the edges).
TEST_F(RendererGroups, PartlyCoveredPixelsOfAGroupShowAsWithoutIt)
{
    const struct
    {
        const char* space;
        const char* colour;
        const char* model; // of the target whose device space it is
    } fills[] = {{"/DeviceGray", "0.3 g", "gray"},
                 {"/DeviceRGB", "0.9 0.2 0.1 rg", "rgb"},
                 {"/DeviceCMYK", "0.1 0.8 0.7 0.1 k", "cmyk"}};
    for (const Model& m : models)
        for (const auto& fill : fills)
            for (const char* isolated : {"/I true", "/I false"})
            {
                const std::string name = std::string("edges-") + m.name + "-" + (fill.space + 1) + "-" + (isolated + 3);
                const std::string backdrop = "q " + m.backdrop1 + " 0 0 20 20 re f Q ";
                const std::string shape = std::string(fill.colour) + " 5 5 10.5 10.5 re f";
                const std::string path = Path(name + ".pdf"), plainPath = Path(name + "-plain.pdf");
                WriteBytes(path, Testing::OnePagePdf("[0 0 20 20]", "<< /XObject << /G 5 0 R >> >>",
                                                     backdrop + "/G Do",
                                                     {Form(std::string("/BBox [0 0 20 20] /Group << /S /Transparency "
                                                                       "/CS ") +
                                                               fill.space + " " + isolated + " >>",
                                                           shape)}));
                WriteBytes(plainPath, Testing::OnePagePdf("[0 0 20 20]", "<< >>", backdrop + shape));
                const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, m.space, false);
                const Testing::RenderedPage plain = Testing::RenderPage(OpenCore(plainPath), 0, 72, m.space, false);
                EXPECT_EQ(Testing::DifferingPixels(ours, plain, 2, 0), 0u) << name << " against the plain fill";
                if (std::string(fill.model) != m.name)
                    continue;
                const std::string mupdf = Path(name + "-mupdf." + (m.space == ColorSpace::CMYK ? "pam"
                                                                     : m.space == ColorSpace::Gray18 ? "pgm"
                                                                                                     : "ppm"));
                ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c " + std::string(m.mutool) + " -o '" +
                                                     mupdf + "' '" + path + "' 1 2>/dev/null"));
                EXPECT_EQ(Testing::DifferingPixels(ours, Testing::ReadPNM(mupdf), 12, 0), 0u) << name << " against mutool";
            }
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
    // A buffer the caller made in the model the group names (gray, on an RGB
    // target) is read in that model, isolated or not.
    for (const bool isolated : {false, true})
    {
        const ADP::Stream_XObject_FormPtr grayForm(new ADP::Stream_XObject_Form());
        grayForm->Group = ADP::Dictionary_GroupAttributesPtr(new ADP::Dictionary_GroupAttributes());
        grayForm->Group->S = ADP::Dictionary_GroupAttributes::Subtype::Transparency;
        grayForm->Group->CS = ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceGray));
        if (isolated)
            grayForm->Group->I = ADP::BooleanPtr(new ADP::Boolean(true));
        std::vector<std::uint8_t> pixels(16 * 3, 255);
        Renderer renderer(pixels.data(), 4, 4, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 4, 4));
        renderer.Render(core, RectAltUS(0, 0, 4, 4), Bastra::RightAnglesDegs(), Renderer::NoAdjustment,
                        ADP::Content::Operators(), ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr,
                        nullptr);
        std::vector<std::uint8_t> gray(4 * 4 * 2, 0);
        for (std::size_t i = 1; i < gray.size(); i += 2)
            gray[i] = 255;
        renderer.DrawTransparentForm(Renderer::Options(), *core, ADP::Dictionary_ResourcePtr(), grayForm, 4, 4,
                                     gray.data(), nullptr, false);
        EXPECT_EQ(pixels, std::vector<std::uint8_t>(16 * 3, 0)) << isolated;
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


// Every painting under a blend mode blends with what lies beneath it, on
// the page as in forms and groups: one page per target format, a row per
// mode (each separable one, Normal, Compatible and a mode given as an
// array) and a tile per painting over a two-colour backdrop whose upper
// half is painted at alpha 0.6 (on targets with alpha, a backdrop that is
// not opaque).
struct BlendTarget
{
    const char* name;
    ColorSpace space;
    bool alpha;
    const char* mutool;
    const char* pdftoppm; // null: not compared
};

const BlendTarget blendTargets[] = {
    {"gray", ColorSpace::Gray18, false, "gray", "-gray"},   {"graya", ColorSpace::Gray18, true, "grayalpha", nullptr},
    {"rgb", ColorSpace::SRGB, false, "rgb", ""},            {"rgba", ColorSpace::SRGB, true, "rgba", nullptr},
    {"cmyk", ColorSpace::CMYK, false, "cmyk", nullptr},     {"cmyka", ColorSpace::CMYK, true, "cmykalpha", nullptr},
};

// The colours of a model as numbers, the operators that set them and the
// device space of its images. No component is 0.5 and no two that meet
// add up to 1, where Overlay, HardLight, ColorDodge and ColorBurn turn
// sharply, so that a level more or less in a renderer's backdrop does not
// change the result by many.
struct Palette
{
    std::vector<double> backdrop1, backdrop2, source1, source2;
    const char* fill;
    const char* stroke;
    const char* device;

    std::string Fill(const std::vector<double>& c) const { return Numbers(c) + fill + " "; }
    std::string Stroke(const std::vector<double>& c) const { return Numbers(c) + stroke + " "; }
    static std::string Numbers(const std::vector<double>& c)
    {
        std::string text;
        for (const double v : c)
            text += std::to_string(v) + " ";
        return text;
    }
    // The samples of the colours, as hexadecimal bytes.
    static std::string Hex(const std::vector<std::vector<double>>& colours)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (const std::vector<double>& c : colours)
            for (const double v : c)
            {
                const int byte = static_cast<int>(v * 255.0 + 0.5);
                text += digits[byte >> 4];
                text += digits[byte & 15];
            }
        return text + ">";
    }
};

Palette PaletteOf(ColorSpace space)
{
    switch (GetColorModel(space))
    {
    case ColorModel::Gray:
        return {{0.2}, {0.8}, {0.35}, {0.7}, "g", "G", "/DeviceGray"};
    case ColorModel::RGB:
        return {{0.2, 0.45, 0.85}, {0.8, 0.3, 0.1}, {0.35, 0.9, 0.65}, {0.75, 0.2, 0.4}, "rg", "RG", "/DeviceRGB"};
    default:
        return {{0.2, 0.45, 0.1, 0.1}, {0.6, 0.1, 0.7, 0.0}, {0.3, 0.6, 0.2, 0.05}, {0.1, 0.2, 0.55, 0.3},
                "k",  "K",  "/DeviceCMYK"};
    }
}

// The blend-mode entries of the rows (the array's first name applies).
const char* const paintingModes[] = {"/Normal",     "/Multiply",  "/Screen",    "/Overlay",   "/Darken",
                                     "/Lighten",    "/ColorDodge", "/ColorBurn", "/HardLight", "/SoftLight",
                                     "/Difference", "/Exclusion",  "/Compatible", "[/Screen /Multiply]"};

// The paintings, a tile each: a fill, a stroke, an image XObject, an inline
// image, a stencil mask, a shading, fills with a shading and a tiling
// pattern, text drawn from glyph bitmaps and from outlines, a form without
// a group, and groups: one whose painting takes the mode inside it
// (non-isolated), an isolated one whose second painting takes it over the
// first, a non-isolated one inside another beside a painting of the outer
// one, a non-isolated knockout group, and a group composited by the mode.
const char* const paintings[] = {"fill",       "stroke",     "image",  "inline",   "stencil",  "shading",
                                 "shaded",     "tiled",      "text",   "outlines", "form",     "group",
                                 "isolated",   "nested",     "knockout", "composited"};

// blank: the upper half of each tile is left blank (the page's background)
// rather than painted.
std::string PaintingPage(ColorSpace space, bool alpha, const std::vector<const char*>& modes, bool blank = false)
{
    const Palette c = PaletteOf(space);
    const std::string image =
        "/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace " + std::string(c.device);
    const std::string samples = Palette::Hex({c.source1, c.source2, c.source2, c.source1});
    const std::string shading = "/ShadingType 2 /ColorSpace " + std::string(c.device) +
                                " /Coords [5 0 25 0] /Extend [true true] /Function << /FunctionType 2 /Domain [0 1] "
                                "/C0 [" + Palette::Numbers(c.source1) + "] /C1 [" + Palette::Numbers(c.source2) +
                                "] /N 1 >>";
    // Objects from 5 on: the image, the stencil, the tiling pattern, the
    // font, then the forms of each row.
    std::vector<std::string> objects = {
        Testing::StreamObject(image + " /Filter /ASCIIHexDecode", samples),
        Testing::StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ImageMask true", "\x80\x40"),
        Testing::StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                              "/Resources << >>",
                              c.Fill(c.source1) + "0 0 10 5 re f " + c.Fill(c.source2) + "0 5 10 5 re f"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    std::string states = std::string("/Half << /ca ") + (alpha ? "0.6" : "1") + " >> ";
    std::string forms;
    std::string content;
    const int columns = static_cast<int>(sizeof paintings / sizeof *paintings);
    const int rows = static_cast<int>(modes.size());
    for (int row = 0; row < rows; ++row)
    {
        const std::string mode = "M" + std::to_string(row);
        states += "/" + mode + " << /BM " + modes[std::size_t(row)] + " >> ";
        // Forms of the row, numbered from `first`.
        const int first = 5 + static_cast<int>(objects.size());
        const std::string own = "/Resources << /ExtGState << /M << /BM " + std::string(modes[std::size_t(row)]) +
                                " >> >> /XObject << /In " + std::to_string(first + 5) + " 0 R >> >> ";
        const std::string group = "/Group << /S /Transparency >> ";
        objects.push_back(Form("", c.Fill(c.source1) + "5 5 20 20 re f"));
        objects.push_back(Form(group + own, "/M gs " + c.Fill(c.source1) + "5 5 20 20 re f"));
        objects.push_back(Form("/Group << /S /Transparency /I true >> " + own,
                               c.Fill(c.source2) + "3 3 14 14 re f /M gs " + c.Fill(c.source1) + "8 8 18 18 re f"));
        objects.push_back(Form(group + own, c.Fill(c.source2) + "0 0 12 30 re f /In Do"));
        objects.push_back(Form("/Group << /S /Transparency /K true >> " + own,
                               "/M gs " + c.Fill(c.source2) + "3 3 14 14 re f " + c.Fill(c.source1) +
                                   "8 8 18 18 re f"));
        objects.push_back(Form(group + own, "/M gs " + c.Fill(c.source1) + "5 5 20 20 re f"));
        objects.push_back(Form("/Group << /S /Transparency /I true >>",
                               c.Fill(c.source2) + "3 3 14 14 re f " + c.Fill(c.source1) + "8 8 18 18 re f"));
        const std::string names[] = {"Fm", "Gn", "Gi", "Go", "Gk", "", "Gc"};
        for (int f = 0; f < 7; ++f)
            if (!names[f].empty())
                forms += "/" + names[f] + std::to_string(row) + " " + std::to_string(first + f) + " 0 R ";
        const std::string r = std::to_string(row);
        const std::string tiles[] = {
            c.Fill(c.source1) + "5 5 20 20 re f",
            c.Stroke(c.source1) + "8 w 15 3 m 15 27 l S",
            "q 20 0 0 20 5 5 cm /Im Do Q",
            "q 20 0 0 20 5 5 cm BI /W 2 /H 2 /CS " + std::string(c.device) + " /BPC 8 /F /AHx ID " +
                samples + " EI Q",
            c.Fill(c.source1) + "q 20 0 0 20 5 5 cm /Mk Do Q",
            "q 5 5 20 20 re W n /Sh sh Q",
            "/Pattern cs /SP scn 5 5 20 20 re f",
            "/Pattern cs /TP scn 5 5 20 20 re f",
            c.Fill(c.source1) + "BT /F 36 Tf 1 3 Td (\\225\\225) Tj ET",
            c.Fill(c.source1) + "BT /F 64 Tf -2 -6 Td (\\225) Tj ET",
            "/Fm" + r + " Do",
            "/Gn" + r + " Do",
            "/Gi" + r + " Do",
            "/Go" + r + " Do",
            "/Gk" + r + " Do",
            "/Gc" + r + " Do",
        };
        for (int column = 0; column < columns; ++column)
        {
            content += "q 1 0 0 1 " + std::to_string(30 * column) + " " + std::to_string(30 * (rows - 1 - row)) +
                       " cm " + c.Fill(c.backdrop1) + "0 0 30 15 re f ";
            if (!blank)
                content += "q /Half gs " + c.Fill(c.backdrop2) + "0 15 30 15 re f Q ";
            // The group composited by the mode takes it outside; the
            // others set it themselves.
            const std::string tile = tiles[column];
            if (column < 11 || column == 15)
                content += "/" + mode + " gs ";
            content += tile + " Q\n";
        }
    }
    const std::string resources =
        "<< /ExtGState << " + states + ">> /XObject << /Im 5 0 R /Mk 6 0 R " + forms +
        ">> /Shading << /Sh << " + shading + " >> >> /Pattern << /TP 7 0 R /SP << /PatternType 2 /Shading << " +
        shading + " >> >> >> /Font << /F 8 0 R >> >>";
    return Testing::OnePagePdf("[0 0 " + std::to_string(30 * columns) + " " + std::to_string(30 * rows) + "]",
                               resources, content, objects);
}

// The tile of a painting page (30 pixels square at 72 dpi).
Testing::RenderedPage Tile(const Testing::RenderedPage& page, int row, int column)
{
    Testing::RenderedPage tile;
    tile.width = tile.height = 30;
    tile.depth = page.depth;
    if (page.width < std::uint32_t(30 * (column + 1)) || page.height < std::uint32_t(30 * (row + 1)))
        return tile;
    for (std::uint32_t y = 0; y < 30; ++y)
    {
        const auto from = page.pixels.begin() +
                          std::ptrdiff_t((std::size_t(30 * row + y) * page.width + 30 * column) * page.depth);
        tile.pixels.insert(tile.pixels.end(), from, from + 30 * page.depth);
    }
    return tile;
}

// Each tile of our page within 5 levels of the reference's, gradients and
// edges as GradientDifferences allows: mutool draws stencils at alpha 254
// and its gradients step a level from row to row, and ColorDodge and
// ColorBurn divide by the source, which multiplies any renderer's rounding. Glyphs, whose outlines differ a
// little between renderers, are compared where the reference's tile of the
// first row (the same glyphs under Normal) is flat for two pixels around.
void CompareTiles(const Testing::RenderedPage& ours, const Testing::RenderedPage& reference,
                  const std::vector<const char*>& modes, const std::string& what,
                  const std::vector<std::string>& skipped = {})
{
    ASSERT_EQ(ours.pixels.size(), reference.pixels.size()) << what;
    const int tolerance = 5;
    for (int column = 0; column < int(sizeof paintings / sizeof *paintings); ++column)
    {
        const std::string painting = paintings[column];
        if (std::find(skipped.begin(), skipped.end(), painting) != skipped.end())
            continue;
        const bool glyphs = painting == "text" || painting == "outlines";

        const Testing::RenderedPage shape = Tile(reference, 0, column);
        const int d = int(shape.depth);
        const auto at = [&](const Testing::RenderedPage& tile, int x, int y, int k) {
            return int(tile.pixels[(std::size_t(y) * 30 + std::size_t(x)) * std::size_t(d) + std::size_t(k)]);
        };
        for (int row = 0; row < int(modes.size()); ++row)
        {
            const Testing::RenderedPage mine = Tile(ours, row, column);
            const Testing::RenderedPage theirs = Tile(reference, row, column);
            std::size_t differing = 0;
            if (!glyphs)
                differing = Testing::GradientDifferences(mine, theirs, tolerance);
            else
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 30; ++x)
                    {
                        bool flat = true;
                        for (int ny = std::max(0, y - 2); ny <= std::min(29, y + 2) && flat; ++ny)
                            for (int nx = std::max(0, x - 2); nx <= std::min(29, x + 2) && flat; ++nx)
                                for (int k = 0; k < d && flat; ++k)
                                    flat = std::abs(at(shape, nx, ny, k) - at(shape, x, y, k)) <= 3;
                        bool differs = false;
                        for (int k = 0; k < d && flat && !differs; ++k)
                            differs = std::abs(at(mine, x, y, k) - at(theirs, x, y, k)) > tolerance;
                        differing += differs ? 1 : 0;
                    }
            EXPECT_EQ(differing, 0u) << what << ": " << paintings[column] << " under " << modes[std::size_t(row)];
        }
    }
}

// Our page beside mutool's (and pdftoppm's where it draws the format).
TEST_F(RendererGroups, BlendModesApplyToEveryPainting)
{
    const std::vector<const char*> modes(std::begin(paintingModes), std::end(paintingModes));
    for (const BlendTarget& t : blendTargets)
    {
        const std::string name = std::string("paintings-") + t.name;
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, PaintingPage(t.space, t.alpha, modes));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        // Where the target has alpha, its transparent pixels hold the
        // colour that the upper half of the backdrop is painted in at 0.6,
        // so that the half shows that colour at alpha 0.6, as in the other
        // renderers (a painting blends the colour of a pixel it does not
        // cover wholly into that pixel's).
        const Testing::RenderedPage ours =
            Testing::RenderPage(OpenCore(path), 0, 72, t.space, t.alpha, nullptr, Renderer::Options(),
                                PaletteOf(t.space).backdrop2);
        ours.Write(Path(name + "-ours.pam"), t.alpha, GetColorModel(t.space) == ColorModel::CMYK);
        const std::string mupdf = Path(name + "-mupdf.pam");
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c " + std::string(t.mutool) + " -o '" + mupdf +
                                             "' '" + path + "' 1 2>/dev/null"));
        CompareTiles(ours, Testing::ReadPNM(mupdf), modes, std::string(t.name) + " against mutool");
        if (t.pdftoppm == nullptr)
            continue;
        const std::string poppler = Path(name + "-poppler");
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 " + std::string(t.pdftoppm) + " -singlefile '" + path +
                                             "' '" + poppler + "'"));
        // Where pdftoppm and mutool differ, mutool composites as PDF does:
        // pdftoppm blends a painting of a non-isolated group inside another
        // with the outer group's paintings only, not with the page beneath
        // them; blends a painting of a knockout group with the earlier one
        // it knocks out; and on gray pages blends the lower half of the
        // group's tile with the upper half's backdrop (not so on RGB).
        std::vector<std::string> skipped = {"nested", "knockout"};
        if (GetColorModel(t.space) == ColorModel::Gray)
            skipped.push_back("group");
        CompareTiles(ours, Testing::ReadPNM(poppler + (GetColorModel(t.space) == ColorModel::Gray ? ".pgm" : ".ppm")),
                     modes, std::string(t.name) + " against pdftoppm", skipped);
    }
}

// On a target without alpha the page is an isolated group composited onto
// its background: where nothing was painted yet, a painting under a blend
// mode blends with a clear backdrop and shows its own colour (a red fill
// under Screen stays red), as on a target with alpha and in the other
// renderers, rather than blending with the white. Each tile's lower half is
// painted first, its upper half left blank.
TEST_F(RendererGroups, BlendModesOverTheBlankPage)
{
    const std::vector<const char*> modes(std::begin(paintingModes), std::end(paintingModes));
    for (const BlendTarget& t : blendTargets)
    {
        if (t.alpha)
            continue;
        const std::string name = std::string("blank-") + t.name;
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, PaintingPage(t.space, false, modes, true));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, t.space, false);
        ours.Write(Path(name + "-ours.pam"), false, GetColorModel(t.space) == ColorModel::CMYK);
        const std::string mupdf = Path(name + "-mupdf.pam");
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c " + std::string(t.mutool) + " -o '" + mupdf +
                                             "' '" + path + "' 1 2>/dev/null"));
        CompareTiles(ours, Testing::ReadPNM(mupdf), modes, std::string(t.name) + " against mutool");
        if (t.pdftoppm == nullptr)
            continue;
        const std::string poppler = Path(name + "-poppler");
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 " + std::string(t.pdftoppm) + " -singlefile '" + path +
                                             "' '" + poppler + "'"));
        // As over a painted page (BlendModesApplyToEveryPainting).
        std::vector<std::string> skipped = {"nested", "knockout"};
        if (GetColorModel(t.space) == ColorModel::Gray)
            skipped.push_back("group");
        CompareTiles(ours, Testing::ReadPNM(poppler + (GetColorModel(t.space) == ColorModel::Gray ? ".pgm" : ".ppm")),
                     modes, std::string(t.name) + " against pdftoppm", skipped);
    }
}

// The page's annotations lie in its group too: on a target without alpha an
// appearance painting under a blend mode blends with the page's content
// where there is some and with a clear backdrop where the page is blank, as
// pdftoppm and Ghostscript draw it (mutool blends an annotation with the
// white beneath a blank page). The page: a colour over its upper half; the
// appearance: another under Screen over the left half, and a form painting
// a third under Difference over the right half.
TEST_F(RendererGroups, AnnotationsBlendOverTheBlankPage)
{
    for (const BlendTarget& t : blendTargets)
    {
        if (t.alpha)
            continue;
        const Palette c = PaletteOf(t.space);
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 20] /Contents 4 0 R /Resources << >> "
                   "/Annots [5 0 R] >>");
        pdf.Add(4, Testing::StreamObject("", c.Fill(c.backdrop1) + "0 10 40 10 re f"));
        pdf.Add(5, "<< /Type /Annot /Subtype /Square /F 4 /Rect [0 0 40 20] /AP << /N 6 0 R >> >>");
        pdf.Add(6, Form("/BBox [0 0 40 20] /Resources << /ExtGState << /S << /BM /Screen >> >> "
                        "/XObject << /D 7 0 R >> >>",
                        "/S gs " + c.Fill(c.source1) + "0 0 20 20 re f /D Do"));
        pdf.Add(7, Form("/BBox [0 0 40 20] /Resources << /ExtGState << /D << /BM /Difference >> >> >>",
                        "/D gs " + c.Fill(c.source2) + "20 0 20 20 re f"));
        pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R"));
        const std::string path = Path(std::string("annotation-blend-") + t.name + ".pdf");
        WriteBytes(path, pdf.bytes);
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;

        const Core::Ptr core = OpenCore(path);
        Page page(core, core->m_Pages.at(0));
        Testing::RenderedPage ours;
        ours.width = 40;
        ours.height = 20;
        ours.depth = Renderer::BytesPerPixel(t.space, false);
        ours.pixels.resize(40 * 20 * ours.depth);
        page.Render(ours.pixels.data(), 40, 20, t.space, {}, false, 0, RectAltUS(0, 0, 40, 20),
                    RectAltUS(0, 0, 40, 20), page.GetRotation(), Renderer::NoAdjustment, Renderer::Options(), true,
                    nullptr, nullptr);
        const bool cmyk = GetColorModel(t.space) == ColorModel::CMYK;
        const std::string peer = Path(std::string("annotation-blend-") + t.name + "-peer");
        if (cmyk)
            ASSERT_TRUE(COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -sDEVICE=pamcmyk32 -r72 -o '" + peer +
                                                 ".pam' '" + path + "'"));
        else
            ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 " + std::string(t.pdftoppm) + " -singlefile '" +
                                                 path + "' '" + peer + "'"));
        const Testing::RenderedPage theirs = Testing::ReadPNM(
            peer + (cmyk ? ".pam" : GetColorModel(t.space) == ColorModel::Gray ? ".pgm" : ".ppm"));
        ASSERT_EQ(ours.pixels.size(), theirs.pixels.size()) << t.name;
        // The centre of each quarter (rows top first): over the colour or
        // the blank page, under Screen or Difference.
        for (const int x : {10, 30})
            for (const int y : {5, 15})
                for (std::uint32_t k = 0; k < ours.depth; ++k)
                {
                    const std::size_t at = (std::size_t(y) * 40 + std::size_t(x)) * ours.depth + k;
                    EXPECT_NEAR(ours.pixels[at], theirs.pixels[at], 3)
                        << t.name << " at " << x << ", " << y << ", component " << k;
                }
    }
}

// Meshes of every kind, painted by sh and as a shading pattern's fill, under
// Multiply, Screen and Normal at ca 0.5, and as the pattern filling a
// stencil that covers every pixel half: each a single painting, so the
// edges their triangles and patch pieces share show no seam. The colours
// change from the bottom of the tile to its top only, so along a row
// (away from the backdrop's edge) every pixel is the same; and the tiles
// match mutool's.
const char* const meshPaintings[] = {"free-form", "lattice", "coons", "tensor", "mesh pattern"};

// The four meshes of a 30-unit tile, in the palette's device space: two
// free-form triangles sharing the diagonal, a lattice of eight triangles,
// a Coons and a tensor patch with straight sides. Their colours go from the
// first source colour at the bottom to the second at the top.
std::vector<std::string> MeshShadings(const Palette& c)
{
    // The colour at height y of the tile (0 to 30), as hexadecimal bytes.
    const auto at = [&](int y) {
        std::vector<double> mixed;
        for (std::size_t k = 0; k < c.source1.size(); ++k)
            mixed.push_back(c.source1[k] + (c.source2[k] - c.source1[k]) * y / 30.0);
        const std::string hex = Palette::Hex({mixed});
        return hex.substr(0, hex.size() - 1);
    };
    const auto byte = [](int v) {
        static const char digits[] = "0123456789ABCDEF";
        return std::string{digits[v >> 4], digits[v & 15]};
    };
    const auto point = [&](int x, int y) { return byte(x) + byte(y); };
    std::string decode = "/Decode [0 255 0 255";
    for (std::size_t k = 0; k < c.source1.size(); ++k)
        decode += " 0 1";
    decode += "] ";
    const std::string common = "/ColorSpace " + std::string(c.device) + " /BitsPerCoordinate 8 /BitsPerComponent 8 " +
                               decode + "/Filter /ASCIIHexDecode ";
    // Two triangles sharing the diagonal.
    std::string freeForm;
    const int triangles[][6] = {{0, 0, 30, 0, 30, 30}, {0, 0, 30, 30, 0, 30}};
    for (const auto& v : triangles)
        for (int i = 0; i < 6; i += 2)
            freeForm += "00" + point(v[i], v[i + 1]) + at(v[i + 1]);
    // Three rows of three vertices: eight triangles.
    std::string lattice;
    for (int y = 0; y <= 30; y += 15)
        for (int x = 0; x <= 30; x += 15)
            lattice += point(x, y) + at(y);
    // One patch with straight sides, its control points on a 10-unit grid:
    // the boundary from the lower left up, right, down and back, then for
    // the tensor patch the four inner points.
    const int boundary[][2] = {{0, 0},   {0, 10},  {0, 20},  {0, 30},  {10, 30}, {20, 30},
                               {30, 30}, {30, 20}, {30, 10}, {30, 0},  {20, 0},  {10, 0}};
    const int inner[][2] = {{10, 10}, {10, 20}, {20, 20}, {20, 10}};
    std::string coons = "00", tensor = "00";
    for (const auto& b : boundary)
        coons += point(b[0], b[1]);
    tensor += coons.substr(2);
    for (const auto& i : inner)
        tensor += point(i[0], i[1]);
    const std::string corners = at(0) + at(30) + at(30) + at(0);
    coons += corners;
    tensor += corners;
    return {
        Testing::StreamObject("/ShadingType 4 /BitsPerFlag 8 " + common, freeForm + ">"),
        Testing::StreamObject("/ShadingType 5 /VerticesPerRow 3 " + common, lattice + ">"),
        Testing::StreamObject("/ShadingType 6 /BitsPerFlag 8 " + common, coons + ">"),
        Testing::StreamObject("/ShadingType 7 /BitsPerFlag 8 " + common, tensor + ">"),
    };
}

std::string MeshPage(ColorSpace space)
{
    const Palette c = PaletteOf(space);
    std::vector<std::string> objects = MeshShadings(c);
    // A checkerboard stencil of 60 samples a side, drawn over 30 pixels:
    // it covers each pixel half.
    std::string checkers;
    for (int y = 0; y < 60; ++y)
        checkers += std::string(8, y % 2 == 0 ? '\xaa' : '\x55');
    objects.push_back(
        Testing::StreamObject("/Type /XObject /Subtype /Image /Width 60 /Height 60 /ImageMask true", checkers));
    const char* const modes[] = {"/Multiply", "/Screen", "/Normal /ca 0.5", "/Normal"};
    const int rows = 4, columns = int(sizeof meshPaintings / sizeof *meshPaintings);
    std::string states, patterns, content;
    for (int row = 0; row < rows; ++row)
    {
        const std::string r = std::to_string(row);
        const std::string y = std::to_string(30 * (rows - 1 - row));
        states += "/M" + r + " << /BM " + modes[row] + " >> ";
        // The pattern's space is the page's: its matrix places the mesh on
        // the tile.
        patterns += "/P" + r + " << /PatternType 2 /Shading 5 0 R /Matrix [1 0 0 1 " +
                    std::to_string(30 * (columns - 1)) + " " + y + "] >> ";
        for (int column = 0; column < columns; ++column)
        {
            content += "q 1 0 0 1 " + std::to_string(30 * column) + " " + y + " cm " + c.Fill(c.backdrop1) +
                       "0 0 30 15 re f " + c.Fill(c.backdrop2) + "0 15 30 15 re f /M" + r + " gs ";
            if (row == 3)
            {
                // The last row fills the stencil with each mesh as a
                // pattern (the last column: the free-form one again).
                const std::string n = std::to_string(column);
                patterns += "/Q" + n + " << /PatternType 2 /Shading " + std::to_string(5 + column % 4) +
                            " 0 R /Matrix [1 0 0 1 " + std::to_string(30 * column) + " 0] >> ";
                content += "/Pattern cs /Q" + n + " scn 30 0 0 30 0 0 cm /C Do Q\n";
            }
            else
                content += column < 4 ? "0 0 30 30 re W n /S" + std::to_string(column) + " sh Q\n"
                                      : "/Pattern cs /P" + r + " scn 0 0 30 30 re f Q\n";
        }
    }
    const std::string resources = "<< /ExtGState << " + states +
                                  ">> /Shading << /S0 5 0 R /S1 6 0 R /S2 7 0 R /S3 8 0 R >> /Pattern << " +
                                  patterns + ">> /XObject << /C 9 0 R >> >>";
    return Testing::OnePagePdf("[0 0 " + std::to_string(30 * columns) + " " + std::to_string(30 * rows) + "]",
                               resources, content, objects);
}

TEST_F(RendererGroups, MeshesArePaintedAsOnePainting)
{
    const char* const modes[] = {"Multiply", "Screen", "Normal at ca 0.5", "Normal through a half-covering stencil"};
    for (const BlendTarget& t : blendTargets)
    {
        if (t.alpha)
            continue;
        const std::string name = std::string("meshes-") + t.name;
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, MeshPage(t.space));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, t.space, false);
        ours.Write(Path(name + "-ours.pam"), false, GetColorModel(t.space) == ColorModel::CMYK);
        const std::string mupdf = Path(name + "-mupdf.pam");
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c " + std::string(t.mutool) + " -o '" + mupdf +
                                             "' '" + path + "' 1 2>/dev/null"));
        const Testing::RenderedPage reference = Testing::ReadPNM(mupdf);
        ASSERT_EQ(ours.pixels.size(), reference.pixels.size()) << t.name;
        const int d = int(ours.depth);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < int(sizeof meshPaintings / sizeof *meshPaintings); ++column)
            {
                const std::string what = std::string(t.name) + ": " + meshPaintings[column] + " under " + modes[row];
                const Testing::RenderedPage mine = Tile(ours, row, column);
                const Testing::RenderedPage theirs = Tile(reference, row, column);
                const auto at = [&](const Testing::RenderedPage& tile, int x, int y, int k) {
                    return int(tile.pixels[(std::size_t(y) * 30 + std::size_t(x)) * std::size_t(d) + std::size_t(k)]);
                };
                int seam = 0, apart = 0;
                for (int y = 2; y < 28; ++y)
                {
                    if (y >= 13 && y <= 16)
                        continue; // the backdrop's edge
                    for (int x = 2; x < 28; ++x)
                        for (int k = 0; k < d; ++k)
                        {
                            seam = std::max(seam, std::abs(at(mine, x + 1, y, k) - at(mine, x, y, k)));
                            apart = std::max(apart, std::abs(at(mine, x, y, k) - at(theirs, x, y, k)));
                        }
                }
                EXPECT_LE(seam, 2) << what;
                EXPECT_LE(apart, 6) << what;
            }
    }
}

// Stencils in knockout groups: an image mask, an image with a stencil mask
// and one with a colour-key mask knock out the group's earlier painting
// only where they paint; a pixel the stencil leaves unpainted keeps what
// was there; at ca 0.5 the stencil is still the shape and the alpha the
// opacity (what they paint replaces the earlier painting and shows the
// backdrop through). Beside mutool, in gray, RGB and CMYK, isolated or not,
// under Normal and Multiply; at ca 0.5 beside Ghostscript (mutool blends a
// stencil-masked image there with the earlier painting).
const char* const knockoutStencils[] = {"image mask", "stencil-masked image", "colour-keyed image"};
const char* const knockoutGroups[] = {"/K true", "/K true /I true"};
const char* const knockoutModes[] = {"/Normal", "/Multiply", "/Normal /ca 0.5"};

std::string KnockoutStencilPage(ColorSpace space)
{
    const Palette c = PaletteOf(space);
    const std::string image =
        "/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace " + std::string(c.device);
    const std::string samples = Palette::Hex({c.source1, c.source2, c.source2, c.source1});
    std::string key;
    for (const double v : c.source2)
        key += std::to_string(int(v * 255.0 + 0.5)) + " " + std::to_string(int(v * 255.0 + 0.5)) + " ";
    // Objects from 5 on: the stencil (the first painting), the other two, then
    // the forms.
    std::vector<std::string> objects = {
        Testing::StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ImageMask true", "\x80\x40"),
        Testing::StreamObject(image + " /Mask 5 0 R /Filter /ASCIIHexDecode", samples),
        Testing::StreamObject(image + " /Mask [" + key + "] /Filter /ASCIIHexDecode", samples),
    };
    const int columns = int(sizeof knockoutStencils / sizeof *knockoutStencils);
    const int groups = int(sizeof knockoutGroups / sizeof *knockoutGroups);
    const int modes = int(sizeof knockoutModes / sizeof *knockoutModes);
    const int rows = groups * modes;
    std::string forms, content;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const std::string mode = knockoutModes[row % modes];
            const std::string painting =
                column == 0 ? c.Fill(c.source1) + "/P0 Do" : "/P" + std::to_string(column) + " Do";
            const std::string name = "K" + std::to_string(row) + "_" + std::to_string(column);
            forms += "/" + name + " " + std::to_string(5 + int(objects.size())) + " 0 R ";
            objects.push_back(Form("/Group << /S /Transparency " + std::string(knockoutGroups[row / modes]) +
                                       " >> /Resources << /ExtGState << /M << /BM " + mode +
                                       " >> >> /XObject << /P0 5 0 R /P1 6 0 R /P2 7 0 R >> >>",
                                   c.Fill(c.source2) + "0 0 20 30 re f /M gs q 20 0 0 20 5 5 cm " + painting + " Q"));
            content += "q 1 0 0 1 " + std::to_string(30 * column) + " " + std::to_string(30 * (rows - 1 - row)) +
                       " cm " + c.Fill(c.backdrop1) + "0 0 30 15 re f " + c.Fill(c.backdrop2) + "0 15 30 15 re f /" +
                       name + " Do Q\n";
        }
    return Testing::OnePagePdf("[0 0 " + std::to_string(30 * columns) + " " + std::to_string(30 * rows) + "]",
                               "<< /XObject << " + forms + ">> >>", content, objects);
}

TEST_F(RendererGroups, StencilsKnockOutOnlyWhereTheyPaint)
{
    for (const BlendTarget& t : blendTargets)
    {
        if (t.alpha)
            continue;
        PeerPages pages;
        ASSERT_NO_FATAL_FAILURE(DrawBesidePeers(std::string("knockout-stencils-") + t.name, KnockoutStencilPage(t.space),
                                                t.space, t.mutool, pages));
        const Testing::RenderedPage& ours = pages.ours;
        const Testing::RenderedPage& reference = pages.mutool;
        const Testing::RenderedPage& ghost = pages.ghost;
        const int modes = int(sizeof knockoutModes / sizeof *knockoutModes);
        for (int row = 0; row < int(sizeof knockoutGroups / sizeof *knockoutGroups) * modes; ++row)
            for (int column = 0; column < int(sizeof knockoutStencils / sizeof *knockoutStencils); ++column)
                // 6 levels: mutool paints the stencil's colour under
                // Multiply over an isolated group's empty backdrop up to 6
                // levels off that colour (Ghostscript paints the colour).
                EXPECT_EQ(Testing::GradientDifferences(Tile(ours, row, column),
                                                       Tile(row % modes == 2 ? ghost : reference, row, column), 6),
                          0u)
                    << t.name << ": " << knockoutStencils[column] << " in a group of " << knockoutGroups[row / modes]
                    << " under " << knockoutModes[row % modes];
    }
}

// Shadings in knockout groups: every kind, by sh and as a pattern's fill,
// at ca 0.5, under a soft mask and under Multiply at ca 0.5, knocks out the
// group's earlier painting where it paints (its constant alpha and soft
// mask are its opacity, not its shape), as a fill at that alpha does; and a
// mesh shows no seam. Each group paints the second colour over its left
// two thirds first, then the shading over the middle of the tile. Beside
// Ghostscript (where mutool differs under a soft mask, Ghostscript
// composites as PDF does), in gray, RGB and CMYK, isolated or not.
const char* const knockoutShadings[] = {"axial",  "radial",        "free-form",    "lattice", "coons",
                                        "tensor", "axial pattern", "mesh pattern", "fill"};
const char* const knockoutOpacities[] = {"/ca 0.5", "/SMask << /S /Luminosity /G 9 0 R >>", "/BM /Multiply /ca 0.5"};

std::string KnockoutShadingPage(ColorSpace space)
{
    const Palette c = PaletteOf(space);
    // Objects from 5 on: the meshes, the soft mask's group, then the
    // knockout groups.
    std::vector<std::string> objects = MeshShadings(c);
    objects.push_back(Form("/Group << /S /Transparency /CS /DeviceGray >>", "0.6 g 0 0 30 30 re f"));
    const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [" + Palette::Numbers(c.source1) +
                                 "] /C1 [" + Palette::Numbers(c.source2) + "] /N 1 >> ";
    const std::string space_ = "/ColorSpace " + std::string(c.device) + " ";
    const std::string shadings = "/Shading << /S0 << /ShadingType 2 " + space_ + "/Coords [0 0 0 30] /Extend [true true] " +
                                 function + ">> /S1 << /ShadingType 3 " + space_ +
                                 "/Coords [15 15 0 15 15 14] /Extend [true true] " + function +
                                 ">> /S2 5 0 R /S3 6 0 R /S4 7 0 R /S5 8 0 R >> ";
    const std::string patterns = "/Pattern << /P6 << /PatternType 2 /Shading << /ShadingType 2 " + space_ +
                                 "/Coords [0 0 0 30] /Extend [true true] " + function +
                                 ">> >> /P7 << /PatternType 2 /Shading 5 0 R >> >> ";
    const int columns = int(sizeof knockoutShadings / sizeof *knockoutShadings);
    const int groups = int(sizeof knockoutGroups / sizeof *knockoutGroups);
    const int opacities = int(sizeof knockoutOpacities / sizeof *knockoutOpacities);
    const int rows = groups * opacities;
    std::string forms, content;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const std::string n = std::to_string(column);
            const std::string painting = column < 6   ? "q 5 5 20 20 re W n /S" + n + " sh Q"
                                         : column < 8 ? "/Pattern cs /P" + n + " scn 5 5 20 20 re f"
                                                      : c.Fill(c.source1) + "5 5 20 20 re f";
            const std::string name = "K" + std::to_string(row) + "_" + n;
            forms += "/" + name + " " + std::to_string(5 + int(objects.size())) + " 0 R ";
            objects.push_back(Form("/Group << /S /Transparency " + std::string(knockoutGroups[row / opacities]) +
                                       " >> /Resources << /ExtGState << /O << " + knockoutOpacities[row % opacities] +
                                       " >> >> " + shadings + patterns + ">>",
                                   c.Fill(c.source2) + "0 0 20 30 re f /O gs " + painting));
            content += "q 1 0 0 1 " + std::to_string(30 * column) + " " + std::to_string(30 * (rows - 1 - row)) +
                       " cm " + c.Fill(c.backdrop1) + "0 0 30 15 re f " + c.Fill(c.backdrop2) + "0 15 30 15 re f /" +
                       name + " Do Q\n";
        }
    return Testing::OnePagePdf("[0 0 " + std::to_string(30 * columns) + " " + std::to_string(30 * rows) + "]",
                               "<< /XObject << " + forms + ">> >>", content, objects);
}

TEST_F(RendererGroups, ShadingsInKnockoutGroupsPaintAtTheirOpacity)
{
    for (const BlendTarget& t : blendTargets)
    {
        if (t.alpha)
            continue;
        const std::string name = std::string("knockout-shadings-") + t.name;
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, KnockoutShadingPage(t.space));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, t.space, false);
        ours.Write(Path(name + "-ours.pam"), false, GetColorModel(t.space) == ColorModel::CMYK);
        const Testing::RenderedPage reference = GhostscriptPage(path, t.space);
        ASSERT_EQ(ours.pixels.size(), reference.pixels.size()) << t.name;
        const int d = int(ours.depth);
        const int opacities = int(sizeof knockoutOpacities / sizeof *knockoutOpacities);
        for (int row = 0; row < int(sizeof knockoutGroups / sizeof *knockoutGroups) * opacities; ++row)
            for (int column = 0; column < int(sizeof knockoutShadings / sizeof *knockoutShadings); ++column)
            {
                const std::string what = std::string(t.name) + ": " + knockoutShadings[column] + " in a group of " +
                                         knockoutGroups[row / opacities] + " under " +
                                         knockoutOpacities[row % opacities];
                const Testing::RenderedPage mine = Tile(ours, row, column);
                // A pattern's fill paints as its shading does by sh
                // (Ghostscript puts a soft mask twice onto a pattern's fill).
                const std::string painting = knockoutShadings[column];
                const int same = painting == "axial pattern" ? 0 : painting == "mesh pattern" ? 2 : column;
                EXPECT_EQ(Testing::GradientDifferences(mine, Tile(reference, row, same), 6), 0u) << what;
                if (painting == "radial")
                    continue;
                // Along a row of the shading (away from the backdrop's
                // edge) every pixel is the same.
                int seam = 0;
                for (int y = 6; y < 24; ++y)
                    for (int x = 6; x < 23; ++x)
                        for (int k = 0; k < d && (y < 13 || y > 16); ++k)
                        {
                            const auto at = [&](int px) {
                                return int(mine.pixels[(std::size_t(y) * 30 + std::size_t(px)) * std::size_t(d) +
                                                       std::size_t(k)]);
                            };
                            seam = std::max(seam, std::abs(at(x + 1) - at(x)));
                        }
                EXPECT_LE(seam, 2) << what;
            }
    }
}

// A group drawn in a knockout group is one painting of it: it knocks out
// the knockout group's earlier painting where it paints and composites by
// its own blend mode and constant alpha over the knockout group's backdrop;
// inside, the group's own (absent) K decides how its paintings meet, so a
// painting under Multiply in it blends with the group's earlier one, also
// when a group without K lies between it and the knockout group. Each
// knockout group paints the second colour over its left two thirds first,
// then the group. Beside Ghostscript and mutool, in gray, RGB and CMYK,
// isolated or not.
const char* const nestedGroups[] = {"group", "group with Multiply content", "group at ca 0.5",
                                    "group under Multiply", "group inside a group without K"};

std::string NestedGroupPage(ColorSpace space)
{
    const Palette c = PaletteOf(space);
    // Objects from 5 on: the nested groups (plain, with Multiply content),
    // the group without K holding the earlier painting and a nested group
    // under Multiply, then the knockout groups.
    const std::string states = "/ExtGState << /M << /BM /Multiply >> /A << /ca 0.5 >> >> ";
    std::vector<std::string> objects = {
        Form("/Group << /S /Transparency >>", c.Fill(c.source1) + "5 5 20 20 re f"),
        Form("/Group << /S /Transparency >> /Resources << " + states + ">>",
             c.Fill(c.source1) + "5 5 20 10 re f /M gs " + c.Fill(c.backdrop1) + "10 5 10 20 re f"),
        Form("/Group << /S /Transparency >> /Resources << " + states + "/XObject << /N 5 0 R >> >>",
             c.Fill(c.source2) + "0 0 20 30 re f /M gs /N Do"),
    };
    const char* const paintings[] = {"/N0 Do", "/N1 Do", "/A gs /N0 Do", "/M gs /N0 Do", "/N2 Do"};
    const int columns = int(sizeof nestedGroups / sizeof *nestedGroups);
    const int rows = int(sizeof knockoutGroups / sizeof *knockoutGroups);
    std::string forms, content;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const std::string name = "K" + std::to_string(row) + "_" + std::to_string(column);
            forms += "/" + name + " " + std::to_string(5 + int(objects.size())) + " 0 R ";
            const std::string earlier = column == 4 ? "" : c.Fill(c.source2) + "0 0 20 30 re f ";
            objects.push_back(Form("/Group << /S /Transparency " + std::string(knockoutGroups[row]) +
                                       " >> /Resources << " + states +
                                       "/XObject << /N0 5 0 R /N1 6 0 R /N2 7 0 R >> >>",
                                   earlier + paintings[column]));
            content += "q 1 0 0 1 " + std::to_string(30 * column) + " " + std::to_string(30 * (rows - 1 - row)) +
                       " cm " + c.Fill(c.backdrop1) + "0 0 30 15 re f " + c.Fill(c.backdrop2) + "0 15 30 15 re f /" +
                       name + " Do Q\n";
        }
    return Testing::OnePagePdf("[0 0 " + std::to_string(30 * columns) + " " + std::to_string(30 * rows) + "]",
                               "<< /XObject << " + forms + ">> >>", content, objects);
}

TEST_F(RendererGroups, GroupsInKnockoutGroupsAreOnePaintingOfThem)
{
    for (const BlendTarget& t : blendTargets)
    {
        if (t.alpha)
            continue;
        PeerPages pages;
        ASSERT_NO_FATAL_FAILURE(DrawBesidePeers(std::string("knockout-nested-") + t.name, NestedGroupPage(t.space),
                                                t.space, t.mutool, pages));
        for (int row = 0; row < int(sizeof knockoutGroups / sizeof *knockoutGroups); ++row)
            for (int column = 0; column < int(sizeof nestedGroups / sizeof *nestedGroups); ++column)
                for (const auto& reference :
                     {std::make_pair("Ghostscript", &pages.ghost), std::make_pair("mutool", &pages.mutool)})
                    EXPECT_EQ(Testing::GradientDifferences(Tile(pages.ours, row, column),
                                                           Tile(*reference.second, row, column), 6),
                              0u)
                        << t.name << ": " << nestedGroups[column] << " in a group of " << knockoutGroups[row]
                        << " beside " << reference.first;
    }
}

// A non-isolated group naming a colour space of another model than its
// surroundings paints in theirs (its paintings blend with what lies beneath
// it, which is in their model), as mutool draws it: its colours and blend
// modes are kept. (An isolated one is drawn in its own space and converted,
// as Ghostscript draws it; mutool converts with other weights there.)
const char* const otherSpaceGroups[] = {"", "/K true"};
const char* const otherSpaceModes[] = {"/Normal", "/Multiply", "/Screen"};

std::string OtherSpaceGroupPage(ColorSpace space)
{
    const Palette c = PaletteOf(space);
    const std::string other = GetColorModel(space) == ColorModel::Gray ? "/DeviceRGB" : "/DeviceGray";
    const std::string image =
        "/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace " + std::string(c.device);
    std::vector<std::string> objects = {
        Testing::StreamObject(image + " /Filter /ASCIIHexDecode", Palette::Hex({c.source1, c.source2, c.source2, c.source1})),
    };
    const int columns = int(sizeof otherSpaceModes / sizeof *otherSpaceModes);
    const int rows = int(sizeof otherSpaceGroups / sizeof *otherSpaceGroups);
    std::string forms, content;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const std::string name = "G" + std::to_string(row) + "_" + std::to_string(column);
            forms += "/" + name + " " + std::to_string(5 + int(objects.size())) + " 0 R ";
            objects.push_back(Form("/Group << /S /Transparency /CS " + other + " " + otherSpaceGroups[row] +
                                       " >> /Resources << /ExtGState << /M << /BM " + otherSpaceModes[column] +
                                       " >> >> /XObject << /Im 5 0 R >> >>",
                                   "/M gs " + c.Fill(c.source1) + "3 3 10 24 re f q 20 0 0 20 8 5 cm /Im Do Q"));
            content += "q 1 0 0 1 " + std::to_string(30 * column) + " " + std::to_string(30 * (rows - 1 - row)) +
                       " cm " + c.Fill(c.backdrop1) + "0 0 30 15 re f " + c.Fill(c.backdrop2) + "0 15 30 15 re f /" +
                       name + " Do Q\n";
        }
    return Testing::OnePagePdf("[0 0 " + std::to_string(30 * columns) + " " + std::to_string(30 * rows) + "]",
                               "<< /XObject << " + forms + ">> >>", content, objects);
}

TEST_F(RendererGroups, NonIsolatedGroupsPaintInTheirSurroundingsModel)
{
    for (const BlendTarget& t : blendTargets)
    {
        if (t.alpha)
            continue;
        const std::string name = std::string("other-space-") + t.name;
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, OtherSpaceGroupPage(t.space));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, t.space, false);
        const std::string mupdf = Path(name + "-mupdf.pam");
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c " + std::string(t.mutool) + " -o '" + mupdf +
                                             "' '" + path + "' 1 2>/dev/null"));
        const Testing::RenderedPage reference = Testing::ReadPNM(mupdf);
        ASSERT_EQ(ours.pixels.size(), reference.pixels.size()) << t.name;
        for (int row = 0; row < int(sizeof otherSpaceGroups / sizeof *otherSpaceGroups); ++row)
            for (int column = 0; column < int(sizeof otherSpaceModes / sizeof *otherSpaceModes); ++column)
                EXPECT_EQ(Testing::GradientDifferences(Tile(ours, row, column), Tile(reference, row, column), 5), 0u)
                    << t.name << ": group /CS of another model " << otherSpaceGroups[row] << " under "
                    << otherSpaceModes[column];
    }
}

// The non-separable modes, which the renderer does not blend by, paint
// every painting exactly as Normal does (pdftoppm and mutool blend them).
TEST_F(RendererGroups, NonSeparableModesPaintAsNormal)
{
    const std::vector<const char*> modes = {"/Normal", "/Hue", "/Saturation", "/Color", "/Luminosity"};
    for (const BlendTarget& t : blendTargets)
    {
        const std::string path = Path(std::string("non-separable-") + t.name + ".pdf");
        WriteBytes(path, PaintingPage(t.space, t.alpha, modes));
        const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, t.space, t.alpha, nullptr,
                                                               Renderer::Options(), PaletteOf(t.space).backdrop2);
        for (int row = 1; row < int(modes.size()); ++row)
            for (int column = 0; column < int(sizeof paintings / sizeof *paintings); ++column)
                EXPECT_EQ(Tile(ours, row, column).pixels, Tile(ours, 0, column).pixels)
                    << t.name << ": " << paintings[column] << " under " << modes[std::size_t(row)];
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
