// Tiling patterns: pages of patterned fills and strokes beside other
// renderers' output, what comes back after a pattern paint, and patterns
// that cannot be painted.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// A tiling pattern object: paint type 1 coloured, 2 uncoloured.
std::string Tiling(int paintType, const std::string& box, double xStep, double yStep, const std::string& content,
                   const std::string& more = "", const std::string& resources = "<< >>")
{
    return Testing::StreamObject("/Type /Pattern /PatternType 1 /PaintType " + std::to_string(paintType) +
                                     " /TilingType 1 /BBox " + box + " /XStep " + std::to_string(xStep) +
                                     " /YStep " + std::to_string(yStep) + " /Resources " + resources + " " + more,
                                 content);
}

class RendererPatterns : public Testing::RenderingTest
{
protected:
    // Writes a page of the content with pattern /P (object 5) and, when
    // given, /Q (object 6), checked by qpdf.
    std::string Write(const std::string& name, const std::string& mediaBox, const std::string& content,
                      const std::vector<std::string>& patterns)
    {
        std::string resources = "<< /Pattern << /P 5 0 R";
        if (patterns.size() > 1)
            resources += " /Q 6 0 R";
        resources += " >> /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >> >>"
                     " /ColorSpace << /Gray [/Pattern /DeviceGray] /RGB [/Pattern /DeviceRGB] >>"
                     " /ExtGState << /Half << /ca 0.5 >> >> >>";
        const std::string path = Path(name);
        WriteBytes(path, Testing::OnePagePdf(mediaBox, resources, content, patterns));
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }
};

