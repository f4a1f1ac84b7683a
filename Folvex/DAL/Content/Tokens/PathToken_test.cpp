// The path token's line style and colours: values read from operators,
// ExtGStates and the initial state; setters that replace, insert and
// restore, checked as operator text and, for the edits that must leave
// everything else alone, by what the other renderers see.
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Content/Tokens/TokenTesting.h"
#include "Folvex/DAL/Core/Initialization.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

class PathTokenTest : public Testing::TokenTest
{
};

TEST_F(PathTokenTest, LineStyleReadsOperatorsExtGStatesAndDefaults)
{
    Open("0 0 1 1 re S /St gs 0 0 2 2 re S 2 w 3 J 1 j 4 M [2 1] 0 d 0 0 3 3 re S",
         "/ExtGState << /St << /LW 3 /LC 7 /LJ 2 /ML 5 /D [[3 2] 1] >> >>");
    auto plain = TokenAt(0), fromGS = TokenAt(1);
    EXPECT_EQ(plain->GetLineWidth(), 1.0);
    EXPECT_EQ(plain->GetLineCap(), LineCapStyle::Butt);
    EXPECT_EQ(plain->GetLineJoin(), LineJoinStyle::Miter);
    EXPECT_EQ(plain->GetMiterLimit(), 10.0);
    EXPECT_TRUE(plain->GetLineDashPattern().dashArray.empty());
    Token::OpIt where;
    plain->GetLineWidth(where);
    EXPECT_TRUE(where == m_Content->GetOperators().end());

    EXPECT_EQ(fromGS->GetLineWidth(), 3.0);
    EXPECT_EQ(fromGS->GetLineCap(), LineCapStyle::Butt); // 7 reads as butt
    EXPECT_EQ(fromGS->GetLineJoin(), LineJoinStyle::Bevel);
    EXPECT_EQ(fromGS->GetMiterLimit(), 5.0);
    const LineDashPattern dash = fromGS->GetLineDashPattern();
    EXPECT_EQ(dash.dashArray, (std::vector<double>{3, 2}));
    EXPECT_EQ(dash.dashPhase, 1.0);
}

// A painting operator at the very start of the content has nothing before
// it: every value is the initial one.
TEST_F(PathTokenTest, PaintingOperatorFirstInTheContentReadsTheDefaults)
{
    Open("S 0 0 1 1 re S");
    auto token = TokenAt(0);
    EXPECT_EQ(token->GetLineWidth(), 1.0);
    EXPECT_EQ(token->GetMiterLimit(), 10.0);
    Token::OpIt spaceAt, colourAt;
    std::vector<double> components;
    token->GetStrokeColor(spaceAt, colourAt, components);
    EXPECT_TRUE(spaceAt == m_Content->GetOperators().end());
    EXPECT_EQ(components, std::vector<double>{0.0});
    token->SetLineWidth(4);
    EXPECT_EQ(Ops(), "4 w S 1 w 0 0 1 1 re S");
}

struct WidthCase
{
    const char* name;
    const char* content;
    std::size_t token;
    const char* expected;
};

TEST_F(PathTokenTest, SetLineWidthReplacesInsertsAndRestores)
{
    const WidthCase cases[] = {
        {"replaced in place", "2 w 0 0 1 1 re S 0 0 2 2 re W n", 0, "5 w 0 0 1 1 re S 0 0 2 2 re W n"},
        {"another stroke first", "2 w 0 0 9 9 re S 0 0 1 1 re S", 1, "2 w 0 0 9 9 re S 5 w 0 0 1 1 re S"},
        {"later stroke restored", "2 w 0 0 1 1 re S 0 0 9 9 re S", 0, "5 w 0 0 1 1 re S 2 w 0 0 9 9 re S"},
        {"default restored", "0 0 1 1 re S 0 0 9 9 re S", 0, "5 w 0 0 1 1 re S 1 w 0 0 9 9 re S"},
        {"gs never replaced", "/St gs 0 0 1 1 re S", 0, "/St gs 5 w 0 0 1 1 re S"},
        // The w before the token's q also reaches the stroke after its Q.
        {"enclosing q", "2 w q 0 0 1 1 re S Q 0 0 9 9 re S", 0, "2 w q 5 w 0 0 1 1 re S Q 0 0 9 9 re S"},
        {"same value", "5 w 0 0 1 1 re S", 0, "5 w 0 0 1 1 re S"},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.content, "/ExtGState << /St << /LW 3 >> >>");
        TokenAt(c.token)->SetLineWidth(5);
        EXPECT_EQ(Ops(), c.expected);
    }
}

