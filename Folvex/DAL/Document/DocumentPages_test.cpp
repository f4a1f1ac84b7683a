// The page list over real files: Ghostscript documents of 1 and 2,000 pages
// against pdfinfo, page handles by number, new pages at the start, in the
// middle and at the end, an empty page list, and damaged trees.
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::PdfBuilder;
using COS::Testing::QpdfCheckClean;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfinfoValue;

// Pages are identified here by their object numbers: a test notes them, changes the list through
// the facade, and compares the order in memory with the order after a save and reopening. Real
// files from Ghostscript give the bulk cases, and hand-written ones give an empty tree and a tree
// of two nodes whose partial reading can be watched. The last test leaves the facade and calls the
// Count helpers directly on nodes linked into a cycle.
class DocumentPageListTest : public Testing::DocumentFacadeTest
{
protected:
    // The object numbers of the pages, in list order.
    static std::vector<COS::ObjNo> Numbers(const Document& document)
    {
        std::vector<COS::ObjNo> numbers;
        // GetPages asks for the size of the list and so finishes the walk of the tree; a check of
        // partial reading has to come before this.
        for (const Page::Ptr& page : document.GetPages())
            numbers.push_back(page->GetPageADP().GetObjID().number);
        return numbers;
    }

    // Saved into a new file that qpdf finds clean, then read again.
    Document::Ptr SaveAndReopen(Document& document, const std::string& name)
    {
        const std::string path = Path(name);
        document.SaveTo(boost::make_shared<IO::File>(Wide(path), true, false), nullptr);
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
        // The count in the file is compared with the live document, so a page lost or doubled by
        // the save shows up here.
        EXPECT_EQ(PdfinfoValue(path, "Pages"), std::to_string(document.GetPagesNum()));
        return OpenDocument(path);
    }
};

TEST_F(DocumentPageListTest, GhostscriptPagesAndBoxesAgreeWithPdfinfo)
{
    for (const int count : {1, 2000}) {
        SCOPED_TRACE(count);
        const std::string path = MakePages("gs" + std::to_string(count) + ".pdf", count);
        ASSERT_FALSE(path.empty());
        const Document::Ptr document = OpenDocument(path);
        ASSERT_EQ(document->GetPagesNum(), static_cast<std::uint32_t>(count));
        EXPECT_EQ(PdfinfoValue(path, "Pages"), std::to_string(count));
        EXPECT_EQ(Testing::CountBoxMismatches(*document, path), 0);
        EXPECT_EQ(document->GetPages().size(), static_cast<std::size_t>(count));
        // The facade counts pages from 1 and the list from 0, so page 2000 is entry 1999; both
        // directions must agree.
        EXPECT_EQ(document->GetPage(static_cast<std::uint32_t>(count))->GetPageNo(), static_cast<std::uint32_t>(count));

        const std::wstring countText = std::to_wstring(count);
        EXPECT_EQ(Failure([&] { document->GetPage(0); }),
                  std::make_pair(CodeOf(ERR_WRONG_PARAM), std::vector<std::wstring>{L"0", countText}));
        // The first number past the end. The refusal carries the number asked for and the page
        // count, for example 2001 and 2000.
        const std::uint32_t beyond = static_cast<std::uint32_t>(count) + 1;
        EXPECT_EQ(Failure([&] { document->GetPage(beyond); }),
                  std::make_pair(CodeOf(ERR_WRONG_PARAM), std::vector<std::wstring>{std::to_wstring(beyond), countText}));
        EXPECT_FALSE(document->IsModified());
    }
}

