// Text in the content editor: the token view's text tokens and text blocks,
// and new text added on top of the page or beneath a given token, checked by
// pdftotext, qpdf and the other renderers.
#include <cmath>
#include <functional>
#include <iterator>
#include <map>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/EditorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

class ContentEditorTextTest : public Testing::EditorTest
{
protected:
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

// New text on top of everything: BT, Tf with the font's resource, the TJ and
// ET; filled through the token, it is what pdftotext reads, and drawing it
// changes nothing else the page draws. Deleted, it is gone.
TEST_F(ContentEditorTextTest, NewTextOnTopOfThePage)
{
    OpenEditor("0 0 1 rg 10 10 50 50 re f BT /F1 12 Tf 20 150 Td (Page) Tj ET");
    const std::string before = Saved("before.pdf");
    const TextToken::Ptr token =
        m_Editor->AddTextToken(nullptr, PageFont(), 10, MatrixOC2US(1, 0, 0, 1, 30, 100));
    EXPECT_EQ(Ops().rfind(Written("0 0 1 rg 10 10 50 50 re f BT /F1 12 Tf 20 150 Td (Page) Tj ET BT /F1 10 Tf"), 0),
              0u)
        << Ops();
    token->SetText(L"Added text");
    EXPECT_EQ(token->GetTransMtxF(), MatrixOC2US(1, 0, 0, 1, 30, 100));
    EXPECT_EQ(m_Editor->GetTextTokens().size(), 2u);
    const std::string added = Saved("added.pdf");
    if (!Testing::HaveOutsideTools() || !COS::Testing::HaveTool("pdftotext"))
        GTEST_SKIP() << "needs pdftotext, mutool, qpdf, pdftoppm and gs";
    EXPECT_EQ(Testing::ValidityProblems(added, Path("a")), "");
    EXPECT_NE(PdfText(added).find("Added text"), std::string::npos) << PdfText(added);
    // Isolation: the entries of the old content are the same, the new
    // text's follow them.
    const std::vector<std::string> old = Testing::TraceEntries(before);
    const std::vector<std::string> now = Testing::TraceEntries(added);
    ASSERT_GT(now.size(), old.size());
    EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(old.size())), old);
    std::string fresh;
    for (std::size_t i = old.size(); i < now.size(); ++i)
        fresh += now[i];
    EXPECT_NE(fresh.find("unicode=\"A\""), std::string::npos) << fresh;
    EXPECT_EQ(fresh.find("unicode=\"P\""), std::string::npos) << fresh;

    token->Delete();
    const std::string deleted = Saved("deleted.pdf");
    EXPECT_EQ(Testing::ValidityProblems(deleted, Path("d")), "");
    EXPECT_EQ(PdfText(deleted).find("Added"), std::string::npos) << PdfText(deleted);
    EXPECT_NE(PdfText(deleted).find("Page"), std::string::npos) << PdfText(deleted);
}

