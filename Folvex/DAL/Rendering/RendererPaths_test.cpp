// Paths built and painted: the exact pixels of small fills and strokes, the
// dash lengths and minimum widths, far and non-finite geometry, and pages
// of caps, joins, dashes, fill rules, clips and hairlines beside the output
// of other renderers.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

class RendererPaths : public Testing::GrayTargetTest
{
};

TEST_F(RendererPaths, PaintsExactlyWhatTheOperatorsSay)
{
    struct Case
    {
        const char* content;
        // Pixels inked, as (x0, y0, x1, y1) boxes of whole pixels; the rest
        // stays white.
        std::vector<std::vector<int>> inked;
    };
    const std::vector<Case> cases = {
        // A line without a current point, and a lone move-to, paint nothing.
        {"5 5 l 10 10 l S 5 5 m f 5 5 m S", {}},
        // re fills its rectangle; F is f.
        {"2 3 4 5 re f", {{2, 3, 6, 8}}},
        // Nested squares running the same way: non-zero fills both, even-odd
        // leaves the inner one empty.
        {"0 0 m 10 0 l 10 10 l 0 10 l h 3 3 m 7 3 l 7 7 l 3 7 l h f", {{0, 0, 10, 10}}},
        {"0 0 m 10 0 l 10 10 l 0 10 l h 3 3 m 7 3 l 7 7 l 3 7 l h f*",
         {{0, 0, 10, 3}, {0, 7, 10, 10}, {0, 3, 3, 7}, {7, 3, 10, 7}}},
        // After h a new segment starts at the subpath's first point.
        {"0 0 m 10 0 l 10 10 l h 10 10 l 0 10 l f", {{0, 0, 10, 10}}},
        // A stroke of width 2 along y = 10 covers rows 9 and 10; butt caps
        // end at the points, projecting caps one half-width beyond.
        {"2 w 4 10 m 16 10 l S", {{4, 9, 16, 11}}},
        {"2 w 2 J 4 10 m 16 10 l S", {{3, 9, 17, 11}}},
        // Width 0: one device pixel, whatever the cap.
        {"0 w 2 J 4 10.5 m 16 10.5 l S", {{4, 10, 16, 11}}},
        // Dashes: [4 2] from x 0, phase 0 and 1; [2 1 3] read cyclically
        // (2 on, 1 off, 3 on, 2 off, 1 on, 3 off).
        {"2 w [4 2] 0 d 0 10 m 20 10 l S", {{0, 9, 4, 11}, {6, 9, 10, 11}, {12, 9, 16, 11}, {18, 9, 20, 11}}},
        {"2 w [4 2] 1 d 0 10 m 20 10 l S", {{0, 9, 3, 11}, {5, 9, 9, 11}, {11, 9, 15, 11}, {17, 9, 20, 11}}},
        {"2 w [2 1 3] 0 d 0 10 m 20 10 l S",
         {{0, 9, 2, 11}, {3, 9, 6, 11}, {8, 9, 9, 11}, {12, 9, 14, 11}, {15, 9, 18, 11}}},
        // A phase far beyond the period is taken within it.
        {"2 w [4 2] 6000000000001 d 0 10 m 20 10 l S", {{0, 9, 3, 11}, {5, 9, 9, 11}, {11, 9, 15, 11}, {17, 9, 20, 11}}},
        // Every subpath starts the pattern anew.
        {"2 w [4 4] 2 d 0 4 m 10 4 l 0 14 m 10 14 l S", {{0, 3, 2, 5}, {6, 3, 10, 5}, {0, 13, 2, 15}, {6, 13, 10, 15}}},
        // A pattern shorter than a pixel, or with too many periods, strokes
        // solid; a pattern of zeros strokes nothing.
        {"2 w [0.01 0.02] 0 d 0 10 m 20 10 l S", {{0, 9, 20, 11}}},
        {"2 w [1 1] 0 d 0 10 m 20 10 l 20 10000000 l S", {{0, 9, 20, 11}, {19, 11, 20, 20}}},
        {"2 w [0 0] 0 d 0 10 m 20 10 l S", {}},
    };
    for (const Case& c : cases)
    {
        Draw(c.content);
        std::string expected(20 * 21, '.');
        for (int y = 0; y < 20; ++y)
            expected[std::size_t(19 - y) * 21 + 20] = '\n';
        for (const std::vector<int>& box : c.inked)
            for (int y = box[1]; y < box[3]; ++y)
                for (int x = box[0]; x < box[2]; ++x)
                    expected[std::size_t(19 - y) * 21 + x] = '#';
        EXPECT_EQ(Picture(), expected) << c.content;
    }
}

