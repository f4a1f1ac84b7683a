#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/DAL/Content/Editor/EditorTesting.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

typedef std::vector<std::pair<TextSpace::Unit, TextSpace::Unit>> Spans;

class PageTextQuadsTest : public Testing::EditorTest
{
protected:
    Page::Ptr PageOver(const std::string& content, bool blocks = false)
    {
        OpenEditor(content, blocks);
        return boost::make_shared<Page>(m_Core, m_Core->m_Pages[0]);
    }

    // The boxes of the page's text tokens, in content order.
    std::vector<RectAltUS> TokenBoxes() const
    {
        std::vector<RectAltUS> boxes;
        for (const TextToken::Ptr& token : m_Editor->GetTextTokens())
            boxes.push_back(token->GetBoundingRectF());
        return boxes;
    }

    static QuadPointsUS::value_type Quad(double x0, double y0, double x1, double y1)
    {
        return {{PointUS(x0, y0), PointUS(x1, y0), PointUS(x1, y1), PointUS(x0, y1)}};
    }

    static std::string Text(const QuadPointsUS& quads)
    {
        std::ostringstream out;
        for (const auto& quad : quads) {
            out << "[";
            for (const PointUS& p : quad)
                out << " (" << p.GetX() << " " << p.GetY() << ")";
            out << " ]";
        }
        return out.str();
    }

    static void ExpectQuads(const QuadPointsUS& got, const QuadPointsUS& expected, double tolerance = 1e-9)
    {
        ASSERT_EQ(got.size(), expected.size()) << Text(got);
        for (std::size_t q = 0; q < got.size(); ++q)
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(got[q][i].GetX(), expected[q][i].GetX(), tolerance) << q << " " << i << Text(got);
                EXPECT_NEAR(got[q][i].GetY(), expected[q][i].GetY(), tolerance) << q << " " << i << Text(got);
            }
    }
};

const char* const c_OneLine = "BT /F1 12 Tf 100 700 Td (Hello World Hello) Tj ET";

// The rectangle itself comes back, with no spans, when snapping is off,
// over blank space, and over text that only touches its edge.
TEST_F(PageTextQuadsTest, FallsBackToTheRectangle)
{
    const Page::Ptr page = PageOver(c_OneLine);
    const RectAltUS box = TokenBoxes().at(0);
    const RectAltUS rows[] = {
        RectAltUS(100, 690, 200, 720),                              // snapping off (first row only)
        RectAltUS(300, 300, 400, 400),                              // blank
        RectAltUS(box.GetX1(), box.GetY0(), box.GetX1() + 50, box.GetY1()), // touches the right edge
        RectAltUS(box.GetX0(), box.GetY1(), box.GetX1(), box.GetY1() + 9),  // touches the top
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const RectAltUS& r = rows[i];
        Spans spans{{1, 2}};
        ExpectQuads(page->GetAnnotQuadPoints(r, i != 0, spans), {Quad(r.GetX0(), r.GetY0(), r.GetX1(), r.GetY1())});
        EXPECT_TRUE(spans.empty()) << i;
        ExpectQuads(page->GetAnnotQuadPoints(r, i != 0), {Quad(r.GetX0(), r.GetY0(), r.GetX1(), r.GetY1())});
    }
}

// An empty rectangle is refused whatever snapping says, after the spans
// were emptied.
TEST_F(PageTextQuadsTest, RefusesAnEmptyRectangle)
{
    const Page::Ptr page = PageOver(c_OneLine);
    for (const RectAltUS& r : {RectAltUS(100, 690, 100, 720), RectAltUS(100, 720, 200, 720),
                               RectAltUS(200, 690, 100, 720), RectAltUS(100, std::nan(""), 200, 720)})
        for (const bool snap : {false, true}) {
            Spans spans{{1, 2}};
            EXPECT_EQ(Testing::CodeThrown([&] { page->GetAnnotQuadPoints(r, snap, spans); }),
                      COS::Testing::CodeOf(ERR_WRONG_PARAM));
            EXPECT_TRUE(spans.empty());
            EXPECT_EQ(Testing::CodeThrown([&] { page->GetAnnotQuadPoints(r, snap); }),
                      COS::Testing::CodeOf(ERR_WRONG_PARAM));
        }
}

// Whole text tokens are cut to the rectangle along the line and keep the
// line's full height; one span per quadrilateral, the font's box.
TEST_F(PageTextQuadsTest, TokenCutToTheRectangle)
{
    const Page::Ptr page = PageOver(c_OneLine);
    const RectAltUS box = TokenBoxes().at(0);
    Spans spans;
    ExpectQuads(page->GetAnnotQuadPoints(RectAltUS(130, 600, 160, 800), true, spans),
                {Quad(130, box.GetY0(), 160, box.GetY1())});
    ASSERT_EQ(spans.size(), 1u);
    // Helvetica's box in text space (units of the font size).
    EXPECT_LT(spans[0].first, 0);
    EXPECT_GT(spans[0].second, 0.5);
}