// Beneath a text token the new text shares its text object and the old text
// stays where it was; beneath a path or an image it gets a text object of
// its own, or no reader would take it. Either way the other renderers draw
// the token as before, after the new text. A standard font gets one
// resource for the document, made once.
TEST_F(ContentEditorTextTest, NewTextBeneathATokenIsFramedWhereNeeded)
{
    const struct
    {
        const char* content;
        std::size_t textObjects;
    } rows[] = {
        {"BT /F1 12 Tf 20 150 Td (Page) Tj ET", 1},
        {"1 0 0 rg 10 10 m 50 50 l 90 10 l f", 2},
        {"q 20 0 0 20 100 100 cm /Im0 Do Q", 2},
    };
    const bool tools = Testing::HaveOutsideTools() && COS::Testing::HaveTool("pdftotext");
    for (const auto& row : rows) {
        OpenEditor(row.content);
        const Token::Ptr below = m_Editor->GetTokens()[0];
        const MatrixOC2US placed = below->GetTransMtxF();
        const std::vector<std::string> old = tools ? Testing::TraceEntries(m_Input) : std::vector<std::string>();
        const Font::ConstPtr helvetica = boost::make_shared<Font>(m_Core, StandardFont_Helvetica);
        const TextToken::Ptr first = m_Editor->AddTextToken(below, helvetica, 9, MatrixOC2US(1, 0, 0, 1, 40, 60));
        first->SetText(L"Under");
        const TextToken::Ptr second = m_Editor->AddTextToken(below, helvetica, 9, MatrixOC2US(1, 0, 0, 1, 40, 40));
        second->SetText(L"Again");
        std::size_t textObjects = 0;
        for (const ADP::Content::Operator* op : m_Content->GetOperators())
            textObjects += op->m_Type == ADP::Content::OperatorType_BT;
        EXPECT_EQ(textObjects, row.textObjects) << Ops();
        EXPECT_EQ(first->GetTransMtxF(), MatrixOC2US(1, 0, 0, 1, 40, 60)) << row.content;
        EXPECT_EQ(second->GetTransMtxF(), MatrixOC2US(1, 0, 0, 1, 40, 40)) << row.content;
        // One resource for Helvetica, used twice.
        EXPECT_EQ(m_Content->GetResources()->font.values.size(), 2u) << row.content;
        EXPECT_TRUE(first->GetTf(first->GetOpIt()).IsSameObject(second->GetTf(second->GetOpIt())));
        // The token stays on top of the new text and in its place.
        const std::vector<Token::Ptr> tokens = m_Editor->GetTokens();
        ASSERT_EQ(tokens.size(), 3u) << row.content;
        EXPECT_TRUE(*tokens[0] == *first) << row.content;
        EXPECT_TRUE(*tokens[1] == *second) << row.content;
        EXPECT_TRUE(*tokens[2] == *below) << row.content;
        EXPECT_EQ(below->GetTransMtxF(), placed) << row.content;
        if (!tools)
            continue;
        const std::string saved = Saved("beneath.pdf");
        EXPECT_EQ(Testing::ValidityProblems(saved, Path("b")), "") << row.content;
        const std::string text = PdfText(saved);
        EXPECT_NE(text.find("Under"), std::string::npos) << text;
        EXPECT_NE(text.find("Again"), std::string::npos) << text;
        // Text of one text object is one entry of the trace: there the
        // token's glyphs come last, just as they were.
        ASSERT_EQ(old.size(), 1u) << row.content;
        const std::vector<std::string> now = Testing::TraceEntries(saved);
        if (row.textObjects == 1) {
            ASSERT_EQ(now.size(), 1u);
            const std::vector<std::string> glyphs = Testing::TraceGlyphs(saved);
            const std::vector<std::string> oldGlyphs = Testing::TraceGlyphs(m_Input);
            ASSERT_EQ(glyphs.size(), 10u + oldGlyphs.size());
            EXPECT_EQ(std::vector<std::string>(glyphs.begin() + 10, glyphs.end()), oldGlyphs);
        } else {
            ASSERT_EQ(now.size(), 3u) << row.content;
            EXPECT_EQ(now[2], old[0]) << row.content;
        }
    }
}

