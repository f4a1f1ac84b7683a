// The font and size of a text token: Tf replaced, inserted and restored,
// spacing and offsets scaled with the size, a gs font left alone, and the
// text after the token kept in its font and place.
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

class TextObjectFontTest : public Testing::TextTest
{
};

struct SizeCase
{
    const char* name;
    const char* content;
    std::size_t first;
    std::size_t last;
    const char* expected;
};

TEST_F(TextObjectFontTest, SetFontSizeReplacesInsertsRestoresAndScales)
{
    const SizeCase cases[] = {
        {"first of two sharing the Tf", "BT /F1 10 Tf (a) Tj 0 -12 Td (b) Tj ET", 0, 0,
         "BT /F1 20 Tf (a) Tj /F1 10 Tf 0 -12 Td (b) Tj ET"},
        {"second of two sharing the Tf", "BT /F1 10 Tf (a) Tj 0 -12 Td (b) Tj ET", 1, 1,
         "BT /F1 10 Tf (a) Tj 0 -12 Td /F1 20 Tf (b) Tj ET"},
        {"same size", "BT /F1 20 Tf (a) Tj ET", 0, 0, "BT /F1 20 Tf (a) Tj ET"},
        {"a block: offsets, spacing and adjustments", "BT /F1 10 Tf [(a) -100 (b)] TJ 0 -14 Td 1 Tc (c) Tj ET",
         0, 1, "BT /F1 20 Tf [(a) -200 (b)] TJ 0 -28 Td 2 Tc (c) Tj ET"},
        // Text after the block reads the old font and spacing again: each
        // restoring operator goes right after the block's last operator, the
        // spacing's after the font's.
        {"a block with text after it", "BT /F1 10 Tf (a) Tj 1 Tc 0 -14 Td (b) Tj ET BT (c) Tj ET", 0, 1,
         "BT /F1 20 Tf (a) Tj 2 Tc 0 -28 Td (b) Tj 1 Tc /F1 10 Tf ET BT (c) Tj ET"},
        // One restoring operator per parameter, however often the block sets it.
        {"a parameter set twice in the block", "BT /F1 10 Tf (a) Tj 1 Tc 0 -14 Td 2 Tc (b) Tj ET BT (c) Tj ET", 0, 1,
         "BT /F1 20 Tf (a) Tj 2 Tc 0 -28 Td 4 Tc (b) Tj 2 Tc /F1 10 Tf ET BT (c) Tj ET"},
        {"spacings set in turn", "BT /F1 10 Tf (a) Tj 1 Tc 0 -14 Td 3 Tw 2 Tc (b) Tj ET BT (c) Tj ET", 0, 1,
         "BT /F1 20 Tf (a) Tj 2 Tc 0 -28 Td 6 Tw 4 Tc (b) Tj 3 Tw 2 Tc /F1 10 Tf ET BT (c) Tj ET"},
        // The Tf lies before a q that encloses the token; the text after the
        // pair keeps size 10.
        {"enclosing q passed", "/F1 10 Tf q BT (a) Tj ET Q BT (b) Tj ET", 0, 0,
         "/F1 10 Tf q BT /F1 20 Tf (a) Tj ET Q BT (b) Tj ET"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(c.content);
        TextAt(c.first, c.last)->SetFontSize(20);
        EXPECT_EQ(Ops(), Written(c.expected));
    }
}

// The new size changes the token's advance, so the text after it on its
// line gets a place of its own (3.5 = the old width of "a").
TEST_F(TextObjectFontTest, FontFromExtGStateIsLeftAloneAndRestoredAsTf)
{
    OpenText("BT /G gs (a) Tj (b) Tj ET", "/ExtGState << /G << /Font [5 0 R 7] >> >>");
    auto token = TextAt(0);
    // The font and size in effect come as a pair: the font, then the size.
    const TextObject::Tffs inEffect = token->GetTffs(token->GetOpIt());
    EXPECT_FALSE(inEffect.first.IsEmpty());
    EXPECT_EQ(inEffect.second, 7.0);
    token->SetTffs(std::make_pair(ADP::Dictionary_FontPtr(), 14.0));
    EXPECT_EQ(Ops(), Written("BT /G gs /F1 14 Tf (a) Tj /F1 7 Tf 3.5 0 Td (b) Tj ET"));
    EXPECT_EQ(token->GetFontSize(), 14.0);
}

TEST_F(TextObjectFontTest, RefusalsChangeNothing)
{
    OpenText("BT /F1 10 Tf (a) Tj (b) Tj");
    auto token = TextAt(0);
    EXPECT_EQ(CodeThrown([&] { token->SetFontSize(12); }), Code(ERR_PDF_STRUCTURE));
    EXPECT_EQ(CodeThrown([&] { token->SetFontSize(0); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { token->SetTffs(TextObject::Tffs()); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { token->SetFont(Font::ConstPtr()); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf (a) Tj (b) Tj"));

    OpenText("BT (a) Tj ET");
    EXPECT_EQ(CodeThrown([&] { TextAt(0)->SetFontSize(12); }), Code(ERR_PDF_SYNTAX));
}

// A size of 0 in the content gives no ratio: the new size is set, the
// spacing stays, and no infinity reaches the file.
TEST_F(TextObjectFontTest, ZeroSizeInTheContentIsNotScaledFrom)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 0 Tf 20 100 Td [(a) -100 (b)] TJ 0 -14 Td (c) Tj ET");
    TextAt(0)->SetFontSize(12);
    EXPECT_EQ(Ops(), Written("BT /F1 12 Tf 20 100 Td [(a) -100 (b)] TJ /F1 0 Tf 0 -14 Td (c) Tj ET"));
    const std::string saved = Saved("out.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
}

// A standard font the document does not use yet becomes a resource; the
// text after the token keeps the old font and its place.
TEST_F(TextObjectFontTest, SetFontToAStandardFontKeepsTheFollowingText)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 10 Tf 20 100 Td (ab) Tj (cd) Tj ET");
    const std::vector<std::string> before = Testing::TraceGlyphs(m_Input);
    auto token = TextAt(0);
    token->SetFont(boost::make_shared<Font>(m_Core, StandardFont_Courier));
    EXPECT_EQ(token->GetFont()->GetBaseFontName(), "Courier");
    const std::string saved = Saved("out.pdf");
    const std::vector<std::string> after = Testing::TraceGlyphs(saved);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(before[2], after[2]);
    EXPECT_EQ(before[3], after[3]);
    const std::string trace = COS::Testing::CommandOutput("mutool trace '" + saved + "' 2>/dev/null");
    EXPECT_NE(trace.find("font=\"Courier\""), std::string::npos) << trace;
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
