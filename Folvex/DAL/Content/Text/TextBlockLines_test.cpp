// Line editing of text blocks: one line's text, line offsets, adding and
// removing lines, with the text around the block kept in place.
#include "Folvex/DAL/Content/Text/TextBlock.h"

#include <gtest/gtest.h>

#include "Folvex/DAL/Content/Text/TextBlockTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::Code;
using Testing::DataOf;

class TextBlockLinesTest : public Testing::TextBlockTest
{
};

const char* const kThreeLines = "BT /F1 10 Tf 12 TL (ab) Tj 0 -14 Td (c) Tj 20 0 Td (d) Tj T* (e) Tj ET";

TEST_F(TextBlockLinesTest, SetTextOfOneLine)
{
    OpenText(kThreeLines);
    auto block = Block();
    block->SetText(1, L"xy");
    EXPECT_EQ(block->GetText(), L"ab\nxy\ne");
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 12 TL (ab) Tj 0 -14 Td (xy) Tj 20 0 Td T* (e) Tj ET"));

    // Refused before anything changes.
    OpenText(kThreeLines);
    block = Block();
    const std::string before = Ops();
    EXPECT_EQ(DataOf([&] { block->SetText(0, L"a\nb"); }, Code(ERR_WRONG_PARAM)), (std::list<std::wstring>{L"a\nb"}));
    EXPECT_EQ(Ops(), before);
    EXPECT_EQ(DataOf([&] { block->SetText(3, L"z"); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"3", L"2", L"3"}));

    // A line without text stays without, whatever the text holds; a line
    // past the end is the enumeration's refusal, even for a text the font
    // cannot show (the text is encoded only at the line's first TJ).
    for (const wchar_t* text : {L"q", L"\u4e00"}) {
        OpenText("BT /F1 10 Tf 12 TL (ab) Tj T* T* (cd) Tj ET");
        block = Block();
        block->SetText(1, text);
        EXPECT_EQ(block->GetText(), L"ab\n\ncd");
        EXPECT_EQ(DataOf([&] { block->SetText(7, text); }, Code(ERR_WRONG_PARAM)),
                  (std::list<std::wstring>{L"7", L"2", L"7"}));
    }
    EXPECT_EQ(Testing::CodeThrown([&] { block->SetText(2, L"\u4e00"); }), Code(ERR_CANNOT_MAP_CHARACTER));
}

TEST_F(TextBlockLinesTest, OffsetsOfLineStarts)
{
    OpenText("BT /F1 10 Tf 12 TL (a) Tj 0 -14 Td (b) Tj T* (c) Tj ET");
    auto block = Block();
    const auto starts = block->GetOpIts().second;
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(block->GetOffset(starts[0], 12), OffsetUTS(0, -14));
    EXPECT_EQ(block->GetOffset(starts[1], 12), OffsetUTS(0, -12));
    // (0, -TL) on a T* is no change; a Td becomes a T* for it.
    EXPECT_EQ(block->SetOffset(starts[1], OffsetUTS(0, -12), 12), OffsetUTS(0, 0));
    EXPECT_EQ(block->SetOffset(starts[0], OffsetUTS(0, -12), 12), OffsetUTS(0, 2));
    EXPECT_EQ((*starts[0])->m_Type, ADP::Content::OperatorType_T_star);
    EXPECT_EQ(block->SetOffset(starts[1], OffsetUTS(3, -12), 12), OffsetUTS(3, 0));
    block->UpdateOffset(starts[1], OffsetUTS(0, 0), 12);
    block->UpdateOffset(starts[0], OffsetUTS(1, 0), 12);
    block->UpdateOffset(starts[1], OffsetUTS(-3, 0), 12);
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 12 TL (a) Tj 1 -12 Td (b) Tj T* (c) Tj ET"));

    EXPECT_EQ(DataOf([&] { block->GetOffset(m_Content->GetOperators().end(), 12); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"1"}));
    EXPECT_EQ(DataOf([&] { block->UpdateOffset(NthTJ(0), OffsetUTS(1, 1), 12); }, Code(ERR_INCONSISTENCY)),
              (std::list<std::wstring>{std::to_wstring(ADP::Content::OperatorType_TJ)}));
    EXPECT_EQ(Testing::CodeThrown([&] { block->SetOffset(starts[0], OffsetUTS(NAN, 0), 12); }),
              Code(ERR_WRONG_PARAM));
}

