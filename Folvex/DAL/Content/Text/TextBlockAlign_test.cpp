// Alignment of text blocks: words placed between the block's edges, and an
// even line spacing, checked against the other tools where they can say.
#include "Folvex/DAL/Content/Text/TextBlock.h"

#include <gtest/gtest.h>

#include "Folvex/DAL/Content/Text/TextBlockTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::Code;
using Testing::DataOf;

class TextBlockAlignTest : public Testing::TextBlockTest
{
protected:
    // The left edge of each character's box on the line.
    std::vector<double> Lefts(const TextBlock::Ptr& block, std::size_t line)
    {
        std::vector<double> lefts;
        for (const TextObject::OldChar& c : block->GetChars(line))
            lefts.push_back(c.box.GetX0());
        return lefts;
    }
};

TEST_F(TextBlockAlignTest, AlignVer)
{
    OpenText("BT /F1 10 Tf (a) Tj 0 -14 Td (b) Tj 20 0 Td (c) Tj 5 -14 Td 3 TL (d) Tj ET");
    auto block = Block();
    block->AlignVer(1.2);
    // Nothing after the block reads the leading: no restoring TL.
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 12 TL (a) Tj T* (b) Tj 20 0 Td (c) Tj 5 -12 Td (d) Tj ET"));
    EXPECT_EQ(Testing::CodeThrown([&] { block->AlignVer(INFINITY); }), Code(ERR_WRONG_PARAM));
}

// Vertical writing has no lines across to align or space: nothing changes.
TEST_F(TextBlockAlignTest, VerticalWritingIsLeftAlone)
{
    Open("BT /F1 10 Tf <0001 0002> Tj 0 -14 Td <0003> Tj ET", Testing::FontResources(),
         {"<< /Type /Font /Subtype /Type0 /BaseFont /V /Encoding /Identity-V /DescendantFonts [6 0 R] >>",
          "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /V /CIDSystemInfo << /Registry (Adobe) /Ordering "
          "(Identity) /Supplement 0 >> /FontDescriptor 7 0 R >>",
          "<< /Type /FontDescriptor /FontName /V /Flags 4 /FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent 800 "
          "/Descent -200 /CapHeight 700 /StemV 80 >>"});
    auto block = Block();
    const std::string before = Ops();
    block->AlignVer(1.5);
    block->AlignHor(TextBlock::AlignRight);
    EXPECT_EQ(Ops(), before);
}

// The leading in effect is set before a q that encloses the block: changed
// in place it would go on after the block's Q and move the text that
// follows, so a new one goes right before the block instead.
TEST_F(TextBlockAlignTest, AlignVerStaysInsideTheEnclosingQ)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 10 Tf 5 TL ET q BT /F1 10 Tf 20 150 Td (a) Tj 0 -14 Td (b) Tj ET Q "
             "BT /F1 10 Tf 20 80 Td (c) Tj T* (d) Tj ET");
    const std::vector<std::string> before = Testing::TraceGlyphs(m_Input);
    Block()->AlignVer(2);
    const std::string saved = Saved("out.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
    const std::vector<std::string> after = Testing::TraceGlyphs(saved);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);
}