TEST_F(DocumentPageListTest, NewPagesGoBesideTheirNeighbours)
{
    const std::string path = MakePages("three.pdf", 3);
    ASSERT_FALSE(path.empty());
    const Document::Ptr document = OpenDocument(path);
    const std::vector<COS::ObjNo> old = Numbers(*document);
    const ADP::Dictionary_PageTreeNodePtr root = document->GetCore()->m_Catalog->pages;
    // This handle is kept across the insertions to show that its page number follows the list.
    const Page::Ptr third = document->GetPage(3);
    EXPECT_EQ(*third, *document->GetPage(3));
    EXPECT_NE(*third, *document->GetPage(2));

    // Refused before anything changes.
    EXPECT_EQ(Failure([&] { document->AddPage(0); }),
              std::make_pair(CodeOf(ERR_OUT_OF_RANGE), std::vector<std::wstring>{L"0"}));
    // Three pages allow the numbers 1 to 4, where 4 appends, so 5 is the first one refused.
    EXPECT_EQ(Failure([&] { document->AddPage(5); }),
              std::make_pair(CodeOf(ERR_OUT_OF_RANGE), std::vector<std::wstring>{L"5"}));
    EXPECT_FALSE(document->IsModified());

    const Page::Ptr first = document->AddPage(1);
    // The handle was made for number 3, and the page put in front moves its page to 4.
    EXPECT_EQ(third->GetPageNo(), 4u);
    // The new page goes before the page that holds number 3 now, which is the second of the old
    // ones. This is the case where PlaceNewPages searches the parent's Kids.
    const Page::Ptr middle = document->AddPage(3);
    // There are five pages by now, so 6 means the end of the last page's parent.
    const Page::Ptr last = document->AddPage(6);
    EXPECT_EQ(first->GetPageNo(), 1u);
    EXPECT_EQ(middle->GetPageNo(), 3u);
    EXPECT_EQ(last->GetPageNo(), 6u);
    EXPECT_EQ(root->count, 6u);
    // The Count above was kept by steps of +1, while this walks the Kids; both must come to 6.
    EXPECT_EQ(GetPagesCount(root), 6u);
    const std::vector<COS::ObjNo> numbers = Numbers(*document);
    // The numbers of the new pages are not known beforehand and are taken from the result, so this
    // pins the places of the old pages between them.
    const std::vector<COS::ObjNo> expected{numbers[0], old[0], numbers[2], old[1], old[2], numbers[5]};
    EXPECT_EQ(numbers, expected);
    // New pages carry their own crop box and rotation.
    EXPECT_FALSE(middle->GetPageADP()->cropBox.IsEmpty());
    EXPECT_EQ(middle->GetPageADP()->rotation->value, 0);
    EXPECT_EQ(middle->GetMediaBox(), RectAltUS(0, 0, 612, 792));

    const Document::Ptr reopened = SaveAndReopen(*document, "six.pdf");
    EXPECT_EQ(Numbers(*reopened), numbers);
    EXPECT_EQ(reopened->GetCore()->m_Catalog->pages->count, 6u);

    // A page dropped from the list has no number.
    document->GetCore()->m_Pages.pop_back();
    // Only the list lost the page; the handle still holds it, but GetPageNo finds no place for it
    // and fails.
    EXPECT_EQ(Failure([&] { last->GetPageNo(); }).first, CodeOf(ERR_INCONSISTENCY));
}

TEST_F(DocumentPageListTest, AnEmptyPageListGetsItsFirstPage)
{
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    pdf.StartXRef(pdf.Table("/Size 3 /Root 1 0 R"));
    const std::string path = Path("empty.pdf");
    WriteBytes(path, pdf.bytes);

    const Document::Ptr document = OpenDocument(path);
    EXPECT_EQ(document->GetPagesNum(), 0u);
    EXPECT_TRUE(document->GetPages().empty());
    EXPECT_EQ(Failure([&] { document->GetPage(1); }).first, CodeOf(ERR_WRONG_PARAM));
    // With no pages the only valid number is 1.
    EXPECT_EQ(Failure([&] { document->AddPage(2); }).first, CodeOf(ERR_OUT_OF_RANGE));
    // PlaceNewPages has to test for an empty list before it tests for index 1, which would ask for
    // the parent of a first page that does not exist. The page goes into the root's own Kids at 0.
    const Page::Ptr page = document->AddPage(1);
    EXPECT_EQ(page->GetPageNo(), 1u);
    const Document::Ptr reopened = SaveAndReopen(*document, "filled.pdf");
    EXPECT_EQ(reopened->GetPagesNum(), 1u);
    EXPECT_TRUE(Testing::Renders(Path("filled.pdf"), Path("filled")));
}

// Two nodes of two pages each: a page by number reads the nodes up to it
// only, a number beyond the pages still names the count, and a new page
// after such a partial walk goes where it belongs.
TEST_F(DocumentPageListTest, APageByNumberReadsTheTreeUpToItAndChangesStillFitIn)
{
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 4 >>");
    // Node 3 holds pages 4 and 5, node 6 holds pages 7 and 8, so the page order is 4, 5, 7, 8.
    for (const COS::ObjNo node : {3, 6}) {
        pdf.Add(node, "<< /Type /Pages /Parent 2 0 R /Kids [" + std::to_string(node + 1) + " 0 R " +
                          std::to_string(node + 2) + " 0 R] /Count 2 >>");
        for (const COS::ObjNo page : {node + 1, node + 2})
            pdf.Add(page, "<< /Type /Page /Parent " + std::to_string(node) + " 0 R /MediaBox [0 0 200 200] >>");
    }
    pdf.StartXRef(pdf.Table("/Size 9 /Root 1 0 R"));
    const std::string path = Path("two-nodes.pdf");
    WriteBytes(path, pdf.bytes);

    const Document::Ptr document = OpenDocument(path);
    const PageList& list = document->GetCore()->m_Pages;
    EXPECT_EQ(document->GetPage(2)->GetPageADP().GetObjID().number, 5u);
    EXPECT_TRUE(document->HasPage(2));
    EXPECT_EQ(document->GetPage(2)->GetPageNo(), 2u);
    EXPECT_FALSE(document->HasPage(0));
    // The root and node 3 were enough for page 2. Number 0 is refused without asking the list, so
    // node 6 is still unread.
    EXPECT_EQ(list.NodesRead(), 2u);
    EXPECT_FALSE(list.IsCollected());
    // Saying no to 5 takes the whole tree, since only its end shows that there are four pages.
    EXPECT_FALSE(document->HasPage(5));
    EXPECT_TRUE(list.IsCollected());
    EXPECT_EQ(Failure([&] { document->GetPage(5); }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), std::vector<std::wstring>{L"5", L"4"}));
    EXPECT_TRUE(list.IsCollected());

    // The first document has its list complete by now, so a fresh one is opened to change pages
    // after a partial walk.
    const Document::Ptr changed = OpenDocument(path);
    EXPECT_EQ(changed->GetPage(1)->GetPageADP().GetObjID().number, 4u);
    // Page 3 is object 7, the first kid of node 6, so the new page goes into that node at 0, not
    // at the end of node 3.
    const Page::Ptr added = changed->AddPage(3);
    const COS::ObjNo made = added->GetPageADP().GetObjID().number;
    const std::vector<COS::ObjNo> expected{4, 5, made, 7, 8};
    EXPECT_EQ(Numbers(*changed), expected);
    // The change climbs from node 6 through Parent to the root, which goes from 4 to 5.
    EXPECT_EQ(changed->GetCore()->m_Catalog->pages->count, 5u);
    EXPECT_EQ(Numbers(*SaveAndReopen(*changed, "five.pdf")), expected);

    // A save between two steps of the walk leaves the rest of it as it was.
    const Document::Ptr saved = OpenDocument(path);
    EXPECT_EQ(saved->GetPage(1)->GetPageADP().GetObjID().number, 4u);
    // The save runs with only the first page asked for; the helper asks for the page count after
    // it has saved.
    const Document::Ptr reopened = SaveAndReopen(*saved, "saved.pdf");
    EXPECT_EQ(Numbers(*saved), (std::vector<COS::ObjNo>{4, 5, 7, 8}));
    EXPECT_EQ(Numbers(*reopened), Numbers(*saved));
}