TEST_F(RendererPatterns, PatternedPagesMatchOtherRenderers)
{
    const std::string checker = "0 g 0 0 5 5 re f 5 5 5 5 re f";
    // Which renderers a case is held against: one of them applies no clip
    // whose path is filled with a pattern by the same operator.
    enum Peers
    {
        Both,
        PopplerOnly,
        MutoolOnly
    };
    struct Case
    {
        const char* name;
        std::string content;
        std::vector<std::string> patterns;
        Peers peers = Both;
        // Also drawn at 150 dpi, where cell edges fall between pixels.
        bool fine = false;
        const char* mediaBox = "[0 0 60 60]";
    };
    const std::vector<Case> cases = {
        {"checker fill", "/Pattern cs /P scn 5 5 47 41 re f", {Tiling(1, "[0 0 10 10]", 10, 10, checker)}},
        {"rotated and scaled cells",
         "/Pattern cs /P scn 4 4 52 52 re f",
         {Tiling(1, "[0 0 10 10]", 10, 10, checker, "/Matrix [0.6 0.6 -0.6 0.6 30 0]")},
         Both,
         true},
        {"cell box far from the origin",
         "/Pattern cs /P scn 0 0 60 60 re f",
         {Tiling(1, "[100 100 108 108]", 12, 12, "0 g 100 100 6 6 re f")}},
        {"cell content beyond its box is cut",
         "/Pattern cs /P scn 0 0 60 60 re f",
         {Tiling(1, "[0 0 6 6]", 12, 12, "0 g -20 -20 80 80 re f")}},
        {"uncoloured cells take the colour given",
         "/Gray cs 0.4 /P scn 3 3 54 54 re f",
         {Tiling(2, "[0 0 8 8]", 8, 8, "0 0 4 8 re f 0 0 8 2 re f")}},
        {"even-odd area keeps its hole",
         "/Pattern cs /P scn 5 5 50 50 re 20 20 20 20 re f*",
         {Tiling(1, "[0 0 10 10]", 10, 10, checker)}},
        {"patterned stroke",
         "/Pattern CS /P SCN 9 w 10 10 m 50 50 l 50 10 l S",
         {Tiling(1, "[0 0 4 4]", 4, 4, "0 g 0 0 2 4 re f")},
         Both,
         true},
        {"pattern space is the page's, not the CTM's",
         "2 0 0 2 0 0 cm /Pattern cs /P scn 2 2 25 25 re f",
         {Tiling(1, "[0 0 10 10]", 10, 10, checker)}},
        {"a pending clip survives the pattern fill",
         "/Pattern cs /P scn 0 0 30 30 re W f 0 g 10 10 45 45 re f",
         {Tiling(1, "[0 0 10 10]", 10, 10, "0.5 g 0 0 5 5 re f")},
         PopplerOnly},
        {"a pattern painted inside another's cells",
         "/Pattern cs /P scn 5 5 50 50 re f",
         {Tiling(1, "[0 0 20 20]", 20, 20, "/Pattern cs /Q scn 2 2 16 16 re f", "", "<< /Pattern << /Q 6 0 R >> >>"),
          Tiling(1, "[0 0 4 4]", 4, 4, "0 g 0 0 2 2 re f")}},
        {"patterned text, filled and stroked",
         "BT /F1 30 Tf /Pattern cs /P scn /Pattern CS /P SCN 2 w 3 30 Td (Hi) Tj 2 Tr 25 -25 Td (O) Tj ET",
         {Tiling(1, "[0 0 6 6]", 6, 6, "0 g 0 0 3 6 re f")}},
        {"each tile starts from the same state",
         "/Pattern cs /P scn 0 0 60 60 re f",
         {Tiling(1, "[0 0 10 10]", 10, 10, "0 g 2 0 m 2 10 l S 5 w 0.5 g")}},
        // A stencil mask filled with the pattern paints the pattern through
        // it (one of the others paints more than the stencil lets through).
        {"a stencil image under the pattern",
         std::string("/Pattern cs /P scn q 40 0 0 40 10 10 cm BI /W 8 /H 8 /IM true /BPC 1 ID ") +
             "\xF0\xF0\xF0\xF0\x0F\x0F\x0F\x0F EI Q",
         {Tiling(1, "[0 0 10 10]", 10, 10, checker)},
         MutoolOnly},
        // More tiles than are run one by one: the cell is drawn once and
        // repeated. One of the others paints cells of two pixels solid.
        {"a hatch of more tiles than are run one by one",
         "/Pattern cs /P scn 0 0 1040 1040 re f",
         {Tiling(1, "[0 0 20 20]", 20, 20, "0 g 0 0 10 20 re f", "/Matrix [0.1 0 0 0.1 0 0]")},
         MutoolOnly,
         false,
         "[0 0 1040 1040]"},
    };
    for (const Case& c : cases)
    {
        const std::string pdf = Write("pattern.pdf", c.mediaBox, c.content, c.patterns);
        // The fixture fills or strokes through a tile there too.
        EXPECT_NE(Testing::MutoolTrace(pdf, Path("trace.xml")).find("<tile "), std::string::npos) << c.name;
        Core::Ptr document = OpenCore(pdf);
        for (const int dpi : {72, 150})
        {
            if (dpi != 72 && !c.fine)
                continue;
            const Testing::RenderedPage ours = Testing::RenderPage(document, 0, dpi, ColorSpace::Gray18, false);
            const std::string r = std::to_string(dpi);
            ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r " + r + " -gray -singlefile '" + pdf + "' '" +
                                                 Path("poppler") + "'"));
            ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r " + r + " -c gray -o '" + Path("mupdf.pgm") +
                                                 "' '" + pdf + "' 1 2>/dev/null"));
            for (const std::string other : {"poppler.pgm", "mupdf.pgm"})
            {
                if ((c.peers == PopplerOnly && other == "mupdf.pgm") || (c.peers == MutoolOnly && other == "poppler.pgm"))
                    continue;
                const Testing::RenderedPage theirs = Testing::ReadPNM(Path(other));
                ASSERT_EQ(theirs.width, ours.width) << c.name << " " << other;
                Testing::RenderedPage blank = theirs;
                std::fill(blank.pixels.begin(), blank.pixels.end(), 255);
                EXPECT_GT(Testing::DifferingPixels(theirs, blank, 8), 100u) << c.name;
                const std::size_t differing = Testing::DifferingPixels(ours, theirs, 8);
                if (dpi == 72)
                {
                    // Cells fall on whole pixels: the same picture.
                    EXPECT_LE(differing, other == "poppler.pgm" ? 4u : 0u) << c.name << " " << other;
                    continue;
                }
                // Between pixels, each renderer places and sizes cell edges
                // its own way (the others draw a cell at a whole-pixel
                // size): the picture within 2 %.
                EXPECT_LE(differing, ours.pixels.size() / 50) << c.name << " " << other;
            }
        }
    }
}

