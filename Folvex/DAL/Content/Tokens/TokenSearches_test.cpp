// The graphics-state searches over hand-written contents: which operator
// sets a parameter, whether a change is seen, the last operator of a kind at
// the same level.
#include <list>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Tokens/TokenTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

// Cases name operators by index, counted from zero with operands left out: in "q 2 w Q 3 w" the q
// is 0, the first w is 1, the Q is 2 and the last w is 3.
class TokenSearchTest : public Testing::TokenTest
{
protected:
    // The position of the index-th operator.
    Content::OpIt At(std::size_t index)
    {
        // There is no bounds check. An index equal to the operator count gives the end of the
        // list, and a larger one is undefined behaviour.
        Content::OpIt it = m_Content->GetOperators().begin();
        std::advance(it, index);
        return it;
    }
    std::size_t IndexOf(Content::OpIt it)
    {
        // The iterator must belong to the content now open. The end of the list would give the
        // operator count, so callers turn "none" into -1 themselves.
        return static_cast<std::size_t>(std::distance(m_Content->GetOperators().begin(), it));
    }
};

struct FindCase
{
    const char* content;
    std::size_t from;
    std::uint64_t parameter;
    long expected; // index, -1 for none
};

TEST_F(TokenSearchTest, ParamChangingOpFollowsTheLevels)
{
    const std::string gs = "/ExtGState << /LW3 << /LW 3 >> /Other << /CA 0.5 >> >>";
    // The walk back includes the starting position, so the w at index 0 finds itself. From index 5
    // in "3 w q 2 w Q 0 0 1 1 re S", the Q drops the level to -1, the inner w is passed over, the
    // q restores level 0, and the w at index 0 is the answer.
    const FindCase cases[] = {
        {"q 2 w Q 3 w 0 0 1 1 re S", 5, Token::GSParamLineWidth, 3},
        {"3 w q 2 w Q 0 0 1 1 re S", 5, Token::GSParamLineWidth, 0},
        {"3 w q 2 w 0 0 1 1 re S", 4, Token::GSParamLineWidth, 2},
        {"3 w q 2 w 0 0 1 1 re S Q n", 6, Token::GSParamLineWidth, 0},
        {"2 w 0 0 1 1 re S", 0, Token::GSParamLineWidth, 0},
        {"/LW3 gs /Other gs 0 0 1 1 re S", 3, Token::GSParamLineWidth, 0},
        {"1 0 0 1 5 5 cm q /Other gs 0 0 1 1 re f", 4, Token::GSParamCTM, 0},
        {"BT /F1 9 Tf ET BT 12 TL ET 0 0 1 1 re f", 7, Token::GSParamFont, 1},
        {"0 0 1 rg 0.5 g 1 1 1 1 re f", 3, Token::GSParamFillColorSpace, 1},
        {"/CS0 CS 0.5 SC 1 1 1 1 re f", 3, Token::GSParamStrokeColor, 1},
        {"0 0 1 1 re f", 1, Token::GSParamFillColor, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.content);
        Open(c.content, gs);
        auto token = TokenAt(0);
        const Content::OpIt found = token->GetParamChangingOp(At(c.from), c.parameter);
        EXPECT_EQ(found == m_Content->GetOperators().end() ? -1L : static_cast<long>(IndexOf(found)), c.expected);
    }
    // A single bit is not enough, it must also have a row in the parameter table: 0x1 and 0x4 are
    // rejected just as zero and the two-bit 0x6 are. The tokens come from the content that the
    // last case above left open.
    for (std::uint64_t bad : {0x0ULL, 0x1ULL, 0x4ULL, 0x6ULL, 0x4000000000ULL}) {
        const Bastra::Errors errors =
            Bastra::ExpectErrors([&] { TokenAt(0)->GetParamChangingOp(At(0), bad); });
        // An assertion that stops the test, because back() on an empty list is undefined.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.back().code, GetErrorCodeString(ERR_WRONG_PARAM));
        EXPECT_EQ(errors.back().data, std::list<std::wstring>{std::to_wstring(bad)});
    }
}

// A gs naming an ExtGState the resources lack breaks only the searches for
// parameters a gs can set.
TEST_F(TokenSearchTest, MissingExtGStateFailsOnlyParametersItCouldSet)
{
    // Four operators, so At(4) is the end of the list and the backward searches below pass the gs
    // before they reach the cm.
    Open("1 0 0 1 5 5 cm /Gone gs 0 0 1 1 re S", "/ExtGState << >>");
    auto token = TokenAt(0);
    EXPECT_EQ(IndexOf(token->GetParamChangingOp(At(4), Token::GSParamCTM)), 0u);
    EXPECT_EQ(CodeThrown([&] { token->GetParamChangingOp(At(4), Token::GSParamLineWidth); }),
              GetErrorCodeString(ERR_PDF_STREAM_CORRUPTED));
    // The forward search ignores it.
    EXPECT_TRUE(token->IsGSParmSafeToChange(Token::GSParamLineWidth, At(1), At(2)));
}

struct SafeCase
{
    const char* content;
    std::uint64_t mask;
    bool expected;
};

