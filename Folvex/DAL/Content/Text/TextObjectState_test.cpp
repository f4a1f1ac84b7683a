// The text state of a text token: lookups across q ... Q pairs and text
// objects, the setters' replace, insert and restore decisions, the
// rendering mode as paint modes, and the reset.
#include <functional>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

// Gives the expected code as text, the form in which it is compared with what CodeThrown returns.
std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// Adds nothing to TextTest, whose OpenText, NthTJ and TextAt the tests lean on; it only groups
// them under one name.
class TextObjectStateTest : public Testing::TextTest
{
};

// One content stream and the state its first shown text must see. The scaling th is a fraction
// while Tz takes a percentage, so 50 Tz is expected as 0.5.
struct LookupCase
{
    const char* name;
    const char* content;
    double tc;
    double th;
    double rise;
};

TEST_F(TextObjectStateTest, LookupsFollowLevelsAndCrossTextObjects)
{
    // Q brings back the state saved by its q, so values set inside a closed pair are gone, while
    // those set before a still open q hold. BT and ET save nothing, so an earlier text object
    // passes its values on.
    const LookupCase cases[] = {
        {"nothing set", "BT /F1 10 Tf (a) Tj ET", 0, 1, 0},
        {"closed pair not seen", "q 3 Tc 50 Tz 2 Ts Q BT /F1 10 Tf (a) Tj ET", 0, 1, 0},
        {"open q seen", "3 Tc 50 Tz 2 Ts q BT /F1 10 Tf (a) Tj ET Q", 3, 0.5, 2},
        {"earlier text object", "BT 4 Tc 80 Tz 1 Ts ET BT /F1 10 Tf (a) Tj ET", 4, 0.8, 1},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(c.content);
        auto token = TextAt(0);
        const Token::OpIt at = NthTJ(0);
        EXPECT_EQ(token->GetTc(at), c.tc);
        EXPECT_EQ(token->GetHorScaling(), c.th);
        EXPECT_EQ(token->GetTextRise(), c.rise);
        // No case sets these, so the defaults must come back whatever else the content holds.
        EXPECT_EQ(token->GetTw(at), 0.0);
        EXPECT_EQ(token->GetTl(at), 0.0);
        EXPECT_EQ(token->GetTmode(at), ADP::Content::Operator_Tr::Fill);
        EXPECT_EQ(token->GetFontSize(), 10.0);
    }
}

TEST_F(TextObjectStateTest, FontComesFromTfOrExtGStateAndIsRequiredAtTheToken)
{
    // Object 5 is the font OpenText always adds, here reached through the Font entry of the
    // graphics state. With no Tf in the content, the size 7 can only come from that array.
    OpenText("BT /G gs (a) Tj ET", "/ExtGState << /G << /Font [5 0 R 7] >> >>");
    auto token = TextAt(0);
    EXPECT_EQ(token->GetFontSize(), 7.0);
    EXPECT_EQ(token->GetFont()->GetBaseFontName(), "Helvetica");

    // OpenText puts new content in place, so the token has to be made again from it.
    OpenText("BT (a) Tj ET");
    token = TextAt(0);
    EXPECT_EQ(CodeThrown([&] { token->GetFontSize(); }), Code(ERR_PDF_SYNTAX));
    EXPECT_EQ(CodeThrown([&] { token->GetFont(); }), Code(ERR_PDF_SYNTAX));
    // Anywhere else no font is simply none.
    EXPECT_TRUE(token->GetTf(m_Content->GetOperators().begin()).IsEmpty());
}

TEST_F(TextObjectStateTest, LookupsOfADeletedTokenAreRefused)
{
    OpenText("BT /F1 10 Tf 3 Tc (a) Tj (b) Tj ET");
    auto token = TextAt(0);
    // The second TJ is not part of the deleted token and is found before the deletion, so a
    // refusal comes from the state of the token and not from the position asked about.
    const Token::OpIt at = NthTJ(1);
    token->Delete();
    // The calls are kept as closures so that each runs inside CodeThrown and a failure names its
    // index. The converters are listed beside the lookups because they must refuse too.
    const std::function<void()> lookups[] = {
        [&] { token->GetTcOpIt(at); },   [&] { token->OpItToTc(at); },    [&] { token->GetTc(at); },
        [&] { token->GetTwOpIt(at); },   [&] { token->OpItToTw(at); },    [&] { token->GetTw(at); },
        [&] { token->GetThOpIt(at); },   [&] { token->OpItToTh(at); },    [&] { token->GetTh(at); },
        [&] { token->GetTlOpIt(at); },   [&] { token->OpItToTl(at); },    [&] { token->GetTl(at); },
        [&] { token->GetTmodeOpIt(at); }, [&] { token->OpItToTmode(at); }, [&] { token->GetTmode(at); },
        [&] { token->GetTriseOpIt(at); }, [&] { token->OpItToTrise(at); }, [&] { token->GetTrise(at); },
        [&] { token->GetTffsOpIt(at); }, [&] { token->OpItToTffs(at); }, [&] { token->GetTffs(at); },
        [&] { token->OpItToTf(at); },    [&] { token->OpItToTfs(at); },   [&] { token->GetTf(at); },
        [&] { token->GetTfs(at); },
    };
    for (std::size_t i = 0; i < sizeof(lookups) / sizeof(lookups[0]); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CodeThrown(lookups[i]), Code(ERR_OBJECT_NOT_FOUND));
    }
}

