// The token base: transformations written into the content as cm
// operators, checked by what the other renderers see of the saved page (only
// the token's own drawing changes), the cache kept in step with the
// content, and the guards on arguments.
#include <cmath>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Tokens/TokenTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

const char* const kImage =
    "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length 4 "
    ">>\nstream\n\x20\x80\xc0\x40\nendstream";

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

class TokenBaseTest : public Testing::TokenTest
{
};

struct MoveCase
{
    const char* name;
    const char* content;
    std::size_t token; // the painting operator moved
    const char* expected;
};

// Each content moves one token by (30, 5); the other renderers must see
// that token alone change, the pixels outside it stay, and the operators
// take the expected form.
TEST_F(TokenBaseTest, TranslationChangesOnlyTheTokenForTheOtherRenderers)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm and gs";
    const MoveCase cases[] = {
        {"own cm replaced in place", "q 1 0 0 1 10 10 cm 0 0 20 20 re f Q 0 0 1 rg 100 100 20 20 re f", 0,
         "q 1 0 0 1 40 15 cm 0 0 20 20 re f Q 0 0 1 rg 100 100 20 20 re f"},
        {"cm before an enclosing q stays", "1 0 0 1 10 10 cm q 0 0 20 20 re f Q 0 0 1 rg 50 50 20 20 re f", 0,
         "1 0 0 1 10 10 cm q 1 0 0 1 30 5 cm 0 0 20 20 re f Q 0 0 1 rg 50 50 20 20 re f"},
        {"shared cm wrapped", "1 0 0 1 10 10 cm 0 0 20 20 re f 0 0 1 rg 50 50 20 20 re f", 0,
         "1 0 0 1 10 10 cm q 1 0 0 1 30 5 cm 0 0 20 20 re f Q 0 0 1 rg 50 50 20 20 re f"},
        {"no cm, nothing after", "0 0 1 rg 100 100 20 20 re f 0 0 20 20 re f", 1,
         "0 0 1 rg 100 100 20 20 re f 1 0 0 1 30 5 cm 0 0 20 20 re f"},
        {"image under a scaled cm", "q 40 0 0 40 10 10 cm /Im1 Do Q q 40 0 0 40 100 100 cm /Im1 Do Q", 0,
         "q 40 0 0 40 40 15 cm /Im1 Do Q q 40 0 0 40 100 100 cm /Im1 Do Q"},
    };
    int n = 0;
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.content, "/XObject << /Im1 5 0 R >>", {kImage});
        const std::string before = Saved("before" + std::to_string(n) + ".pdf");
        auto token = TokenAt(c.token);
        const RectAltUS boxBefore = token->GetBoundingRectF();
        token->Translate(OffsetUS(30, 5));
        EXPECT_EQ(Ops(), c.expected);
        EXPECT_EQ(token->GetTranslateX(), token->GetTransMtxF().GetE() - token->GetTransMtxN().GetE());
        const RectAltUS boxAfter = token->GetBoundingRectF();
        const std::string after = Saved("after" + std::to_string(n) + ".pdf");
        EXPECT_EQ(Testing::ValidityProblems(after, Path("v" + std::to_string(n))), "");
        EXPECT_EQ(Testing::OnlyEntryDiffers(Testing::TraceEntries(before), Testing::TraceEntries(after), c.token), "");
        const std::string a = Testing::Pixels(before, Path("pb" + std::to_string(n)));
        const std::string b = Testing::Pixels(after, Path("pa" + std::to_string(n)));
        const RectAltUS both(std::fmin(boxBefore.GetX0(), boxAfter.GetX0()), std::fmin(boxBefore.GetY0(), boxAfter.GetY0()),
                             std::fmax(boxBefore.GetX1(), boxAfter.GetX1()), std::fmax(boxBefore.GetY1(), boxAfter.GetY1()));
        EXPECT_EQ(Testing::PixelsDifferingOutside(a, b, both, 2.0), 0);
        ++n;
    }
}