// Two pieces of one line (equal bottoms and tops) join when the gap is at
// most the gap factor (0.2) times the line height; a wider gap, or a
// bottom a hair off, keeps them apart. The pieces join in either order.
TEST_F(PageTextQuadsTest, JoinsPiecesOfOneLine)
{
    struct Row
    {
        const char* content;
        std::size_t quads;
    };
    const Row rows[] = {
        {"BT /F1 12 Tf 100 700 Td (AB) Tj 14 0 Td (CD) Tj ET", 1},        // gap 2
        {"BT /F1 12 Tf 100 700 Td (AB) Tj 16 0 Td (CD) Tj ET", 2},        // gap 4
        {"BT /F1 12 Tf 100 700 Td (AB) Tj 14 0.0001 Td (CD) Tj ET", 2},   // another band
        {"BT /F1 12 Tf 114 700 Td (CD) Tj -14 0 Td (AB) Tj ET", 1},       // right piece first
        {"BT /F1 12 Tf 100 700 Td (AB) Tj 28 0 Td (EF) Tj -14 0 Td (CD) Tj ET", 1}, // bridged
    };
    for (const Row& row : rows) {
        const Page::Ptr page = PageOver(row.content);
        const std::vector<RectAltUS> boxes = TokenBoxes();
        ASSERT_GE(boxes.size(), 2u);
        Spans spans;
        const QuadPointsUS quads = page->GetAnnotQuadPoints(RectAltUS(50, 600, 300, 800), true, spans);
        EXPECT_EQ(quads.size(), row.quads) << row.content << Text(quads);
        EXPECT_EQ(spans.size(), quads.size());
        if (row.quads == 1) {
            double x0 = boxes[0].GetX0(), x1 = boxes[0].GetX1();
            for (const RectAltUS& b : boxes) {
                x0 = std::min(x0, b.GetX0());
                x1 = std::max(x1, b.GetX1());
            }
            ExpectQuads(quads, {Quad(x0, boxes[0].GetY0(), x1, boxes[0].GetY1())});
        }
    }
}

// The pieces join as rescanning from the first piece after every join
// joins them: the first piece (in content order) that reaches another,
// with one of the other's ends within it widened by the tolerance, takes
// the first such piece and keeps its place. Checked against that rescan
// over layouts where pieces lie inside others, overlap and chain.
TEST_F(PageTextQuadsTest, JoinsAsARescanFromTheFirstPieceJoins)
{
    // A piece inside a later, longer one with room to spare on both sides
    // does not reach it; the longer one takes it, so the piece of the other
    // line comes first.
    {
        const Page::Ptr page = PageOver("BT /F1 12 Tf 150 700 Td (o) Tj ET BT /F1 12 Tf 100 600 Td (X) Tj ET "
                                        "BT /F1 12 Tf 100 700 Td (Hello World Hello) Tj ET");
        const std::vector<RectAltUS> boxes = TokenBoxes();
        ASSERT_EQ(boxes.size(), 3u);
        Spans spans;
        const QuadPointsUS quads = page->GetAnnotQuadPoints(RectAltUS(50, 550, 400, 750), true, spans);
        ExpectQuads(quads, {Quad(boxes[1].GetX0(), boxes[1].GetY0(), boxes[1].GetX1(), boxes[1].GetY1()),
                            Quad(boxes[2].GetX0(), boxes[2].GetY0(), boxes[2].GetX1(), boxes[2].GetY1())});
        EXPECT_EQ(spans.size(), 2u);
    }

    unsigned seed = 12345;
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int layout = 0; layout < 40; ++layout) {
        std::string content;
        const int pieces = 2 + static_cast<int>(next(12));
        for (int i = 0; i < pieces; ++i) {
            const unsigned x = 50 + next(300);
            const unsigned y = next(3) == 0 ? 600 : 700;
            content += "BT /F1 12 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" +
                       std::string(1 + next(layout % 2 == 0 ? 4 : 20), 'o') + ") Tj ET ";
        }
        const Page::Ptr page = PageOver(content);
        std::vector<RectAltUS> rects = TokenBoxes();
        ASSERT_EQ(rects.size(), static_cast<std::size_t>(pieces));
        // The rescan, as plainly as it can be written.
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t i = 0; i < rects.size() && !joined; ++i)
                for (std::size_t j = 0; j < rects.size() && !joined; ++j) {
                    const RectAltUS& a = rects[i];
                    const RectAltUS& b = rects[j];
                    if (i == j || a.GetY0() != b.GetY0() || a.GetY1() != b.GetY1())
                        continue;
                    const double t = (a.GetY1() - a.GetY0()) * 0.2;
                    const auto within = [&](double v) { return v >= a.GetX0() - t && v <= a.GetX1() + t; };
                    if (!within(b.GetX0()) && !within(b.GetX1()))
                        continue;
                    rects[i] = RectAltUS(std::min(a.GetX0(), b.GetX0()), a.GetY0(), std::max(a.GetX1(), b.GetX1()),
                                         a.GetY1());
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
        }
        QuadPointsUS expected;
        for (const RectAltUS& r : rects)
            expected.push_back(Quad(r.GetX0(), r.GetY0(), r.GetX1(), r.GetY1()));
        SCOPED_TRACE(content);
        ExpectQuads(page->GetAnnotQuadPoints(RectAltUS(0, 500, 612, 792), true), expected);
    }
}