// An edit of one token: the index of its TJ among those of the content, and the whole content
// expected afterwards.
struct SetCase
{
    const char* name;
    const char* content;
    std::size_t token;
    const char* expected;
};

TEST_F(TextObjectStateTest, SetTextRiseReplacesInsertsAndRestores)
{
    // A Ts that governs the edited token is rewritten where it stands, and if later text shares it
    // the old value is set again behind the token. When earlier text needs the old value, a new Ts
    // goes in front of the token instead. With nothing set before, the value restored is the
    // default, 0 Ts.
    const SetCase cases[] = {
        {"replaced in place", "BT /F1 10 Tf 2 Ts (a) Tj ET", 0, "BT /F1 10 Tf 5 Ts (a) Tj ET"},
        {"first of two sharing it", "BT /F1 10 Tf 2 Ts (a) Tj (b) Tj ET", 0,
         "BT /F1 10 Tf 5 Ts (a) Tj 2 Ts (b) Tj ET"},
        {"second of two sharing it", "BT /F1 10 Tf 2 Ts (a) Tj (b) Tj ET", 1,
         "BT /F1 10 Tf 2 Ts (a) Tj 5 Ts (b) Tj ET"},
        {"nothing set before", "BT /F1 10 Tf (a) Tj (b) Tj ET", 0, "BT /F1 10 Tf 5 Ts (a) Tj 0 Ts (b) Tj ET"},
        {"a later Ts overrides", "BT /F1 10 Tf 2 Ts (a) Tj 1 Ts (b) Tj ET", 0,
         "BT /F1 10 Tf 5 Ts (a) Tj 1 Ts (b) Tj ET"},
        // The Ts lies before a q that encloses the token: its value also
        // reaches the text after the Q, so it may not change in place.
        {"enclosing q passed", "2 Ts q BT /F1 10 Tf (a) Tj ET Q BT /F1 10 Tf (b) Tj ET", 0,
         "2 Ts q BT /F1 10 Tf 5 Ts (a) Tj ET Q BT /F1 10 Tf (b) Tj ET"},
        {"same value", "BT /F1 10 Tf 5 Ts (a) Tj (b) Tj ET", 0, "BT /F1 10 Tf 5 Ts (a) Tj (b) Tj ET"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(c.content);
        TextAt(c.token)->SetTextRise(5);
        // The expected text goes through the same loader and writer as the content, so spacing and
        // the spelling of operators cannot make the two differ.
        EXPECT_EQ(Ops(), Written(c.expected));
    }
}

// The enclosing-q case seen by another renderer: only the edited token's
// glyph moves.
TEST_F(TextObjectStateTest, RiseEditInsideAPairLeavesTheTextAfterItAlone)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    // With a rise of 2 the baselines lie at 102 and 52. The edit must lift the first to 105 and
    // leave the second where it is.
    OpenText("2 Ts q BT /F1 10 Tf 20 100 Td (a) Tj ET Q BT /F1 10 Tf 20 50 Td (b) Tj ET");
    const std::vector<std::string> before = Testing::TraceGlyphs(m_Input);
    TextAt(0)->SetTextRise(5);
    const std::string saved = Saved("out.pdf");
    const std::vector<std::string> after = Testing::TraceGlyphs(saved);
    // Checked with ASSERT because the lines below index both lists, which would be out of range if
    // the tool reported fewer glyphs.
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(before[0], after[0]);
    EXPECT_EQ(before[1], after[1]);
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
}

