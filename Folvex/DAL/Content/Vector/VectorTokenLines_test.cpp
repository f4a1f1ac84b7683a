// Edits of single lines of a vector token: deletion, moving either end and
// turning a line into a curve, each checked by the operators it leaves.
#include <functional>

#include <gtest/gtest.h>

#include "Folvex/DAL/Content/Vector/VectorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::Failure;

class VectorLinesTest : public Testing::VectorTest
{
};

TEST_F(VectorLinesTest, Edits)
{
    typedef std::function<void(VectorToken&)> Edit;
    struct Case
    {
        const char* name;
        const char* content;
        Edit edit;
        const char* after;
    };
    // p is passed in user space, c1 and c2 in content space. The cases that use p set no cm, so it
    // shows up unchanged as 7 8 in the operators.
    const PointUS p(7, 8);
    const PointC c1(1, 2), c2(3, 4);
    const char* const square = "0 0 m 10 0 l 10 10 l 0 10 l S";
    const char* const closed = "0 0 m 10 0 l 10 10 l h S";
    const Case cases[] = {
        {"delete middle", square, [](VectorToken& t) { t.DeleteLine(0, 1); }, "0 0 m 10 0 l 10 10 m 0 10 l S"},
        {"delete closing h", closed, [](VectorToken& t) { t.DeleteLine(0, 2); }, "0 0 m 10 0 l 10 10 l S"},
        {"delete closing b", "0 0 m 10 0 l 10 10 l b", [](VectorToken& t) { t.DeleteLine(0, 2); },
         "0 0 m 10 0 l 10 10 l B"},
        {"delete first of closed", closed, [](VectorToken& t) { t.DeleteLine(0, 0); }, "10 0 m 10 10 l 0 0 l S"},
        {"delete middle of clipped b", "0 0 m 10 0 l 10 10 l 0 10 l W b", [](VectorToken& t) { t.DeleteLine(0, 1); },
         "0 0 m 10 0 l 10 10 m 0 10 l 0 0 l W B"},
        {"delete last of open", square, [](VectorToken& t) { t.DeleteLine(0, 2); }, "0 0 m 10 0 l 10 10 l S"},
        {"delete in rectangle", "0 0 10 10 re f", [](VectorToken& t) { t.DeleteLine(0, 3); },
         "0 0 m 10 0 l 10 10 l 0 10 l f"},
        {"begin of first", closed, [&](VectorToken& t) { t.SetLineBegin(0, 0, p); }, "7 8 m 10 0 l 10 10 l 0 0 l S"},
        {"begin of middle", "0 0 m 10 0 l 10 10 l S", [&](VectorToken& t) { t.SetLineBegin(0, 1, p); },
         "0 0 m 10 0 l 7 8 m 10 10 l S"},
        {"begin of closing b", "0 0 m 10 0 l 10 10 l W b", [&](VectorToken& t) { t.SetLineBegin(0, 2, p); },
         "0 0 m 10 0 l 10 10 l 7 8 m 0 0 l W B"},
        {"begin of closing h", closed, [&](VectorToken& t) { t.SetLineBegin(0, 2, p); },
         "0 0 m 10 0 l 10 10 l 7 8 m 0 0 l S"},
        {"end of first", "0 0 m 10 0 l 10 10 l S", [&](VectorToken& t) { t.SetLineEnd(0, 0, p); },
         "0 0 m 7 8 l 10 0 m 10 10 l S"},
        {"end of only", "0 0 m 10 0 l S", [&](VectorToken& t) { t.SetLineEnd(0, 0, p); }, "0 0 m 7 8 l 10 0 m S"},
        {"end of closing", closed, [&](VectorToken& t) { t.SetLineEnd(0, 2, p); }, "0 0 m 10 0 l 10 10 l 7 8 l S"},
        {"end of last open", square, [&](VectorToken& t) { t.SetLineEnd(0, 2, p); }, "0 0 m 10 0 l 10 10 l 7 8 l S"},
        {"end of middle", square, [&](VectorToken& t) { t.SetLineEnd(0, 1, p); },
         "0 0 m 10 0 l 7 8 l 10 10 m 0 10 l S"},
        {"curve from l", "0 0 m 10 0 l S", [&](VectorToken& t) { t.SetControlPointsC(0, 0, c1, c2); },
         "0 0 m 1 2 3 4 10 0 c S"},
        {"curve from h", "0 0 m 10 0 l h S", [&](VectorToken& t) { t.SetControlPointsC(0, 1, c1, c2); },
         "0 0 m 10 0 l 1 2 3 4 0 0 c S"},
        {"curve from c", "0 0 m 1 1 2 2 3 3 c S", [&](VectorToken& t) { t.SetControlPointsC(0, 0, c1, c2); },
         "0 0 m 1 2 3 4 3 3 c S"},
        {"curve from closing b*", "0 0 m 10 0 l W b*", [&](VectorToken& t) { t.SetControlPointsC(0, 1, c1, c2); },
         "0 0 m 10 0 l 1 2 3 4 0 0 c W B*"},
        {"curve in user space", "2 0 0 2 0 0 cm 0 0 m 10 0 l S",
         [&](VectorToken& t) { t.SetControlPoints(0, 0, PointUS(2, 4), PointUS(6, 8)); },
         "2 0 0 2 0 0 cm 0 0 m 1 2 3 4 10 0 c S"},
    };
    // Each case opens its own content, so no edit carries over into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.content);
        auto token = VectorAt(0);
        c.edit(*token);
        // The whole operator text is compared, so a change to a line that the edit should leave
        // alone fails the case too.
        EXPECT_EQ(Ops(), c.after);
    }
}

