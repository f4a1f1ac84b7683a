// Paragraphs: which tokens a paragraph takes and where, the reading order of
// the search, dropped capitals and short paragraphs, and the properties of
// all tokens of a paragraph.
#include "Folvex/DAL/Content/Editor/Paragraph.h"

#include <functional>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/ParagraphTesting.h"
#include "Folvex/DAL/Content/Text/TextTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

// Text at (x, y) in a size, in /F1 (Helvetica, every code 500 wide) or,
// with courier, in /F2.
struct Placed
{
    Placed(double x_, double y_, double size_, const char* text_, bool courier_ = false)
        : x(x_), y(y_), size(size_), text(text_), courier(courier_)
    {
    }
    double x, y, size;
    const char* text;
    bool courier;
};

std::string Content(const std::vector<Placed>& placed)
{
    std::string content;
    for (const Placed& p : placed)
        content += std::string("BT /F") + (p.courier ? "2 " : "1 ") + std::to_string(p.size) + " Tf 1 0 0 1 " +
                   std::to_string(p.x) + " " + std::to_string(p.y) + " Tm (" + p.text + ") Tj ET ";
    return content;
}

RecognizingParams Params()
{
    return Testing::BodyTextParagraphs();
}

class ParagraphTest : public Testing::TextTest
{
protected:
    void OpenEditor(const std::vector<Placed>& placed)
    {
        m_Editor.reset();
        Open(Content(placed), "/Font << /F1 5 0 R /F2 6 0 R >>",
             {Testing::FontObject(), Testing::FontObject("Courier")});
        m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    }

    // The paragraphs as text: tokens of a row joined by spaces, rows by
    // commas, paragraphs by slashes.
    static std::string Layout(const std::vector<Paragraph::Ptr>& paragraphs)
    {
        std::string text;
        for (const Paragraph::Ptr& paragraph : paragraphs) {
            text += text.empty() ? "" : "/";
            for (std::uint32_t r = 0; r < paragraph->GetNumberOfRows(); ++r) {
                Paragraph::Row row;
                paragraph->GetRow(r, row);
                for (std::size_t t = 0; t < row.size(); ++t) {
                    const std::wstring w = row[t]->GetText();
                    text += (r > 0 && t == 0 ? "," : t > 0 ? " " : "") + std::string(w.begin(), w.end());
                }
            }
        }
        return text;
    }

    ContentEditor::Ptr m_Editor;
};

