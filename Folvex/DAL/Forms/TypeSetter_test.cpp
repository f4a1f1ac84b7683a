// Layout of field text: tokens, wrapping, columns, the checks on the
// options, placement of lines and the operators written, with Helvetica's
// built-in widths (space 0.278, "a" 0.556 em).
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Forms/TypeSetter.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/CoreFonts.h"
#include "Folvex/DAL/Forms/FieldContentText.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using COS::Testing::CodeOf;
using COS::Testing::Failure;

// Each test starts from default options with Helvetica, changes them and builds a TypeSetter,
// which lays out the text in its constructor.
class TypeSetterTest : public Testing::CoreTest
{
protected:
    void SetUp() override
    {
        Testing::CoreTest::SetUp();
        core = boost::make_shared<Core>(Testing::StandardOptions(4));
        options.m_Font = core->m_Fonts.CacheFont(core->CreateStdFontADP(StandardFont_Helvetica, true));
        options.m_FontName = "Helv";
    }

    // The operators as content text, so that one string shows both their order and their operands.
    std::string Ops(const TypeSetter& setter)
    {
        ADP::Content::Operators operators;
        setter.GenerateOps(operators);
        return WriteFieldContent(*core, operators);
    }

    // The lines of all columns in one list. It does not show where a column ends, so the column
    // test reads GetColumns instead.
    static std::vector<std::string> Lines(const TypeSetter& setter)
    {
        std::vector<std::string> lines;
        for (const auto& column : setter.GetColumns())
            for (const auto& line : column.m_Lines)
                lines.push_back(line.m_Text);
        return lines;
    }

    // The width of the text at size 10.
    double Width(const std::string& codes) const
    {
        double width = 0;
        // Takes each char as one code, which fits the one-byte codes of a standard font.
        for (const char c : codes)
            width += options.m_Font->GetWidth(std::string(1, c)) * 10;
        return width;
    }

    Core::Ptr core;
    TypeSetter::Options options;
};

// The leading is 1.2 * 8 = 9.6 and the baseline 100 - 8 = 92, so the box of the line runs from 92
// up to the top edge.
TEST_F(TypeSetterTest, DefaultOptionsWriteOneLineAtTheTop)
{
    options.m_Text = L"Word";
    const TypeSetter setter(options);
    EXPECT_EQ(Ops(setter), "/Tx BMC BT /Helv 8 Tf 0 0 0 rg 9.6 TL 1 0 0 1 0 92 Tm [ (Word) ] TJ ET EMC ");
    const std::vector<RectAltU> boxes = setter.GetLineBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], RectAltU(0, 92, 100, 100));
}

TEST_F(TypeSetterTest, LinesOfTexts)
{
    // At size 10 one "a" and one space fit a column of a + space + 0.1,
    // two "a" do not.
    options.m_FontSize = 10;
    // These are 5.56 and 2.78, so the column is 8.44 wide: "a " takes 8.34 of it, while "aa" would
    // need 11.12.
    const double a = Width("a"), space = Width(" ");
    // The two modes differ at the end of the text: wrapping places the pending line even when it
    // is empty, while without wrapping a closing line feed adds nothing.
    struct Case
    {
        const wchar_t* text;
        bool wrap;
        std::vector<std::string> lines;
    } cases[] = {
        {L"", false, {}},
        {L"", true, {""}},
        {L"ab\n\ncd", false, {"ab", "", "cd"}},
        {L"ab\n", false, {"ab"}},
        {L"a\n", true, {"a", ""}},
        // Leading spaces of a wrapped line go; a space that fits stays.
        {L"  a a", true, {"a ", "a"}},
        {L"a ", true, {"a "}},
        // A word wider than the column continues the line code by code.
        {L"aaaaa", true, {"a", "a", "a", "a", "a"}},
        {L"a aaaa", true, {"a ", "a", "a", "a", "a"}},
    };
    options.m_Box = RectAltU(0, 0, a + space + 0.1, 100);
    for (const Case& c : cases) {
        TypeSetter::Options o = options;
        o.m_Text = c.text;
        o.SetTextLineWrapping(c.wrap);
        EXPECT_EQ(Lines(TypeSetter(o)), c.lines) << std::string(c.text, c.text + wcslen(c.text)) << " " << c.wrap;
    }
}