TEST_F(TextObjectStateTest, HorizontalScalingMustBePositive)
{
    OpenText("BT /F1 10 Tf (a) Tj ET");
    auto token = TextAt(0);
    // 1.0 is already in effect by default, so no Tz may be written.
    token->SetHorScaling(1.0);
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf (a) Tj ET"));
    // NaN is listed because it compares false with everything: a check written as "not above zero"
    // catches it, one written as "zero or below" does not.
    for (double bad : {0.0, -1.0, double(NAN)})
        EXPECT_EQ(CodeThrown([&] { token->SetHorScaling(bad); }), Code(ERR_WRONG_PARAM)) << bad;
    token->SetHorScaling(0.5);
    // The refused values have left no trace: the only new operator is the one for 0.5, written as
    // a percentage.
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 50 Tz (a) Tj ET"));
    EXPECT_EQ(token->GetHorScaling(), 0.5);
}

// A Tr operand, one change to the paint modes and the operand that must result.
struct ModeCase
{
    int current;
    const char* action;
    int expected;
};

TEST_F(TextObjectStateTest, PaintModesMapTheRenderingMode)
{
    // Modes 0 to 3 are fill, stroke, both and neither, and 4 to 7 are the same with clipping
    // added. Switching one part must keep the others: 5 strokes and clips, so without the stroke
    // it becomes 7, which only clips. The last case asks for what already holds.
    const ModeCase cases[] = {
        {1, "stroke off", 3}, {0, "fill off", 3},  {3, "clip on", 7},  {4, "stroke on", 6},
        {6, "clip off", 2},   {7, "fill on", 4},   {5, "stroke off", 7}, {2, "fill on", 2},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + c.action);
        OpenText("BT /F1 10 Tf " + std::to_string(c.current) + " Tr (a) Tj ET");
        auto token = TextAt(0);
        const std::string action = c.action;
        if (action == "stroke off")
            token->SetStrokeMode(false);
        else if (action == "stroke on")
            token->SetStrokeMode(true);
        else if (action == "fill off")
            token->SetFillMode(FillMode::None);
        else if (action == "fill on")
            token->SetFillMode(FillMode::NonZeroWinding);
        else if (action == "clip on")
            token->SetClipMode(FillMode::NonZeroWinding);
        else
            token->SetClipMode(FillMode::None);
        EXPECT_EQ(static_cast<int>(token->GetTmode(NthTJ(0))), c.expected);
    }
    // Mode 6 fills, strokes and clips, so all three getters have something to report.
    OpenText("BT /F1 10 Tf 6 Tr (a) Tj ET");
    auto token = TextAt(0);
    EXPECT_TRUE(token->GetStrokeMode());
    EXPECT_EQ(token->GetFillMode(), FillMode::NonZeroWinding);
    EXPECT_EQ(token->GetClipMode(), FillMode::NonZeroWinding);
    // Rendering modes have no even-odd variant, so that rule is refused as unsupported, whereas a
    // number that is no fill rule at all is a wrong parameter.
    EXPECT_EQ(CodeThrown([&] { token->SetFillMode(FillMode::EvenOdd); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(CodeThrown([&] { token->SetClipMode(FillMode::EvenOdd); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(CodeThrown([&] { token->SetClipMode(static_cast<FillMode>(3)); }), Code(ERR_WRONG_PARAM));
}

TEST_F(TextObjectStateTest, ResetKeepsLeadingAndFont)
{
    // Every value here differs from its default, so a property the reset passes over would show up
    // below.
    OpenText("BT /F1 10 Tf 12 TL 1 Tc 2 Tw 50 Tz 3 Ts 2 Tr 12 0 0 12 20 100 Tm (a) Tj ET");
    auto token = TextAt(0);
    token->ResetPropertiesToDefaults();
    const Token::OpIt at = NthTJ(0);
    EXPECT_EQ(token->GetTl(at), 12.0);
    EXPECT_EQ(token->GetFontSize(), 10.0);
    EXPECT_EQ(token->GetTc(at), 0.0);
    EXPECT_EQ(token->GetTw(at), 0.0);
    EXPECT_EQ(token->GetHorScaling(), 1.0);
    EXPECT_EQ(token->GetTextRise(), 0.0);
    EXPECT_EQ(token->GetTmode(at), ADP::Content::Operator_Tr::Fill);
    // The Tm scaled by 12 and moved to 20 100; after the reset neither the scale nor the move may
    // remain.
    EXPECT_TRUE(token->GetTransMtxF() == MatrixOC2US());
    EXPECT_TRUE(token->CalcTlmRel(at) == MatrixUTS2C());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
