// The vector token's modes and whole path: which painting and clipping
// operators stand for which modes, the path read from and written into the
// operators, new paths, and runs with erased operators in them.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/DAL/Content/Vector/VectorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::Failure;
using Testing::PathText;

class VectorTokenTest : public Testing::VectorTest
{
};

TEST_F(VectorTokenTest, WrapsOnlyPaintingOperators)
{
    Open("10 20 30 40 re f");
    EXPECT_EQ(Failure([&] { VectorToken(m_Core, m_Content, OpAt(0)); }), "ERR_WRONG_PARAM 36");
    EXPECT_EQ(VectorAt(0)->GetType(), Token::Type::Vector);
    EXPECT_FALSE(m_Content->IsModified());
}

// Each painting operator: its modes, then the operator that each stroke
// and fill setting leaves (stroke on, stroke off, fill 0, 1, 2).
TEST_F(VectorTokenTest, ModesFollowThePaintingOperator)
{
    struct Case
    {
        const char* op;
        bool stroke;
        int fill;
        const char* after[5];
    };
    const Case cases[] = {
        {"S", true, 0, {"S", "n", "S", "B", "B*"}},   {"s", true, 0, {"s", "n", "s", "b", "b*"}},
        {"f", false, 1, {"B", "f", "n", "f", "f*"}},  {"f*", false, 2, {"B*", "f*", "n", "f", "f*"}},
        {"B", true, 1, {"B", "f", "S", "B", "B*"}},   {"B*", true, 2, {"B*", "f*", "S", "B", "B*"}},
        {"b", true, 1, {"b", "f", "s", "b", "b*"}},   {"b*", true, 2, {"b*", "f*", "s", "b", "b*"}},
        {"n", false, 0, {"S", "n", "n", "f", "f*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Open(std::string("0 0 m 10 10 l ") + c.op);
        auto token = VectorAt(0);
        EXPECT_EQ(token->GetStrokeMode(), c.stroke);
        EXPECT_EQ(static_cast<int>(token->GetFillMode()), c.fill);
        for (int i = 0; i < 5; ++i) {
            Open(std::string("0 0 m 10 10 l ") + c.op);
            token = VectorAt(0);
            if (i < 2)
                token->SetStrokeMode(i == 0);
            else
                token->SetFillMode(static_cast<FillMode>(i - 2));
            EXPECT_EQ(Ops(), std::string("0 0 m 10 10 l ") + c.after[i]) << i;
            // A setting already in effect touches nothing.
            EXPECT_EQ(m_Content->IsModified(), std::string(c.after[i]) != c.op) << i;
        }
        EXPECT_EQ(Failure([&] { token->SetFillMode(static_cast<FillMode>(3)); }), "ERR_WRONG_PARAM 3");
    }
}

TEST_F(VectorTokenTest, ClipModeIsTheOperatorRightBeforeThePainting)
{
    struct Case
    {
        const char* content;
        int mode;
        int before;
        const char* after;
    };
    const Case cases[] = {
        {"0 0 m 5 5 l W* n", 1, 2, "0 0 m 5 5 l W n"},
        {"0 0 m 5 5 l n", 1, 0, "0 0 m 5 5 l W n"},
        {"0 0 m 5 5 l n", 0, 0, "0 0 m 5 5 l n"},
        {"0 0 m 5 5 l W n", 2, 1, "0 0 m 5 5 l W* n"},
        {"0 0 m 5 5 l W n", 0, 1, "0 0 m 5 5 l n"},
        {"0 0 m 5 5 l W f", 1, 1, "0 0 m 5 5 l W f"},
        // A painting operator first in the list has nothing before it.
        {"f 0 0 m 5 5 l S", 1, 0, "W f 0 0 m 5 5 l S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Open(c.content);
        auto token = VectorAt(0);
        EXPECT_EQ(static_cast<int>(token->GetClipMode()), c.before);
        token->SetClipMode(static_cast<FillMode>(c.mode));
        EXPECT_EQ(Ops(), c.after);
        EXPECT_EQ(static_cast<int>(token->GetClipMode()), c.mode);
    }
    EXPECT_EQ(Failure([&] { VectorAt(0)->SetClipMode(static_cast<FillMode>(-1)); }), "ERR_WRONG_PARAM -1");
}

// An erased clipping operator leaves a gap in the run: the token must still
// see the whole path before it, so that deleting it leaves no path behind
// for the next painting operator to paint, and a new clip goes back in
// right before the painting operator.
TEST_F(VectorTokenTest, ErasedOperatorsDoNotCutTheRun)
{
    Open("0 0 m 10 0 l 10 10 l W n 50 50 m 60 60 l S");
    auto token = VectorAt(0);
    token->SetClipMode(FillMode::None);
    EXPECT_EQ(token->GetTokenFirstOpIt(), OpAt(0));
    EXPECT_EQ(PathText(token->GetPathOC()), "M0,0 L10,0 L10,10");
    EXPECT_EQ(token->GetSubpathsNum(), 1u);
    EXPECT_EQ(token->GetLinesNum(0), 2u);
    token->SetClipMode(FillMode::EvenOdd);
    EXPECT_EQ(Ops(), "0 0 m 10 0 l 10 10 l W* n 50 50 m 60 60 l S");
    token->SetClipMode(FillMode::None);
    token->Delete();
    EXPECT_TRUE(token->IsNull());
    EXPECT_EQ(Ops(), "50 50 m 60 60 l S");
    EXPECT_EQ(PathText(VectorAt(0)->GetPathOC()), "M50,50 L60,60");
    EXPECT_EQ(Failure([&] { token->Delete(); }), "ERR_OBJECT_NOT_FOUND");
    EXPECT_EQ(Failure([&] { token->GetPathOC(); }), "ERR_OBJECT_NOT_FOUND");
}

TEST_F(VectorTokenTest, PathReadFromTheOperators)
{
    const std::pair<const char*, const char*> cases[] = {
        {"10 20 30 40 re f", "M10,20 L40,20 L40,60 L10,60 Z"},
        {"1 1 m 2 2 m 3 3 l S", "M2,2 L3,3"},
        {"5 5 l S", "M0,0 L5,5"},
        {"1 1 m 2 2 l h b", "M1,1 L2,2 Z"},
        {"1 2 m 3 3 6 6 v S", "M1,2 C1,2/3,3/6,6"},
        {"0 0 m 1 1 5 5 y S", "M0,0 C1,1/5,5/5,5"},
        {"7 7 m h n", "Z"},
        {"q 1 0 0 1 5 5 cm 0 0 m 1 1 l W n Q", "M0,0 L1,1"},
        // After a close the current point is where the subpath began.
        {"2 3 m 10 0 l h 5 5 6 6 v S", "M2,3 L10,0 Z C2,3/5,5/6,6"},
        {"f", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Open(c.first);
        EXPECT_EQ(PathText(VectorAt(0)->GetPathOC()), c.second);
    }
}

TEST_F(VectorTokenTest, PathWrittenIntoTheOperators)
{
    struct Case
    {
        const char* content;
        const char* path;
        const char* after;
    };
    const Case cases[] = {
        {"1 1 m 2 2 l 3 3 l 4 4 l 5 5 l h f", "M0,0 L1,0 L1,1 Z", "0 0 m 1 0 l 1 1 l h f"},
        {"1 1 m 2 2 l 3 3 l h W n", "M0,0 L1,0 L1,1 L0,1 Z M5,5", "0 0 m 1 0 l 1 1 l 0 1 l h 5 5 m W n"},
        {"1 1 m 2 2 l b", "M0,0 L1,2", "0 0 m 1 2 l B"},
        {"10 20 30 40 re 1 1 2 2 v S", "M0,0 C1,1/2,2/3,3", "0 0 m 1 1 2 2 3 3 c S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Open(c.content);
        auto token = VectorAt(0);
        token->SetPathOC(Testing::ParsePath(c.path));
        EXPECT_EQ(Ops(), c.after);
    }
    Open("1 1 m 2 2 l S");
    EXPECT_EQ(Failure([&] { VectorAt(0)->SetPathOC(Testing::ParsePath("M1,1")); }), "ERR_OBJECT_NOT_FOUND 1");
    PathOC bad = Testing::ParsePath("M1,1 L2,2");
    bad[1].m_Point3 = Bastra::Point<ObjectContextSpace>(NAN, 0);
    EXPECT_EQ(Failure([&] { VectorAt(0)->SetPathOC(bad); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(Ops(), "1 1 m 2 2 l S");
}

// A new path goes in front of the painting operator the caller inserted,
// with the default colours and line style and the matrix; a refused one
// leaves nothing of itself behind.
TEST_F(VectorTokenTest, NewPathBuildsTheOperators)
{
    const auto create = [&](const std::string& path, const MatrixOC2US& m) {
        const Content::OpIt paint = m_Content->InsertOperator(
            m_Content->GetOperators().end(), std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_S()));
        return boost::make_shared<VectorToken>(m_Core, m_Content, paint, Testing::ParsePath(path), FillMode::None,
                                               true, m);
    };
    Open("");
    auto token = create("M0,0 L10,0 L10,10 Z", MatrixOC2US(2, 0, 0, 2, 10, 10));
    EXPECT_NE(Ops().find("2 0 0 2 10 10 cm 0 0 m 10 0 l 10 10 l h S"), std::string::npos) << Ops();
    EXPECT_EQ(token->GetTransMtxF(), MatrixOC2US(2, 0, 0, 2, 10, 10));
    EXPECT_EQ(token->GetLineWidth(), 1.0);

    Open("");
    create("", MatrixOC2US());
    EXPECT_NE(Ops().find("0 0 m S"), std::string::npos) << Ops();

    Open("");
    EXPECT_EQ(Failure([&] { create("M0,0 L1,1", MatrixOC2US(2, 4, 1, 2, 0, 0)); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(Ops(), "S");
    Open("");
    PathOC odd = Testing::ParsePath("M0,0 L1,1 L2,2");
    odd[2].m_Type = static_cast<PathElementOC::Type>(7);
    const Content::OpIt paint = m_Content->InsertOperator(
        m_Content->GetOperators().end(), std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_f()));
    EXPECT_EQ(Failure([&] {
                  VectorToken(m_Core, m_Content, paint, odd, FillMode::NonZeroWinding, false, MatrixOC2US());
              }),
              "ERR_WRONG_PARAM 7");
    EXPECT_EQ(Ops(), "f");
    const Content::OpIt notPainting = m_Content->InsertOperator(
        m_Content->GetOperators().end(), std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_h()));
    EXPECT_EQ(Failure([&] {
                  VectorToken(m_Core, m_Content, notPainting, PathOC(), FillMode::None, true, MatrixOC2US());
              }),
              "ERR_INCONSISTENCY 35");
}

// A new path inside q ... Q, after a width set outside it, gets its own
// width; the path painted after the Q keeps the width it had, as the
// other renderers see it.
TEST_F(VectorTokenTest, NewPathStyleStaysInsideItsSaveLevel)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm and gs";
    Open("0 0 1 RG 6 w q 1 0 0 1 0 0 cm Q 20 150 m 180 150 l S");
    const std::string before = Saved("before.pdf");
    const Content::OpIt q = OpAt(2);
    const Content::OpIt at = m_Content->InsertOperator(
        std::next(q, 2), std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_S()));
    VectorToken token(m_Core, m_Content, at, Testing::ParsePath("M20,20 L180,20"), FillMode::None, true,
                      MatrixOC2US());
    EXPECT_EQ(token.GetLineWidth(), 1.0);
    const std::string after = Saved("after.pdf");
    EXPECT_EQ(Testing::ValidityProblems(after, Path("v")), "");
    const auto traceBefore = Testing::TraceEntries(before);
    const auto traceAfter = Testing::TraceEntries(after);
    ASSERT_EQ(traceAfter.size(), traceBefore.size() + 1);
    EXPECT_EQ(traceAfter.back(), traceBefore.back());
    EXPECT_NE(traceAfter.front().find("linewidth=\"1\""), std::string::npos) << traceAfter.front();
}

// Transformations of a vector token that cannot be written (an angle or
// factor that is not finite, a scale to nothing) fail and leave both the
// content and the token's transformation as they were.
TEST_F(VectorTokenTest, RefusedTransformationsChangeNothing)
{
    const std::pair<const char*, std::function<void(VectorToken&)>> cases[] = {
        {"rotate by infinity", [](VectorToken& t) { t.Rotate(PointUS(5, 5), AngleDegs(INFINITY)); }},
        {"rotate by NaN", [](VectorToken& t) { t.Rotate(PointUS(5, 5), AngleDegs(NAN)); }},
        {"scale to nothing", [](VectorToken& t) { t.Scale(PointUS(5, 5), 0.0, 1.0); }},
        {"scale by NaN", [](VectorToken& t) { t.Scale(PointUS(5, 5), NAN, 1.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Open("q 2 0 0 2 10 10 cm 0 0 m 10 0 l 10 10 l f Q 0 0 m 5 5 l S");
        auto token = VectorAt(0);
        const MatrixOC2US before = token->GetTransMtxF();
        EXPECT_EQ(Failure([&] { c.second(*token); }).rfind("ERR_WRONG_PARAM", 0), 0u);
        EXPECT_EQ(token->GetTransMtxF(), before);
        EXPECT_EQ(token->GetRotate().GetValue(), 0.0);
        EXPECT_EQ(Ops(), "q 2 0 0 2 10 10 cm 0 0 m 10 0 l 10 10 l f Q 0 0 m 5 5 l S");
    }
}

// Every kind of edit, made on the middle one of three paths and saved: the
// other renderers draw the two paths around it exactly as before, with no
// pixel changed outside the edited path's boxes; and a page on which every
// kind of edit was made, each on a path of its own, stays valid for every
// reader.
TEST_F(VectorTokenTest, EveryEditChangesOnlyItsPathForTheOtherRenderers)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm and gs";
    typedef std::function<void(VectorToken&)> Edit;
    const std::pair<const char*, Edit> edits[] = {
        {"stroke off", [](VectorToken& t) { t.SetStrokeMode(false); }},
        {"fill even-odd", [](VectorToken& t) { t.SetFillMode(FillMode::EvenOdd); }},
        {"new path", [](VectorToken& t) { t.SetPathOC(Testing::ParsePath("M40,60 L90,60 L60,110 Z M100,60 L110,70")); }},
        {"add subpath", [](VectorToken& t) { t.AddSubpath(PointUS(120, 120)); }},
        {"delete subpath", [](VectorToken& t) { t.DeleteSubpath(1); }},
        {"close subpath", [](VectorToken& t) { t.CloseSubpath(1); }},
        {"add point", [](VectorToken& t) { t.AddPoint(0, 1, PointUS(60, 30)); }},
        {"set point", [](VectorToken& t) { t.SetPoint(0, 2, PointUS(110, 110)); }},
        {"delete point", [](VectorToken& t) { t.DeletePoint(0, 0); }},
        {"delete line", [](VectorToken& t) { t.DeleteLine(0, 1); }},
        {"line begin", [](VectorToken& t) { t.SetLineBegin(0, 2, PointUS(70, 40)); }},
        {"line end", [](VectorToken& t) { t.SetLineEnd(0, 0, PointUS(90, 30)); }},
        {"control points", [](VectorToken& t) { t.SetControlPoints(0, 3, PointUS(40, 140), PointUS(20, 100)); }},
        {"move", [](VectorToken& t) { t.Translate(OffsetUS(10, -5)); }},
        {"delete", [](VectorToken& t) { t.Delete(); }},
    };
    const std::string around = "0 0 1 rg 150 150 40 40 re f ";
    const std::string path = "1 0 0 RG 0 1 0 rg 4 w 1 j 40 40 m 100 40 l 100 100 l 40 100 l h 120 30 m 140 60 l B ";
    const std::string after = "0.5 g 5 5 30 30 re f";
    Open(around + path + after);
    const std::string before = Saved("before.pdf");
    const std::vector<std::string> traceBefore = Testing::TraceEntries(before);
    const std::string pixelsBefore = Testing::Pixels(before, Path("pb"));
    int n = 0;
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.first);
        Open(around + path + after);
        auto token = VectorAt(1);
        RectAltUS box = token->GetBoundingRectF();
        edit.second(*token);
        if (!token->IsNull()) {
            const RectAltUS moved = token->GetBoundingRectF();
            box = RectAltUS(std::fmin(box.GetX0(), moved.GetX0()), std::fmin(box.GetY0(), moved.GetY0()),
                            std::fmax(box.GetX1(), moved.GetX1()), std::fmax(box.GetY1(), moved.GetY1()));
        }
        const std::string edited = Saved("after" + std::to_string(n) + ".pdf");
        EXPECT_EQ(Testing::SameOutside(traceBefore, Testing::TraceEntries(edited), 1, 1), "");
        const std::string pixels = Testing::Pixels(edited, Path("pa" + std::to_string(n)));
        // The line width and round joins reach 2 beyond the points.
        EXPECT_EQ(Testing::PixelsDifferingOutside(pixelsBefore, pixels, box, 4.0), 0);
        ++n;
    }

    std::string all = around;
    for (std::size_t i = 0; i < sizeof edits / sizeof edits[0]; ++i)
        all += path;
    Open(all + after);
    std::vector<VectorToken::Ptr> tokens;
    for (std::size_t i = 0; i < sizeof edits / sizeof edits[0]; ++i)
        tokens.push_back(VectorAt(i + 1));
    for (std::size_t i = 0; i < tokens.size(); ++i)
        edits[i].second(*tokens[i]);
    EXPECT_EQ(Testing::ValidityProblems(Saved("all.pdf"), Path("v")), "");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