// A thousand pieces of one line under the rectangle join into one.
TEST_F(PageTextQuadsTest, JoinsALongLine)
{
    std::string content = "BT /F1 12 Tf 10 700 Td";
    for (int i = 0; i < 1000; ++i)
        content += i == 0 ? " (A) Tj" : " 6 0 Td (A) Tj";
    content += " ET";
    const Page::Ptr page = PageOver(content);
    const QuadPointsUS quads = page->GetAnnotQuadPoints(RectAltUS(0, 600, 10000, 800), true);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0][0].GetX(), 10, 1e-6);
    EXPECT_NEAR(quads[0][1].GetX(), 10 + 6 * 1000, 1e-6);
}

// Directions: 90 degrees starts at (x1, y0), 180 at (x1, y1), 270 at
// (x0, y1); mirrored text counts; 45 degrees and shear give nothing. The
// quadrilaterals come grouped by direction, 0 first.
TEST_F(PageTextQuadsTest, Directions)
{
    struct Row
    {
        const char* matrix;
        int corner; // which corner of the box comes first: 0 (x0 y0), 1 (x1 y0), 2 (x1 y1), 3 (x0 y1); -1 none
    };
    const Row rows[] = {
        {"1 0 0 1 300 400", 0},       {"0 1 -1 0 300 400", 1},  {"-1 0 0 -1 300 400", 2},
        {"0 -1 1 0 300 400", 3},      {"1 0 0 -1 300 400", 0},  {"0.7071 0.7071 -0.7071 0.7071 300 400", -1},
        {"1 0 0.5 1 300 400", -1},
    };
    for (const Row& row : rows) {
        const Page::Ptr page = PageOver(std::string("BT /F1 12 Tf ") + row.matrix + " Tm (Hello) Tj ET");
        const RectAltUS box = TokenBoxes().at(0);
        const RectAltUS area(0, 0, 612, 792);
        const QuadPointsUS quads = page->GetAnnotQuadPoints(area, true);
        ASSERT_EQ(quads.size(), 1u) << row.matrix;
        const PointUS corners[4] = {PointUS(box.GetX0(), box.GetY0()), PointUS(box.GetX1(), box.GetY0()),
                                    PointUS(box.GetX1(), box.GetY1()), PointUS(box.GetX0(), box.GetY1())};
        const PointUS start = row.corner < 0 ? PointUS(0, 0) : corners[row.corner];
        EXPECT_NEAR(quads[0][0].GetX(), start.GetX(), 1e-9) << row.matrix << Text(quads);
        EXPECT_NEAR(quads[0][0].GetY(), start.GetY(), 1e-9) << row.matrix << Text(quads);
    }

    const Page::Ptr mixed = PageOver("BT /F1 12 Tf -1 0 0 -1 300 400 Tm (Upside) Tj 0 1 -1 0 100 100 Tm (Up) Tj "
                                     "1 0 0 1 50 700 Tm (Flat) Tj ET");
    const std::vector<RectAltUS> boxes = TokenBoxes();
    const QuadPointsUS quads = mixed->GetAnnotQuadPoints(RectAltUS(0, 0, 612, 792), true);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0][0].GetX(), boxes[2].GetX0()); // 0
    EXPECT_EQ(quads[1][0].GetX(), boxes[1].GetX1()); // 90
    EXPECT_EQ(quads[2][0].GetY(), boxes[0].GetY1()); // 180
}