TEST_F(DocumentPageListTest, CountsFollowTheTreeAndCyclesAreRefused)
{
    Document document(Testing::StandardOptions());
    const Core::Ptr core = document.GetCore();
    const ADP::Dictionary_PageTreeNodePtr root = core->m_Catalog->pages;

    // A Count too small for the pages removed is counted anew.
    root->count = 0;
    // 0 - 1 would be negative, so the Kids are counted instead. No page was really removed, and
    // the result is 1, not 0.
    UpdatePageTreeCounts(core, -1, root, ADP::Dictionary_PageTreeNodePtr());
    EXPECT_EQ(root->count, 1u);
    // A delta of 0 returns before the node is looked at, so even an empty node passes.
    UpdatePageTreeCounts(core, 0, ADP::Dictionary_PageTreeNodePtr(), ADP::Dictionary_PageTreeNodePtr());
    EXPECT_EQ(Failure([&] { UpdatePageTreeCounts(core, 1, ADP::Dictionary_PageTreeNodePtr(), root); }).first,
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { UpdatePageTreeCounts(Core::Ptr(), 1, root, root); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { GetPagesCount(ADP::Dictionary_PageTreeNodePtr()); }).first, CodeOf(ERR_WRONG_PARAM));

    // Two nodes that hold each other, in Kids and in Parent.
    const ADP::Dictionary_PageTreeNodePtr a(new ADP::Dictionary_PageTreeNode());
    const ADP::Dictionary_PageTreeNodePtr b(new ADP::Dictionary_PageTreeNode());
    core->m_Document.AddNewObject(a);
    core->m_Document.AddNewObject(b);
    a->kids.push_back(ADP::Dictionary_PageTreeNode::Kids::Item(b, ADP::Dictionary_PagePtr()));
    b->kids.push_back(ADP::Dictionary_PageTreeNode::Kids::Item(a, ADP::Dictionary_PagePtr()));
    a->parent = b;
    b->parent = a;
    // A value that no walk of these nodes would give, to show below whether a refused update
    // touched it.
    a->count = 7;
    EXPECT_EQ(Failure([&] { GetPagesCount(a); }).first, CodeOf(ERR_PDF_STRUCTURE));
    // The climb through Parent meets a, b and a again. The chain is gathered in full before the
    // first Count is written, so a keeps its 7.
    EXPECT_EQ(Failure([&] { UpdatePageTreeCounts(core, 1, a, ADP::Dictionary_PageTreeNodePtr()); }).first,
              CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(a->count, 7u);
    // Up to a stop, the cycle is never reached.
    UpdatePageTreeCounts(core, 1, a, b);
    // The stop itself is left out: only a is changed, by plain addition from 7 to 8. Counting anew
    // would have run into the cycle in Kids and thrown.
    EXPECT_EQ(a->count, 8u);
    EXPECT_EQ(b->count, 0u);

    // A page whose parent does not list it takes no neighbour.
    document.AddPage(2);
    core->m_Pages[1]->parent = a;
    // The second page now names a as its parent, but a lists only b, so the search in its Kids
    // finds no place. This fails before a page is made, and the list keeps its two pages.
    EXPECT_EQ(Failure([&] { document.AddPage(2); }).first, CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(document.GetPagesNum(), 2u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