TEST_F(RendererPatterns, ShadingPatternsPaintUnderTheirMatrix)
{
    // An axial shading pattern twice the scale of the page's space, filling
    // a shape and stroking a line; the caller's CTM is back for the last
    // fill.
    const std::string axial = "<< /PatternType 2 /Matrix [2 0 0 2 0 0] /Shading << /ShadingType 2 /ColorSpace "
                              "/DeviceGray /Coords [0 0 30 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] "
                              "/C1 [1] /N 1 >> /Extend [true true] >> >>";
    const std::string pdf = Write("shading.pdf", "[0 0 80 60]",
                                  "q 0.5 0 0 0.5 0 0 cm /Pattern cs /P scn 10 10 m 150 10 l 80 100 l f Q "
                                  "/Pattern CS /P SCN 6 w 5 55 m 75 40 l S 0 g 70 0 10 10 re f",
                                  {axial});
    EXPECT_NE(Testing::MutoolTrace(pdf, Path("trace.xml")).find("<fill_shade"), std::string::npos);
    Core::Ptr document = OpenCore(pdf);
    const Testing::RenderedPage ours = Testing::RenderPage(document, 0, 72, ColorSpace::Gray18, false);
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + Path("poppler") + "'"));
    ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c gray -o '" + Path("mupdf.pgm") + "' '" + pdf +
                                         "' 1 2>/dev/null"));
    for (const std::string other : {"poppler.pgm", "mupdf.pgm"})
    {
        const Testing::RenderedPage theirs = Testing::ReadPNM(Path(other));
        EXPECT_LE(Testing::GradientDifferences(ours, theirs, 4), 4u) << other;
    }
    // Gray rises from black at x 0 to white at x 60 of the page.
    EXPECT_LT(ours.pixels[std::size_t(45) * 80 + 12], ours.pixels[std::size_t(45) * 80 + 40]);
}