TEST_F(RendererPaths, StrokeIsPaintedOverTheFill)
{
    // B leaves the last subpath open: its left side is filled, not
    // stroked; b closes it first.
    Draw("2 w 0.5 g 4 4 m 16 4 l 16 16 l 4 16 l B");
    const int gray = At(10, 10);
    EXPECT_TRUE(gray > 0 && gray < 255) << gray;
    EXPECT_EQ(At(4, 10), gray);
    EXPECT_EQ(At(3, 10), 255);
    EXPECT_EQ(At(10, 3), 0);
    EXPECT_EQ(At(10, 16), 0);
    Draw("2 w 0.5 g 4 4 m 16 4 l 16 16 l 4 16 l b");
    EXPECT_EQ(At(4, 10), 0);
    EXPECT_EQ(At(3, 10), 0);
    EXPECT_EQ(At(10, 10), gray);
}

TEST_F(RendererPaths, EvenOddFillStillStrokesEveryEdge)
{
    // Nested squares under B*: the inner one is a hole of the fill, and its
    // edges are stroked like the outer ones; under B it is filled.
    const std::string squares = "2 w 0.5 g 2 2 m 18 2 l 18 18 l 2 18 l h 6 6 m 14 6 l 14 14 l 6 14 l h ";
    Draw(squares + "B*");
    const int gray = At(3, 10);
    EXPECT_TRUE(gray > 0 && gray < 255) << gray;
    EXPECT_EQ(At(10, 10), 255);
    for (const int x : {1, 2, 5, 6, 13, 14, 17, 18})
        EXPECT_EQ(At(x, 10), 0) << x;
    Draw(squares + "B");
    EXPECT_EQ(At(10, 10), gray);
}

TEST_F(RendererPaths, EveryPaintStaysInsideThePartDrawn)
{
    // Drawing the left half of the page: strokes, fills and both together
    // stop at the device clip box of that half.
    for (const char* content : {"0 0 20 20 re f", "20 w 0 10 m 20 10 l S", "20 w 0 10 m 20 10 l 0 0 20 20 re B"})
    {
        ADP::Content::Operators list;
        Testing::LoadOperators(content, list);
        DrawOperators(list, RectAltUS(0, 0, 10, 20));
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(Row(y), "##########..........") << content;
    }
}