// The first form adds an image under the rectangle after the text of its
// direction, never joined; the second form only looks at text.
TEST_F(PageTextQuadsTest, ImagesInTheFirstFormOnly)
{
    const Page::Ptr page = PageOver("q 20 0 0 20 100 600 cm /Im0 Do Q BT /F1 12 Tf 100 700 Td (Hi) Tj ET");
    const RectAltUS text = TokenBoxes().at(0);
    const RectAltUS area(0, 0, 612, 792);
    ExpectQuads(page->GetAnnotQuadPoints(area, true),
                {Quad(text.GetX0(), text.GetY0(), text.GetX1(), text.GetY1()), Quad(100, 600, 120, 620)});
    Spans spans;
    ExpectQuads(page->GetAnnotQuadPoints(area, true, spans),
                {Quad(text.GetX0(), text.GetY0(), text.GetX1(), text.GetY1())});
    EXPECT_EQ(spans.size(), 1u);
    // An image alone is no text.
    ExpectQuads(page->GetAnnotQuadPoints(RectAltUS(90, 590, 130, 630), true, spans), {Quad(90, 590, 130, 630)});
    EXPECT_TRUE(spans.empty());
}

// With text blocks, the glyph boxes are taken as they are: spaces at the
// ends of a line are not covered, spaces between words are.
TEST_F(PageTextQuadsTest, TextBlocksLeaveOutSpacesAtTheEnds)
{
    const Page::Ptr page = PageOver("BT /F1 12 Tf 100 700 Td (  Hi there  ) Tj ET", true);
    Spans spans;
    const QuadPointsUS quads = page->GetAnnotQuadPoints(RectAltUS(0, 0, 612, 792), true, spans);
    ASSERT_EQ(quads.size(), 1u) << Text(quads);
    EXPECT_EQ(spans.size(), 1u);
    EXPECT_NEAR(quads[0][0].GetX(), 112, 1e-6);
    EXPECT_NEAR(quads[0][1].GetX(), 160, 1e-6);
    // Not cut to the rectangle: a rectangle over one word gives that word's
    // whole characters.
    const QuadPointsUS word = page->GetAnnotQuadPoints(RectAltUS(113, 600, 117, 800), true);
    ASSERT_EQ(word.size(), 1u) << Text(word);
    EXPECT_NEAR(word[0][0].GetX(), 112, 1e-6);
    EXPECT_NEAR(word[0][1].GetX(), 118, 1e-6);
}

// A Ghostscript text page: a rectangle inside each word that pdftotext
// reports gives one quadrilateral over that word's glyph boxes, which
// agrees with pdftotext's word box: the same left and right, bottom and
// top within a part of the line height.
TEST_F(PageTextQuadsTest, GhostscriptWordsAgreeWithPdftotext)
{
    for (const char* tool : {"gs", "pdftotext"})
        if (!COS::Testing::HaveTool(tool))
            GTEST_SKIP() << "needs " << tool;
    const std::string ps = Path("words.ps");
    const std::string pdf = Path("words.pdf");
    COS::Testing::WriteBytes(ps, "%!PS\n<< /PageSize [612 792] >> setpagedevice\n"
                                 "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Quick brown fox) show\n"
                                 "/Times-Roman findfont 11 scalefont setfont 90 500 moveto (jumps over lazy dogs) show\n"
                                 "showpage\n");
    ASSERT_TRUE(COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf + "' '" + ps +
                                         "' >/dev/null 2>&1"));
    const std::string html = COS::Testing::CommandOutput("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<");

    DocumentOptions options = Testing::StandardOptions();
    options.textBlocks = true;
    const Core::Ptr core = boost::make_shared<Core>(boost::make_shared<IO::File>(COS::Testing::Wide(pdf), false, true),
                                                    COS::SecurityHandler::Ptr(), options, nullptr);
    const Page page(core, core->m_Pages.at(0));
    std::size_t words = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it, ++words) {
        const double xMin = std::stod((*it)[1]), yMin = 792 - std::stod((*it)[4]);
        const double xMax = std::stod((*it)[3]), yMax = 792 - std::stod((*it)[2]);
        const double height = yMax - yMin;
        const RectAltUS inside(xMin + 0.5, yMin + height / 3, xMax - 0.5, yMax - height / 3);
        Spans spans;
        const QuadPointsUS quads = page.GetAnnotQuadPoints(inside, true, spans);
        ASSERT_EQ(quads.size(), 1u) << (*it)[5] << Text(quads);
        EXPECT_EQ(spans.size(), 1u);
        EXPECT_NEAR(quads[0][0].GetX(), xMin, 0.5) << (*it)[5] << Text(quads);
        EXPECT_NEAR(quads[0][1].GetX(), xMax, 0.5) << (*it)[5] << Text(quads);
        EXPECT_NEAR(quads[0][0].GetY(), yMin, height * 0.25) << (*it)[5] << Text(quads);
        // Our glyph boxes reach up to the font's box, pdftotext's to its
        // ascent: a little lower.
        EXPECT_NEAR(quads[0][2].GetY(), yMax, height * 0.4) << (*it)[5] << Text(quads);
    }
    EXPECT_EQ(words, 7u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