// Each range runs over the whole content (from the first operator to the
// end of the list).
TEST_F(TokenSearchTest, SafeToChangeTable)
{
    // In "q 1 w q Q Q 0 0 m S" the w hides the change only inside the outer pair. Its closing Q
    // brings the saved line width back as pending, and S then reads it, hence false. In "T* [(a)]
    // TJ" the T* turns a pending leading into a pending text line matrix, which TJ reads.
    const SafeCase cases[] = {
        {"1 0 0 1 2 2 cm 0 0 m 1 1 l h", Token::GSParamCTM, true},
        {"1 0 0 1 2 2 cm 0 0 m 1 1 l h S", Token::GSParamCTM, false},
        {"0 0 m n", Token::GSParamCTM, false},
        {"/Sh0 sh", Token::GSParamCTM, false},
        {"/Im0 Do", Token::GSParamCTM, false},
        {"Q 0 0 m 1 1 l S", Token::GSParamCTM, true},
        {"1 w 0 0 m S", Token::GSParamLineWidth, true},
        {"0 0 m S 1 w", Token::GSParamLineWidth, false},
        {"T* [(a)] TJ", Token::GSParamLeading, false},
        {"12 TL T* [(a)] TJ", Token::GSParamLeading, true},
        {"q 1 w q Q Q 0 0 m S", Token::GSParamLineWidth, false},
        {"q 1 w Q 0 0 m S", Token::GSParamLineWidth, false},
        {"q 1 w 0 0 m S Q", Token::GSParamLineWidth, true},
        {"/Gone gs 0 0 m S", Token::GSParamLineWidth, false},
        {"/LW3 gs 0 0 m S", Token::GSParamLineWidth, true},
        {"0 0 m f", Token::GSParamStrokeColor, true},
        {"0 0 m f", Token::GSParamFillColor, false},
        {"0.5 g 0 0 m f", Token::GSParamFillColor | Token::GSParamFillColorSpace, true},
        {"0.5 sc 0 0 m f", Token::GSParamFillColor | Token::GSParamFillColorSpace, false},
        // A form runs in the state it is drawn in, and an image mask paints
        // with the fill colour: both read every parameter.
        {"/Im0 Do", Token::GSParamLineWidth, false},
        {"/Im0 Do", Token::GSParamFillColor, false},
        {"BI /W 1 /H 1 /IM true ID \x80 EI", Token::GSParamFillColor, false},
        {"/Im0 Do", 0, true},
    };
    for (const SafeCase& c : cases) {
        SCOPED_TRACE(c.content);
        // The appended re and f give the token a principal operator whatever the case holds.
        Open(std::string(c.content) + " 0 0 1 1 re f", "/ExtGState << /LW3 << /LW 3 >> >>");
        // The token is the final fill; the range ends before it.
        Content::OpIt last = std::prev(m_Content->GetOperators().end());
        auto token = boost::make_shared<Testing::PlainPathToken>(Token::Type::Vector, m_Core, m_Content, last);
        // The end of the range is excluded and is the appended re, so just the case's own
        // operators are examined.
        EXPECT_EQ(token->IsGSParmSafeToChange(c.mask, At(0), std::prev(last)), c.expected);
    }
}

struct LastCase
{
    const char* content;
    ADP::Content::OperatorType type;
    long expected;
};

TEST_F(TokenSearchTest, FindLastOpSameContextTable)
{
    // The Tm search stops at the nearest BT, so the first case never reaches the earlier text
    // object. In the third, the w inside the closed pair is passed over and the gs counts as a w
    // because its ExtGState has LW.
    const LastCase cases[] = {
        {"BT 1 0 0 1 5 5 Tm ET BT [(a)] TJ", ADP::Content::OperatorType_Tm, -1},
        {"BT 1 0 0 1 5 5 Tm [(a)] TJ", ADP::Content::OperatorType_Tm, 1},
        {"/LW3 gs q 2 w Q [(a)] TJ", ADP::Content::OperatorType_w, 0},
        {"/Fnt gs [(a)] TJ", ADP::Content::OperatorType_Tf, 0},
        {"/LW3 gs /Fnt gs [(a)] TJ", ADP::Content::OperatorType_gs, 1},
        {"[(a)] TJ", ADP::Content::OperatorType_gs, -1},
    };
    for (const LastCase& c : cases) {
        SCOPED_TRACE(c.content);
        Open(c.content, "/ExtGState << /LW3 << /LW 3 >> /Fnt << /Font [5 0 R 12] >> >>",
             {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
        Content::OpIt last = std::prev(m_Content->GetOperators().end());
        // The searches use the token's content and need its principal operator not to be erased,
        // so a path token can stand on a TJ here.
        auto token = boost::make_shared<Testing::PlainPathToken>(Token::Type::Vector, m_Core, m_Content, last);
        // The search moves its argument, so it gets a copy and last stays available for the
        // comparison below.
        Content::OpIt it = last;
        const bool found = token->FindLastOpSameContext(c.type, it);
        EXPECT_EQ(found ? static_cast<long>(IndexOf(it)) : -1L, c.expected);
        // A failed search must leave the caller's iterator where it was.
        if (!found)
            EXPECT_TRUE(it == last);
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
