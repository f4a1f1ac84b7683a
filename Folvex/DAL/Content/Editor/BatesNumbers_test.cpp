// A page's Bates number: the operators that hold it, finding and deleting
// it by its marked content, and what pdftotext reads of it before and after.
#include "Folvex/DAL/Content/Editor/BatesNumbers.h"

#include <functional>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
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

class BatesNumbersTest : public Testing::TextTest
{
protected:
    void OpenEditor(const std::string& content)
    {
        m_Editor.reset();
        OpenText(content);
        m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    }

    std::string PdfText(const std::string& path)
    {
        return COS::Testing::CommandOutput("pdftotext -raw '" + path + "' - 2>/dev/null");
    }

    // The text of the Bates number found, "-" for none.
    std::string Found()
    {
        const TextToken::Ptr token = m_Editor->GetBatesNumberToken();
        if (!token)
            return "-";
        const std::wstring text = token->GetText();
        return std::string(text.begin(), text.end());
    }

    ContentEditor::Ptr m_Editor;
};

TEST_F(BatesNumbersTest, AddedOnTopFoundAndDeleted)
{
    OpenEditor("0 0 1 rg 10 10 50 50 re f BT /F1 12 Tf 20 150 Td (Page) Tj ET");
    const std::string before = Saved("before.pdf");
    const Font::ConstPtr helvetica = boost::make_shared<Font>(m_Core, StandardFont_Helvetica);
    const TextToken::Ptr number = m_Editor->AddBatesNumberToken(helvetica, 8, MatrixOC2US(1, 0, 0, 1, 120, 10));
    number->SetText(L"ABC000042");
    const std::string ops = Ops();
    const std::string start = Written("q 0 0 1 rg 10 10 50 50 re f BT /F1 12 Tf 20 150 Td (Page) Tj ET Q q "
                                      "/Folvex::BatesNumber BMC BT /F0 8 Tf");
    EXPECT_EQ(ops.rfind(start, 0), 0u) << ops;
    const std::string tail = " ET EMC Q";
    EXPECT_EQ(ops.rfind(tail), ops.size() - tail.size()) << ops;
    EXPECT_EQ(Found(), "ABC000042");
    EXPECT_TRUE(*m_Editor->GetBatesNumberToken() == *number);
    EXPECT_EQ(number->GetTransMtxF(), MatrixOC2US(1, 0, 0, 1, 120, 10));
    // No page text.
    ASSERT_EQ(m_Editor->GetTextTokens().size(), 1u);
    EXPECT_EQ(m_Editor->GetTextTokens()[0]->GetText(), L"Page");
    EXPECT_EQ(m_Editor->GetTokens().size(), 2u);

    const bool tools = Testing::HaveOutsideTools() && COS::Testing::HaveTool("pdftotext");
    const std::string numbered = Saved("numbered.pdf");
    if (tools) {
        EXPECT_EQ(Testing::ValidityProblems(numbered, Path("n")), "");
        EXPECT_NE(PdfText(numbered).find("ABC000042"), std::string::npos) << PdfText(numbered);
        // Only the number's entries are new: its marked content and its
        // text, behind the page's own.
        const std::vector<std::string> old = Testing::TraceEntries(before);
        const std::vector<std::string> now = Testing::TraceEntries(numbered);
        ASSERT_EQ(now.size(), old.size() + 3);
        EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(old.size())), old);
        EXPECT_EQ(now[old.size()], "<layer name=\"Folvex::BatesNumber\"/>\n");
        EXPECT_NE(now[old.size() + 1].find("<g unicode=\"A\" glyph=\"A\" x=\"120\" y=\"10\""), std::string::npos)
            << now[old.size() + 1];
    }

    m_Editor->DeleteBatesNumberToken();
    EXPECT_EQ(Ops(), Written("q 0 0 1 rg 10 10 50 50 re f BT /F1 12 Tf 20 150 Td (Page) Tj ET Q"));
    EXPECT_EQ(Found(), "-");
    const std::string deleted = Saved("deleted.pdf");
    if (tools) {
        EXPECT_EQ(Testing::ValidityProblems(deleted, Path("d")), "");
        EXPECT_EQ(PdfText(deleted).find("ABC"), std::string::npos) << PdfText(deleted);
        EXPECT_NE(PdfText(deleted).find("Page"), std::string::npos) << PdfText(deleted);
    }

    // On an empty page, the number is all there is.
    OpenEditor("");
    m_Editor->AddBatesNumberToken(PageFont(), 8, MatrixOC2US(1, 0, 0, 1, 0, 0))->SetText(L"7");
    EXPECT_EQ(Ops().rfind("q Q q /Folvex::BatesNumber BMC BT /F1 8 Tf", 0), 0u) << Ops();
    EXPECT_EQ(Found(), "7");
    m_Editor->DeleteBatesNumberToken();
    EXPECT_EQ(Ops(), "q Q");
}