TEST_F(TokenBaseTest, AnchoredEditsKeepTheAnchorAndAccumulate)
{
    Open("q 2 0 0 3 10 10 cm 0 0 20 20 re f Q");
    auto token = TokenAt(0);
    const PointUS p(25, 40);
    token->Rotate(p, AngleDegs(450));
    EXPECT_EQ(token->GetRotate().GetValue(), 90.0);
    token->Rotate(p, AngleDegs(-120));
    EXPECT_EQ(token->GetRotate().GetValue(), 330.0);
    token->Scale(p, 2, 0.5);
    token->Skew(p, 0.1, 0.2);
    token->ShearX(p, 0.5);
    EXPECT_DOUBLE_EQ(token->GetSkewX(), 0.1);
    EXPECT_DOUBLE_EQ(token->GetSkewY(), 0.2 + std::atan(0.5));
    // The content draws what the cache says: replaying the cm operators
    // gives the full matrix.
    MatrixC2US ctm;
    for (const ADP::Content::Operator* op : m_Content->GetOperators())
        if (op->m_Type == ADP::Content::OperatorType_cm) {
            const auto* cm = static_cast<const ADP::Content::Operator_cm*>(op);
            ctm = MatrixC2C(cm->m_A, cm->m_B, cm->m_C, cm->m_D, cm->m_E, cm->m_F) * ctm;
        }
    const MatrixOC2US full = token->GetTransMtxF();
    EXPECT_NEAR(ctm.GetA(), full.GetA(), 1e-9);
    EXPECT_NEAR(ctm.GetD(), full.GetD(), 1e-9);
    EXPECT_NEAR(ctm.GetE(), full.GetE(), 1e-9);
    EXPECT_NEAR(ctm.GetF(), full.GetF(), 1e-9);
    // And an edit anchored at p leaves p where it was.
    const Bastra::Point<ObjectContextSpace> inOwn = full.GetInverted().Transform(p);
    token->Rotate(p, AngleDegs(17));
    const PointUS back = token->GetTransMtxF().Transform(inOwn);
    EXPECT_NEAR(back.GetX(), p.GetX(), 1e-9);
    EXPECT_NEAR(back.GetY(), p.GetY(), 1e-9);
}

