// Text in the content editor: the token view's text tokens and text blocks.
#include <iterator>

#include <gtest/gtest.h>

#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Text/TextTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

class ContentEditorTextTest : public Testing::TextTest
{
protected:
    // The page with /F1 and an image /Im0; text as text blocks when blocks
    // is set.
    void OpenEditor(const std::string& content, bool blocks = false)
    {
        m_Editor.reset();
        OpenText(content, "/XObject << /Im0 6 0 R >>",
                 {"<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                  "/BitsPerComponent 8 /Length 1 >>\nstream\n\x80\nendstream"});
        if (blocks) {
            m_Content.reset();
            m_Core.reset();
            DocumentOptions options = Testing::StandardOptions(5);
            options.textBlocks = true;
            m_Core = boost::make_shared<Core>(boost::make_shared<IO::File>(COS::Testing::Wide(m_Input), false, false),
                                              COS::SecurityHandler::Ptr(), options, nullptr);
            m_Content = m_Core->GetContent(m_Core->m_Pages[0]);
        }
        m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    }

    long IndexOf(Content::OpIt it)
    {
        if (it == m_Content->GetOperators().end())
            return -1;
        return static_cast<long>(std::distance(m_Content->GetOperators().begin(), it));
    }

    // Type and operator index of each token, then of its last operator.
    std::string Listed(const std::vector<Token::Ptr>& tokens)
    {
        std::string text;
        for (const Token::Ptr& token : tokens)
            text += std::to_string(static_cast<int>(token->GetType())) + "@" + std::to_string(IndexOf(token->GetOpIt())) +
                    "-" + std::to_string(IndexOf(token->GetTokenLastOpIt())) + " ";
        return text;
    }

    template <class T>
    std::string Listed(const std::vector<boost::shared_ptr<T>>& tokens)
    {
        return Listed(std::vector<Token::Ptr>(tokens.begin(), tokens.end()));
    }

    std::string PdfText(const std::string& path)
    {
        return COS::Testing::CommandOutput("pdftotext -raw '" + path + "' - 2>/dev/null");
    }

    ContentEditor::Ptr m_Editor;
};

// Each row: the content, then what GetTokens, GetTextTokens and
// GetTextBlocks list (type@first-last, types 0 text, 1 vector, 2 image, 3
// block) with text tokens and with text blocks.
TEST_F(ContentEditorTextTest, TextHeadsAsTokensOrBlocks)
{
    const struct
    {
        const char* content;
        const char* tokens;
        const char* blockTokens;
    } rows[] = {
        // Lines of one text object: a token each, or one block.
        {"BT /F1 12 Tf (a) Tj 0 -14 Td (b) Tj T* (c) Tj ET 0 0 m 5 5 l S", "0@2-2 0@4-4 0@6-6 1@10-10 ",
         "3@2-6 1@10-10 "},
        // A font change ends the block; the font stays known across ET.
        {"BT /F1 12 Tf (a) Tj /F1 10 Tf (b) Tj ET BT (c) Tj ET", "0@2-2 0@4-4 0@7-7 ", "3@2-2 3@4-4 3@7-7 "},
        // No font known yet: no text.
        {"BT (a) Tj ET /Im0 Do", "2@3-3 ", "2@3-3 "},
        // A Bates number's text is no page text; the text after it is.
        {"BT /F1 12 Tf (a) Tj ET /Folvex::BatesNumber BMC BT (n) Tj ET EMC BT (b) Tj ET",
         "0@2-2 0@10-10 ", "3@2-2 3@10-10 "},
    };
    for (const auto& row : rows) {
        OpenEditor(row.content);
        EXPECT_EQ(Listed(m_Editor->GetTokens()), row.tokens) << row.content;
        std::string textOnly;
        for (const Token::Ptr& token : m_Editor->GetTokens())
            if (token->GetType() == Token::Type::Text)
                textOnly += Listed(std::vector<Token::Ptr>{token});
        EXPECT_EQ(Listed(m_Editor->GetTextTokens()), textOnly) << row.content;
        EXPECT_TRUE(m_Editor->GetTextBlocks().empty()) << row.content;

        OpenEditor(row.content, true);
        EXPECT_EQ(Listed(m_Editor->GetTokens()), row.blockTokens) << row.content;
        std::string blocksOnly;
        for (const Token::Ptr& token : m_Editor->GetTokens())
            if (token->GetType() == Token::Type::TextBlock)
                blocksOnly += Listed(std::vector<Token::Ptr>{token});
        EXPECT_EQ(Listed(m_Editor->GetTextBlocks()), blocksOnly) << row.content;
        EXPECT_TRUE(m_Editor->GetTextTokens().empty()) << row.content;
    }

    // The tokens read the text the page shows.
    OpenEditor("BT /F1 12 Tf (ab) Tj 0 -14 Td (cd) Tj ET");
    EXPECT_EQ(m_Editor->GetTextTokens()[1]->GetText(), L"cd");
    EXPECT_EQ(IndexOf(m_Editor->GetTokenInsertionPoint(m_Editor->GetTextTokens()[1])), 4);
    OpenEditor("BT /F1 12 Tf (ab) Tj 0 -14 Td (cd) Tj ET", true);
    EXPECT_EQ(m_Editor->GetTextBlocks()[0]->GetText(), L"ab\ncd");
    EXPECT_EQ(IndexOf(m_Editor->GetTokenInsertionPoint(m_Editor->GetTextBlocks()[0])), 2);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
