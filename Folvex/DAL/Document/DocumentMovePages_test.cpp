// Moving pages in a hand-made three-level tree: refusals, the page order
// after moves in both directions, within a node and across nodes (Counts,
// inherited attributes made the page's own), and damaged trees refused
// before any page leaves its node, checked with qpdf, pdfinfo and
// pdftotext.
#include <gtest/gtest.h>

#include "Folvex/DAL/Document/PageEditsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;

class DocumentMovePagesTest : public Testing::PageEditsTest
{
};

TEST_F(DocumentMovePagesTest, RefusalsChangeNothing)
{
    const Document::Ptr document = OpenDocument(MakeTree("five.pdf"));
    const struct
    {
        std::uint32_t from, to;
        std::wstring data;
    } cases[] = {{0, 1, L"0"}, {6, 1, L"6"}, {1, 0, L"0"}, {1, 6, L"6"}};
    for (const auto& c : cases)
        EXPECT_EQ(Failure([&] { document->MovePage(c.from, c.to); }),
                  std::make_pair(CodeOf(ERR_OUT_OF_RANGE), std::vector<std::wstring>{c.data}));
    document->MovePage(2, 2);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(PageObjects(*document), (std::vector<COS::ObjNo>{10, 11, 12, 13, 14}));
}

TEST_F(DocumentMovePagesTest, PagesTakeTheirNewPlaceInTheTreeAndTheList)
{
    const struct
    {
        std::uint32_t from, to;
        std::vector<int> order;
    } cases[] = {
        {2, 4, {1, 3, 4, 2, 5}}, {4, 2, {1, 4, 2, 3, 5}}, {1, 3, {2, 3, 1, 4, 5}},
        {1, 5, {2, 3, 4, 5, 1}}, {5, 1, {5, 1, 2, 3, 4}}, {3, 4, {1, 2, 4, 3, 5}},
    };
    for (const auto& c : cases) {
        const std::string name = "move-" + std::to_string(c.from) + "-" + std::to_string(c.to);
        SCOPED_TRACE(name);
        const Document::Ptr document = OpenDocument(MakeTree(name + ".pdf"));
        document->MovePage(c.from, c.to);
        std::vector<COS::ObjNo> objects;
        for (const int shown : c.order)
            objects.push_back(static_cast<COS::ObjNo>(9 + shown));
        EXPECT_EQ(PageObjects(*document), objects);
        ExpectCountsRight(*document);
        EXPECT_EQ(document->GetCore()->m_Catalog->pages->count, 5u);
        const std::string path = SaveChecked(*document, name + "-saved.pdf");
        EXPECT_EQ(ShownNumbers(path), c.order);
        EXPECT_EQ(PageObjects(*OpenDocument(path)), objects);
    }
}

TEST_F(DocumentMovePagesTest, APageLeavingItsNodeKeepsWhatItInheritedThere)
{
    const Document::Ptr document = OpenDocument(MakeTree("five.pdf"));
    const std::map<int, Testing::PdfinfoPage> before = Testing::PdfinfoBoxes(Path("five.pdf"), 5);
    const ADP::Dictionary_PagePtr first = document->GetPage(1)->GetPageADP();

    // Within node A: the page holds nothing new.
    document->MovePage(1, 3);
    EXPECT_TRUE(first->mediaBox.IsEmpty());
    EXPECT_TRUE(first->rotation.IsEmpty());
    EXPECT_EQ(document->GetCore()->m_Catalog->pages->kids[0].first->count, 3u);

    // Into node B: A loses a page, B gains one, the root keeps its Count;
    // the page now holds A's media box, rotation and resources.
    document->MovePage(3, 5);
    ExpectCountsRight(*document);
    EXPECT_EQ(document->GetCore()->m_Catalog->pages->kids[0].first->count, 2u);
    EXPECT_EQ(document->GetCore()->m_Catalog->pages->kids[1].first->count, 3u);
    ASSERT_FALSE(first->mediaBox.IsEmpty());
    EXPECT_EQ(first->parent.GetObjID().number, 4u);
    EXPECT_EQ(first->rotation->value, 90);
    EXPECT_FALSE(first->cropBox.IsEmpty());
    EXPECT_FALSE(first->resources.IsEmpty());

    const std::string path = SaveChecked(*document, "moved.pdf");
    const std::map<int, Testing::PdfinfoPage> after = Testing::PdfinfoBoxes(path, 5);
    ASSERT_EQ(after.count(5), 1u);
    EXPECT_EQ(after.at(5).boxes, before.at(1).boxes);
    EXPECT_EQ(after.at(5).rotation, 90);
    EXPECT_EQ(ShownNumbers(path), (std::vector<int>{2, 3, 4, 5, 1}));
}

TEST_F(DocumentMovePagesTest, APageFromABranchThatGivesNothingGetsTheDefaults)
{
    // Without the root's media box, page 4 inherits no box and no rotation
    // in node C; moved into node A it holds Letter, an equal crop box and
    // Rotate 0, so A's 300 x 400 and 90 degrees do not reach it.
    const Document::Ptr document =
        OpenDocument(MakeTree("bare.pdf", {{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 5 /Resources << /Font << "
                                               "/F1 50 0 R >> >> >>"}}));
    const ADP::Dictionary_PagePtr fourth = document->GetPage(4)->GetPageADP();
    document->MovePage(4, 2);
    EXPECT_EQ(document->GetPage(2)->GetMediaBox(), RectAltUS(0, 0, 612, 792));
    EXPECT_EQ(document->GetPage(2)->GetCropBox(), RectAltUS(0, 0, 612, 792));
    EXPECT_EQ(fourth->rotation->value, 0);
    ExpectCountsRight(*document);
    const std::string path = SaveChecked(*document, "bare-moved.pdf");
    const std::map<int, Testing::PdfinfoPage> after = Testing::PdfinfoBoxes(path, 5);
    ASSERT_EQ(after.count(2), 1u);
    EXPECT_EQ(after.at(2).rotation, 0);
    EXPECT_EQ(after.at(2).boxes[0], (std::array<double, 4>{0, 0, 612, 792}));
    EXPECT_EQ(ShownNumbers(path), (std::vector<int>{1, 4, 2, 3, 5}));
}

TEST_F(DocumentMovePagesTest, ADamagedTreeIsRefusedBeforeAnyPageLeavesItsNode)
{
    const struct
    {
        const char* what;
        std::uint32_t from, to;
        std::map<COS::ObjNo, std::string> changes;
    } cases[] = {
        // The new neighbour, page 4, names node B, which does not list it.
        {"neighbour not listed", 1, 4, {{13, "<< /Type /Page /Parent 4 0 R /Contents 34 0 R >>"}}},
        // Page 1 names node B, which does not list it.
        {"page not listed", 1, 5, {{10, "<< /Type /Page /Parent 4 0 R /Contents 31 0 R >>"}}},
        // Page 1 has no parent at all.
        {"no parent", 1, 5, {{10, "<< /Type /Page /Contents 31 0 R >>"}}},
        // Node C is its own parent.
        {"cycle", 4, 1, {{5, "<< /Type /Pages /Parent 5 0 R /Kids [13 0 R] /Count 1 >>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Document::Ptr document = OpenDocument(MakeTree(std::string(c.what) + ".pdf", c.changes));
        EXPECT_EQ(Failure([&] { document->MovePage(c.from, c.to); }).first, CodeOf(ERR_PDF_STRUCTURE));
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(PageObjects(*document), (std::vector<COS::ObjNo>{10, 11, 12, 13, 14}));
        EXPECT_EQ(GetPagesCount(document->GetCore()->m_Catalog->pages), 5u);
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
