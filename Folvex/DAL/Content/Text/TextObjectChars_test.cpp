// Characters, boxes, drawing and deletion of a text token: the conversions
// into TJ items, the box against another renderer's character boxes, the
// hit test, the token drawn alone, and deletion that leaves the text after
// the token where it was.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/RenderingMonitor.h"
#include "Folvex/DAL/Content/Text/TextTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;
typedef ADP::Content::Operator_TJ::Item Item;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The items as text: strings in parentheses, adjustments as numbers.
std::string ItemsText(const std::vector<Item>& items)
{
    std::string text;
    for (const Item& item : items) {
        if (!text.empty())
            text += ' ';
        if (item.m_IsAdjustment) {
            std::ostringstream number;
            number << item.m_AdjTS;
            text += number.str();
        } else {
            text += "(" + item.m_Str + ")";
        }
    }
    return text;
}

class TextObjectCharsTest : public Testing::TextTest
{
};

TEST_F(TextObjectCharsTest, ShownCharactersBecomeNewOnesAndTJItems)
{
    const SegmentOC line(PointOC(0, 0), PointOC(1, 0));
    const TextObject::OldChars old = {TextObject::OldChar(L"A", "A", RectAltOC(0, 0, 5, 1), line),
                                      TextObject::OldChar(L"B", "B", RectAltOC(6, 0, 9, 1), line),
                                      TextObject::OldChar(L"C", "C", RectAltOC(12, 0, 20, 1), line)};
    const TextObject::NewChars converted = TextObject::Convert(old);
    ASSERT_EQ(converted.size(), 3u);
    EXPECT_EQ(converted[0].offset, 0.0);
    EXPECT_EQ(converted[1].offset, 1.0);
    EXPECT_EQ(converted[2].offset, 3.0);

    struct Case
    {
        const char* name;
        TextObject::NewChars chars;
        bool horizontal;
        double tw;
        double th;
        const char* expected;
    };
    const Case cases[] = {
        {"no offsets share a string", {{"A", 0}, {"B", 0}, {"C", 0}}, true, 0, 1, "(ABC)"},
        {"an offset splits", {{"A", 0}, {"B", 2}, {"C", 0}}, true, 0, 1, "(A) 0.2 (BC)"},
        {"scaling divides", {{"A", 0}, {"B", 2}}, true, 0, 0.5, "(A) 0.4 (B)"},
        {"vertical ignores scaling", {{"A", 0}, {"B", 2}}, false, 0, 0.5, "(A) 0.2 (B)"},
        {"word spacing of a space", {{" ", 5}}, true, 1, 1, "0.4 ( )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemsText(TextObject::CharsToTJItems(c.chars, 10, c.horizontal, 0, c.tw, c.th)), c.expected);
    }
    EXPECT_EQ(CodeThrown([] { TextObject::NewChar("", 1); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { TextObject::OldChar(L"", "", RectAltOC(0, 0, 1, 1), line); }), Code(ERR_WRONG_PARAM));
}

// A size or scaling of 0 gives no adjustment that can be written.
TEST_F(TextObjectCharsTest, ZeroSizeOrScalingIsRefused)
{
    const TextObject::NewChars chars = {{"A", 0}, {"B", 2}};
    EXPECT_EQ(CodeThrown([&] { TextObject::CharsToTJItems(chars, 0, true, 0, 0, 1); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { TextObject::CharsToTJItems(chars, 10, true, 0, 0, 0); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { TextObject::CharsToTJItems(chars, NAN, true, 0, 0, 1); }), Code(ERR_WRONG_PARAM));
    // Vertically the scaling plays no part.
    EXPECT_EQ(TextObject::CharsToTJItems(chars, 10, false, 0, 0, 0).size(), 3u);
    // Without an offset nothing is divided: the codes are written whatever
    // the size and the scaling.
    const TextObject::NewChars plain = {{"A", 0}, {"B", 0}};
    const double sizesAndScalings[][2] = {{0, 1}, {10, 0}, {0, 0}, {-0.0, 1}};
    for (const auto& row : sizesAndScalings) {
        const auto items = TextObject::CharsToTJItems(plain, row[0], true, 1, 2, row[1]);
        ASSERT_EQ(items.size(), 1u) << row[0] << " " << row[1];
        EXPECT_FALSE(items[0].m_IsAdjustment);
        EXPECT_EQ(items[0].m_Str, "AB");
    }
}

// The box of the token's glyphs, mapped to user space, runs from the origin
// of its first character to the end of its last, as mutool measures them;
// the text before it on its line only moves it.
TEST_F(TextObjectCharsTest, BoxMatchesTheStructuredText)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("1 0 0 1 5 7 cm BT /F1 10 Tf 1 Tc 80 Tz 2 0 0 2 20 40 Tm (a) Tj [(bc) -300 (d)] TJ (e) Tj ET");
    const std::vector<Testing::StextChar> chars = Testing::StextChars(m_Input);
    ASSERT_EQ(chars.size(), 5u);
    auto token = TextAt(1);
    const RectAltUS box = token->GetBoundingRectF();
    EXPECT_NEAR(box.GetX0(), chars[1].x, 1e-3);
    // mutool's quads take the font program's advance; the file's widths
    // (0.5 at size 10, scaling 0.8, matrix 2) place the glyphs.
    EXPECT_NEAR(box.GetX1(), chars[3].x + 0.5 * 10 * 0.8 * 2, 1e-3);
    EXPECT_TRUE(token->IsInside(PointUS(box.GetX0(), box.GetY0())));
    EXPECT_TRUE(token->IsInside(PointUS(box.GetX1(), box.GetY1())));
    EXPECT_FALSE(token->IsInside(PointUS(chars[0].x + 0.1, box.GetY0() + 1)));
}

TEST_F(TextObjectCharsTest, LinesWithoutCharactersGetACaretBox)
{
    OpenText("BT /F1 10 Tf 50 Tz [-1000] TJ ET");
    RectAltUTS r = TextAt(0)->GetBoundingRectOUTS();
    // The pen after the adjustment: 1 * 10 * 0.5.
    EXPECT_EQ(r.GetX0(), 5.0);
    EXPECT_NEAR(r.GetWidth(), 0.0005, 1e-12);
    EXPECT_GT(r.GetHeight(), 0.0);

    OpenText("BT /F1 10 Tf 12 TL (a) Tj T* T* (b) Tj ET");
    r = TextAt(0, 1)->GetBoundingRectOUTS();
    EXPECT_EQ(r.GetX0(), 0.0);
    EXPECT_EQ(r.GetX1(), 5.0);
    // The empty second line at -12 and the third at -24 both count.
    EXPECT_LT(r.GetY0(), -24.0);
}

// Deleting a token in the middle of a scaled line: the rest of the line and
// the next line stay where they were.
TEST_F(TextObjectCharsTest, DeleteKeepsTheFollowingTextInPlace)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 1 Tf 12 0 0 12 20 100 Tm (a) Tj (bb) Tj (c) Tj 0 -1.5 Td (d) Tj T* (e) Tj ET");
    std::vector<std::string> expected = Testing::TraceGlyphs(m_Input);
    ASSERT_EQ(expected.size(), 6u);
    expected.erase(expected.begin() + 1, expected.begin() + 3);
    auto token = TextAt(1);
    token->Delete();
    EXPECT_TRUE(token->IsNull());
    EXPECT_EQ(CodeThrown([&] { token->GetBoundingRectO(); }), Code(ERR_OBJECT_NOT_FOUND));
    const std::string saved = Saved("out.pdf");
    EXPECT_EQ(Testing::TraceGlyphs(saved), expected);
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
    const std::vector<Testing::StextChar> chars = Testing::StextChars(saved);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_NEAR(chars[1].x, 20 + 12 * 1.5, 1e-3);
}

TEST_F(TextObjectCharsTest, DeleteOfABlockStopsAtAnOperatorItCannotErase)
{
    OpenText("BT /F1 10 Tf 1 Tc (a) Tj 0 -12 Td 2 Tc (b) Tj ET");
    TextAt(0, 1)->Delete();
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 1 Tc 2 Tc ET"));

    OpenText("BT /F1 10 Tf (a) Tj 0 -12 Td /F1 12 Tf (b) Tj ET");
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { TextAt(0, 1)->Delete(); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, Code(ERR_INCONSISTENCY));
    EXPECT_EQ(errors.back().data, std::list<std::wstring>{L"74"});
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf /F1 12 Tf (b) Tj ET"));
}

// The token drawn alone: its own glyphs and nothing of the path or of the
// text before it on its line.
TEST_F(TextObjectCharsTest, RenderPaintsOnlyTheToken)
{
    OpenText("0 0 50 50 re f BT /F1 40 Tf 10 100 Td (II) Tj (II) Tj ET");
    auto token = TextAt(1);
    const RectAltUS box = token->GetBoundingRectF();
    // Tightly packed rows, the top of the page first.
    std::vector<std::uint8_t> pixels(200 * 200, 0x55);
    const RectAltUS page(0, 0, 200, 200);
    const std::vector<boost::shared_ptr<ContentEditor>> none;
    const std::vector<boost::shared_ptr<ContentEditor>> nullEditor(1);
    EXPECT_EQ(CodeThrown([&] {
                  token->Render(pixels.data(), 200, 200, ColorSpace::Gray18, {1.0}, false, 0, page, page,
                                Bastra::RightAnglesDegs(), nullEditor);
              }),
              Code(ERR_WRONG_PARAM));
    // The renderer laid its background down; nothing was drawn on it.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF), 200 * 200);
    token->Render(pixels.data(), 200, 200, ColorSpace::Gray18, {1.0}, false, 0, page, page,
                  Bastra::RightAnglesDegs(), none);
    int inside = 0, outside = 0;
    for (int row = 0; row < 200; ++row)
        for (int x = 0; x < 200; ++x) {
            if (pixels[row * 200 + x] > 128)
                continue;
            const double cx = x + 0.5, cy = 200 - row - 0.5;
            const bool in = cx >= box.GetX0() - 1 && cx <= box.GetX1() + 1 && cy >= box.GetY0() - 1 &&
                            cy <= box.GetY1() + 1;
            ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(Ops(), Written("0 0 50 50 re f BT /F1 40 Tf 10 100 Td (II) Tj (II) Tj ET"));

    // The editors are looked at after the matrices and the renderer: a
    // singular matrix is reported first.
    OpenText("0 0 0 0 0 0 cm BT /F1 40 Tf 10 100 Td (II) Tj ET");
    EXPECT_EQ(CodeThrown([&] {
                  TextAt(0)->Render(pixels.data(), 200, 200, ColorSpace::Gray18, {1.0}, false, 0, page, page,
                                    Bastra::RightAnglesDegs(), nullEditor);
              }),
              "Bastra::operationNotAvailable");
}

TEST_F(TextObjectCharsTest, MonitorWatchesOneTJ)
{
    EXPECT_EQ(CodeThrown([] { RenderingMonitor monitor(nullptr); }), Code(ERR_WRONG_PARAM));
    const ADP::Content::Operator_BT bt;
    EXPECT_EQ(CodeThrown([&] { RenderingMonitor monitor(&bt); }), Code(ERR_WRONG_PARAM));
    const ADP::Content::Operator_TJ before, watched, after;
    RenderingMonitor monitor(&watched);
    EXPECT_FALSE(monitor.BeforeOperatorProcessing(before));
    EXPECT_TRUE(monitor.BeforeOperatorProcessing(watched));
    EXPECT_FALSE(monitor.BeforeOperatorProcessing(bt));
    EXPECT_TRUE(monitor.BeforeOperatorProcessing(after));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
