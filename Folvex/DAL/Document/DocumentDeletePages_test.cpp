// Deleting pages of a hand-made three-level tree: refusals that change
// nothing, the root annotations and the outline items that lead only to the
// page, emptied nodes pruned, content and XObjects released only where
// nothing else uses them, and damaged trees, checked with qpdf, pdfinfo and
// pdftotext.
#include <gtest/gtest.h>

#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Document/PageEditsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfinfoValue;

class DocumentDeletePagesTest : public Testing::PageEditsTest
{
protected:
    // An outline with one item per case for a deletion of page 3 (object
    // 12), and page 3 with a square, its popup, a reply and a 3D annotation.
    std::map<COS::ObjNo, std::string> OutlineAndAnnotations() const
    {
        return {
            {12, "<< /Type /Page /Parent 3 0 R /Contents 33 0 R /Annots [60 0 R 61 0 R 62 0 R 63 0 R] >>"},
            {60, "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /Popup 61 0 R /P 12 0 R >>"},
            {61, "<< /Type /Annot /Subtype /Popup /Rect [60 10 100 50] /Parent 60 0 R >>"},
            {62, "<< /Type /Annot /Subtype /Text /Rect [10 60 30 80] /IRT 60 0 R /RT /R >>"},
            {63, "<< /Type /Annot /Subtype /3D /Rect [10 90 50 130] >>"},
            {80, "<< /Type /Outlines /First 81 0 R /Last 90 0 R /Count 8 >>"},
            {81, "<< /Title (One) /Parent 80 0 R /Next 82 0 R /Dest [10 0 R /Fit] >>"},
            {82, "<< /Title (Three) /Parent 80 0 R /Prev 81 0 R /Next 84 0 R /First 83 0 R /Last 83 0 R /Count -1 "
                 "/Dest [12 0 R /Fit] >>"},
            {83, "<< /Title (Three-a) /Parent 82 0 R /Dest [12 0 R /XYZ null null 0] >>"},
            {84, "<< /Title (Five) /Parent 80 0 R /Prev 82 0 R /Next 86 0 R /First 85 0 R /Last 85 0 R /Count -1 "
                 "/Dest [14 0 R /Fit] >>"},
            {85, "<< /Title (Kid to three) /Parent 84 0 R /Dest [12 0 R /Fit] >>"},
            {86, "<< /Title (Web) /Parent 80 0 R /Prev 84 0 R /Next 87 0 R /A << /S /URI /URI (http://example.org/) "
                 ">> >>"},
            {87, "<< /Title (GoTo three) /Parent 80 0 R /Prev 86 0 R /Next 88 0 R /A << /S /GoTo /D [12 0 R /Fit] "
                 ">> >>"},
            {88, "<< /Title (Named three) /Parent 80 0 R /Prev 87 0 R /Next 89 0 R /Dest (three) >>"},
            {89, "<< /Title (No target) /Parent 80 0 R /Prev 88 0 R /Next 90 0 R >>"},
            {90, "<< /Title (Not a page) /Parent 80 0 R /Prev 89 0 R /Dest [50 0 R /Fit] >>"},
        };
    }

    // The titles of the outline, depth first, as qpdf reads the file.
    static std::vector<std::string> QpdfOutlineTitles(const std::string& path)
    {
        const std::string json =
            COS::Testing::CommandOutput("qpdf --json=2 --json-key=outlines '" + path + "' 2>/dev/null");
        std::vector<std::string> titles;
        const std::string key = "\"title\": \"";
        for (std::string::size_type at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
            at += key.size();
            titles.push_back(json.substr(at, json.find('"', at) - at));
        }
        return titles;
    }

    static std::vector<std::wstring> TopTitles(const Document& document)
    {
        std::vector<Outline::Ptr> items;
        document.GetOutlines(items);
        std::vector<std::wstring> titles;
        for (const Outline::Ptr& item : items)
            titles.push_back(item->GetTitle());
        return titles;
    }
};