// A line moves; the lines after it, and the text after the block, stay
// where they were.
TEST_F(TextBlockLinesTest, SetLineOffsetKeepsTheRestInPlace)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 10 Tf 12 TL 2 0 0 2 20 150 Tm (a) Tj 0 -14 Td (b) Tj T* (c) Tj 0 -14 Td (zz) Tj /F1 10 Tf (w) Tj "
             "ET");
    const std::vector<std::string> before = Testing::TraceGlyphs(m_Input);
    ASSERT_EQ(before.size(), 6u);
    auto block = Block();
    block->SetLineOffset(1, OffsetOC(5, -20));
    EXPECT_EQ(block->GetLineOffset(1), OffsetOC(5, -20));
    EXPECT_EQ(block->GetLineOffset(2), OffsetOC(-5, -6));
    // The last line's move is made up for by nothing in the block.
    block->SetLineOffset(3, OffsetOC(0, -30));
    const std::string saved = Saved("out.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
    const std::vector<std::string> after = Testing::TraceGlyphs(saved);
    ASSERT_EQ(after.size(), 6u);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_NE(after[3], before[3]);
    EXPECT_EQ(after[5], before[5]);

    EXPECT_EQ(DataOf([&] { block->SetLineOffset(4, OffsetOC(0, 0)); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"4", L"4"}));
    EXPECT_EQ(DataOf([&] { block->SetLineOffset(0, OffsetOC(0, 0)); }, Code(ERR_WRONG_PARAM)),
              std::list<std::wstring>());
}

// The last line of a text object that the content never closes, with no
// text after the block: only the line's start changes.
TEST_F(TextBlockLinesTest, SetLineOffsetOfTheLastLineWithoutAnEnd)
{
    const struct
    {
        const char* content;
        std::size_t line;
        const char* written;
    } rows[] = {
        {"BT /F1 10 Tf (a) Tj 0 -14 Td (b) Tj", 1, "BT /F1 10 Tf (a) Tj 5 -20 Td (b) Tj"},
        {"BT /F1 10 Tf (a) Tj 0 -14 Td (b) Tj ET", 1, "BT /F1 10 Tf (a) Tj 5 -20 Td (b) Tj ET"},
        {"BT /F1 10 Tf (a) Tj 0 -14 Td (b) Tj 0 -14 Td (c) Tj", 2,
         "BT /F1 10 Tf (a) Tj 0 -14 Td (b) Tj 5 -20 Td (c) Tj"},
        {"BT /F1 10 Tf (a) Tj 0 -14 Td (b) Tj 0 -14 Td (c) Tj", 1,
         "BT /F1 10 Tf (a) Tj 5 -20 Td (b) Tj -5 -8 Td (c) Tj"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.content);
        OpenText(row.content);
        auto block = Block();
        block->SetLineOffset(row.line, OffsetOC(5, -20));
        EXPECT_EQ(Ops(), Written(row.written));
    }
}

TextBlock::NewLines Lines(std::initializer_list<std::pair<const char*, OffsetOC>> lines)
{
    TextBlock::NewLines result;
    for (const auto& line : lines) {
        TextObject::NewChars chars;
        for (const char* c = line.first; *c != 0; ++c)
            chars.push_back(TextObject::NewChar(std::string(1, *c), 0));
        result.push_back(TextBlock::NewLine{chars, line.second});
    }
    return result;
}

TEST_F(TextBlockLinesTest, AddLines)
{
    OpenText("BT /F1 10 Tf 12 TL (a) Tj 0 -12 Td (b) Tj ET");
    auto block = Block();
    const std::string before = Ops();
    block->AddLines(1, TextBlock::NewLines());
    EXPECT_EQ(Ops(), before);
    EXPECT_EQ(DataOf([&] { block->AddLines(0, Lines({{"x", OffsetOC(0, 1)}})); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"0", L"1"}));
    EXPECT_EQ(DataOf([&] { block->AddLines(3, Lines({{"x", OffsetOC(0, -12)}})); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"3", L"2"}));

    OpenText("BT /F1 10 Tf 12 TL (a) Tj 0 -12 Td (b) Tj ET");
    block = Block();
    block->AddLines(2, Lines({{"c", OffsetOC(0, -12)}, {"d", OffsetOC(4, -20)}}));
    EXPECT_EQ(block->GetText(), L"a\nb\nc\nd");
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 12 TL (a) Tj 0 -12 Td (b) Tj T* (c) Tj 4 -20 Td (d) Tj ET"));

    OpenText("BT /F1 10 Tf 12 TL (a) Tj 0 -12 Td (b) Tj ET");
    block = Block();
    block->AddLines(0, Lines({{"x", OffsetOC(0, 0)}, {"y", OffsetOC(0, -12)}}));
    EXPECT_EQ(block->GetText(), L"x\ny\na\nb");
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 12 TL (x) Tj T* (y) Tj 0 -10 Td (a) Tj 0 -12 Td (b) Tj ET"));
}