// Angles far beyond a turn are reduced at once; an angle or factor that is
// not a number never reaches the content.
TEST_F(TokenBaseTest, HugeAnglesReduceAndNonFiniteArgumentsAreRefused)
{
    Open("0 0 20 20 re f");
    auto token = TokenAt(0);
    token->Rotate(PointUS(0, 0), AngleDegs(1e300));
    const double r = token->GetRotate().GetValue();
    EXPECT_TRUE(r >= 0.0 && r < 360.0) << r;
    const std::string ops = Ops();
    const PointUS p(0, 0);
    EXPECT_EQ(CodeThrown([&] { token->Rotate(p, AngleDegs(NAN)); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { token->Rotate(p, AngleDegs(-INFINITY)); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { token->Scale(p, NAN, 1); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { token->Translate(OffsetUS(INFINITY, 0)); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { token->SetTransMtxF(MatrixOC2US(1, 0, 0, 1, NAN, 0)); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Ops(), ops);
    EXPECT_EQ(token->GetRotate().GetValue(), r);
}

// A transformation the content cannot take (a zero scale) leaves the cache
// as it was, so the token keeps reporting what the content draws.
TEST_F(TokenBaseTest, FailedEditRestoresTheCache)
{
    Open("q 1 0 0 1 10 10 cm 0 0 20 20 re f Q");
    auto token = TokenAt(0);
    const DecomposedMatrixC2US cache = token->GetCTMCacheRef();
    const std::string ops = Ops();
    EXPECT_EQ(CodeThrown([&] { token->Scale(PointUS(5, 5), 0, 1); }), Code(ERR_WRONG_PARAM));
    EXPECT_TRUE(token->GetCTMCacheRef() == cache);
    EXPECT_EQ(token->GetScaleX(), 1.0);
    EXPECT_EQ(Ops(), ops);
    EXPECT_EQ(CodeThrown([&] { token->SetTransMtxF(MatrixOC2US(1, 2, 2, 4, 0, 0)); }), Code(ERR_WRONG_PARAM));
    EXPECT_TRUE(token->GetCTMCacheRef() == cache);
}

TEST_F(TokenBaseTest, NoChangeRecordsNothingAndUndoRestoresCacheAndContent)
{
    Open("q 1 0 0 1 10 10 cm 0 0 20 20 re f Q 5 5 5 5 re f");
    auto token = TokenAt(0);
    m_Content->TakeSnapshot();
    token->Translate(OffsetUS(0, 0));
    token->Rotate(PointUS(1, 1), AngleDegs(0));
    token->Scale(PointUS(1, 1), 1, 1);
    token->Skew(PointUS(1, 1), 0, 0);
    token->Shear(PointUS(1, 1), 0, 0);
    token->SetTransMtxF(token->GetTransMtxF());
    EXPECT_FALSE(m_Content->HasNonEmptySnapshots());
    EXPECT_FALSE(m_Content->IsModified());

    const std::string ops = Ops();
    const DecomposedMatrixC2US cache = token->GetCTMCacheRef();
    token->Rotate(PointUS(10, 10), AngleDegs(30));
    token->FlattenTransMtx();
    EXPECT_EQ(token->GetRotate().GetValue(), 0.0);
    m_Content->Undo(true);
    EXPECT_EQ(Ops(), ops);
    EXPECT_TRUE(token->GetCTMCacheRef() == cache);
}

TEST_F(TokenBaseTest, ConstructionDeletionAndIdentity)
{
    Open("0 0 20 20 re f 5 5 5 5 re S");
    Content::Operators& ops = m_Content->GetOperators();
    EXPECT_EQ(CodeThrown([&] { Testing::PlainPathToken(Token::Type::Vector, m_Core, Content::Ptr(), ops.begin()); }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { Testing::PlainPathToken(Token::Type::Vector, m_Core, m_Content, ops.end()); }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { Testing::PlainPathToken(Token::Type::Vector, Core::Ptr(), m_Content, ops.begin()); }),
              Code(ERR_WRONG_PARAM));
    // Not a painting operator: there is no cache to read.
    Testing::PlainPathToken onRe(Token::Type::Vector, m_Core, m_Content, ops.begin());
    EXPECT_EQ(CodeThrown([&] { onRe.GetTransMtxF(); }), Code(ERR_INCONSISTENCY));

    auto first = TokenAt(0), again = TokenAt(0), second = TokenAt(1);
    EXPECT_TRUE(*first == *again);
    EXPECT_TRUE(*first != *second);
    first->Delete();
    EXPECT_TRUE(first->IsNull());
    EXPECT_EQ(first->GetType(), Token::Type::Vector);
    EXPECT_EQ(CodeThrown([&] { first->GetTranslateY(); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(CodeThrown([&] { first->Translate(OffsetUS(1, 1)); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(CodeThrown([&] { first->GetLineWidth(); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(CodeThrown([&] { first->GetBoundingRectF(); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Ops(), "5 5 5 5 re S");
}

TEST_F(TokenBaseTest, BoxesMapTheOwnBoxThroughTheMatrices)
{
    Open("q 0 1 -1 0 100 0 cm 10 20 30 40 re f Q");
    auto token = TokenAt(0);
    // A quarter turn: x' = 100 - y, y' = x.
    const RectAltUS f = token->GetBoundingRectF();
    EXPECT_EQ(f.GetX0(), 40);
    EXPECT_EQ(f.GetX1(), 80);
    EXPECT_EQ(f.GetY0(), 10);
    EXPECT_EQ(f.GetY1(), 40);
    // The quarter turn and the translation go into the parts, leaving the
    // identity as the base matrix.
    const RectAltU n = token->GetBoundingRectN();
    EXPECT_EQ(n.GetX0(), 10);
    EXPECT_EQ(n.GetY0(), 20);
    EXPECT_EQ(n.GetX1(), 40);
    EXPECT_EQ(n.GetY1(), 60);
    EXPECT_EQ(token->GetRotate().GetValue(), 270.0);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