TEST_F(DocumentDeletePagesTest, RefusalsChangeNothing)
{
    const Document::Ptr document = OpenDocument(MakeTree("five.pdf"));
    const struct
    {
        std::uint32_t index;
        std::string code;
        std::vector<std::wstring> data;
    } cases[] = {
        {0, CodeOf(ERR_OUT_OF_RANGE), {L"0"}},
        {6, CodeOf(ERR_OUT_OF_RANGE), {L"6"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Failure([&] { document->DeletePage(c.index, true); }), std::make_pair(c.code, c.data));
    EXPECT_FALSE(document->IsModified());

    // The last remaining page is never deleted.
    const Document::Ptr single = OpenDocument(MakeWithInfo("one.pdf"));
    EXPECT_EQ(Failure([&] { single->DeletePage(1, false); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(single->GetPagesNum(), 1u);
    EXPECT_FALSE(single->IsModified());
}

TEST_F(DocumentDeletePagesTest, ThePageGoesWithItsAnnotationsAndTheBookmarksLeadingOnlyToIt)
{
    const Document::Ptr document = OpenDocument(MakeTree("five.pdf", OutlineAndAnnotations()));
    document->DeletePage(3, false);

    EXPECT_EQ(PageObjects(*document), (std::vector<COS::ObjNo>{10, 11, 13, 14}));
    ExpectCountsRight(*document);
    EXPECT_EQ(document->GetCore()->m_Catalog->pages->count, 4u);
    // Root annotations with their popup and reply; the 3D one is carried
    // like any other kind and goes too.
    for (const COS::ObjNo gone : {12, 60, 61, 62, 63})
        EXPECT_FALSE(Exists(*document, gone)) << gone;
    // Without releasing, the content stream stays an object.
    EXPECT_TRUE(Exists(*document, 33));

    // Items leading to page 3 went, with the parent left without kids; the
    // web link, the item without a target and the one whose target is no
    // page stay, and so do items leading to other pages.
    const std::vector<std::wstring> expected{L"One", L"Five", L"Web", L"No target", L"Not a page"};
    EXPECT_EQ(TopTitles(*document), expected);
    EXPECT_EQ(document->GetOutline(1)->GetKidsNum(), 0u);
    EXPECT_EQ(document->GetOutline(0)->GetDestination()->GetPageNo(), 1u);
    EXPECT_EQ(document->GetOutline(1)->GetDestination()->GetPageNo(), 4u);

    const std::string path = SaveChecked(*document, "four.pdf");
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "4");
    EXPECT_EQ(ShownNumbers(path), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(QpdfOutlineTitles(path), (std::vector<std::string>{"One", "Five", "Web", "No target", "Not a page"}));
    // The same pages as qpdf's own selection of the original.
    const std::string selected = Path("selected.pdf");
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf '" + Path("five.pdf") + "' --pages . 1-2,4-5 -- '" + selected +
                                         "' >/dev/null 2>&1"));
    EXPECT_EQ(ShownNumbers(selected), ShownNumbers(path));
}

TEST_F(DocumentDeletePagesTest, NodesLeftWithoutKidsGo)
{
    const Document::Ptr document = OpenDocument(MakeTree("five.pdf"));
    // Page 4 is node C's only page: C goes from B's kids and the document.
    document->DeletePage(4, false);
    EXPECT_FALSE(Exists(*document, 5));
    ExpectCountsRight(*document);
    // The last page, the way a merge drops its placeholder: B is left
    // without kids and goes too.
    document->DeletePage(document->GetPagesNum(), false);
    EXPECT_FALSE(Exists(*document, 4));
    const ADP::Dictionary_PageTreeNodePtr root = document->GetCore()->m_Catalog->pages;
    ASSERT_EQ(root->kids.size(), 1u);
    EXPECT_EQ(root->kids[0].first.GetObjID().number, 3u);
    ExpectCountsRight(*document);
    EXPECT_EQ(PageObjects(*document), (std::vector<COS::ObjNo>{10, 11, 12}));

    const std::string path = SaveChecked(*document, "three.pdf");
    EXPECT_EQ(ShownNumbers(path), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PageObjects(*OpenDocument(path)).size(), 3u);
}

TEST_F(DocumentDeletePagesTest, ReleasedContentKeepsWhatOtherPagesUse)
{
    const struct
    {
        bool release;
        std::map<COS::ObjNo, bool> exists;
        std::map<COS::ObjNo, std::string> changes;
    } cases[] = {
        // Stream 20 and image 70 are page 2's too; 31 and 71 are page 1's
        // alone.
        {true, {{20, true}, {70, true}, {31, false}, {71, false}}, {}},
        {false, {{20, true}, {70, true}, {31, true}, {71, true}}, {}},
        // Page 1 is its own resource dictionary: its images are found
        // there as well.
        {true,
         {{20, true}, {70, true}, {31, false}, {71, false}},
         {{10, "<< /Type /Page /Parent 3 0 R /Contents [20 0 R 31 0 R] /Resources 10 0 R /Font << /F1 50 0 R >> "
               "/XObject << /Im1 70 0 R /Im2 71 0 R >> >>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        const std::string name = std::string(c.release ? "released" : "kept") + (c.changes.empty() ? "" : "-own");
        const Document::Ptr document = OpenDocument(MakeTree(name + ".pdf", c.changes));
        document->DeletePage(1, c.release);
        for (const auto& object : c.exists)
            EXPECT_EQ(Exists(*document, object.first), object.second) << object.first;
        const std::string path = SaveChecked(*document, name + "-saved.pdf");
        EXPECT_EQ(ShownNumbers(path), (std::vector<int>{2, 3, 4, 5}));
        EXPECT_TRUE(Testing::Renders(path, Path(name)));
    }
}

// Edits of the page's content not saved yet go with the page when its
// stream stays: stream 33 is page 3's alone, or page 4's too. The saved
// stream holds what it held, and page 4 still shows it.
TEST_F(DocumentDeletePagesTest, UnsavedEditsGoWithThePage)
{
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        const std::string name = shared ? "shared" : "own";
        std::map<COS::ObjNo, std::string> changes;
        if (shared)
            changes[13] = "<< /Type /Page /Parent 5 0 R /Contents 33 0 R >>";
        const Document::Ptr document = OpenDocument(MakeTree(name + ".pdf", changes));
        const Core::Ptr core = document->GetCore();
        const Content::Ptr content = core->GetContent(core->m_Pages[2]);
        Content::Operators& ops = content->GetOperators();
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
            if ((*it)->m_Type == ADP::Content::OperatorType_TJ)
                content->EraseOperator(it);
        document->DeletePage(3, false);
        const std::string path = SaveChecked(*document, name + "-saved.pdf");
        EXPECT_EQ(ShownNumbers(path), shared ? std::vector<int>({1, 2, 3, 5}) : std::vector<int>({1, 2, 4, 5}));
        EXPECT_EQ(COS::Testing::CommandOutput("qpdf --show-object=33 --filtered-stream-data '" + path + "'"),
                  "BT /F1 12 Tf 72 100 Td (Page 3) Tj ET");
    }
}

TEST_F(DocumentDeletePagesTest, ADamagedTreeIsRefusedBeforeAnythingChanges)
{
    const struct
    {
        const char* what;
        std::uint32_t index;
        std::map<COS::ObjNo, std::string> changes;
    } cases[] = {
        // Page 3 without /Parent, carrying an annotation and a bookmark.
        {"no parent",
         3,
         {{12, "<< /Type /Page /Contents 33 0 R /Annots [60 0 R] >>"},
          {60, "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] >>"},
          {81, "<< /Title (Three) /Parent 80 0 R /Dest [12 0 R /Fit] >>"}}},
        // Page 4 names node A as its parent, which does not list it.
        {"not listed", 4, {{13, "<< /Type /Page /Parent 3 0 R /Contents 34 0 R >>"}}},
        // Node C is its own parent.
        {"cycle", 4, {{5, "<< /Type /Pages /Parent 5 0 R /Kids [13 0 R] /Count 1 >>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Document::Ptr document = OpenDocument(MakeTree(std::string(c.what) + ".pdf", c.changes));
        EXPECT_EQ(Failure([&] { document->DeletePage(c.index, false); }).first, CodeOf(ERR_PDF_STRUCTURE));
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(document->GetPagesNum(), 5u);
        EXPECT_EQ(PageListedAnnots(document->GetPage(c.index)->GetPageADP()).size(), c.changes.count(60));
        EXPECT_EQ(document->GetOutlineNum(), 1u);
    }
}

TEST_F(DocumentDeletePagesTest, PruningStopsAtANodeItsParentDoesNotList)
{
    // Node C names the root as its parent, which does not list it: C is
    // left empty where it is, and nothing loops.
    const Document::Ptr document =
        OpenDocument(MakeTree("damaged.pdf", {{5, "<< /Type /Pages /Parent 2 0 R /Kids [13 0 R] /Count 1 >>"}}));
    document->DeletePage(4, false);
    EXPECT_TRUE(Exists(*document, 5));
    EXPECT_EQ(PageObjects(*document), (std::vector<COS::ObjNo>{10, 11, 12, 14}));
    const std::string path = Path("pruned.pdf");
    document->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(path), true, false), nullptr);
    EXPECT_EQ(PageObjects(*OpenDocument(path)), (std::vector<COS::ObjNo>{10, 11, 12, 14}));
    EXPECT_EQ(ShownNumbers(path), (std::vector<int>{1, 2, 3, 5}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