TEST_F(ContentEditorTextTest, RefusalsChangeNothing)
{
    OpenEditor("0 0 m 10 10 l S");
    const Core::Ptr other = OpenCore(m_Input);
    const Content::Ptr otherContent = other->GetContent(other->m_Pages[0]);
    const auto foreignToken =
        boost::make_shared<VectorToken>(other, otherContent, std::next(otherContent->GetOperators().begin(), 2));
    const auto foreignFont = boost::make_shared<Font>(other, StandardFont_Courier);
    const MatrixOC2US good(1, 0, 0, 1, 0, 0);
    const auto font = [&] { return PageFont(); };
    const std::vector<std::pair<std::function<void()>, ErrorCode>> rows = {
        {[&] { m_Editor->AddTextToken(foreignToken, font(), 10, good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddTextToken(nullptr, nullptr, 10, good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddTextToken(nullptr, foreignFont, 10, good); }, ERR_OBJ_NOT_SUPPORTED_OPERATION},
        {[&] { m_Editor->AddTextToken(nullptr, font(), 0, good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddTextToken(nullptr, font(), -2, good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddTextToken(nullptr, font(), NAN, good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddTextToken(nullptr, font(), 10, MatrixOC2US(1, 2, 2, 4, 0, 0)); }, ERR_WRONG_PARAM},
        // A determinant that is not a number would reach the content.
        {[&] { m_Editor->AddTextToken(nullptr, font(), 10, MatrixOC2US(NAN, 0, 0, 1, 0, 0)); }, ERR_WRONG_PARAM},
        // Finite entries whose determinant overflows, to infinity or to a
        // difference of two infinities.
        {[&] { m_Editor->AddTextToken(nullptr, font(), 10, MatrixOC2US(1e200, 0, 0, 1e200, 0, 0)); },
         ERR_WRONG_PARAM},
        {[&] { m_Editor->AddTextToken(nullptr, font(), 10, MatrixOC2US(1e200, 1e200, 1e200, 1e200, 0, 0)); },
         ERR_WRONG_PARAM},
        {[&] { m_Editor->AddTextBlock(nullptr, font(), 10, MatrixOC2US(1e200, 0, 0, -1e200, 0, 0)); },
         ERR_WRONG_PARAM},
        // The option is asked last: text tokens here, no blocks.
        {[&] { m_Editor->AddTextBlock(nullptr, font(), 10, good); }, ERR_OBJ_NOT_SUPPORTED_OPERATION},
        {[&] { m_Editor->AddTextBlock(nullptr, nullptr, 10, good); }, ERR_WRONG_PARAM},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(CodeThrown(rows[i].first), Code(rows[i].second)) << i;
        EXPECT_EQ(Ops(), "0 0 m 10 10 l S") << i;
        EXPECT_FALSE(m_Content->IsModified()) << i;
    }
    OpenEditor("", true);
    EXPECT_EQ(CodeThrown([&] { m_Editor->AddTextToken(nullptr, PageFont(), 10, good); }),
              Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(Ops(), "");
}

// Text blocks are added the same way. A block put beneath another in its
// text object stays a block of its own: the other keeps its lines, font
// and place, and filling the new one leaves it alone.
TEST_F(ContentEditorTextTest, NewTextBlocks)
{
    OpenEditor("BT /F1 12 Tf 20 150 Td (a) Tj 0 -14 Td (b) Tj ET", true);
    const std::vector<std::string> old = Testing::HaveOutsideTools() ? Testing::TraceGlyphs(m_Input)
                                                                     : std::vector<std::string>();
    const TextBlock::Ptr top = m_Editor->AddTextBlock(nullptr, PageFont(), 8, MatrixOC2US(1, 0, 0, 1, 5, 50));
    top->SetText(L"one\ntwo");
    const TextBlock::Ptr existing = m_Editor->GetTextBlocks()[0];
    const TextBlock::Ptr beneath = m_Editor->AddTextBlock(existing, PageFont(), 8, MatrixOC2US(1, 0, 0, 1, 100, 50));
    beneath->SetText(L"x\ny");
    const std::vector<TextBlock::Ptr> blocks = m_Editor->GetTextBlocks();
    ASSERT_EQ(blocks.size(), 3u) << Ops();
    EXPECT_TRUE(*blocks[0] == *beneath);
    EXPECT_TRUE(*blocks[1] == *existing);
    EXPECT_EQ(blocks[0]->GetText(), L"x\ny");
    EXPECT_EQ(blocks[1]->GetText(), L"a\nb");
    EXPECT_EQ(blocks[2]->GetText(), L"one\ntwo");
    EXPECT_EQ(beneath->GetTransMtxF(), MatrixOC2US(1, 0, 0, 1, 100, 50));
    EXPECT_EQ(existing->GetTransMtxF(), MatrixOC2US(1, 0, 0, 1, 20, 150));
    EXPECT_EQ(existing->GetFontSize(), 12.0);
    EXPECT_EQ(existing->GetLineOffset(1), OffsetOC(0, -14));
    if (!Testing::HaveOutsideTools() || !COS::Testing::HaveTool("pdftotext"))
        return;
    const std::string saved = Saved("blocks.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
    const std::string text = PdfText(saved);
    EXPECT_NE(text.find("one\ntwo"), std::string::npos) << text;
    EXPECT_NE(text.find("x\ny"), std::string::npos) << text;
    // The old block's glyphs are drawn as they were, between the new ones.
    const std::vector<std::string> now = Testing::TraceGlyphs(saved);
    ASSERT_EQ(old.size(), 2u);
    ASSERT_EQ(now.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(now.begin() + 2, now.begin() + 4), old);
}

// New text that cannot be placed (the transformation in force is singular)
// takes out all that went in: no bare TJ, no empty text object.
TEST_F(ContentEditorTextTest, FailedPlacementsLeaveNothingBehind)
{
    const char* const contents[] = {"0 0 0 0 0 0 cm", "0 0 0 0 0 0 cm 0 0 m 5 5 l S",
                                    "0 0 0 0 0 0 cm BT /F1 9 Tf (a) Tj ET"};
    for (const char* content : contents) {
        OpenEditor(content);
        const std::vector<Token::Ptr> tokens = m_Editor->GetTokens();
        EXPECT_NE(CodeThrown([&] {
                      m_Editor->AddTextToken(tokens.empty() ? nullptr : tokens[0], PageFont(), 10,
                                             MatrixOC2US(1, 0, 0, 1, 5, 5));
                  }),
                  "")
            << content;
        EXPECT_EQ(Ops(), Written(content));
    }
}

// A text object holding a nested BT: the inner BT starts its text anew at
// the origin, so the line replays stop there. Every edit of the first token
// works, changes only that token, and the text after the nested BT stays
// where pdftotext and mutool read it.
// A nested BT places its text absolutely, as a Tm does: an edit of the
// text before it leaves every line after it, the first and the later ones,
// where it was.
TEST_F(ContentEditorTextTest, EditsBeforeANestedBeginText)
{
    const char* content = "BT /F1 10 Tf 20 100 Td (ab) Tj BT (cd) Tj 0 12 Td (ef) Tj ET";
    const char* nested = "BT [ (cd) ] TJ 0 12 Td [ (ef) ] TJ ET";
    struct Row
    {
        const char* name;
        std::function<void(ContentEditor&, const Token::Ptr&)> edit;
        const char* text; // what is left, as mutool reads it, characters with their x
    };
    const Row rows[] = {
        {"redact over a", [](ContentEditor& e, const Token::Ptr&) { e.Redact(RectAltUS(19, 99, 24, 108)); },
         "b@25 c@0 d@5 e@0 f@5 "},
        {"delete", [](ContentEditor&, const Token::Ptr& t) { t->Delete(); }, "c@0 d@5 e@0 f@5 "},
        {"font size",
         [](ContentEditor&, const Token::Ptr& t) { boost::static_pointer_cast<TextObject>(t)->SetFontSize(20); },
         "a@20 b@30 c@0 d@5 e@0 f@5 "},
        {"translate", [](ContentEditor&, const Token::Ptr& t) { t->Translate(OffsetUS(5, 0)); },
         "a@25 b@30 c@0 d@5 e@0 f@5 "},
    };
    std::map<std::string, double> tops; // of the unedited page
    if (Testing::HaveOutsideTools()) {
        OpenEditor(content);
        for (const Testing::StextChar& c : Testing::StextChars(Saved("unedited.pdf")))
            tops[c.c] = c.top;
        ASSERT_EQ(tops.size(), 6u);
    }
    for (bool blocks : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (blocks ? " in blocks" : ""));
            OpenEditor(content, blocks);
            const Token::Ptr first = blocks ? Token::Ptr(m_Editor->GetTextBlocks().at(0))
                                            : Token::Ptr(m_Editor->GetTextTokens().at(0));
            row.edit(*m_Editor, first);
            const std::string ops = Ops();
            EXPECT_NE(ops.find(nested), std::string::npos) << ops;
            if (!Testing::HaveOutsideTools())
                continue;
            const std::string saved = Saved("edited.pdf");
            EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
            std::string text;
            for (const Testing::StextChar& c : Testing::StextChars(saved)) {
                text += c.c + "@" + std::to_string(static_cast<int>(std::lround(c.x))) + " ";
                if (c.c >= "c")
                    EXPECT_NEAR(c.top, tops[c.c], 1e-3) << c.c << " " << ops;
            }
            EXPECT_EQ(text, row.text) << ops;
        }
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