TEST_F(PathTokenTest, LineStyleSettersValidate)
{
    Open("2 w 0 0 1 1 re S");
    auto token = TokenAt(0);
    EXPECT_EQ(CodeThrown([&] { token->SetLineWidth(-1); }), Code(ERR_OUT_OF_RANGE));
    EXPECT_EQ(CodeThrown([&] { token->SetLineWidth(NAN); }), Code(ERR_OUT_OF_RANGE));
    EXPECT_EQ(CodeThrown([&] { token->SetMiterLimit(-0.5); }), Code(ERR_OUT_OF_RANGE));
    const Bastra::Errors cap = Bastra::ExpectErrors([&] { token->SetLineCap(LineCapStyle(3)); });
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_EQ(cap.back().code, Code(ERR_WRONG_PARAM));
    EXPECT_EQ(cap.back().data.front(), L"3");
    EXPECT_EQ(CodeThrown([&] { token->SetLineJoin(LineJoinStyle(-1)); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { token->SetLineDashPattern(LineDashPattern{{3, 0}, 0}); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Ops(), "2 w 0 0 1 1 re S");
    token->SetLineWidth(0);
    token->SetLineCap(LineCapStyle::Round);
    token->SetLineJoin(LineJoinStyle::Bevel);
    token->SetMiterLimit(4);
    token->SetLineDashPattern(LineDashPattern{{3, 1}, 2});
    EXPECT_EQ(Ops(), "0 w 1 J 2 j 4 M [ 3 1 ] 2 d 0 0 1 1 re S");
    token->ResetPropertiesToDefaults();
    EXPECT_EQ(token->GetLineWidth(), 1.0);
    EXPECT_EQ(token->GetLineCap(), LineCapStyle::Butt);
    EXPECT_EQ(token->GetLineJoin(), LineJoinStyle::Miter);
    EXPECT_EQ(token->GetMiterLimit(), 10.0);
    EXPECT_TRUE(token->GetLineDashPattern().dashArray.empty());
    EXPECT_EQ(token->GetStrokeColor(ColorSpace::SRGB), (std::vector<double>{0, 0, 0}));
}

// Every line-style edit of the first stroke, saved: the other renderers
// see that stroke alone change, and the file stays valid.
TEST_F(PathTokenTest, LineStyleEditsChangeOnlyTheToken)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm and gs";
    Open("2 w q 0 0 1 RG 20 20 m 180 20 l S Q 20 100 m 180 100 l S 20 150 m 180 150 l S");
    const std::string before = Saved("before.pdf");
    auto token = TokenAt(0);
    token->SetLineWidth(6);
    token->SetLineCap(LineCapStyle::Round);
    token->SetLineJoin(LineJoinStyle::Round);
    token->SetMiterLimit(3);
    token->SetLineDashPattern(LineDashPattern{{4, 2}, 1});
    const std::string after = Saved("after.pdf");
    EXPECT_EQ(Testing::ValidityProblems(after, Path("v")), "");
    EXPECT_EQ(Testing::OnlyEntryDiffers(Testing::TraceEntries(before), Testing::TraceEntries(after), 0), "");
}

struct ColorCase
{
    const char* name;
    const char* content;
    bool stroke;
    ColorSpace space;
    std::vector<double> color;
    const char* expected;
};

// The decisions of setting a colour with device operators on (the
// library's defaults are gray 1.8, sRGB and CMYK): kept space or new one,
// in place or inserted, restored or not.
TEST_F(PathTokenTest, ColorSettingDecisions)
{
    const ColorCase cases[] = {
        {"rgb replaced", "1 0 0 RG 0 0 1 1 re S", true, ColorSpace::SRGB, {0, 1, 0}, "0 1 0 RG 0 0 1 1 re S"},
        {"rgb restored for a later stroke", "1 0 0 RG 0 0 1 1 re S 0 0 9 9 re S", true, ColorSpace::SRGB, {0, 1, 0},
         "0 1 0 RG 0 0 1 1 re S 1 0 0 RG 0 0 9 9 re S"},
        {"black restored by G", "0 0 1 1 re S 0 0 9 9 re S", true, ColorSpace::SRGB, {0, 1, 0},
         "0 1 0 RG 0 0 1 1 re S 0 G 0 0 9 9 re S"},
        {"gray to rgb replaces both", "/DeviceGray cs 0.5 sc 0 0 1 1 re f", false, ColorSpace::SRGB, {0, 0, 1},
         "0 0 1 rg 0 0 1 1 re f"},
        {"inserted when another fill reads it", "1 0 0 rg 0 0 9 9 re f 0 0 1 1 re f", false, ColorSpace::SRGB,
         {0, 0, 1}, "1 0 0 rg 0 0 9 9 re f 0 0 1 sc 0 0 1 1 re f"},
        {"colour before an enclosing q stays", "1 0 0 rg q 0 0 1 1 re f Q 0 0 9 9 re f", false, ColorSpace::SRGB,
         {0, 0, 1}, "1 0 0 rg q 0 0 1 rg 0 0 1 1 re f Q 0 0 9 9 re f"},
        // The later sc runs in the old space, so the old space comes back
        // even though the colour itself need not.
        {"space restored for a later sc", "1 0 0 rg 0 0 1 1 re f 0 1 0 sc 0 0 9 9 re f", false, ColorSpace::CMYK,
         {0, 0, 0, 1}, "0 0 0 1 k 0 0 1 1 re f 1 0 0 rg 0 1 0 sc 0 0 9 9 re f"},
        {"device cs replaced", "/DeviceRGB cs 0 0 1 1 re f", false, ColorSpace::SRGB, {0, 1, 0},
         "0 1 0 rg 0 0 1 1 re f"},
        {"sc after a needed cs", "/DeviceRGB cs 0 0 9 9 re f 0 0 1 1 re f", false, ColorSpace::SRGB, {0, 1, 0},
         "/DeviceRGB cs 0 0 9 9 re f 0 1 0 sc 0 0 1 1 re f"},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.content);
        const std::size_t index = std::string(c.name) == "inserted when another fill reads it" ||
                                          std::string(c.name) == "sc after a needed cs"
                                      ? 1
                                      : 0;
        auto token = TokenAt(index);
        if (c.stroke)
            token->SetStrokeColor(c.space, c.color);
        else
            token->SetFillColor(c.space, c.color);
        EXPECT_EQ(Ops(), c.expected);
        EXPECT_EQ(c.stroke ? token->GetStrokeColor(c.space) : token->GetFillColor(c.space), c.color);
    }
}

// A colour in the space already selected by a cs, written as components:
// they go after the cs, which must stay, or the space would be lost.
TEST_F(PathTokenTest, ComponentsInTheSameSpaceKeepTheSpaceOperator)
{
    Open("0 0 1 1 re f 0 0 9 9 re f");
    const std::string name = m_Content->AddResourceIfNotExists(m_Core->m_Colors.CreateColorSpace(ColorSpace::AdobeRGB));
    m_Content->InsertOperator(m_Content->GetOperators().begin(),
                              std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_cs(name)));
    auto token = TokenAt(0);
    token->SetFillColor(ColorSpace::AdobeRGB, {0, 1, 0});
    // The components are converted into the resource's space, so their
    // numbers are the colour service's; the operators around them are not.
    const std::string ops = Ops();
    const std::string head = "/" + name + " cs ", tail = " sc 0 0 1 1 re f /" + name + " cs 0 0 9 9 re f";
    EXPECT_EQ(ops.compare(0, head.size(), head), 0) << ops;
    EXPECT_TRUE(ops.size() > tail.size() && ops.compare(ops.size() - tail.size(), tail.size(), tail) == 0) << ops;
    EXPECT_NEAR(token->GetFillColor(ColorSpace::AdobeRGB)[1], 1.0, 0.05);
    EXPECT_EQ(TokenAt(1)->GetFillColor(ColorSpace::AdobeRGB), (std::vector<double>{0, 0, 0}));
}

