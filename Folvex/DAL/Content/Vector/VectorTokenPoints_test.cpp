// The numbered view of a vector token's path: counts, points and control
// points read in content and user space, and the subpath and point edits.
#include <cmath>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "Folvex/DAL/Content/Vector/VectorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::Failure;

// Tests the numbered path view by opening short content strings, taking a token by its index, and
// comparing counts, coordinates or the whole operator text with what is expected. Points turns a
// path into one line of text through the token's own counting and reading methods, so a single
// comparison covers them together. Edits are judged by Ops, which shows the operators around the
// path as well. Refused calls are compared by the error text that Failure returns, and several
// tests then check that the content stayed as it was.
class VectorPointsTest : public Testing::VectorTest
{
protected:
    // Every point of every subpath, "x,y" each, subpaths split by " | ",
    // with "(closed)" after a closed one.
    std::string Points(const VectorToken& token)
    {
        std::string text;
        for (std::size_t n = 0; n < token.GetSubpathsNum(); ++n) {
            if (n > 0)
                text += " | ";
            for (std::size_t k = 0; k < token.GetPointsNum(n); ++k) {
                // Read in content space, so a cm in the content does not change the expected text.
                const PointC p = token.GetPointC(n, k);
                text += (k > 0 ? " " : "") + Num(p.GetX()) + "," + Num(p.GetY());
            }
            if (token.IsSubpathClosed(n))
                text += " (closed)";
        }
        return text;
    }

    static std::string Num(double v)
    {
        std::ostringstream s;
        // Default stream formatting writes whole numbers without decimals, so 10.0 appears as 10,
        // as in the expected strings.
        s << v;
        return s.str();
    }
};

