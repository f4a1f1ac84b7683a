// Text blocks: their range and lines, the glyph walk's ranges and errors,
// compaction of their TJ operators and replacing their whole text, checked
// against the other tools where they can say.
#include "Folvex/DAL/Content/Text/TextBlock.h"

#include <type_traits>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextBlockTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::Code;
using Testing::CodeThrown;
using Testing::DataOf;
using Testing::TextBlockTest;

// Visitors are plain stack objects of the walk they drive: no virtual
// destructor.
static_assert(!std::has_virtual_destructor<TextBlock::GlyphProcessor>::value, "visitor destructor");

TEST_F(TextBlockTest, LinesOffsetsAndText)
{
    OpenText("BT /F1 10 Tf 12 TL (ab) Tj 0 -14 Td (c) Tj 20 0 Td (d) Tj T* (e) Tj /F1 12 Tf (f) Tj ET");
    auto block = Block();
    EXPECT_EQ(block->GetTokenLastOpIt(), NthTJ(3));
    EXPECT_EQ(block->GetLinesNum(), 3u);
    EXPECT_EQ(block->GetText(), L"ab\ncd\ne");
    EXPECT_EQ(block->GetText(1), L"cd");
    EXPECT_EQ(block->GetLineOffset(0), OffsetOC(0, 0));
    EXPECT_EQ(block->GetLineOffset(1), OffsetOC(0, -14));
    EXPECT_EQ(block->GetLineOffset(2), OffsetOC(0, -12));
    EXPECT_EQ(block->GetCharsNum(1), 2u);
    // A Td within the line starts from the line's start, whatever came
    // before it.
    EXPECT_EQ(block->GetCharOffset(1, 1), 20.0);
    const TextObject::OldChars chars = block->GetChars(1);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[1].box.GetX0(), 20.0);
    EXPECT_EQ(chars[1].baseline.GetStart().GetY(), -14.0);
    const auto opIts = block->GetOpIts();
    ASSERT_EQ(opIts.first.size(), 3u);
    EXPECT_EQ(opIts.first[1].size(), 2u);
    EXPECT_EQ(opIts.second.size(), 2u);
    EXPECT_EQ((*opIts.second[1])->m_Type, ADP::Content::OperatorType_T_star);

    EXPECT_EQ(DataOf([&] { block->GetText(3); }, Code(ERR_WRONG_PARAM)), (std::list<std::wstring>{L"3", L"2", L"3"}));
    EXPECT_EQ(DataOf([&] { block->GetCharOffset(0, 5); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"5", L"1", L"5"}));
    EXPECT_EQ(DataOf([] { TextBlock::GlyphProcessor p(false, 2, 1); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"2", L"1"}));

    // An operator the block would end at, but of a type no operator has: the
    // list is not one the content reader or the editing makes.
    auto followed = std::next(NthTJ(3));
    (*followed)->m_Type = static_cast<ADP::Content::OperatorType>(77);
    EXPECT_EQ(DataOf([&] { block->GetTokenLastOpIt(); }, Code(ERR_INCONSISTENCY)), (std::list<std::wstring>{L"77"}));
    (*followed)->m_Type = ADP::Content::OperatorType_Tf;
}

// A block that starts after text on its line measures from the line start;
// the text before it moves its glyphs without being its own.
TEST_F(TextBlockTest, GlyphsMatchTheStructuredText)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 10 Tf 1 Tc 80 Tz 2 0 0 2 20 40 Tm (a) Tj /F1 10 Tf [(bc) -300 (d)] TJ 0 -12 Td (e) Tj ET");
    const std::vector<Testing::StextChar> tool = Testing::StextChars(m_Input);
    ASSERT_EQ(tool.size(), 5u);
    auto block = Block(1);
    EXPECT_EQ(block->GetText(), L"bcd\ne");
    const TextBlock::OldLines lines = block->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    const MatrixOC2US f = block->GetTransMtxF();
    ASSERT_EQ(lines[0].chars.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(f.Transform(lines[0].chars[i].baseline.GetStart()).GetX(), tool[1 + i].x, 1e-3) << i;
    EXPECT_NEAR(f.Transform(lines[1].chars[0].baseline.GetStart()).GetX(), tool[4].x, 1e-3);
}

