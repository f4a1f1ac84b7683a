// Redaction: which characters go, the boxes painted over them, the places of
// the characters that stay, and what the other tools find in the saved file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <regex>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/EditorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

// A shown character: its text and the lower left of its box in user space,
// in thousandths.
typedef std::tuple<std::wstring, long, long> Placed;

class RedactionTest : public Testing::EditorTest
{
protected:
    static void Add(std::multiset<Placed>& out, const TextObject& text, const TextObject::OldChars& chars)
    {
        const MatrixOC2US m = text.GetTransMtxF();
        for (const TextObject::OldChar& c : chars) {
            const PointUS p = m.Transform(PointOC(c.box.GetX0(), c.box.GetY0()));
            out.insert(Placed(c.text, std::lround(p.GetX() * 1000), std::lround(p.GetY() * 1000)));
        }
    }

    // Every character the page's text shows, by text and place.
    std::multiset<Placed> Shown()
    {
        std::multiset<Placed> shown;
        for (const TextToken::Ptr& token : m_Editor->GetTextTokens())
            Add(shown, *token, token->GetChars());
        for (const TextBlock::Ptr& block : m_Editor->GetTextBlocks())
            for (const TextBlock::OldLine& line : block->GetLines())
                Add(shown, *block, line.chars);
        return shown;
    }

    // The characters of each text token (block, its lines joined by line
    // feeds), each closed by |.
    std::string Texts()
    {
        std::string all;
        const auto add = [&](const TextObject::OldChars& chars) {
            for (const TextObject::OldChar& c : chars)
                all += std::string(c.text.begin(), c.text.end());
        };
        for (const TextToken::Ptr& token : m_Editor->GetTextTokens()) {
            add(token->GetChars());
            all += "|";
        }
        for (const TextBlock::Ptr& block : m_Editor->GetTextBlocks()) {
            const TextBlock::OldLines lines = block->GetLines();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                all += i > 0 ? "\n" : "";
                add(lines[i].chars);
            }
            all += "|";
        }
        return all;
    }

    // How many revisions a save of the document writes: an update
    // appended to the old file makes two.
    std::size_t RevisionsSaved(const std::string& name)
    {
        const std::string raw = COS::Testing::CommandOutput("cat '" + Saved(name) + "'");
        std::size_t revisions = 0;
        for (std::size_t at = raw.find("startxref"); at != std::string::npos; at = raw.find("startxref", at + 1))
            ++revisions;
        return revisions;
    }
};