TEST_F(VectorPointsTest, CountsAndPoints)
{
    // lines0 is the line count of subpath 0 alone, while points covers the whole path.
    struct Case
    {
        const char* content;
        std::size_t lines0;
        const char* points;
    };
    // The three ways to end the same two lines differ in count: S leaves 2 lines, h or s makes 3,
    // and f stays at 2. In the curve row, c, v and y give three lines and b adds the closing one,
    // with the W between them not counted.
    const Case cases[] = {
        {"10 20 30 40 re f", 4, "10,20 40,20 40,60 10,60 (closed)"},
        {"0 0 m 10 0 l 10 10 l S", 2, "0,0 10,0 10,10"},
        {"0 0 m 10 0 l 10 10 l h S", 3, "0,0 10,0 10,10 (closed)"},
        {"0 0 m 10 0 l 10 10 l s", 3, "0,0 10,0 10,10 (closed)"},
        {"0 0 m 10 0 l 10 10 l f", 2, "0,0 10,0 10,10"},
        {"q 1 0 0 1 5 5 cm 0 0 m 10 0 l 1 1 m 5 5 l S Q", 1, "0,0 10,0 | 1,1 5,5"},
        {"0 0 m 1 2 3 4 5 6 c 7 8 9 9 v 1 1 2 2 y W b", 4, "0,0 5,6 9,9 2,2 (closed)"},
        {"3 3 m S", 0, "3,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Open(c.content);
        auto token = VectorAt(0);
        EXPECT_EQ(token->GetLinesNum(0), c.lines0);
        EXPECT_EQ(Points(*token), c.points);
        const std::size_t lines = token->GetLinesNum(0);
        // Each number tried here is the first one past its range, so a limit that is off by one
        // would show.
        EXPECT_EQ(Failure([&] { token->GetPointC(0, token->GetPointsNum(0)); }), "ERR_OUT_OF_RANGE");
        EXPECT_EQ(Failure([&] { token->GetLineEndC(0, lines); }), "ERR_OUT_OF_RANGE");
        EXPECT_EQ(Failure([&] { token->GetLinesNum(token->GetSubpathsNum()); }), "ERR_OUT_OF_RANGE");
        if (lines > 0) {
            // The last line ends at the last point, or back at the first.
            const PointC end = token->GetLineEndC(0, lines - 1);
            // In an open subpath the last point has the same number as the line count: two lines
            // end at point 2.
            const PointC expected = token->GetPointC(0, token->IsSubpathClosed(0) ? 0 : lines);
            EXPECT_EQ(end, expected);
        }
    }
    Open("q 1 0 0 1 5 5 cm 0 0 m 10 0 l 1 1 m 5 5 l S Q");
    // The run begins at the m, which is operator 2 after q and cm; the operators that set up the
    // state are not part of the path.
    EXPECT_EQ(VectorAt(0)->GetTokenFirstOpIt(), OpAt(2));
}

TEST_F(VectorPointsTest, ControlPoints)
{
    struct Case
    {
        const char* content;
        std::size_t line;
        bool curve;
        const char* points;
    };
    const Case cases[] = {
        {"10 20 30 40 re f", 1, false, "0,0 0,0"},
        {"0 0 m 5 5 10 0 v S", 0, true, "0,0 5,5"},
        {"0 0 m 2 2 10 0 y S", 0, true, "2,2 10,0"},
        {"0 0 m 1 2 3 4 5 6 c S", 0, true, "1,2 3,4"},
        {"0 0 m 5 0 l 7 7 9 9 v h S", 1, true, "5,0 7,7"},
        {"0 0 m 5 0 l h S", 1, false, "0,0 0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Open(c.content);
        // Starting from -1 shows that the zeros expected for straight lines are written by the
        // call and not left over.
        PointC a(-1, -1), b(-1, -1);
        EXPECT_EQ(VectorAt(0)->GetControlPointsC(0, c.line, a, b), c.curve);
        EXPECT_EQ(Num(a.GetX()) + "," + Num(a.GetY()) + " " + Num(b.GetX()) + "," + Num(b.GetY()), c.points);
    }
}

TEST_F(VectorPointsTest, UserSpaceGoesThroughTheTransformation)
{
    Open("2 0 0 2 10 10 cm 0 0 m 3 4 l S");
    auto token = VectorAt(0);
    // Point (3,4) is doubled and moved by 10: (2*3+10, 2*4+10) = (16,18).
    EXPECT_EQ(token->GetPoint(0, 1), PointUS(16, 18));
    token->SetPoint(0, 1, PointUS(20, 30));
    // The way back undoes the move and then the doubling: (20-10)/2 = 5 and (30-10)/2 = 10.
    EXPECT_EQ(token->GetPointC(0, 1), PointC(5, 10));
    PointUS a, b;
    EXPECT_FALSE(token->GetControlPoints(0, 0, a, b));
    // The line is straight, so its control points are zero in content space, and the matrix
    // carries (0,0) to (10,10).
    EXPECT_EQ(a, PointUS(10, 10));
    // Numbers that are not finite never reach the content.
    EXPECT_EQ(Failure([&] { token->SetPoint(0, 1, PointUS(NAN, 0)); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(Failure([&] { token->AddPoint(0, 1, PointUS(INFINITY, 0)); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(Failure([&] { token->AddSubpath(PointUS(0, -INFINITY)); }), "ERR_WRONG_PARAM");
    // The 5 10 comes from the one accepted SetPoint; the three refused calls added nothing.
    EXPECT_EQ(Ops(), "2 0 0 2 10 10 cm 0 0 m 5 10 l S");
    // This matrix has determinant 0*0 - 0*1 = 0 and so no inverse, which means a user space point
    // has no place in the content.
    Open("0 0 1 0 0 0 cm 0 0 m 3 4 l S");
    EXPECT_EQ(Failure([&] { VectorAt(0)->SetPoint(0, 1, PointUS(1, 1)); }), "Bastra::operationNotAvailable");
}

TEST_F(VectorPointsTest, Edits)
{
    typedef std::function<void(VectorToken&)> Edit;
    struct Case
    {
        const char* name;
        const char* content;
        Edit edit;
        const char* after;
    };
    // None of the contents below has a cm, so this user space point appears in the operators as 7
    // 8 unchanged.
    const PointUS p(7, 8);
    // Closing is covered once for each way it is done: S becomes s, f stays, an h goes before W n,
    // and an h goes before the next m. The rectangle corner row shows the expansion into lines,
    // with only corner 2 replaced.
    const Case cases[] = {
        {"add subpath", "0 0 m 10 0 l S", [&](VectorToken& t) { t.AddSubpath(p); }, "7 8 m 0 0 m 10 0 l S"},
        {"delete subpath", "0 0 m 10 0 l 1 1 m 5 5 l h S", [](VectorToken& t) { t.DeleteSubpath(1); },
         "0 0 m 10 0 l S"},
        {"delete rectangle", "1 1 2 2 re 0 0 m 10 0 l S", [](VectorToken& t) { t.DeleteSubpath(0); },
         "0 0 m 10 0 l S"},
        {"close by S", "0 0 m 10 0 l 10 10 l S", [](VectorToken& t) { t.CloseSubpath(0); },
         "0 0 m 10 0 l 10 10 l s"},
        {"close filled", "0 0 m 10 0 l 10 10 l f", [](VectorToken& t) { t.CloseSubpath(0); },
         "0 0 m 10 0 l 10 10 l f"},
        {"close before W", "0 0 m 10 0 l 10 10 l W n", [](VectorToken& t) { t.CloseSubpath(0); },
         "0 0 m 10 0 l 10 10 l h W n"},
        {"close first of two", "0 0 m 10 0 l 1 1 m 2 2 l S", [](VectorToken& t) { t.CloseSubpath(0); },
         "0 0 m 10 0 l h 1 1 m 2 2 l S"},
        {"add point 0", "0 0 m 10 0 l S", [&](VectorToken& t) { t.AddPoint(0, 0, p); }, "7 8 m 0 0 l 10 0 l S"},
        {"add point 1", "0 0 m 10 0 l S", [&](VectorToken& t) { t.AddPoint(0, 1, p); }, "0 0 m 7 8 l 10 0 l S"},
        {"set curve end", "0 0 m 1 2 3 4 5 6 c S", [&](VectorToken& t) { t.SetPoint(0, 1, p); },
         "0 0 m 1 2 3 4 7 8 c S"},
        {"set rectangle corner", "0 0 10 10 re f", [&](VectorToken& t) { t.SetPoint(0, 2, p); },
         "0 0 m 10 0 l 7 8 l 0 10 l h f"},
        {"delete point 0", "0 0 m 10 0 l 10 10 l S", [](VectorToken& t) { t.DeletePoint(0, 0); },
         "10 0 m 10 10 l S"},
        {"delete point 2", "0 0 m 10 0 l 10 10 l S", [](VectorToken& t) { t.DeletePoint(0, 2); }, "0 0 m 10 0 l S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.content);
        auto token = VectorAt(0);
        c.edit(*token);
        EXPECT_EQ(Ops(), c.after);
        // Whatever the edit did, including replacing the painting operator, the token must still
        // refer to its path.
        EXPECT_FALSE(token->IsNull());
    }
    // The only subpath of a path cannot be deleted.
    Open("0 0 m 10 0 l S");
    EXPECT_EQ(Failure([&] { VectorAt(0)->DeleteSubpath(0); }), "ERR_OUT_OF_RANGE");
    // Subpath 1 is a lone m, so it has a point but no line, and deleting that point is refused.
    Open("0 0 m 10 0 l 5 5 m S");
    EXPECT_EQ(Failure([&] { VectorAt(0)->DeletePoint(1, 0); }), "ERR_OUT_OF_RANGE");
    EXPECT_EQ(Ops(), "0 0 m 10 0 l 5 5 m S");
}

// Point edits one after another: the operators each erases stay in the list
// as gaps, and the next edit must count past them.
TEST_F(VectorPointsTest, EditsAfterEditsCountPastTheGaps)
{
    Open("0 0 m 10 0 l 10 10 l 0 10 l S");
    auto token = VectorAt(0);
    // Erases 10 0 l, leaving (0,0), (10,10) and (0,10).
    token->DeletePoint(0, 1);
    EXPECT_EQ(token->GetPointsNum(0), 3u);
    EXPECT_EQ(token->GetPointC(0, 1), PointC(10, 10));
    // The m has to take its new place from 10 10 l, which lies beyond the gap left by the first
    // deletion.
    token->DeletePoint(0, 0);
    EXPECT_EQ(token->GetPointC(0, 0), PointC(10, 10));
    token->SetPoint(0, 1, PointUS(1, 2));
    // By now the path is (10,10) and (1,2), and the new point goes between them.
    token->AddPoint(0, 1, PointUS(3, 4));
    EXPECT_EQ(Ops(), "10 10 m 3 4 l 1 2 l S");
    EXPECT_EQ(Points(*token), "10,10 3,4 1,2");
}

TEST_F(VectorPointsTest, UndoRestoresEveryEdit)
{
    Open("0 0 10 10 re 1 1 m 2 2 l S");
    auto token = VectorAt(0);
    const std::string before = Ops();
    m_Content->TakeSnapshot();
    // Expands the rectangle before moving its corner, so Undo has to remove inserted operators as
    // well as restore a changed one. The rectangle is still one subpath, and the calls below can
    // go on using number 1.
    token->SetPoint(0, 1, PointUS(20, 0));
    token->DeletePoint(1, 0);
    token->CloseSubpath(1);
    // Comes last because it puts a new subpath 0 in front and would shift the numbers used above.
    token->AddSubpath(PointUS(4, 4));
    m_Content->Undo(true);
    EXPECT_EQ(Ops(), before);
}

// The path walks and the rectangle expansion refuse a deleted token, and a
// walk with no m or re in its direction, leaving the content and the
// iterator as they were.
TEST_F(VectorPointsTest, PathWalksRefuseADeletedTokenAndRunningOffTheList)
{
    Open("0 0 10 10 re f 20 20 30 30 re f");
    auto token = VectorAt(0);
    // Points at the second re, which the deletion leaves alone, so the refusals below come from
    // the deleted token and not from a bad iterator.
    Content::OpIt second = OpAt(2);
    token->Delete();
    const std::string after = Ops();
    EXPECT_EQ(Failure([&] { token->ReplaceRectangleWithLines(second); }), "ERR_OBJECT_NOT_FOUND");
    EXPECT_EQ(Failure([&] { token->FindNextPathBeginOperator(second); }), "ERR_OBJECT_NOT_FOUND");
    EXPECT_EQ(Failure([&] { token->FindPrevPathBeginOperator(second); }), "ERR_OBJECT_NOT_FOUND");
    EXPECT_TRUE(second == OpAt(2));
    EXPECT_EQ(Ops(), after);

    Open("0 0 10 10 re f 20 20 30 30 re f");
    token = VectorAt(1);
    Content::OpIt at = OpAt(2);
    // Only the f follows the second re, so the walk reaches the end without finding a beginning.
    EXPECT_EQ(Failure([&] { token->FindNextPathBeginOperator(at); }), "ERR_OUT_OF_RANGE");
    EXPECT_TRUE(at == OpAt(2));
    at = OpAt(0);
    EXPECT_EQ(Failure([&] { token->FindPrevPathBeginOperator(at); }), "ERR_OUT_OF_RANGE");
    EXPECT_TRUE(at == OpAt(0));
    Content::OpIt end = m_Content->GetOperators().end();
    EXPECT_EQ(Failure([&] { token->ReplaceRectangleWithLines(end); }), "ERR_OUT_OF_RANGE");
    // Going back from the end passes the last f and stops at the second re, operator 2.
    token->FindPrevPathBeginOperator(end);
    EXPECT_TRUE(end == OpAt(2));
    EXPECT_EQ(Ops(), "0 0 10 10 re f 20 20 30 30 re f");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