TEST_F(ParagraphTest, Recognition)
{
    typedef std::function<void(RecognizingParams&)> Change;
    const Change none = [](RecognizingParams&) {};
    const struct
    {
        std::vector<Placed> placed;
        Change change;
        const char* layout;
    } rows[] = {
        {{{20, 100, 10, "ab"}, {20, 88, 10, "cd"}}, none, "ab,cd"},
        {{{20, 100, 10, "ab"}, {20, 88, 10, "cd"}}, [](RecognizingParams& p) { p.recognizeParagraphs = false; }, ""},
        {{{20, 100, 10, "  "}, {20, 88, 10, " \t"}}, none, ""},
        // Right to left in the content, left to right in the row.
        {{{60, 100, 10, "cd"}, {20, 100, 10, "ab"}}, none, "ab cd"},
        // Bottom row first in the content, top row first.
        {{{20, 88, 10, "cd"}, {20, 100, 10, "ab"}}, none, "ab,cd"},
        // One row whatever the checks say (a far token, another size).
        {{{20, 100, 10, "ab"}, {150, 100, 12, "cd"}}, none, "ab cd"},
        // A change of font ends the paragraph only when asked to.
        {{{20, 100, 10, "ab"}, {60, 100, 10, "cd", true}}, none, "ab cd"},
        {{{20, 100, 10, "ab"}, {60, 100, 10, "cd", true}}, [](RecognizingParams& p) { p.fontChangeBreak = 1; },
         "ab/cd"},
        // Tops exactly sameRowTolerance x 10 apart: another row.
        {{{20, 100, 10, "ab"}, {20, 95, 10, "cd"}}, none, "ab,cd"},
        {{{20, 100, 10, "ab"}, {60, 95.01, 10, "cd"}}, none, "ab cd"},
        // No paragraph tried: each token alone; then too short to stay.
        {{{20, 100, 10, "ab"}, {20, 88, 10, "cd"}, {20, 76, 10, "ef"}},
         [](RecognizingParams& p) { p.maxParagraphsBack = 0; }, "ab/cd/ef"},
        {{{20, 100, 10, "ab"}, {20, 88, 10, "cd"}, {20, 76, 10, "ef"}},
         [](RecognizingParams& p) {
             p.maxParagraphsBack = 0;
             p.minRowsNum = 2;
         },
         ""},
        {{{20, 100, 10, "ab"}, {20, 88, 10, "cd"}, {60, 40, 10, "ef"}}, [](RecognizingParams& p) { p.minRowsNum = 2; },
         "ab,cd"},
        {{{20, 100, 10, "ab"}, {20, 88, 10, "cd"}, {60, 40, 10, "ef"}}, [](RecognizingParams& p) { p.minRowsNum = 1; },
         "ab,cd/ef"},
        // The editor's names of the same fields.
        {{{20, 100, 10, "ab"}, {20, 88, 10, "cd"}, {60, 40, 10, "ef"}}, [](RecognizingParams& p) { p.m_MinRows = 2; },
         "ab,cd"},
        {{{20, 100, 10, "ab"}, {20, 88, 10, "cd"}}, [](RecognizingParams& p) { p.m_Recognize = false; }, ""},
        {{{20, 100, 10, "ab"}, {20, 88, 12, "cd"}}, [](RecognizingParams& p) { p.m_FontSizeTolerance = 2; },
         "ab,cd"},
        {{{20, 100, 10, "ab"}, {20, 88, 10, "cd"}, {20, 76, 10, "ef"}},
         [](RecognizingParams& p) { p.m_MaxParagraphsTried = 0; }, "ab/cd/ef"},
        // Font size of a new row.
        {{{20, 100, 10, "ab"}, {20, 88, 12, "cd"}}, none, "ab/cd"},
        {{{20, 100, 10, "ab"}, {20, 88, 12, "cd"}}, [](RecognizingParams& p) { p.fontSizeTolerance = 2; }, "ab,cd"},
        // Spacing 10 then 12: 20 % more.
        {{{20, 100, 10, "ab"}, {20, 90, 10, "cd"}, {20, 78, 10, "ef"}}, none, "ab,cd,ef"},
        {{{20, 100, 10, "ab"}, {20, 90, 10, "cd"}, {20, 78, 10, "ef"}},
         [](RecognizingParams& p) { p.verticalSpacingTolerance = 0.1; }, "ab,cd/ef"},
        // Further than maxVerticalSpacing font sizes.
        {{{20, 100, 10, "ab"}, {20, 79, 10, "cd"}}, none, "ab/cd"},
        // A second row indented 4 under a first row 100 wide.
        {{{20, 100, 10, "abcdefghijklmnopqrst"}, {24, 88, 10, "cd"}},
         [](RecognizingParams& p) { p.firstRowIndentTolerance = 0.05; }, "abcdefghijklmnopqrst,cd"},
        {{{20, 100, 10, "abcdefghijklmnopqrst"}, {24, 88, 10, "cd"}},
         [](RecognizingParams& p) { p.firstRowIndentTolerance = 0.03; }, "abcdefghijklmnopqrst/cd"},
        // Later rows: leftAlignmentTolerance in user space.
        {{{20, 100, 10, "abcdefghijklmnopqrst"}, {20, 88, 10, "cd"}, {22, 76, 10, "ef"}}, none,
         "abcdefghijklmnopqrst,cd,ef"},
        {{{20, 100, 10, "abcdefghijklmnopqrst"}, {20, 88, 10, "cd"}, {23, 76, 10, "ef"}}, none,
         "abcdefghijklmnopqrst,cd/ef"},
        // A token the last paragraph refuses joins the one before it, when
        // that one is tried.
        {{{20, 100, 10, "ab"}, {20, 88, 10, "xy", true}, {20, 76, 10, "cd"}},
         [](RecognizingParams& p) {
             p.fontChangeBreak = 1;
             p.maxVerticalSpacing = 3;
             p.maxParagraphsBack = 2;
         },
         "ab,cd/xy"},
        // The largest count tries every paragraph.
        {{{20, 100, 10, "ab"}, {20, 88, 10, "xy", true}, {20, 76, 10, "cd"}},
         [](RecognizingParams& p) {
             p.fontChangeBreak = 1;
             p.maxVerticalSpacing = 3;
             p.maxParagraphsBack = UINT32_MAX;
         },
         "ab,cd/xy"},
        {{{20, 100, 10, "ab"}, {20, 88, 10, "xy", true}, {20, 76, 10, "cd"}},
         [](RecognizingParams& p) {
             p.fontChangeBreak = 1;
             p.maxVerticalSpacing = 3;
         },
         "ab/xy/cd"},
        // A dropped capital: split off in front of its paragraph (and kept
        // in it), the rows beside it indented, the row under it aligned
        // with it.
        {{{20, 90, 20, "T"}, {40, 100, 10, "he"}, {40, 88, 10, "re"}, {20, 76, 10, "is"}},
         [](RecognizingParams& p) {
             p.droppedCapitals = true;
             p.checkFontSize = false;
             p.leftAlignmentTolerance = 1;
             p.firstRowIndentTolerance = 1;
         },
         "T/T he,re,is"},
        {{{20, 90, 20, "T"}, {40, 100, 10, "he"}, {40, 88, 10, "re"}, {20, 76, 10, "is"}},
         [](RecognizingParams& p) {
             p.droppedCapitals = true;
             p.keepDroppedCapital = true;
             p.checkFontSize = false;
             p.leftAlignmentTolerance = 1;
             p.firstRowIndentTolerance = 1;
         },
         "T he,re,is"},
        {{{20, 90, 20, "T"}, {40, 100, 10, "he"}, {40, 88, 10, "re"}, {20, 76, 10, "is"}},
         [](RecognizingParams& p) {
             p.checkFontSize = false;
             p.leftAlignmentTolerance = 1;
             p.firstRowIndentTolerance = 1;
         },
         "T he,re/is"},
    };
    for (const auto& row : rows) {
        OpenEditor(row.placed);
        RecognizingParams p = Params();
        row.change(p);
        EXPECT_EQ(Layout(m_Editor->GetParagraphs(p)), row.layout) << Content(row.placed);
    }
}