TEST_F(TypeSetterTest, SpaceThatFillsTheLineBreaksItAWordThatFillsItStays)
{
    options.m_FontSize = 10;
    const double a = Width("a"), space = Width(" ");
    // The word is exactly as wide as the column, 11.12, so it is laid out code by code; the second
    // "a" reaches the edge without passing it.
    options.m_Box = RectAltU(0, 0, 2 * a, 100);
    options.m_Text = L"aa";
    EXPECT_EQ(Lines(TypeSetter(options)), std::vector<std::string>({"aa"}));
    // Now 5.56 + 5.56 passes 11.11 and the second "a" moves down.
    options.m_Box = RectAltU(0, 0, 2 * a - 0.01, 100);
    EXPECT_EQ(Lines(TypeSetter(options)), std::vector<std::string>({"a", "a"}));
    // The spaces reach the width exactly: dropped, and the line breaks.
    options.m_Box = RectAltU(0, 0, a + 2 * space, 100);
    options.m_Text = L"a  a";
    EXPECT_EQ(Lines(TypeSetter(options)), std::vector<std::string>({"a", "a"}));
    // The two spaces end at 11.12, short of 11.13, and stay; the next "a" breaks the line.
    options.m_Box = RectAltU(0, 0, a + 2 * space + 0.01, 100);
    EXPECT_EQ(Lines(TypeSetter(options)), std::vector<std::string>({"a  ", "a"}));
}

TEST_F(TypeSetterTest, LinesThatFindNoRoomAreDropped)
{
    // Two leadings of 12 fit; the last pending line is placed anyway.
    options.m_FontSize = 10;
    const double column = Width("a") + Width(" ") + 0.1;
    options.m_Box = RectAltU(0, 0, column, 24);
    // The second and third "a" each commit the line before them, which uses up the 24; the third
    // is still pending when the text ends.
    options.m_Text = L"a a a";
    EXPECT_EQ(Lines(TypeSetter(options)).size(), 3u);
    // The fourth "a" needs another commit, but 24 + 12 > 24 and there is no next column. The
    // pending line is lost as well, so the longer text shows fewer lines.
    options.m_Text = L"a a a a";
    EXPECT_EQ(Lines(TypeSetter(options)).size(), 2u);
    // Two columns take four lines.
    options.m_Box = RectAltU(0, 0, 2 * column + 10, 24);
    // The gap must stay below half the box width, here 26.88 / 2 = 13.44. It leaves each column as
    // wide as the single one above.
    options.m_ColGap = 10;
    options.SetColsNum(2);
    const TypeSetter columns(options);
    ASSERT_EQ(columns.GetColumns().size(), 2u);
    EXPECT_DOUBLE_EQ(columns.GetColumns().back().m_Left, column + 10);
    EXPECT_EQ(columns.GetColumns().front().m_Lines.size(), 2u);
    EXPECT_EQ(columns.GetColumns().back().m_Lines.size(), 2u);
}

TEST_F(TypeSetterTest, AlignmentPlacesLines)
{
    options.m_Box = RectAltU(0, 0, 100, 40);
    options.m_Margins = RectAltU(2, 2, -2, -2);
    options.m_FontSize = 10;
    options.m_Text = L"aa";
    // With 11.12 for "aa" the expected x values come to 86.88 and 44.44, and to -13.2 for the
    // twenty letters.
    const double aa = 2 * Width("a");
    struct Case
    {
        TypeSetter::Options::HorAlignment hor;
        TypeSetter::Options::VerAlignment ver;
        // Off for the twenty letters, which wrapping would split at the column width of 96.
        bool wrap;
        const wchar_t* text;
        double x;
        double y;
    } cases[] = {
        // Inner box 96 x 36: top 40 - 2 - 10; centre 2 + 18 + 6 - 10; bottom 2 + 12 - 10.
        {TypeSetter::Options::HorLeft, TypeSetter::Options::VerTop, true, L"aa", 2, 28},
        {TypeSetter::Options::HorRight, TypeSetter::Options::VerCenter, true, L"aa", 2 + 96 - aa, 16},
        {TypeSetter::Options::HorCenter, TypeSetter::Options::VerBottom, true, L"aa", 2 + (96 - aa) / 2, 4},
        // A right-aligned line wider than its column starts left of it.
        {TypeSetter::Options::HorRight, TypeSetter::Options::VerBottom, false, L"aaaaaaaaaaaaaaaaaaaa",
         2 + 96 - 10 * aa, 4},
    };
    for (const Case& c : cases) {
        TypeSetter::Options o = options;
        o.m_Text = c.text;
        o.SetTextHorAlignment(c.hor).SetTextVerAlignment(c.ver).SetTextLineWrapping(c.wrap);
        ADP::Content::Operators operators;
        TypeSetter(o).GenerateOps(operators);
        // Each case lays out one line and so has one Tm. The type is compared before the cast
        // because the list mixes operators of different classes.
        const ADP::Content::Operator_Tm* tm = nullptr;
        for (const ADP::Content::Operator* op : operators)
            if (op->m_Type == ADP::Content::OperatorType_Tm)
                tm = static_cast<const ADP::Content::Operator_Tm*>(op);
        ASSERT_TRUE(tm);
        EXPECT_NEAR(tm->m_E, c.x, 1e-9) << c.hor << " " << c.ver;
        EXPECT_NEAR(tm->m_F, c.y, 1e-9) << c.hor << " " << c.ver;
    }
}

