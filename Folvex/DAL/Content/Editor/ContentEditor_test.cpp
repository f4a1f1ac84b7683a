// The token view of the content editor: which operators head tokens, in
// what order, and where new content goes in front of a token.
#include <iterator>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Tokens/TokenTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

const std::string kImage("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                         "/BitsPerComponent 8 /Length 1 >>\nstream\n\x80\nendstream");

// An image Im0, a form Fm0, a font F1, an ExtGState GF with a font and GN
// without one.
const char* const kResources = "/XObject << /Im0 5 0 R /Fm0 6 0 R >> /Font << /F1 7 0 R >> "
                               "/ExtGState << /GF << /Font [7 0 R 12] >> /GN << /LW 2 >> >>";

std::vector<std::string> Objects()
{
    return {kImage, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
}

class ContentEditorTest : public Testing::TokenTest
{
protected:
    void OpenEditor(const std::string& content)
    {
        m_Editor.reset();
        Open(content, kResources, Objects());
        m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    }

    Content::OpIt OpAt(std::size_t index)
    {
        return std::next(m_Content->GetOperators().begin(), static_cast<std::ptrdiff_t>(index));
    }

    // The index of a position in the list; -1 for the end.
    long IndexOf(Content::OpIt it)
    {
        if (it == m_Content->GetOperators().end())
            return -1;
        return static_cast<long>(std::distance(m_Content->GetOperators().begin(), it));
    }

    ContentEditor::Ptr m_Editor;
};

TEST_F(ContentEditorTest, TokensInContentOrder)
{
    OpenEditor("q 0 0 10 10 re W n 1 0 0 rg 0 0 m 10 0 l 10 10 l f /Im0 Do /Fm0 Do /Nothing Do "
               "BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI BT /F1 12 Tf (x) Tj ET Q");
    const std::vector<Token::Ptr> tokens = m_Editor->GetTokens();
    std::vector<std::pair<Token::Type, long>> seen;
    for (const Token::Ptr& token : tokens)
        seen.emplace_back(token->GetType(), IndexOf(token->GetOpIt()));
    // n, f, the image Do, the inline image, the text; forms and missing
    // names give none.
    const std::vector<std::pair<Token::Type, long>> expected = {{Token::Type::Vector, 3},
                                                                {Token::Type::Vector, 8},
                                                                {Token::Type::Image, 9},
                                                                {Token::Type::Image, 12},
                                                                {Token::Type::Text, 15}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(m_Editor->GetImageTokens().size(), 2u);
    EXPECT_EQ(m_Editor->GetVectorTokens().size(), 2u);
    EXPECT_NE(m_Editor->GetTokens()[0].get(), tokens[0].get());
    EXPECT_TRUE(*m_Editor->GetTokens()[0] == *tokens[0]);

    // An erased operator heads nothing.
    m_Content->EraseOperator(OpAt(9));
    EXPECT_EQ(m_Editor->GetTokens().size(), 4u);
    EXPECT_EQ(m_Editor->GetImageTokens().size(), 1u);

    OpenEditor("");
    EXPECT_TRUE(m_Editor->GetTokens().empty());
    EXPECT_TRUE(m_Editor->GetImageTokens().empty());
    EXPECT_TRUE(m_Editor->GetVectorTokens().empty());
    EXPECT_EQ(IndexOf(m_Editor->GetTokenInsertionPoint(nullptr)), -1);
}

// Each row: the content, the index of the token's principal operator and
// its type, and the index of its insertion point (-1: the end).
TEST_F(ContentEditorTest, InsertionPoints)
{
    const struct
    {
        const char* content;
        std::size_t op;
        Token::Type type;
        long expected;
    } rows[] = {
        // The start of the path, also at the very start of the list.
        {"0 0 m 10 0 l 10 10 l h f", 4, Token::Type::Vector, 0},
        {"q 0 0 m 10 0 l f Q", 3, Token::Type::Vector, 1},
        {"q 0 0 10 10 re W n Q", 3, Token::Type::Vector, 1},
        {"1 w n", 1, Token::Type::Vector, 1},
        // The image operator, only for an image.
        {"q /Im0 Do Q", 1, Token::Type::Image, 1},
        {"q /Fm0 Do Q", 1, Token::Type::Image, -1},
        // A text head needs a font: a Tf inside text, also an earlier
        // object's, or a gs whose ExtGState has one.
        {"BT /F1 12 Tf (a) Tj ET", 2, Token::Type::Text, 2},
        {"BT /F1 12 Tf ET BT (a) Tj ET", 4, Token::Type::Text, 4},
        {"BT (a) Tj ET", 1, Token::Type::Text, -1},
        {"/F1 12 Tf BT (a) Tj ET", 2, Token::Type::Text, -1},
        {"/GF gs BT (a) Tj ET", 2, Token::Type::TextBlock, 2},
        {"/GN gs BT (a) Tj ET", 2, Token::Type::Text, -1},
        // Text inside the marked content of a Bates number heads nothing;
        // after its EMC it does again.
        {"/Folvex::BatesNumber BMC BT /F1 12 Tf (a) Tj ET EMC", 3, Token::Type::Text, -1},
        {"/Folvex::BatesNumber BMC BT /F1 12 Tf (a) Tj ET EMC BT (b) Tj ET", 7, Token::Type::Text, 7},
        {"/Other BMC BT /F1 12 Tf (a) Tj ET EMC", 3, Token::Type::Text, 3},
        // Nested marked content inside the block needs its own EMC, a BDC
        // as much as a BMC, before the block ends.
        {"/Folvex::BatesNumber BMC /A BMC EMC BT /F1 12 Tf (a) Tj ET EMC", 5, Token::Type::Text, -1},
        {"/Folvex::BatesNumber BMC /A <</MCID 0>> BDC EMC BT /F1 12 Tf (a) Tj ET EMC", 5, Token::Type::Text, -1},
    };
    for (const auto& row : rows) {
        OpenEditor(row.content);
        const auto token =
            boost::make_shared<Testing::PlainPathToken>(row.type, m_Core, m_Content, OpAt(row.op));
        EXPECT_EQ(IndexOf(m_Editor->GetTokenInsertionPoint(token)), row.expected) << row.content;
    }
}

TEST_F(ContentEditorTest, InsertionPointsOfChangedAndForeignTokens)
{
    OpenEditor("1 0 0 rg 0 0 m 10 0 l 10 10 l f 5 5 m 6 6 l S");
    const VectorToken::Ptr first = m_Editor->GetVectorTokens()[0];
    const VectorToken::Ptr second = m_Editor->GetVectorTokens()[1];
    // An erased operator inside a run does not end it: new content never
    // goes between the operators of one path.
    m_Content->EraseOperator(OpAt(2));
    EXPECT_EQ(IndexOf(m_Editor->GetTokenInsertionPoint(first)), 1);
    EXPECT_EQ(IndexOf(m_Editor->GetTokenInsertionPoint(second)), 5);
    // An erased token is found nowhere.
    second->Delete();
    EXPECT_EQ(IndexOf(m_Editor->GetTokenInsertionPoint(second)), -1);

    // A token of another document's content, even at the same index, is
    // not found.
    const Core::Ptr other = OpenCore(m_Input);
    const Content::Ptr content = other->GetContent(other->m_Pages[0]);
    const auto foreign = boost::make_shared<VectorToken>(other, content, std::next(content->GetOperators().begin(), 4));
    EXPECT_EQ(IndexOf(m_Editor->GetTokenInsertionPoint(foreign)), -1);

    const auto odd = boost::make_shared<Testing::PlainPathToken>(static_cast<Token::Type>(7), m_Core, m_Content,
                                                                 OpAt(0));
    EXPECT_EQ(CodeThrown([&] { m_Editor->GetTokenInsertionPoint(odd); }), Code(ERR_INCONSISTENCY));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