TEST_F(TextBlockTest, EmptyLinesGetACaret)
{
    OpenText("BT /F1 10 Tf 50 Tz (a) Tj 0 -12 Td [-1000] TJ ET");
    const TextBlock::OldLines lines = Block()->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    // The pen after the adjustment: 1 * 10 * 0.5.
    EXPECT_EQ(lines[1].box.GetX0(), 5.0);
    EXPECT_NEAR(lines[1].box.GetWidth(), 0.0005, 1e-12);
    EXPECT_GT(lines[1].box.GetHeight(), 0.0);
    EXPECT_NEAR(lines[1].baseline.GetEnd().GetX() - lines[1].baseline.GetStart().GetX(), 0.0005, 1e-12);
}

TEST_F(TextBlockTest, OptimizeOpsCompactsEachLine)
{
    struct Case
    {
        const char* name;
        const char* run;
        const char* expected;
    };
    const Case cases[] = {
        {"items", "[(ab) 0 (cd) -20 -30] TJ", "[(abcd) -50] TJ"},
        {"neighbouring TJs", "[(ab)] TJ [(cd)] TJ", "[(abcd)] TJ"},
        {"empty first and last kept", "[] TJ 0 -12 Td [] TJ", "[] TJ 0 -12 Td [] TJ"},
        {"an empty TJ inside goes", "[(a)] TJ 5 0 Td [] TJ 0 -12 Td (b) Tj", "[(a)] TJ 5 0 Td 0 -12 Td (b) Tj"},
        {"trailing adjustments of a line with another after it", "[(ab) -250] TJ 0 -12 Td [(c) -250] TJ",
         "[(ab)] TJ 0 -12 Td [(c) -250] TJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(std::string("BT /F1 10 Tf ") + c.run + " ET");
        Block()->OptimizeOps();
        EXPECT_EQ(Ops(), Written(std::string("BT /F1 10 Tf ") + c.expected + " ET"));
    }
}

TEST_F(TextBlockTest, SetTextWritesOneLinePerTextLine)
{
    OpenText("BT /F1 10 Tf 12 TL (ab) Tj 0 -14 Td (c) Tj 20 0 Td (d) Tj T* (e) Tj ET");
    auto block = Block();
    block->SetText(L"a\r\nb");
    EXPECT_EQ(block->GetText(), L"a\n\nb");
    EXPECT_EQ(block->GetLineOffset(1), OffsetOC(0, -10));
    EXPECT_EQ(block->GetLineOffset(2), OffsetOC(0, -10));

    OpenText("BT /F1 10 Tf 12 TL (ab) Tj 0 -14 Td (c) Tj T* (e) Tj ET");
    block = Block();
    block->SetText(L"");
    EXPECT_EQ(block->GetText(), L"");
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 12 TL [] TJ 0 -14 Td ET"));

    OpenText("BT /F1 10 Tf (ab) Tj ET");
    block = Block();
    block->SetText(L"x\ny\nz");
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf [(x)] TJ 0 -10 Td [(y)] TJ 0 -10 Td [(z)] TJ ET"));
    EXPECT_EQ(CodeThrown([&] { block->SetText(L"\u4e00"); }), Code(ERR_CANNOT_MAP_CHARACTER));

    // Further lines follow the last line's last TJ: the spacing set between
    // its TJs applies to them as to the text they follow.
    OpenText("BT /F1 10 Tf [(a)] TJ 0 -14 Td [(b)] TJ 2 Tc [(c)] TJ ET");
    block = Block();
    block->SetText(L"x\ny\nz");
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf [(x)] TJ 0 -10 Td [(y)] TJ 2 Tc 0 -10 Td [(z)] TJ ET"));
}

// Replacing a block's text under a scaled matrix leaves the text after it
// where it was, and the file stays valid.
TEST_F(TextBlockTest, SetTextKeepsTheFollowingTextInPlace)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 1 Tf 12 0 0 12 20 100 Tm (abc) Tj 0 -1.5 Td (d) Tj /F1 1 Tf (zz) Tj ET");
    const std::vector<std::string> before = Testing::TraceGlyphs(m_Input);
    Block()->SetText(L"x\ny\nw");
    const std::string saved = Saved("out.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
    const std::vector<std::string> after = Testing::TraceGlyphs(saved);
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[3], before[4]);
    EXPECT_EQ(after[4], before[5]);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
