// A page-tree node whose /Kids holds a page without /Type, which neither the
// node nor the page class takes: saved from the typed classes, the file
// keeps the page in its place, so qpdf finds the same pages and nothing
// worse than in the file as made.
#include "Folvex/ADP/Array2.h"

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;

// What qpdf --check says of a file: its exit status and its warnings
// without the file name and offsets they start with.
struct QpdfVerdict
{
    std::string status;
    std::set<std::string> warnings;
};

QpdfVerdict CheckWithQpdf(const std::string& path)
{
    QpdfVerdict verdict;
    std::istringstream lines(CommandOutput("qpdf --check '" + path + "' 2>&1; echo \"exit=$?\""));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 5, "exit=") == 0)
            verdict.status = line;
        else if (line.find("WARNING") != std::string::npos)
            verdict.warnings.insert(line.substr(line.rfind(": ") + 2));
    }
    return verdict;
}

std::string PageCount(const std::string& path)
{
    return CommandOutput("qpdf --show-npages '" + path + "' 2>/dev/null");
}

class Array2PageKidsTest : public Testing::TypedSuite
{
};

TEST_F(Array2PageKidsTest, APageWithoutTypeStaysAmongTheKidsWhenTheNodeIsSaved)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 300 300] >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R >>");
    pdf.Add(4, "<< /Parent 2 0 R /MediaBox [0 0 200 400] >>");
    pdf.Add(5, "<< /Type /Page /Parent 2 0 R /Rotate 90 >>");
    pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R"));
    const std::string source = Path("kids.pdf");
    COS::Testing::WriteBytes(source, pdf.bytes);
    const std::string target = Path("kids.saved.pdf");
    COS::Testing::WriteBytes(target, pdf.bytes);
    // qpdf itself warns that the page lacks /Type and takes it as a page.
    const QpdfVerdict made = CheckWithQpdf(source);
    ASSERT_EQ(PageCount(source), "3\n");

    std::unique_ptr<Document> document(
        new Document(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                     COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr));
    for (const bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "rewrite" : "update");
        COS::Document& cos = *document->GetCOSDocument();
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const Dictionary_PageTreeNodePtr root =
            Dictionary_PageTreeNode::Create(*document, catalog->dictItems.Get("Pages"), true);
        ASSERT_FALSE(root.IsEmpty());
        ASSERT_EQ(root->kids.size(), 3u);
        EXPECT_FALSE(root->kids[0].second.IsEmpty());
        EXPECT_TRUE(root->kids[1].first.IsEmpty() && root->kids[1].second.IsEmpty());
        EXPECT_FALSE(root->kids[2].second.IsEmpty());
        root.PrepareChange();
        if (rewrite)
            document->Rebuild();
        document->Save(nullptr);

        const QpdfVerdict saved = CheckWithQpdf(target);
        EXPECT_EQ(saved.status, made.status);
        EXPECT_EQ(saved.warnings, made.warnings);
        EXPECT_EQ(PageCount(target), "3\n");
        const COS::ObjectPtr kids = Open(target)->ReadIndirectObject(COS::ObjID(2, 0));
        ASSERT_TRUE(kids);
        EXPECT_TRUE(kids->dictItems.Get("Kids")->IsEqual(*Testing::Parse("[3 0 R 4 0 R 5 0 R]")));
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