// /F1 is 500 units wide for every code: at size 10 the characters of
// "abcdefgh" from x = 20 stand 5 apart (a: 20 to 25 ... h: 55 to 60).
TEST_F(RedactionTest, WhatGoesAndWhatCoversIt)
{
    const struct
    {
        const char* content;
        bool blocks;
        RectAltUS area;
        const char* textAfter; // the text tokens' (blocks') texts, each closed by |
        std::size_t boxes;     // closed subpaths painted
        std::size_t paths;     // painting operators added
    } rows[] = {
        // Touching the left edge of f does not take it.
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(10, 90, 45, 110), "fgh|", 1, 1},
        // A partial overlap takes the whole character.
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(21, 99, 22, 101), "bcdefgh|", 1, 1},
        // A run in the middle.
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(31, 90, 39, 110), "abefgh|", 1, 1},
        // Three inside, one far off to the right, one more inside: two boxes
        // of one colour, one path.
        {"BT /F1 10 Tf 20 100 Td [(abc) -20000 (d) 20000 (e)] TJ ET", false, RectAltUS(10, 90, 50, 110), "d|", 2, 1},
        // Nothing under the area: nothing changes.
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(100, 90, 150, 110), "abcdefgh|", 0, 0},
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(10, 150, 150, 160), "abcdefgh|", 0, 0},
        // Turned by a quarter: the characters run up from y = 20.
        {"BT /F1 10 Tf 0 1 -1 0 100 20 Tm (abcd) Tj ET", false, RectAltUS(80, 19, 120, 29), "cd|", 1, 1},
        // Turned by 45 degrees: taken as well, by the box of its corners.
        {"BT /F1 10 Tf 0.6 0.8 -0.8 0.6 100 20 Tm (abcd) Tj ET", false, RectAltUS(90, 10, 104, 24), "cd|", 1, 1},
        // Invisible text goes too, with nothing painted.
        {"BT /F1 10 Tf 3 Tr 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(10, 90, 45, 110), "fgh|", 0, 0},
        {"BT /F1 10 Tf 7 Tr 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(10, 90, 45, 110), "fgh|", 0, 0},
        // Images and paths under the area stay.
        {"q 30 0 0 30 20 90 cm /Im0 Do Q 20 90 30 30 re f BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false,
         RectAltUS(10, 80, 45, 130), "fgh|", 1, 1},
        // The text after the token on its line keeps its place.
        {"BT /F1 10 Tf 20 100 Td (abc) Tj (def) Tj ET", false, RectAltUS(26, 90, 34, 110), "a|def|", 1, 1},
        // Two lines of a block: a box per line, one path.
        {"BT /F1 10 Tf 20 100 Td (abcd) Tj 0 -12 Td (efgh) Tj ET", true, RectAltUS(26, 80, 34, 110), "ad\neh|", 2, 1},
        {"BT /F1 10 Tf 20 100 Td (abcd) Tj 0 -12 Td (efgh) Tj ET", true, RectAltUS(26, 99, 34, 110), "ad\nefgh|", 1,
         1},
        // Two colours: a path each.
        {"BT /F1 10 Tf 1 0 0 rg 20 100 Td (abcd) Tj ET BT /F1 10 Tf 0 0 1 rg 20 50 Td (efgh) Tj ET", false,
         RectAltUS(10, 40, 27, 110), "cd|gh|", 2, 2},
        // The Bates number is never taken.
        {"BT /F1 10 Tf 20 100 Td (abcd) Tj ET q /Folvex::BatesNumber BMC BT /F1 10 Tf 20 50 Td (0042) Tj ET EMC Q",
         false, RectAltUS(0, 0, 200, 200), "|", 1, 1},
    };
    for (const auto& row : rows) {
        OpenEditor(row.content, row.blocks);
        const std::multiset<Placed> before = Shown();
        const std::string textBefore = Texts();
        const std::size_t pathsBefore = m_Editor->GetVectorTokens().size();
        m_Editor->Redact(row.area);
        EXPECT_EQ(Texts(), row.textAfter) << row.content;
        // What stays stays where it stood.
        for (const Placed& placed : Shown())
            EXPECT_EQ(before.count(placed), 1u) << row.content << " " << std::get<1>(placed) << ","
                                                << std::get<2>(placed);
        std::size_t closes = 0;
        std::istringstream words(Ops());
        for (std::string word; words >> word;)
            closes += word == "h";
        EXPECT_EQ(closes, row.boxes) << row.content << "\n" << Ops();
        EXPECT_EQ(m_Editor->GetVectorTokens().size() - pathsBefore, row.paths) << row.content;
        // Only a redaction that took something asks for the full rewrite.
        EXPECT_EQ(RevisionsSaved("row.pdf"), textBefore != row.textAfter ? 1u : 2u) << row.content;
    }
}

TEST_F(RedactionTest, BoxesInTheTextsColour)
{
    const struct
    {
        const char* content;
        std::vector<double> colour;
    } rows[] = {
        {"BT /F1 10 Tf 1 0 0 rg 20 100 Td (abcd) Tj ET", {1, 0, 0}},
        // Stroked only: the stroke colour.
        {"BT /F1 10 Tf 1 Tr 0 0 1 RG 1 0 0 rg 20 100 Td (abcd) Tj ET", {0, 0, 1}},
        // Filled and stroked: the fill colour.
        {"BT /F1 10 Tf 2 Tr 0 0 1 RG 0 1 0 rg 20 100 Td (abcd) Tj ET", {0, 1, 0}},
    };
    for (const auto& row : rows) {
        OpenEditor(row.content);
        m_Editor->Redact(RectAltUS(10, 90, 30, 110));
        const std::vector<VectorToken::Ptr> paths = m_Editor->GetVectorTokens();
        ASSERT_EQ(paths.size(), 1u) << row.content;
        const std::vector<double> colour = paths[0]->GetFillColor(ColorSpace::SRGB);
        ASSERT_EQ(colour.size(), 3u) << row.content;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(colour[i], row.colour[i], 1e-3) << row.content << " " << i;
        EXPECT_EQ(paths[0]->GetFillMode(), FillMode::NonZeroWinding);
        EXPECT_FALSE(paths[0]->GetStrokeMode());
        // The box is the two characters' boxes, a (20 to 25) and b.
        const RectAltUS box = paths[0]->GetBoundingRectF();
        EXPECT_NEAR(box.GetX0(), 20, 1e-9) << row.content;
        EXPECT_NEAR(box.GetX1(), 30, 1e-9) << row.content;
    }
}