TEST_F(ParagraphTest, PropertiesOfAllTokens)
{
    // Both filled and stroked, in strokes of two colours.
    Open("BT 2 Tr /F1 10 Tf 1 0 0 1 20 100 Tm (ab) Tj ET BT 1 0 0 RG /F1 12 Tf 1 0 0 1 20 88 Tm (cd) Tj ET",
         "/Font << /F1 5 0 R >>", {Testing::FontObject()});
    m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    RecognizingParams p = Params();
    p.fontSizeTolerance = 5;
    const std::vector<Paragraph::Ptr> paragraphs = m_Editor->GetParagraphs(p);
    ASSERT_EQ(Layout(paragraphs), "ab,cd");
    Paragraph& paragraph = *paragraphs[0];
    double size = 0;
    EXPECT_FALSE(paragraph.GetFontSize(size));
    EXPECT_EQ(size, 0);
    paragraph.SetFontSize(11);
    EXPECT_TRUE(paragraph.GetFontSize(size));
    EXPECT_EQ(size, 11);
    EXPECT_EQ(m_Editor->GetTextTokens()[1]->GetFontSize(), 11);
    // Same font, same fill; the stroke colours differ.
    ASSERT_TRUE(paragraph.GetFont());
    EXPECT_EQ(paragraph.GetFont()->GetBaseFontName(), "Helvetica");
    EXPECT_EQ(paragraph.GetFillMode(), FillMode::NonZeroWinding);
    EXPECT_EQ(paragraph.GetFillColor(ColorSpace::SRGB).size(), 3u);
    EXPECT_TRUE(paragraph.GetStrokeColor(ColorSpace::SRGB).empty());
    EXPECT_TRUE(paragraph.GetStrokeMode());
    paragraph.SetFillColor(ColorSpace::SRGB, {0, 0, 1});
    for (const TextToken::Ptr& token : m_Editor->GetTextTokens()) {
        const std::vector<double> fill = token->GetFillColor(ColorSpace::SRGB);
        ASSERT_EQ(fill.size(), 3u);
        EXPECT_NEAR(fill[2], 1, 1e-3);
        EXPECT_NEAR(fill[0], 0, 1e-3);
    }

    Paragraph::Row row;
    EXPECT_EQ(CodeThrown([&] { paragraph.GetRow(paragraph.GetNumberOfRows(), row); }),
              GetErrorCodeString(ERR_OUT_OF_RANGE));
    EXPECT_EQ(CodeThrown([&] { paragraph.AddTextTokenToEnd(TextToken::Ptr(), p); }),
              GetErrorCodeString(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { Paragraph(m_Core, m_Content, TextToken::Ptr()); }),
              GetErrorCodeString(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { Paragraph(Core::Ptr(), m_Content, m_Editor->GetTextTokens()[0]); }),
              GetErrorCodeString(ERR_WRONG_PARAM));
    // A deleted token.
    paragraph.GetRow(1, row);
    row[0]->Delete();
    EXPECT_EQ(CodeThrown([&] { paragraph.GetNumberOfRows(); }), GetErrorCodeString(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(CodeThrown([&] { paragraph.GetBoundingRectF(); }), GetErrorCodeString(ERR_OBJECT_NOT_FOUND));
}

// The box from the rows' real edges, wherever they lie.
TEST_F(ParagraphTest, BoundingBox)
{
    const struct
    {
        std::vector<Placed> placed;
        RectAltUS box;
    } rows[] = {
        // Rows 10 and 20 wide; top 110, bottom the last baseline.
        {{{20, 100, 10, "ab"}, {20, 88, 10, "abcd"}}, RectAltUS(20, 88, 40, 110)},
        {{{20, 100, 10, "ab"}, {30, 100, 10, "cd"}}, RectAltUS(20, 100, 40, 110)},
        // Entirely left of x = 0.
        {{{-60, 100, 10, "ab"}, {-60, 88, 10, "abcd"}}, RectAltUS(-60, 88, -40, 110)},
    };
    for (const auto& row : rows) {
        OpenEditor(row.placed);
        const std::vector<Paragraph::Ptr> paragraphs = m_Editor->GetParagraphs(Params());
        ASSERT_EQ(paragraphs.size(), 1u) << Content(row.placed);
        const RectAltUS box = paragraphs[0]->GetBoundingRectF();
        EXPECT_NEAR(box.GetX0(), row.box.GetX0(), 1e-6) << Content(row.placed);
        EXPECT_NEAR(box.GetY0(), row.box.GetY0(), 1e-6) << Content(row.placed);
        EXPECT_NEAR(box.GetX1(), row.box.GetX1(), 1e-6) << Content(row.placed);
        EXPECT_NEAR(box.GetY1(), row.box.GetY1(), 1e-6) << Content(row.placed);
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
