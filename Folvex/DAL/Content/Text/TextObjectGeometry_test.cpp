// The geometry of a text token: the replays of the text matrix checked
// against another renderer's glyph origins, detaching the following text
// under a scaled line matrix, and transformations written back as Tm that
// move the token and nothing else.
#include <cmath>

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

class TextObjectGeometryTest : public Testing::TextTest
{
};

TEST_F(TextObjectGeometryTest, TextMatrixReplayAddsAdvancesAndAdjustments)
{
    // Each character 0.5 * 10 + 2 = 7, the adjustment 0.5 * 10 = 5.
    OpenText("BT /F1 10 Tf 2 Tc [(ab) -500 (c)] TJ (d) Tj ET");
    auto token = TextAt(1);
    const MatrixUTS2C tm = token->CalcTmRel(NthTJ(1));
    EXPECT_EQ(tm.GetE(), 26.0);
    EXPECT_EQ(tm.GetF(), 0.0);
    EXPECT_EQ(token->CalcFirstOpOffset().GetDX(), 26.0);
    EXPECT_TRUE(token->CalcTlmRel(NthTJ(1)) == MatrixUTS2C());
    EXPECT_TRUE(token->GetLineFirstOpIt(NthTJ(1)) == NthTJ(0));
    EXPECT_TRUE(token->GetLineLastOpIt(NthTJ(0)) == NthTJ(1));
    EXPECT_TRUE(token->GetTmOpRel(NthTJ(1)) == m_Content->GetOperators().begin());
}

// At the Tm itself the replays give its matrix as it stands, and at a BT
// the identity: nothing lies between the position and itself.
TEST_F(TextObjectGeometryTest, ReplaysAtTheMatrixOperatorItself)
{
    OpenText("BT /F1 10 Tf 1 0 0 1 5 7 Tm (a) Tj BT (b) Tj ET");
    auto token = TextAt(0);
    Content::Operators& ops = m_Content->GetOperators();
    const Content::OpIt bt = ops.begin();
    const Content::OpIt tm = std::next(ops.begin(), 2);
    const Content::OpIt inner = std::next(ops.begin(), 4);
    ASSERT_EQ((*tm)->m_Type, ADP::Content::OperatorType_Tm);
    ASSERT_EQ((*inner)->m_Type, ADP::Content::OperatorType_BT);
    EXPECT_TRUE(token->GetTmOpRel(tm) == tm);
    EXPECT_TRUE(token->CalcTlmRel(tm) == MatrixUTS2C(1, 0, 0, 1, 5, 7));
    EXPECT_TRUE(token->CalcTmRel(tm) == MatrixUTS2C(1, 0, 0, 1, 5, 7));
    for (const Content::OpIt& at : {bt, inner}) {
        EXPECT_TRUE(token->CalcTlmRel(at) == MatrixUTS2C());
        EXPECT_TRUE(token->CalcTmRel(at) == MatrixUTS2C());
    }
    // Past the inner BT the replay starts from it.
    EXPECT_TRUE(token->CalcTmRel(NthTJ(1)) == MatrixUTS2C());
    EXPECT_EQ(token->CalcTmRel(std::next(NthTJ(1))).GetE(), 5.0);
}

// Where each TJ starts, mapped to user space, is where mutool puts the
// origin of its first character.
TEST_F(TextObjectGeometryTest, ReplayedOriginsMatchTheStructuredText)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("1 0 0 1 5 7 cm BT /F1 10 Tf 1.5 Tc 80 Tz 14 TL 2 0 0 2 20 40 Tm [(ab) -250 (c)] TJ (d) Tj "
             "0 -10 Td (e) Tj T* (f) Tj ET");
    const std::vector<Testing::StextChar> chars = Testing::StextChars(m_Input);
    ASSERT_EQ(chars.size(), 6u);
    const std::size_t firstOf[] = {0, 3, 4, 5};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto token = TextAt(i);
        const MatrixUTS2US m = token->CalcTmRel(NthTJ(i)) * token->GetCTMCacheRef().GetComposed();
        EXPECT_NEAR(m.GetE(), chars[firstOf[i]].x, 1e-3);
        const MatrixUTS2US f = RetagMatrix<MatrixUTS2US>(token->GetTransMtxF());
        const PointUS start = f.Transform(PointUTS(token->CalcFirstOpOffset().GetDX(), 0));
        EXPECT_NEAR(start.GetX(), chars[firstOf[i]].x, 1e-3);
    }
}

struct ExcludeCase
{
    const char* name;
    const char* content;
    bool useTm;
    const char* expected;
};