TEST_F(TypeSetterTest, TextIsEncodedThroughTheFontNotTheLocale)
{
    // WinAnsi e-acute is one code 0xE9 whatever the process locale; a
    // character Helvetica cannot show is written as "?".
    options.m_Text = L"\u00e9\u4e00";
    const TypeSetter setter(options);
    ASSERT_EQ(Lines(setter).size(), 1u);
    // The hex escape ends at "?", which is no hex digit, so the string is two bytes long.
    EXPECT_EQ(Lines(setter)[0], std::string("\xe9?"));
    const double expected = (options.m_Font->GetWidth("\xe9") + options.m_Font->GetWidth("?")) * 8;
    EXPECT_NEAR(setter.GetColumns().front().m_Lines.front().m_Width, expected, 1e-9);
    // With both widths at zero the comparison above would pass without proving anything.
    EXPECT_GT(expected, 0.0);

    // A value that is no character at all is written as "?" as well.
    for (const wchar_t odd : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)}) {
        // The value is added at run time because a universal character name in a literal can be
        // neither a surrogate nor above U+10FFFF.
        options.m_Text = std::wstring(L"a") + odd + L"b";
        const TypeSetter odds(options);
        ASSERT_EQ(Lines(odds).size(), 1u);
        EXPECT_EQ(Lines(odds)[0], "a?b") << static_cast<std::uint32_t>(odd);
    }
}

TEST_F(TypeSetterTest, OptionsAreCheckedInOrder)
{
    // `data` holds the arguments of the failed check, which help to tell the checks apart since
    // they share one error code. The empty box breaks the margin rule too (0 >= 0), so its empty
    // list shows that the box is tested first.
    struct Case
    {
        std::function<void(TypeSetter::Options&)> change;
        std::list<std::wstring> data;
    } cases[] = {
        {[](TypeSetter::Options& o) { o.m_Box = RectAltU(0, 0, 0, 10); }, {}},
        {[](TypeSetter::Options& o) { o.m_Margins = RectAltU(-1, 0, 0, 0); }, {L"-1", L"0", L"100"}},
        {[](TypeSetter::Options& o) { o.m_Margins = RectAltU(60, 0, -40, 0); }, {L"60", L"-40", L"100"}},
        {[](TypeSetter::Options& o) { o.m_ColsNum = 0; }, {}},
        {[](TypeSetter::Options& o) { o.m_ColGap = 100; }, {}},
        {[](TypeSetter::Options& o) { o.m_Font.reset(); }, {}},
        {[](TypeSetter::Options& o) { o.m_FontSize = 0; }, {L"0"}},
        {[](TypeSetter::Options& o) { o.m_Flags[0] = o.m_Flags[1] = false; }, {}},
        {[](TypeSetter::Options& o) { o.m_Flags[2] = o.m_Flags[3] = false; }, {}},
        {[](TypeSetter::Options& o) { o.SetTextLineWrapping(false).m_ColsNum = 2; }, {L"2", L"0"}},
    };
    // The last case writes m_ColsNum directly because SetColsNum would turn wrapping on again; the
    // flag then appears as "0" in the data.
    for (const Case& c : cases) {
        TypeSetter::Options o = options;
        c.change(o);
        const auto failure = Failure([&] { TypeSetter setter(o); });
        EXPECT_EQ(failure.first, CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(failure.second, c.data);
    }
    // More columns always wrap: switching wrapping off then does nothing.
    TypeSetter::Options o = options;
    o.SetColsNum(2).SetTextLineWrapping(false);
    EXPECT_TRUE(o.GetTextLineWrapping());
    // Through the setter 0 becomes 1, whereas the 0 written directly in the cases above is
    // refused.
    EXPECT_EQ(o.SetColsNum(0).m_ColsNum, 1u);
}

TEST_F(TypeSetterTest, BadColourFailsInGenerateOps)
{
    // Two components match none of the colour operators. The constructor still succeeds, as the
    // layout does not use the colour.
    options.m_Color = {0.5, 0.5};
    const TypeSetter setter(options);
    ADP::Content::Operators operators;
    const auto failure = Failure([&] { setter.GenerateOps(operators); });
    EXPECT_EQ(failure.first, CodeOf(ERR_WRONG_PARAM));
    // The error carries the number of components, not their values.
    EXPECT_EQ(failure.second, std::list<std::wstring>({L"2"}));
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