// A refused edit must throw before it touches the content, so all four calls can run on the same
// token and still leave the opened text.
TEST_F(VectorLinesTest, RefusalsChangeNothing)
{
    Open("0 0 m 10 0 l 10 10 l S");
    auto token = VectorAt(0);
    // The subpath has two lines, so only 0 and 1 are valid indices.
    EXPECT_EQ(Failure([&] { token->DeleteLine(0, 3); }), "ERR_OUT_OF_RANGE");
    EXPECT_EQ(Failure([&] { token->SetLineEnd(1, 0, PointUS(1, 1)); }), "ERR_OUT_OF_RANGE");
    EXPECT_EQ(Failure([&] { token->SetLineBegin(0, 0, PointUS(NAN, 1)); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(Failure([&] { token->SetControlPointsC(0, 0, PointC(INFINITY, 0), PointC()); }), "ERR_WRONG_PARAM");
    EXPECT_EQ(Ops(), "0 0 m 10 0 l 10 10 l S");
    // Checked besides the text, since replacing an operator with an equal one would leave the same
    // text behind.
    EXPECT_FALSE(m_Content->IsModified());
}

// Line edits one after another over the gaps earlier ones leave, and an
// undo that takes them all back.
TEST_F(VectorLinesTest, EditsAfterEditsAndUndo)
{
    Open("0 0 m 10 0 l 10 10 l 0 10 l h S");
    auto token = VectorAt(0);
    m_Content->TakeSnapshot();
    // Deleting the first line also turns the h into 0 0 l, so the old start stays as the end of
    // the last line.
    token->DeleteLine(0, 0);
    EXPECT_EQ(Ops(), "10 0 m 10 10 l 0 10 l 0 0 l S");
    token->DeleteLine(0, 0);
    EXPECT_EQ(Ops(), "10 10 m 0 10 l 0 0 l S");
    // Moving the end to 5 5 splits the path at the old end 0 10, which makes a second subpath.
    token->SetLineEnd(0, 0, PointUS(5, 5));
    EXPECT_EQ(Ops(), "10 10 m 5 5 l 0 10 m 0 0 l S");
    // Subpath 1 is the one the split has just made; its single line keeps the end 0 0 as it
    // becomes a curve.
    token->SetControlPointsC(1, 0, PointC(1, 1), PointC(2, 2));
    EXPECT_EQ(Ops(), "10 10 m 5 5 l 0 10 m 1 1 2 2 0 0 c S");
    // One undo goes back to the snapshot taken before the first deletion, through changes in
    // place, erasures, replacements and insertions, and brings the h back as well.
    m_Content->Undo(true);
    EXPECT_EQ(Ops(), "0 0 m 10 0 l 10 10 l 0 10 l h S");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