// New lines that end further right than they start: the lines after the
// old line that follows them keep their horizontal places and stay below
// it, rather than rising back over it.
TEST_F(TextBlockLinesTest, AddLinesKeepsTheLinesAfterInOrder)
{
    OpenText("BT /F1 10 Tf 12 TL (a) Tj 0 -12 Td (b) Tj 0 -12 Td (c) Tj ET");
    auto block = Block();
    block->AddLines(1, Lines({{"x", OffsetOC(20, -12)}}));
    EXPECT_EQ(block->GetText(), L"a\nx\nb\nc");
    const std::vector<PointOC> starts = LineStarts(block);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[1], PointOC(20, -12));
    EXPECT_EQ(starts[2], PointOC(20, -24));
    EXPECT_EQ(starts[3], PointOC(0, -36));
}

TEST_F(TextBlockLinesTest, RemoveLines)
{
    OpenText("BT /F1 10 Tf 12 TL (a) Tj 0 -12 Td (b) Tj 0 -12 Td (c) Tj ET");
    auto block = Block();
    EXPECT_EQ(DataOf([&] { block->RemoveLines(0, 0); }, Code(ERR_WRONG_PARAM)), std::list<std::wstring>());
    EXPECT_EQ(DataOf([&] { block->RemoveLines(2, 2); }, Code(ERR_WRONG_PARAM)),
              (std::list<std::wstring>{L"2", L"2", L"3"}));
    block->RemoveLines(2, 1);
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 12 TL (a) Tj 0 -12 Td (b) Tj 0 -12 Td [] TJ ET"));

    OpenText("BT /F1 10 Tf 12 TL (a) Tj 0 -12 Td (b) Tj 0 -12 Td (c) Tj ET");
    block = Block();
    block->RemoveLines(0, 1);
    // The emptied first TJ takes in the text of the line now first.
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 12 TL (b) Tj 0 -12 Td (c) Tj ET"));
    EXPECT_EQ(block->GetText(), L"b\nc");
}

// An indented line removed: the line after it takes its place, and the
// line after that stays where it was across, instead of moving twice the
// indent the other way.
TEST_F(TextBlockLinesTest, RemoveLinesKeepsTheLaterLinesAcross)
{
    OpenText("BT /F1 10 Tf (a) Tj 20 -12 Td (b) Tj -20 -12 Td (c) Tj ET");
    auto block = Block();
    block->RemoveLines(0, 1);
    EXPECT_EQ(block->GetText(), L"b\nc");
    const std::vector<PointOC> starts = LineStarts(block);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], PointOC(0, -12));
}

// Removing lines leaves the text after the block where it was, the file
// valid, and the text as the other tools read it.
TEST_F(TextBlockLinesTest, RemovedLinesAgainstTheTools)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 10 Tf 3 0 0 3 20 150 Tm (ab) Tj 0 -14 Td (cd) Tj 0 -14 Td (ef) Tj /F1 10 Tf (zz) Tj ET");
    const std::vector<std::string> before = Testing::TraceGlyphs(m_Input);
    auto block = Block();
    block->RemoveLines(1, 1);
    const std::string saved = Saved("out.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
    const std::vector<std::string> after = Testing::TraceGlyphs(saved);
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[4], before[6]);
    EXPECT_EQ(after[5], before[7]);
    const std::string text = COS::Testing::CommandOutput("pdftotext -raw '" + saved + "' - 2>/dev/null");
    EXPECT_EQ(text.substr(0, 5), "ab\nef");
}

// Lines read and written again land where they were: a line's first
// character is measured from its own line's start, not the block's.
TEST_F(TextBlockLinesTest, ConvertAndLinesToOps)
{
    EXPECT_TRUE(TextBlock::Convert(TextBlock::OldLines()).empty());
    OpenText("BT /F1 10 Tf 12 TL (ab) Tj 5 -14 Td (c) Tj T* (d) Tj ET");
    auto block = Block();
    const TextBlock::NewLines lines = TextBlock::Convert(block->GetLines());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].offset, OffsetOC(0, 0));
    EXPECT_EQ(lines[1].offset, OffsetOC(5, -14));
    EXPECT_EQ(lines[2].offset, OffsetOC(0, -12));
    EXPECT_EQ(lines[0].chars.size(), 2u);

    ADP::Content::Operators ops;
    OffsetOC total(7, 7);
    block->LinesToOps(TextBlock::NewLines(), 10, true, 0, 0, 1, 12, true, ops, total);
    EXPECT_EQ(total, OffsetOC(7, 7));
    block->LinesToOps(lines, 10, true, 0, 0, 1, 12, false, ops, total);
    EXPECT_EQ(total, OffsetOC(5, -26));
    std::istringstream words(Testing::WriteOps(ops));
    std::string word, text;
    while (words >> word)
        text += (text.empty() ? "" : " ") + word;
    EXPECT_EQ(text, Written("(ab) Tj 5 -14 Td (c) Tj T* (d) Tj"));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