// /F1 is 500 wide for every code: 5 at size 10, the space too.
TEST_F(TextBlockAlignTest, AlignHorMethods)
{
    const char* const run = "BT /F1 10 Tf 20 150 Td (ab  cd) Tj 0 -12 Td (ef gh   ) Tj 0 -12 Td (ij) Tj ET";
    struct Case
    {
        TextBlock::AlignmentMethod method;
        std::vector<double> line0, line1, line2;
    };
    // Widest line: "ef gh   " from 0 to 40. Line 0 is a b _ _ c d, line 1
    // e f _ g h _ _ _, line 2 i j.
    const Case cases[] = {
        {TextBlock::AlignLeft, {0, 5, 10, 15, 15, 20}, {0, 5, 10, 15, 20, 25, 30, 35}, {0, 5}},
        {TextBlock::AlignRight, {15, 20, 25, 30, 30, 35}, {15, 20, 25, 30, 35, 40, 45, 50}, {30, 35}},
        {TextBlock::AlignCenter, {7.5, 12.5, 17.5, 22.5, 22.5, 27.5}, {7.5, 12.5, 17.5, 22.5, 27.5, 32.5, 37.5, 42.5},
         {15, 20}},
        {TextBlock::AlignJustify, {0, 5, 10, 15, 30, 35}, {0, 5, 10, 30, 35, 40, 45, 50}, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        OpenText(run);
        auto block = Block();
        block->AlignHor(c.method);
        EXPECT_EQ(block->GetText(), L"ab  cd\nef gh   \nij");
        const std::vector<double>* expected[] = {&c.line0, &c.line1, &c.line2};
        for (std::size_t line = 0; line < 3; ++line) {
            const std::vector<double> lefts = Lefts(block, line);
            ASSERT_EQ(lefts.size(), expected[line]->size()) << line;
            for (std::size_t i = 0; i < lefts.size(); ++i)
                EXPECT_NEAR(lefts[i], (*expected[line])[i], 1e-9) << line << " " << i;
        }
    }
}

TEST_F(TextBlockAlignTest, AlignHorWrites)
{
    // A word that starts inside a string splits it around a new adjustment.
    OpenText("BT /F1 10 Tf (ab  cd) Tj ET");
    auto block = Block();
    block->AlignHor(TextBlock::AlignLeft);
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf [(ab  ) 500 (cd)] TJ ET"));

    // A method of no meaning is found after the preparation, which has
    // compacted the run already; a size of 0 changes nothing.
    OpenText("BT /F1 10 Tf (ab) Tj 0 -12 Td [(c) 0 (d)] TJ ET");
    block = Block();
    EXPECT_EQ(DataOf([&] { block->AlignHor(static_cast<TextBlock::AlignmentMethod>(4)); }, Code(ERR_INCONSISTENCY)),
              (std::list<std::wstring>{L"4"}));
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf (ab) Tj 0 -12 Td [(cd)] TJ ET"));

    // Mirrored text: the glyph boxes run downwards from the baseline, the
    // words are measured, and the space (negative) separates them.
    OpenText("BT /F1 -10 Tf (ab cd) Tj ET");
    block = Block();
    block->AlignHor(TextBlock::AlignLeft);
    EXPECT_EQ(Ops(), Written("BT /F1 -10 Tf [-1500 (ab ) 2000 (cd)] TJ ET"));
    OpenText("BT /F1 0 Tf (ab) Tj 0 -12 Td [(c) 0 (d)] TJ ET");
    block = Block();
    const std::string zero = Ops();
    EXPECT_EQ(Testing::CodeThrown([&] { block->AlignHor(TextBlock::AlignRight); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Ops(), zero);
}

// Without a code for the space, words part only at gaps of at least the
// document's fallback space width (here 0.2 of the size) and at new lines.
TEST_F(TextBlockAlignTest, AlignHorWithoutASpace)
{
    Open("BT /F1 10 Tf [(ab) -180 (cd) -220 (ef)] TJ 0 -12 Td [(gh)] TJ ET", Testing::FontResources(),
         {Testing::FontObjectWith(500, "<< /Differences [32 /a] >>")});
    auto block = Block();
    block->AlignHor(TextBlock::AlignLeft);
    // abcd is one word (a gap of 1.8), ef another (a gap of 2.2 is over 2),
    // moved back to 2 after it.
    const std::vector<double> lefts = Lefts(block, 0);
    ASSERT_EQ(lefts.size(), 6u);
    EXPECT_NEAR(lefts[2], 11.8, 1e-9);
    EXPECT_NEAR(lefts[4], 23.8, 1e-9);
}

// After an alignment the characters are where mutool sees them and the
// text reads the same; the file stays valid.
TEST_F(TextBlockAlignTest, AlignHorAgainstTheTools)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 10 Tf 1.5 0 0 1.5 20 150 Tm (ab  cd) Tj 0 -12 Td (ef gh   ) Tj /F1 10 Tf (zz) Tj ET");
    const std::vector<Testing::StextChar> before = Testing::StextChars(m_Input);
    auto block = Block();
    block->AlignHor(TextBlock::AlignCenter);
    const std::string saved = Saved("out.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
    const std::vector<Testing::StextChar> after = Testing::StextChars(saved);
    ASSERT_EQ(after.size(), 10u);
    ASSERT_EQ(before.size(), 10u);
    // The text after the block stays.
    EXPECT_NEAR(after[8].x, before[8].x, 1e-3);
    const MatrixOC2US f = block->GetTransMtxF();
    std::size_t k = 0;
    for (std::size_t line = 0; line < 2; ++line)
        for (const TextObject::OldChar& c : block->GetChars(line)) {
            if (c.text == L" ")
                continue;
            EXPECT_NEAR(f.Transform(c.baseline.GetStart()).GetX(), after[k].x, 1e-3) << k;
            ++k;
        }
    const std::string text = COS::Testing::CommandOutput("pdftotext -raw '" + saved + "' - 2>/dev/null");
    EXPECT_EQ(text.substr(0, 6), "ab cd\n");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