TEST_F(BatesNumbersTest, RefusalsChangeNothing)
{
    OpenEditor("0 0 m 10 10 l S");
    const Core::Ptr other = OpenCore(m_Input);
    const MatrixOC2US good(1, 0, 0, 1, 0, 0);
    const std::vector<std::pair<std::function<void()>, ErrorCode>> rows = {
        {[&] { m_Editor->AddBatesNumberToken(nullptr, 10, good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddBatesNumberToken(boost::make_shared<Font>(other, StandardFont_Courier), 10, good); },
         ERR_OBJ_NOT_SUPPORTED_OPERATION},
        {[&] { m_Editor->AddBatesNumberToken(PageFont(), 0, good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddBatesNumberToken(PageFont(), 10, MatrixOC2US(0, 0, 0, 0, 1, 1)); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddBatesNumberToken(PageFont(), 10, MatrixOC2US(1, 0, 0, INFINITY, 1, 1)); },
         ERR_WRONG_PARAM},
        {[&] { m_Editor->AddBatesNumberToken(PageFont(), 10, MatrixOC2US(1e200, 0, 0, 1e200, 1, 1)); },
         ERR_WRONG_PARAM},
        {[&] { m_Editor->AddBatesNumberToken(PageFont(), 10, MatrixOC2US(1e200, 1e200, 1e200, 1e200, 1, 1)); },
         ERR_WRONG_PARAM},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(CodeThrown(rows[i].first), Code(rows[i].second)) << i;
        EXPECT_EQ(Ops(), "0 0 m 10 10 l S") << i;
        EXPECT_FALSE(m_Content->IsModified()) << i;
    }
    // The number starts from the page's initial state, so whatever the
    // page leaves in force it lands where asked.
    OpenEditor("0 0 0 0 0 0 cm");
    const TextToken::Ptr placed = m_Editor->AddBatesNumberToken(PageFont(), 10, MatrixOC2US(1, 0, 0, 1, 7, 8));
    EXPECT_EQ(placed->GetTransMtxF(), MatrixOC2US(1, 0, 0, 1, 7, 8));
    EXPECT_EQ(Ops().rfind("q 0 0 0 0 0 0 cm Q q /Folvex::BatesNumber BMC", 0), 0u) << Ops();
}

// Each row: the content, the number found ("-" for none), and the content
// after deleting.
TEST_F(BatesNumbersTest, SectionsByTheirMarkedContent)
{
    const struct
    {
        const char* content;
        const char* found;
        const char* afterDelete;
    } rows[] = {
        {"BT /F1 9 Tf (a) Tj ET", "-", "BT /F1 9 Tf (a) Tj ET"},
        {"/Other BMC BT /F1 9 Tf (a) Tj ET EMC", "-", "/Other BMC BT /F1 9 Tf (a) Tj ET EMC"},
        // Only the exact tag opens a section.
        {"/Folvex::BatesNumberX BMC BT /F1 9 Tf (a) Tj ET EMC", "-",
         "/Folvex::BatesNumberX BMC BT /F1 9 Tf (a) Tj ET EMC"},
        {"/folvex::batesnumber BMC BT /F1 9 Tf (a) Tj ET EMC", "-",
         "/folvex::batesnumber BMC BT /F1 9 Tf (a) Tj ET EMC"},
        // A complete section, with and without the q ... Q around it.
        {"q /Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET EMC Q", "n1", ""},
        {"(x) Tj /Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET EMC 1 w", "n1", "(x) Tj 1 w"},
        // q only on one side: the q stays.
        {"q /Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET EMC", "n1", "q"},
        // Nested marked content keeps the section open, BDC as much as BMC.
        {"/Folvex::BatesNumber BMC /A BMC EMC BT /F1 9 Tf (n1) Tj ET EMC", "n1", ""},
        {"/Folvex::BatesNumber BMC /A <</MCID 0>> BDC EMC BT /F1 9 Tf (n1) Tj ET EMC", "n1", ""},
        {"/Folvex::BatesNumber BMC /A <</MCID 0>> BDC BT /F1 9 Tf (n1) Tj ET EMC", "-",
         "/Folvex::BatesNumber BMC /A <</MCID 0>> BDC BT /F1 9 Tf (n1) Tj ET EMC"},
        // Never closed: no number, and nothing to delete.
        {"/Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET", "-", "/Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET"},
        // Two: the second is the one.
        {"q /Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET EMC Q q /Folvex::BatesNumber BMC BT /F1 9 Tf (n2) Tj ET EMC Q",
         "n2", "q /Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET EMC Q"},
        // A complete one and one left open after it: no number is found,
        // and deleting takes only the complete one, never a range from the
        // open one's start back to the other's end.
        {"q /Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET EMC Q /Folvex::BatesNumber BMC BT (n2) Tj ET", "-",
         "/Folvex::BatesNumber BMC BT (n2) Tj ET"},
    };
    for (const auto& row : rows) {
        OpenEditor(row.content);
        EXPECT_EQ(Found(), row.found) << row.content;
        m_Editor->DeleteBatesNumberToken();
        EXPECT_EQ(Ops(), Written(row.afterDelete)) << row.content;
    }
}

// The q and Q are taken only when they are the section's very neighbours:
// an operator erased in between keeps them, as an empty pair.
TEST_F(BatesNumbersTest, AnErasedNeighbourKeepsTheSaveAndRestore)
{
    const struct
    {
        std::size_t erased[2];
        const char* afterDelete;
    } rows[] = {
        {{1, 8}, "q Q"},
        {{1, 1}, "q 2 w Q"},
        {{8, 8}, "q 1 w Q"},
    };
    for (const auto& row : rows) {
        OpenEditor("q 1 w /Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET EMC 2 w Q");
        for (std::size_t index : row.erased)
            if ((*std::next(m_Content->GetOperators().begin(), index))->m_Type != ADP::Content::OperatorType_Null)
                m_Content->EraseOperator(std::next(m_Content->GetOperators().begin(), index));
        m_Editor->DeleteBatesNumberToken();
        EXPECT_EQ(Ops(), Written(row.afterDelete)) << row.afterDelete;
    }
    // Nothing erased: the section goes with its q and Q.
    OpenEditor("1 w q /Folvex::BatesNumber BMC BT /F1 9 Tf (n1) Tj ET EMC Q 2 w");
    m_Editor->DeleteBatesNumberToken();
    EXPECT_EQ(Ops(), Written("1 w 2 w"));
}

TEST_F(BatesNumbersTest, DepthCounting)
{
    const auto ops = Testing::ParseOps("/Folvex::BatesNumber BMC /A BMC /B <<>> BDC EMC EMC /C BMC EMC EMC EMC");
    const BatesDepth::Step expected[] = {BatesDepth::Opened, BatesDepth::Other, BatesDepth::Other,
                                         BatesDepth::Other,  BatesDepth::Other, BatesDepth::Other,
                                         BatesDepth::Other,  BatesDepth::Closed, BatesDepth::Other};
    BatesDepth depth;
    ASSERT_EQ(ops.size(), 9u);
    for (std::size_t i = 0; i < ops.size(); ++i)
        EXPECT_EQ(depth.Count(*ops[i]), expected[i]) << i;
    EXPECT_EQ(depth.Get(), 0u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