// Under a line matrix scaled by 10 the width of "ab" (1 unit) moves the
// rest of the line by 10 in content space, which a Td writes as 1.
TEST_F(TextObjectGeometryTest, DetachingWritesOffsetsInTheLineFrame)
{
    const ExcludeCase cases[] = {
        {"Td, next line by Td", "BT /F1 1 Tf 10 0 0 10 0 0 Tm (ab) Tj (c) Tj 0 -2 Td (d) Tj ET", false,
         "BT /F1 1 Tf 10 0 0 10 0 0 Tm (ab) Tj 1 0 Td (c) Tj -1 -2 Td (d) Tj ET"},
        {"Td, next line by T*", "BT /F1 1 Tf 2 TL 10 0 0 10 0 0 Tm (ab) Tj (c) Tj T* (d) Tj ET", false,
         "BT /F1 1 Tf 2 TL 10 0 0 10 0 0 Tm (ab) Tj 1 0 Td (c) Tj -1 0 Td T* (d) Tj ET"},
        {"Tm", "BT /F1 1 Tf 10 0 0 10 0 0 Tm (ab) Tj (c) Tj 0 -2 Td (d) Tj ET", true,
         "BT /F1 1 Tf 10 0 0 10 0 0 Tm (ab) Tj 10 0 0 10 10 0 Tm (c) Tj -1 -2 Td (d) Tj ET"},
        {"token ends its line", "BT /F1 1 Tf 10 0 0 10 0 0 Tm (ab) Tj 0 -2 Td (d) Tj ET", false,
         "BT /F1 1 Tf 10 0 0 10 0 0 Tm (ab) Tj 0 -2 Td (d) Tj ET"},
        {"nothing follows", "BT /F1 1 Tf 10 0 0 10 0 0 Tm (ab) Tj ET", true,
         "BT /F1 1 Tf 10 0 0 10 0 0 Tm (ab) Tj ET"},
    };
    for (const ExcludeCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(c.content);
        TextAt(0)->ExcludeOpFromLinePar(c.useTm);
        EXPECT_EQ(Ops(), Written(c.expected));
    }
    OpenText("BT /F1 1 Tf (ab) Tj");
    EXPECT_EQ(CodeThrown([&] { TextAt(0)->ExcludeOpFromLinePar(false); }), Code(ERR_PDF_STRUCTURE));
}

// Translating a token in the middle of a scaled line moves its glyph by
// exactly the offset, and no other glyph.
TEST_F(TextObjectGeometryTest, TranslateMovesOnlyTheToken)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    OpenText("BT /F1 1 Tf 12 0 0 12 20 100 Tm (a) Tj (b) Tj (c) Tj 0 -1.5 Td (d) Tj ET");
    const std::vector<std::string> before = Testing::TraceGlyphs(m_Input);
    auto token = TextAt(1);
    token->Translate(OffsetUS(3, 4));
    EXPECT_EQ(token->GetTranslateX(), 20 + 6 + 3.0);
    const std::string saved = Saved("out.pdf");
    const std::vector<std::string> after = Testing::TraceGlyphs(saved);
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(after.size(), 4u);
    for (std::size_t i : {0u, 2u, 3u})
        EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_NE(after[1].find("x=\"29\" y=\"104\""), std::string::npos) << after[1];
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
}

TEST_F(TextObjectGeometryTest, RotationStaysInATurnAndKeepsTheAnchor)
{
    OpenText("BT /F1 10 Tf 20 100 Td (a) Tj ET");
    auto token = TextAt(0);
    const PointUS anchor(25, 103);
    const PointUTS inside = RetagMatrix<MatrixUTS2US>(token->GetTransMtxF()).GetInverted().Transform(anchor);
    token->Rotate(anchor, AngleDegs(370));
    EXPECT_NEAR(token->GetRotate().GetValue(), 10.0, 1e-9);
    token->Rotate(anchor, AngleDegs(-30));
    EXPECT_NEAR(token->GetRotate().GetValue(), 340.0, 1e-9);
    const PointUS now = RetagMatrix<MatrixUTS2US>(token->GetTransMtxF()).Transform(inside);
    EXPECT_NEAR(now.GetX(), 25, 1e-9);
    EXPECT_NEAR(now.GetY(), 103, 1e-9);
    // Angles that are no number are refused; a huge one is reduced at once.
    EXPECT_EQ(CodeThrown([&] { token->Rotate(anchor, AngleDegs(NAN)); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { token->Rotate(anchor, AngleDegs(INFINITY)); }), Code(ERR_WRONG_PARAM));
    token->Rotate(anchor, AngleDegs(1e300));
    EXPECT_GE(token->GetRotate().GetValue(), 0.0);
    EXPECT_LT(token->GetRotate().GetValue(), 360.0);
}

TEST_F(TextObjectGeometryTest, EditsThatChangeNothingTouchNothing)
{
    OpenText("BT /F1 10 Tf 20 100 Td (a) Tj ET");
    auto token = TextAt(0);
    const PointUS p(1, 2);
    token->Translate(OffsetUS(0, 0));
    token->Rotate(p, AngleDegs(0));
    token->Scale(p, 1, 1);
    token->Skew(p, 0, 0);
    token->Shear(p, 0, 0);
    token->SetTransMtxF(token->GetTransMtxF());
    EXPECT_FALSE(m_Content->IsModified());
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 20 100 Td (a) Tj ET"));
}

// A write-back that fails leaves the content as it was, and the token's
// transformation with it.
TEST_F(TextObjectGeometryTest, FailedWriteBackRestoresTheTransformation)
{
    OpenText("BT /F1 10 Tf 20 100 Td (a) Tj");
    auto token = TextAt(0);
    const MatrixOC2US before = token->GetTransMtxF();
    EXPECT_EQ(CodeThrown([&] { token->Translate(OffsetUS(5, 0)); }), Code(ERR_PDF_STRUCTURE));
    EXPECT_EQ(CodeThrown([&] { token->Scale(PointUS(0, 0), 2, 2); }), Code(ERR_PDF_STRUCTURE));
    EXPECT_TRUE(token->GetTransMtxF() == before);
    EXPECT_EQ(token->GetTranslateX(), 20.0);
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 20 100 Td (a) Tj"));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