TEST_F(RedactionTest, RefusedAreasChangeNothing)
{
    OpenEditor("BT /F1 10 Tf 20 100 Td (abcd) Tj ET");
    const RectAltUS areas[] = {RectAltUS(30, 90, 10, 110), RectAltUS(10, 110, 30, 90), RectAltUS(10, 90, 10, 110),
                               RectAltUS(NAN, 90, 30, 110), RectAltUS(10, 90, 30, NAN)};
    for (const RectAltUS& area : areas) {
        EXPECT_EQ(CodeThrown([&] { m_Editor->Redact(area); }), GetErrorCodeString(ERR_WRONG_PARAM));
        EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 20 100 Td (abcd) Tj ET"));
        EXPECT_FALSE(m_Content->IsModified());
    }
    EXPECT_EQ(RevisionsSaved("refused.pdf"), 2u);
}

// What a reader of the saved file can still find: pdftotext, every content
// stream decoded, the raw bytes (an update appended to the old file would
// keep the old content); and the words that stay at their places.
TEST_F(RedactionTest, GoneFromTheSavedFile)
{
    if (!Testing::HaveOutsideTools() || !COS::Testing::HaveTool("pdftotext"))
        GTEST_SKIP() << "outside tools missing";
    OpenEditor("BT /F1 10 Tf 20 150 Td (Public words) Tj 0 -20 Td (Name: Zorblax Quint) Tj ET "
               "BT /F1 10 Tf 3 Tr 20 60 Td (Hidden Zorblax) Tj ET "
               "BT /F1 10 Tf 0 1 -1 0 150 20 Tm (Turned Zorblax) Tj ET");
    const std::string before = Saved("before.pdf");
    const std::string bboxBefore = COS::Testing::CommandOutput("pdftotext -bbox '" + before + "' - 2>/dev/null");
    ASSERT_NE(bboxBefore.find("Zorblax"), std::string::npos);
    // "Zorblax" at x 50 to 85 on the second line; the hidden one at 55 to
    // 90; the turned one from y 55 to 90.
    m_Editor->Redact(RectAltUS(51, 125, 84, 135));
    m_Editor->Redact(RectAltUS(56, 55, 89, 70));
    m_Editor->Redact(RectAltUS(140, 56, 160, 89));
    const std::string after = Saved("after.pdf");

    EXPECT_EQ(Testing::ValidityProblems(after, Path("v")), "");
    const std::string text = COS::Testing::CommandOutput("pdftotext '" + after + "' - 2>/dev/null");
    EXPECT_EQ(text.find("Zorblax"), std::string::npos) << text;
    EXPECT_NE(text.find("Quint"), std::string::npos) << text;
    const std::string qdf = Path("qdf.pdf");
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf --qdf --object-streams=disable '" + after + "' '" + qdf + "'"));
    const std::string decoded = COS::Testing::CommandOutput("cat '" + qdf + "'");
    const std::string raw = COS::Testing::CommandOutput("cat '" + after + "'");
    for (const char* gone : {"Zorblax", "Zor", "blax"}) {
        EXPECT_EQ(decoded.find(gone), std::string::npos) << gone;
        EXPECT_EQ(raw.find(gone), std::string::npos) << gone;
    }
    // One revision only.
    std::size_t revisions = 0;
    for (std::size_t at = raw.find("startxref"); at != std::string::npos; at = raw.find("startxref", at + 1))
        ++revisions;
    EXPECT_EQ(revisions, 1u);

    // Every word that stays has the box it had.
    const std::string bboxAfter = COS::Testing::CommandOutput("pdftotext -bbox '" + after + "' - 2>/dev/null");
    const std::regex word("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
    std::set<std::string> old;
    for (std::sregex_iterator it(bboxBefore.begin(), bboxBefore.end(), word), end; it != end; ++it)
        old.insert(it->str());
    std::size_t kept = 0;
    for (std::sregex_iterator it(bboxAfter.begin(), bboxAfter.end(), word), end; it != end; ++it, ++kept)
        EXPECT_EQ(old.count(it->str()), 1u) << it->str();
    EXPECT_EQ(kept, 6u) << bboxAfter;
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