TEST_F(PathTokenTest, ColorFailuresAndFunctions)
{
    Open("/Pattern CS 0 0 1 1 re S /U1 gs /U2 gs 0 0 2 2 re f",
         "/ExtGState << /U1 << /UCR 5 0 R >> /U2 << /UCR2 /Default >> >>",
         {"<< /FunctionType 2 /Domain [0 1] /N 1 >>"});
    auto pattern = TokenAt(0), fill = TokenAt(1);
    EXPECT_EQ(CodeThrown([&] { pattern->GetStrokeColor(ColorSpace::SRGB); }), Code(ERR_PDF_UNSUPPORTED_FEATURE));
    EXPECT_EQ(CodeThrown([&] { fill->SetFillColor(ColorSpace::SRGB, {1, 0}); }), Code(ERR_WRONG_PARAM));
    Token::OpIt where;
    EXPECT_TRUE(fill->GetUCR(where).IsEmpty()); // the nearer /Default wins
    EXPECT_EQ((*where)->m_Type, ADP::Content::OperatorType_gs);
}

// Without device operators the colour goes through a colour-space
// resource, found or added, and saved files stay valid and isolated.
TEST_F(PathTokenTest, NewColorSpaceResourceKeepsOthersIntact)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm and gs";
    Open("/Sep cs 1 sc 20 20 60 60 re f 1 0 0 rg 100 100 60 60 re f",
         "/ColorSpace << /Sep [/Separation /Spot /DeviceCMYK 5 0 R] >>",
         {"<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>"});
    const std::string before = Saved("before.pdf");
    auto token = TokenAt(0);
    token->SetFillColor(ColorSpace::CMYK, {0, 0, 1, 0});
    const std::string after = Saved("after.pdf");
    EXPECT_EQ(Testing::ValidityProblems(after, Path("v")), "");
    EXPECT_EQ(Testing::OnlyEntryDiffers(Testing::TraceEntries(before), Testing::TraceEntries(after), 0), "");
    const std::string a = Testing::Pixels(before, Path("pb")), b = Testing::Pixels(after, Path("pa"));
    EXPECT_EQ(Testing::PixelsDifferingOutside(a, b, token->GetBoundingRectF(), 2.0), 0);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