// A tiling pattern is painted as one object: its cell paints with the blend
// mode and the alphas at their defaults, and the tiles are composited by
// the mode and the side's alpha in force, so the cell's two overlapping
// fills meet as drawn (the second covers the first) rather than each
// blending with what lies beneath, as pdftoppm and Ghostscript draw it
// (mutool blends each of the cell's paintings by the mode and alpha). The
// page: a colour over its upper half, then the pattern over the whole page
// under each state, by fill and by stroke; in gray, RGB and CMYK.
TEST_F(RendererPatterns, CellsPaintAsOneObjectUnderTheModeAndAlpha)
{
    struct Target
    {
        const char* name;
        ColorSpace space;
        const char* backdrop;
        const char* first;
        const char* second;
    };
    const Target targets[] = {
        {"gray", ColorSpace::Gray18, "0.8 g", "0.3 g", "0.6 g"},
        {"rgb", ColorSpace::SRGB, "1 1 0 rg", "1 0 0 rg", "0 0 1 rg"},
        {"cmyk", ColorSpace::CMYK, "0 0 0.8 0 k", "0 0.9 0.7 0 k", "0.8 0.5 0 0.1 k"},
    };
    const struct
    {
        const char* name;
        const char* state;
        const char* paint;
    } rows[] = {
        {"Normal", "<< >>", "/Pattern cs /P scn 0 0 40 20 re f"},
        {"Multiply", "<< /BM /Multiply >>", "/Pattern cs /P scn 0 0 40 20 re f"},
        {"Screen", "<< /BM /Screen >>", "/Pattern cs /P scn 0 0 40 20 re f"},
        {"ca 0.5", "<< /ca 0.5 >>", "/Pattern cs /P scn 0 0 40 20 re f"},
        {"Multiply at ca 0.5", "<< /BM /Multiply /ca 0.5 >>", "/Pattern cs /P scn 0 0 40 20 re f"},
        {"stroke at CA 0.5", "<< /CA 0.5 >>", "/Pattern CS /P SCN 20 w 0 10 m 40 10 l S"},
    };
    for (const Target& t : targets)
        for (const auto& row : rows)
        {
            const std::string name = std::string("cell-") + t.name + "-" + std::to_string(&row - rows);
            const std::string cell = std::string(t.first) + " 0 0 12 20 re f " + t.second + " 6 0 12 20 re f";
            const std::string path = Path(name + ".pdf");
            WriteBytes(path, Testing::OnePagePdf(
                                 "[0 0 40 20]", "<< /Pattern << /P 5 0 R >> /ExtGState << /G 6 0 R >> >>",
                                 std::string(t.backdrop) + " 0 10 40 10 re f /G gs " + row.paint,
                                 {Tiling(1, "[0 0 20 20]", 20, 20, cell), row.state}));
            std::string check;
            ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
            const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, t.space, false);
            const bool cmyk = GetColorModel(t.space) == ColorModel::CMYK;
            const bool gray = GetColorModel(t.space) == ColorModel::Gray;
            const std::string extension = cmyk ? ".pam" : gray ? ".pgm" : ".ppm";
            const std::string ghostscript = Path(name + "-gs" + extension);
            ASSERT_TRUE(COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -sDEVICE=" +
                                                 std::string(cmyk ? "pamcmyk32" : gray ? "pgmraw" : "ppmraw") +
                                                 " -r72 -o '" + ghostscript + "' '" + path + "'"));
            std::vector<std::pair<std::string, Testing::RenderedPage>> peers = {
                {"Ghostscript", Testing::ReadPNM(ghostscript)}};
            // pdftoppm (as mutool) paints a patterned stroke opaque, whatever
            // the stroke's alpha.
            if (!cmyk && std::string(row.name).find("stroke") == std::string::npos)
            {
                const std::string poppler = Path(name + "-poppler");
                ASSERT_TRUE(COS::Testing::RunCommand(std::string("pdftoppm -r 72 ") + (gray ? "-gray " : "") +
                                                     "-singlefile '" + path + "' '" + poppler + "'"));
                peers.emplace_back("pdftoppm", Testing::ReadPNM(poppler + extension));
            }
            for (const auto& peer : peers)
            {
                const Testing::RenderedPage& theirs = peer.second;
                ASSERT_EQ(ours.pixels.size(), theirs.pixels.size()) << name << " against " << peer.first;
                // Each part of a tile (the first fill alone, both, the
                // second alone), over the colour (row 5) and over the blank
                // page (row 15), away from the edges.
                for (const int x : {3, 9, 15, 23, 29, 35})
                    for (const int y : {5, 15})
                        for (std::uint32_t k = 0; k < ours.depth; ++k)
                        {
                            const std::size_t at = (std::size_t(y) * 40 + std::size_t(x)) * ours.depth + k;
                            EXPECT_NEAR(ours.pixels[at], theirs.pixels[at], 3)
                                << t.name << " " << row.name << " against " << peer.first << " at " << x << ", "
                                << y << ", component " << k;
                        }
            }
        }
}