TEST(RendererDashes, ArraysBecomeDashAndGapLengths)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        std::vector<double> array;
        std::vector<double> lengths;
    };
    std::vector<double> seventeenPairs(34, 1.0);
    const Case cases[] = {
        {{}, {}},
        {{3}, {3, 3}},
        {{2, 1, 3}, {2, 1, 3, 2, 1, 3}},
        {{0, 4}, {0.004, 4}},
        {{0, 0}, {}},
        {{0}, {}},
        {{-2, -1}, {2, 1}},
        {{0, 0, 5, 1}, {5, 1}},
        {seventeenPairs, std::vector<double>(32, 1.0)},
        {{1, nan}, {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<double> lengths = Renderer::DashLengths(c.array);
        ASSERT_EQ(lengths.size(), c.lengths.size()) << c.array.size();
        for (std::size_t i = 0; i < lengths.size(); ++i)
            EXPECT_DOUBLE_EQ(lengths[i], c.lengths[i]);
    }
}

TEST(RendererMinimumWidth, FollowsTheTableOfScales)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][2] = {{0.1, 0.6}, {0.2, 0.6}, {0.5, 1.2}, {1, 0.6}, {1.5, 0.47}, {2, 0.34},
                               {3, 0.24},  {4, 0.2},   {9, 0},     {20, 0},  {nan, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(Renderer::MinimumDeviceWidth(c[0]), c[1], 1e-12) << c[0];
}

TEST_F(RendererPaths, ThinStrokesGetTheMinimumWidth)
{
    // At one pixel per unit a stroke of width 0.1 is widened to 0.6 pixel;
    // without the option it stays 0.1.
    Draw("0.1 w 0 10.5 m 20 10.5 l S");
    EXPECT_NEAR(At(10, 10), 255 * (1 - 0.6), 3);
    Renderer::Options thin;
    thin.m_MinLineWidth = false;
    Draw("0.1 w 0 10.5 m 20 10.5 l S", thin);
    EXPECT_NEAR(At(10, 10), 255 * (1 - 0.1), 3);
    // A pen that follows the CTM: x scaled by 4, y by 1.
    Draw("4 0 0 1 0 0 cm 1 w 2.5 0 m 2.5 20 l S");
    EXPECT_EQ(Row(10), "........####........");
}

TEST_F(RendererPaths, FarAndNonFiniteGeometryIsHeldOrDropped)
{
    // Far coordinates are cut at the target, not wrapped round.
    std::string black;
    for (int y = 0; y < 20; ++y)
        black += std::string(20, '#') + "\n";
    // Content has no exponents: 1e20 written out, and a CTM of 1e300 made
    // of fifteen such factors.
    const std::string big = "100000000000000000000";
    std::string hugeCTM;
    for (int i = 0; i < 15; ++i)
        hugeCTM += big + " 0 0 " + big + " 0 0 cm ";
    Draw("-" + big + " -" + big + " m " + big + " -" + big + " l " + big + " " + big + " l -" + big + " " + big +
         " l f");
    EXPECT_EQ(Picture(), black);
    // A huge CTM, a huge line width.
    Draw(hugeCTM + "0 0 1 1 re f");
    EXPECT_EQ(Picture(), black);
    Draw(big + " w 1 J 0 0 m 1 1 l S");
    EXPECT_EQ(Picture(), black);
    // A curve of huge size is flattened into a bounded number of points,
    // and what follows it still draws.
    Draw("0 0 m 0 " + big + " " + big + " -" + big + " 20 20 c 20 0 l n 0 0 5 5 re f");
    EXPECT_EQ(At(2, 2), 0);
    EXPECT_EQ(At(7, 7), 255);
    Draw(hugeCTM + "0 0 m 0 1 1 -1 1 1 c S");
    EXPECT_EQ(Picture(), black);

    // Operators with a NaN or infinite operand are left out; the rest of
    // the path stays.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ADP::Content::Operators list;
    Testing::LoadOperators("0 0 m 10 0 l", list);
    ADP::Content::Operator_l bad;
    bad.m_X = nan;
    bad.m_Y = 5;
    list.Consume(bad);
    ADP::Content::Operator_re far;
    far.m_X = 0;
    far.m_Y = 0;
    far.m_Width = inf;
    far.m_Height = 5;
    list.Consume(far);
    Testing::LoadOperators("10 10 l f", list);
    DrawOperators(list);
    EXPECT_EQ(At(9, 1), 0);
    EXPECT_EQ(At(1, 9), 255);
    EXPECT_FALSE(renderer.m_PathOpen);
}

// Pages drawn by us and by two other renderers: every pixel away from the
// edges of the shapes agrees.
class PathsBesideOtherRenderers : public Testing::RenderingTest
{
protected:
    std::string WritePage(const std::string& content, int width, int height, int rotate)
    {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                       std::to_string(height) + "] /Rotate " + std::to_string(rotate) +
                       " /Contents 4 0 R /Resources << >> >>");
        pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
        pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R"));
        const std::string path = Path("page.pdf");
        WriteBytes(path, pdf.bytes);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // The ink of a gray page: how far its pixels are from white, summed.
    static double Ink(const Testing::RenderedPage& page)
    {
        double ink = 0.0;
        for (const std::uint8_t v : page.pixels)
            ink += 255 - v;
        return ink;
    }
};

TEST_F(PathsBesideOtherRenderers, CapsJoinsDashesFillsClipsAndHairlines)
{
    struct Case
    {
        const char* name;
        const char* content;
        int rotate;
        // Lines too thin to have pixels away from their edges: only their
        // amount of ink is compared, with the renderer that draws the
        // thinnest line one device pixel wide as PDF asks (the other draws
        // it fainter).
        bool thin;
    };
    const Case cases[] = {
        {"caps", "10 w 0 J 20 20 m 80 20 l S 1 J 20 45 m 80 45 l S 2 J 20 70 m 80 70 l S\n", 0, false},
        {"joins",
         "8 w 0 j 10 10 m 25 70 l 40 10 l S 1 j 50 10 m 65 70 l 80 10 l S 2 j 90 10 m 105 70 l 120 10 l S\n"
         "1.5 M 0 j 0.5 G 100 92 m 115 75 l 125 92 l S\n",
         0, false},
        {"dashes",
         "10 w [16 8] 0 d 10 12 m 134 12 l S [12 6 20] 0 d 10 36 m 134 36 l S [16 8] 6 d 10 60 m 134 60 l 10 84 m "
         "134 84 l S\n",
         0, false},
        {"fills",
         "0.3 g 10 10 m 60 10 l 60 60 l 10 60 l h 20 20 m 50 20 l 50 50 l 20 50 l h f*\n"
         "0.6 g 70 10 m 120 10 l 120 60 l 70 60 l h 80 20 m 110 20 l 110 50 l 80 50 l h f\n"
         "0 g 10 70 m 10 90 30 90 40 70 c 50 50 70 70 v 90 70 100 80 y f\n",
         0, false},
        {"clips",
         "q 10 10 50 50 re W n 0.3 g 0 0 130 100 re f Q\n"
         "q 95 90 m 75 30 l 125 68 l 65 68 l 115 30 l h W* n 0 g 60 20 70 80 re f Q\n"
         "q 20 70 m 50 95 l 80 70 l W n 30 50 30 30 re W n 0.6 g 0 0 130 100 re f Q\n",
         0, false},
        {"hairlines", "0 w 10 10 m 120 90 l S 10 50 m 120 50 l S 0.5 w 10 80 m 120 20 l S\n", 0, true},
        {"rotated",
         "6 w 1 j 1 J 10 10 m 60 80 l 110 10 l S 0.4 g 20 30 m 100 30 l 60 90 l f 0 g [5 5] 0 d 10 95 m 120 95 "
         "l S\n",
         90, false},
        {"rotated the other way",
         "6 w 0 j 2 J 10 10 m 60 80 l 110 10 l S 0.4 g 20 30 m 100 30 l 60 90 l f 0 g [5 5] 0 d 10 95 m 120 95 "
         "l S\n",
         270, false},
    };
    for (const Case& c : cases)
    {
        const std::string pdf = WritePage(c.content, 144, 96, c.rotate);
        Core::Ptr document = OpenCore(pdf);
        for (const int dpi : {72, 150})
        {
            const Testing::RenderedPage ours = Testing::RenderPage(document, 0, dpi, ColorSpace::Gray18, false);
            const std::string r = std::to_string(dpi);
            ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r " + r + " -gray -singlefile '" + pdf + "' '" +
                                                 Path("poppler") + "'"));
            ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r " + r + " -c gray -o '" + Path("mupdf.pgm") +
                                                 "' '" + pdf + "' 1 2>/dev/null"));
            for (const std::string other : {"poppler.pgm", "mupdf.pgm"})
            {
                const Testing::RenderedPage theirs = Testing::ReadPNM(Path(other));
                ASSERT_EQ(theirs.width, ours.width) << c.name << " " << other;
                if (c.thin && other == "poppler.pgm")
                {
                    const double ratio = Ink(ours) / Ink(theirs);
                    EXPECT_TRUE(ratio > 0.7 && ratio < 1.4) << c.name << " " << dpi << " " << other << " " << ratio;
                    continue;
                }
                if (c.thin)
                    continue;
                // The fixture draws more than edges.
                Testing::RenderedPage blank = theirs;
                std::fill(blank.pixels.begin(), blank.pixels.end(), 255);
                EXPECT_GT(Testing::DifferingPixels(theirs, blank, 8), 100u) << c.name;
                EXPECT_EQ(Testing::DifferingPixels(ours, theirs, 8), 0u) << c.name << " " << dpi << " " << other;
            }
        }
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
