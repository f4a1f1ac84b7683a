// Character editing of text blocks: moving, adding and removing characters
// of a line, with the text after them where it should be.
#include "Folvex/DAL/Content/Text/TextBlock.h"

#include <gtest/gtest.h>

#include "Folvex/DAL/Content/Text/TextBlockTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::Code;
using Testing::DataOf;

class TextBlockCharsTest : public Testing::TextBlockTest
{
};

TEST_F(TextBlockCharsTest, OffsetChar)
{
    struct Case
    {
        const char* name;
        const char* run;
        std::size_t line, index;
        double offset;
        bool moveFollowing;
        const char* expected;
    };
    // Size 10 and scaling 1: a move of 5 is an adjustment of 0.5 (-500).
    const Case cases[] = {
        {"the rest stays", "[(abc)] TJ", 0, 1, 5, false, "[(a) -500 (b) 500 (c)] TJ"},
        {"the rest moves along", "[(abc)] TJ", 0, 1, 5, true, "[(a) -500 (bc)] TJ"},
        {"first of a string", "[(abc)] TJ", 0, 0, 5, true, "[-500 (abc)] TJ"},
        {"second line", "[(ab)] TJ 0 -12 Td [(cd)] TJ", 1, 1, -2, false, "[(ab)] TJ 0 -12 Td [(c) 200 (d) -200] TJ"},
        {"no move, not even compacted", "[(a) 0 (b)] TJ", 0, 1, 0, false, "[(a) 0 (b)] TJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(std::string("BT /F1 10 Tf ") + c.run + " ET");
        Block()->OffsetChar(c.line, c.index, c.offset, c.moveFollowing);
        EXPECT_EQ(Ops(), Written(std::string("BT /F1 10 Tf ") + c.expected + " ET"));
    }

    OpenText("BT /F1 10 Tf [(ab) -300 (c)] TJ ET");
    auto block = Block();
    const std::string before = Ops();
    block->SetCharOffset(0, 2, block->GetCharOffset(0, 2), false);
    EXPECT_EQ(Ops(), before);
    block->SetCharOffset(0, 2, 20, true);
    EXPECT_NEAR(block->GetCharOffset(0, 2), 20.0, 1e-9);
    EXPECT_EQ(DataOf([&] { block->OffsetChar(0, 3, 1, true); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"3", L"2", L"3"}));
}

// A size of 0 has no adjustment for a move: refused before anything
// changes, instead of an infinite number in the content.
TEST_F(TextBlockCharsTest, OffsetCharWithSizeZeroIsRefused)
{
    OpenText("BT /F1 0 Tf [(a) 0 (bc)] TJ ET");
    auto block = Block();
    const std::string before = Ops();
    EXPECT_EQ(Testing::CodeThrown([&] { block->OffsetChar(0, 1, 5, false); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Testing::CodeThrown([&] { block->OffsetChar(0, 1, NAN, false); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Ops(), before);
}

TEST_F(TextBlockCharsTest, RemoveChars)
{
    struct Case
    {
        const char* name;
        const char* run;
        std::size_t line, first, count;
        const char* expected;
    };
    const Case cases[] = {
        {"last of a string takes its gap along", "[(abc) -200 (d)] TJ", 0, 2, 1, "[(abd)] TJ"},
        {"middle of a string", "[(abc) -200 (d)] TJ", 0, 1, 1, "[(ac) -200 (d)] TJ"},
        {"three of five", "[(abcde)] TJ", 0, 1, 3, "[(ae)] TJ"},
        {"across items", "[(ab) -200 (cd)] TJ 0 -12 Td [(ef)] TJ", 0, 1, 2, "[(ad)] TJ 0 -12 Td [(ef)] TJ"},
        {"second line", "[(ab)] TJ 0 -12 Td [(ef)] TJ", 1, 0, 1, "[(ab)] TJ 0 -12 Td [(f)] TJ"},
        {"nothing", "[(a) 0 (b)] TJ", 0, 0, 0, "[(a) 0 (b)] TJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(std::string("BT /F1 10 Tf ") + c.run + " ET");
        Block()->RemoveChars(c.line, c.first, c.count);
        EXPECT_EQ(Ops(), Written(std::string("BT /F1 10 Tf ") + c.expected + " ET"));
    }

    // Past the end: up to the end, then the count and what is left.
    OpenText("BT /F1 10 Tf [(abc)] TJ 0 -12 Td [(d)] TJ ET");
    auto block = Block();
    EXPECT_EQ(DataOf([&] { block->RemoveChars(0, 1, 5); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"5", L"3"}));
    EXPECT_EQ(block->GetText(), L"a\nd");
}

TEST_F(TextBlockCharsTest, AddChars)
{
    OpenText("BT /F1 10 Tf [(ab) -200 (c)] TJ 0 -12 Td 0 -12 Td [(d)] TJ ET");
    auto block = Block();
    const std::string before = Ops();
    EXPECT_FALSE(block->AddChars(0, 0, L""));
    EXPECT_FALSE(block->AddChars(0, 0, TextObject::NewChars()));
    EXPECT_EQ(Ops(), before);
    EXPECT_TRUE(block->AddChars(0, 1, L"x"));
    // At a gap the text goes before it.
    EXPECT_TRUE(block->AddChars(0, 3, L"y"));
    EXPECT_TRUE(block->AddChars(0, 5, L"z"));
    EXPECT_EQ(block->GetText(0), L"axbycz");
    EXPECT_EQ(DataOf([&] { block->AddChars(0, 7, L"q"); }, Code(ERR_WRONG_PARAM)), (std::list<std::wstring>{L"7"}));
    EXPECT_EQ(DataOf([&] { block->AddChars(1, 1, L"q"); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"1", L"1"}));
    EXPECT_TRUE(block->AddChars(1, 0, L"e"));
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf [(axby) -200 (cz)] TJ 0 -12 Td [(e)] TJ 0 -12 Td [(d)] TJ ET"));
    EXPECT_EQ(DataOf([&] { block->AddChars(3, 0, L"q"); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"3", L"0"}));
    EXPECT_EQ(Testing::CodeThrown([&] { block->AddChars(0, 0, L"\u4e00"); }), Code(ERR_CANNOT_MAP_CHARACTER));

    // A prepared character with a gap before it, in the middle of a string.
    OpenText("BT /F1 10 Tf [(ab)] TJ ET");
    block = Block();
    EXPECT_TRUE(block->AddChars(0, 1, TextObject::NewChars{TextObject::NewChar("x", 5)}));
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf [(a) -500 (xb)] TJ ET"));
}

// Removing a character keeps the text after the block in place, and the
// boxes of what stays match what mutool sees; only the edited block's
// entries of the trace change.
TEST_F(TextBlockCharsTest, EditsAgainstTheTools)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 10 Tf 2 0 0 2 20 150 Tm (abc) Tj 0 -14 Td (de) Tj /F1 10 Tf (zz) Tj ET "
             "q 0 0 1 rg 10 10 20 20 re f Q");
    const std::vector<std::string> entries = Testing::TraceEntries(m_Input);
    const std::vector<Testing::StextChar> before = Testing::StextChars(m_Input);
    ASSERT_EQ(before.size(), 7u);
    auto block = Block();
    block->RemoveChars(0, 1, 1);
    block->AddChars(1, 2, L"f");
    block->OffsetChar(1, 0, 3, false);
    const std::string saved = Saved("out.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
    const std::vector<Testing::StextChar> after = Testing::StextChars(saved);
    ASSERT_EQ(after.size(), 7u);
    // z z keep their places.
    EXPECT_NEAR(after[5].x, before[5].x, 1e-3);
    EXPECT_NEAR(after[6].x, before[6].x, 1e-3);
    const MatrixOC2US f = block->GetTransMtxF();
    for (std::size_t line = 0; line < 2; ++line) {
        const TextObject::OldChars chars = block->GetChars(line);
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const std::size_t k = line == 0 ? i : 2 + i;
            EXPECT_EQ(after[k].c, std::string(1, static_cast<char>(chars[i].text[0])));
            EXPECT_NEAR(f.Transform(chars[i].baseline.GetStart()).GetX(), after[k].x, 1e-3) << k;
        }
    }
    const std::string text = COS::Testing::CommandOutput("pdftotext -raw '" + saved + "' - 2>/dev/null");
    EXPECT_EQ(text.substr(0, 3), "ac\n");

    // The oracle: one edit of the first line changes that TJ's entry alone.
    OpenText("BT /F1 10 Tf 2 0 0 2 20 150 Tm (abc) Tj 0 -14 Td (de) Tj /F1 10 Tf (zz) Tj ET "
             "q 0 0 1 rg 10 10 20 20 re f Q");
    Block()->RemoveChars(0, 1, 1);
    EXPECT_EQ(Testing::OnlyEntryDiffers(entries, Testing::TraceEntries(Saved("one.pdf")), 0), "");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