// The same cell tiled too finely to run tile by tile (a period of about a
// pixel over a page of 800 x 500) is painted once into an image of one
// period, which is repeated as one object: at ca 0.5 each pixel lies half
// way between the pattern painted under Normal and what lies beneath (the
// colour over the upper half, the blank page below), and under Multiply it
// is their product, as for a single painting. (How the other renderers
// sample a period this fine differs from ours, so the page is held against
// its own Normal drawing.)
TEST_F(RendererPatterns, FinelyTiledCellsPaintAsOneObjectUnderTheModeAndAlpha)
{
    const char* const states[] = {"<< >>", "<< /ca 0.5 >>", "<< /BM /Multiply >>"};
    std::vector<Testing::RenderedPage> pages;
    for (const char* state : states)
    {
        const std::string path = Path("fine-" + std::to_string(pages.size()) + ".pdf");
        WriteBytes(path, Testing::OnePagePdf(
                             "[0 0 800 500]", "<< /Pattern << /P 5 0 R >> /ExtGState << /G 6 0 R >> >>",
                             "1 1 0 rg 0 250 800 250 re f /G gs /Pattern cs /P scn 0 0 800 500 re f",
                             {Tiling(1, "[0 0 20 20]", 20, 20, "1 0 0 rg 0 0 12 20 re f 0 0 1 rg 6 0 12 20 re f",
                                     "/Matrix [0.06 0 0 0.06 0 0]"),
                              state}));
        std::string check;
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        pages.push_back(Testing::RenderPage(OpenCore(path), 0, 72, ColorSpace::SRGB, false));
        ASSERT_EQ(pages.back().pixels.size(), std::size_t(800 * 500 * 3));
    }
    std::size_t half = 0, product = 0;
    // Rows top first: 50 to 200 over the colour, 300 to 450 blank.
    for (const int top : {50, 300})
        for (int y = top; y < top + 150; ++y)
            for (int x = 50; x < 750; ++x)
                for (int k = 0; k < 3; ++k)
                {
                    const std::size_t at = (std::size_t(y) * 800 + std::size_t(x)) * 3 + std::size_t(k);
                    const int beneath = top == 50 && k == 2 ? 0 : 255;
                    const int normal = pages[0].pixels[at];
                    half += std::abs(pages[1].pixels[at] - (normal + beneath) / 2) > 2 ? 1 : 0;
                    product += std::abs(pages[2].pixels[at] - normal * beneath / 255) > 2 ? 1 : 0;
                }
    EXPECT_EQ(half, 0u);
    EXPECT_EQ(product, 0u);
}

class PatternState : public RendererPatterns
{
protected:
    PatternState() : buffer(20 * 20 * 4), renderer(buffer.data(), 20, 20, ColorSpace::SRGB, {}, true, 0, Page()) {}

    static RectAltUS Page() { return RectAltUS(0, 0, 20, 20); }

    // Runs the content on a page whose patterns are the objects; the
    // warnings' codes.
    std::vector<std::string> Run(const std::string& content, const std::vector<std::string>& patterns,
                                 Renderer::Monitor* monitor = nullptr)
    {
        Core::Ptr document = OpenCore(Write("state.pdf", "[0 0 20 20]", "", patterns));
        const ADP::Dictionary_ResourcePtr resources = document->GetContent(document->m_Pages.at(0))->GetResources();
        COS::Testing::WarningCollector warnings;
        ADP::Content::Operators list;
        Testing::LoadOperators(content, list);
        renderer.Render(document, Page(), Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list, resources,
                        Renderer::Options(), monitor, nullptr);
        return warnings.Codes();
    }

    // The RGBA bytes of the pixel whose lower left corner is (x, y).
    std::vector<int> At(int x, int y) const
    {
        const std::size_t at = (std::size_t(19 - y) * 20 + std::size_t(x)) * 4;
        return {buffer[at], buffer[at + 1], buffer[at + 2], buffer[at + 3]};
    }

    std::vector<std::uint8_t> buffer;
    Renderer renderer;
};

// Records the line width and the depth of the state stack before each w
// of the top-level content.
class WidthMonitor : public Testing::RecordingMonitor
{
public:
    explicit WidthMonitor(Renderer& renderer) : m_Renderer(renderer) {}
    bool BeforeOperatorProcessing(const ADP::Content::Operator& op) override
    {
        if (op.m_Type == ADP::Content::OperatorType_w)
            seen.push_back({m_Renderer.m_State.m_LineWidth, double(m_Renderer.m_StateStack.size())});
        return true;
    }
    std::vector<std::vector<double>> seen;

private:
    Renderer& m_Renderer;
};

TEST_F(PatternState, TheCallerGetsItsStateBack)
{
    WidthMonitor monitor(renderer);
    // The cell widens the line, pushes a state it never pops and pops more
    // than it pushed; the caller's states and width stay.
    const std::vector<std::string> warnings =
        Run("3 w q q /Pattern cs /P scn 0 0 20 20 re f 7 w Q 8 w Q 9 w",
            {Tiling(1, "[0 0 10 10]", 10, 10, "5 w q Q Q Q q 1 0 0 rg 0 0 10 10 re f")}, &monitor);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(monitor.seen, (std::vector<std::vector<double>>{{1, 0}, {3, 2}, {3, 1}, {3, 0}}));
    EXPECT_EQ(At(5, 5), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_FALSE(renderer.m_InPatternTile);
    const std::vector<std::uint8_t> mask = renderer.m_CoverageMask.bytes();
    EXPECT_TRUE(std::all_of(mask.begin(), mask.end(),
                            [](std::uint8_t v) { return v == 255; }));
}

// An uncoloured pattern chosen in a Pattern space without a base space has
// no space for its cells to paint in: the fill fails as the cell's first
// paint would, and nothing is painted.
TEST_F(PatternState, AnUncolouredPatternWithoutABaseSpacePaintsNothing)
{
    const std::vector<std::string> warnings =
        Run("/Pattern cs /P scn 0 0 10 10 re f", {Tiling(2, "[0 0 10 10]", 10, 10, "0 0 10 10 re f")});
    EXPECT_EQ(warnings, (std::vector<std::string>{"Folvex::ERR_MM_GENERAL_FAILURE"}));
    EXPECT_EQ(At(5, 5), At(15, 15));
}

TEST_F(PatternState, UncolouredCellsPaintTheGivenColourWithTheFillAlpha)
{
    // The cell's own colour and its image are ignored.
    const std::vector<std::string> warnings =
        Run("/Half gs /RGB cs 1 0 0 /P scn 0 0 20 10 re f 0 0 1 rg 0 10 20 10 re f",
            {Tiling(2, "[0 0 10 10]", 10, 10, "0 1 0 rg 0 0 10 10 re f BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI")});
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(At(5, 5), (std::vector<int>{255, 0, 0, 128}));
    EXPECT_EQ(At(5, 15), (std::vector<int>{0, 0, 255, 128}));
}

TEST_F(PatternState, GlyphProceduresInUncolouredCellsPaintTheGivenColour)
{
    // A glyph procedure that leaves its colour free (d0) is still part of
    // the cell: it paints in the colour given with the pattern, as one that
    // fixes its colour (d1) does.
    const std::string font = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001"
                             " 0 0] /CharProcs << /a 8 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >>"
                             " /FirstChar 97 /LastChar 97 /Widths [1000] >>";
    for (const char* glyph :
         {"1000 0 d0 1 0 0 rg 0 0 1000 1000 re f", "1000 0 0 0 1000 1000 d1 1 0 0 rg 0 0 1000 1000 re f",
          "1000 0 d0 q 0 1 0 rg Q 0 0 1000 1000 re f"})
    {
        std::fill(buffer.begin(), buffer.end(), 0);
        EXPECT_TRUE(Run("/RGB cs 0 0 1 /P scn 0 0 20 20 re f",
                        {Tiling(2, "[0 0 10 10]", 10, 10, "BT /T3 10 Tf (a) Tj ET", "", "<< /Font << /T3 7 0 R >> >>"),
                         Tiling(1, "[0 0 4 4]", 4, 4, ""), font, Testing::StreamObject("", glyph)})
                        .empty())
            << glyph;
        EXPECT_EQ(At(5, 5), (std::vector<int>{0, 0, 255, 255})) << glyph;
        EXPECT_EQ(At(15, 15), (std::vector<int>{0, 0, 255, 255})) << glyph;
        EXPECT_FALSE(renderer.m_InUncolouredPattern) << glyph;
    }
}

TEST_F(PatternState, StencilsInUncolouredCellsStayWithinTheClipAndTheShape)
{
    // The cell's stencil covers far more than its box; the pattern fills a
    // square whose right half the clip cuts away.
    const std::string stencil = std::string("q 40 0 0 40 -18 -18 cm BI /W 1 /H 1 /IM true ID ") + '\0' + " EI Q";
    EXPECT_TRUE(Run("0 0 10 20 re W n /RGB cs 1 0 0 /P scn 2 2 16 16 re f", {Tiling(2, "[0 0 4 4]", 4, 4, stencil)})
                    .empty());
    const std::vector<int> red = {255, 0, 0, 255};
    const std::vector<int> nothing = {255, 255, 255, 0};
    EXPECT_EQ(At(5, 5), red);
    EXPECT_EQ(At(15, 5), nothing); // clipped
    EXPECT_EQ(At(1, 1), nothing);  // beyond the square
    EXPECT_EQ(At(5, 19), nothing);
}

TEST_F(PatternState, SoftMasksSetInCellsKeepTheTilesWithinTheShape)
{
    // Cells that remove a soft mask, restore a state without one, or set
    // one (of a white group, letting everything through) fill a triangle:
    // the corner beyond its hypotenuse stays empty.
    const std::string resources = "<< /ExtGState << /None << /SMask /None >> /Lum << /SMask << /S /Luminosity"
                                  " /G 7 0 R >> >> >> >>";
    const std::string group = Testing::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Group << /S"
                                                    " /Transparency /CS /DeviceGray >>",
                                                    "1 g 0 0 20 20 re f");
    for (const char* cell : {"/None gs 0 0 1 rg 0 0 4 4 re f", "q /None gs Q 0 0 1 rg 0 0 4 4 re f",
                             "/Lum gs 0 0 1 rg 0 0 4 4 re f"})
    {
        std::fill(buffer.begin(), buffer.end(), 0);
        EXPECT_TRUE(Run("/Pattern cs /P scn 0 0 m 20 0 l 0 20 l f",
                        {Tiling(1, "[0 0 4 4]", 4, 4, cell, "", resources), Tiling(1, "[0 0 4 4]", 4, 4, ""), group})
                        .empty())
            << cell;
        EXPECT_EQ(At(3, 3), (std::vector<int>{0, 0, 255, 255})) << cell;
        EXPECT_EQ(At(15, 15), (std::vector<int>{0, 0, 0, 0})) << cell;
        EXPECT_EQ(At(18, 12), (std::vector<int>{0, 0, 0, 0})) << cell;
    }
}

TEST_F(PatternState, PatternsThatCannotBePaintedAreReported)
{
    struct Case
    {
        const char* name;
        std::string pattern;
    };
    const std::vector<Case> cases = {
        {"step 0", Tiling(1, "[0 0 10 10]", 0, 10, "0 g 0 0 5 5 re f")},
        // Even one period holds too many overlapping cells to run.
        {"too many cells over one period", Tiling(1, "[0 0 10 10]", 0.001, 0.001, "0 g 0 0 5 5 re f")},
        {"empty cell box", Tiling(1, "[0 0 0 10]", 10, 10, "0 g 0 0 5 5 re f")},
        {"a cell painting with its own pattern",
         Tiling(1, "[0 0 10 10]", 10, 10, "/Pattern cs /P scn 0 0 5 5 re f", "", "<< /Pattern << /P 5 0 R >> >>")},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string> warnings =
            Run("/Pattern cs /P scn 0 0 20 20 re f 0 0 1 rg 15 15 5 5 re f", {c.pattern});
        EXPECT_FALSE(warnings.empty()) << c.name;
        // What follows still draws, through a mask that is whole again.
        EXPECT_EQ(At(17, 17), (std::vector<int>{0, 0, 255, 255})) << c.name;
        const std::vector<std::uint8_t> mask = renderer.m_CoverageMask.bytes();
        EXPECT_TRUE(std::all_of(mask.begin(), mask.end(),
                                [](std::uint8_t v) { return v == 255; }))
            << c.name;
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
