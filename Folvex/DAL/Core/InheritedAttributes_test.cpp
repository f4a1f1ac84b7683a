// The attributes pages inherit through the page tree: on a qpdf-made file
// compared with what pdfinfo shows, and on trees whose /Parent chain loops
// or never ends.
#include "Folvex/DAL/Core/InheritedAttributes.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

// The corners come out as left, bottom, right, top, the order in which pdfinfo prints them, so the
// vectors compare directly. Callers replace an empty handle first, because the corners are read
// through it.
std::vector<double> Box(const ADP::RectanglePtr& box)
{
    return {box->llx.GetAsDouble(), box->lly.GetAsDouble(), box->urx.GetAsDouble(), box->ury.GetAsDouble()};
}

// What pdfinfo shows of one page.
struct Shown
{
    // Left empty when pdfinfo prints no such line, so a page it skipped cannot equal a box of four
    // numbers.
    std::vector<double> mediaBox, cropBox;
    // A negative start value keeps a missing "rot" line from passing as a rotation of 0.
    int rotation = -1;
};

// Runs pdfinfo over pages 1 to the given count and sorts its lines by page: page n lands at index
// n - 1. The path goes into the command between single quotes, so it must contain none itself.
std::vector<Shown> PdfInfo(const std::string& path, std::size_t pages)
{
    std::vector<Shown> shown(pages);
    std::istringstream lines(COS::Testing::CommandOutput("pdfinfo -box -f 1 -l " + std::to_string(pages) + " '" +
                                                         path + "' 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        unsigned page = 0;
        // Room for the 15 letters the format lets through and the terminating zero.
        char what[16] = {};
        double box[4];
        int rotation = 0;
        // Only a box line fills all six fields. "Page 1 rot: 90" also starts to match, but stops
        // after page, word and one number (3 fields), and so falls to the second pattern. The
        // range check on page comes before the index page - 1 is formed, so page 0 or a page past
        // the end is ignored.
        if (std::sscanf(line.c_str(), "Page %u %15[A-Za-z]: %lf %lf %lf %lf", &page, what, &box[0], &box[1],
                        &box[2], &box[3]) == 6 &&
            page >= 1 && page <= pages) {
            // With -box other boxes are printed too and match the same pattern; their names fit
            // neither branch and they are dropped.
            if (std::string(what) == "MediaBox")
                shown[page - 1].mediaBox.assign(box, box + 4);
            else if (std::string(what) == "CropBox")
                shown[page - 1].cropBox.assign(box, box + 4);
        } else if (std::sscanf(line.c_str(), "Page %u rot: %d", &page, &rotation) == 2 && page >= 1 &&
                   page <= pages) {
            shown[page - 1].rotation = rotation;
        }
    }
    return shown;
}

class InheritedAttributesFileTest : public Testing::CoreTest
{
};

// Writes a small tree by hand, lets qpdf rewrite it, then compares every page's attributes in the
// rewritten file with pdfinfo's view of that same file. The later checks go through handles and
// not object numbers, which qpdf is free to change.
TEST_F(InheritedAttributesFileTest, PagesOfAQpdfFileInheritWhatPdfinfoShows)
{
    if (!COS::Testing::HaveTool("qpdf") || !COS::Testing::HaveTool("pdfinfo"))
        GTEST_SKIP() << "qpdf or pdfinfo missing";
    // Root: MediaBox, Rotate 90, Resources. Left node: CropBox. Page 1 its
    // own MediaBox, page 2 its own Rotate, page 3 (under a node with nothing)
    // its own CropBox and Resources, page 4 nothing of its own, so no crop
    // box.
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The count is of leaf pages, two under each of the two child nodes, not of the entries in
    // Kids.
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 7 0 R] /Count 4 /MediaBox [0 0 300 400] /Rotate 90 /Resources 9 0 R >>");
    pdf.Add(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /CropBox [10 20 200 300] >>");
    pdf.Add(4, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 500 600] /Contents 10 0 R >>");
    pdf.Add(5, "<< /Type /Page /Parent 3 0 R /Rotate 180 /Contents 10 0 R >>");
    pdf.Add(6, "<< /Type /Page /Parent 7 0 R /Contents 10 0 R >>");
    // Kids sets the page order: object 8 comes first and is page 3, object 6 is page 4.
    pdf.Add(7, "<< /Type /Pages /Parent 2 0 R /Kids [8 0 R 6 0 R] /Count 2 >>");
    pdf.Add(8, "<< /Type /Page /Parent 7 0 R /CropBox [5 5 100 100] /Resources << /ProcSet [/Text] >> "
               "/Contents 10 0 R >>");
    pdf.Add(9, "<< /ProcSet [/PDF] >>");
    pdf.Add(10, "<< /Length 0 >>\nstream\n\nendstream");
    // The size is the highest object number plus one: 10 + 1.
    pdf.StartXRef(pdf.Table("/Size 11 /Root 1 0 R"));
    const std::string source = Path("source.pdf");
    const std::string made = Path("made.pdf");
    COS::Testing::WriteBytes(source, pdf.bytes);
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf '" + source + "' '" + made + "' 2>/dev/null"));

    const Core::Ptr core = OpenCore(made);
    // Stops the test here on a wrong count, since the code below indexes pages 0 to 3 directly.
    ASSERT_EQ(core->m_Pages.size(), 4u);
    const std::vector<Shown> shown = PdfInfo(made, 4);
    // Two steps up from page 1: the left node, then the root.
    const ADP::Dictionary_PageTreeNodePtr root = core->m_Pages[0]->parent->parent;
    // Worked out from the tree, the media boxes are 500 by 600 for page 1 and 300 by 400 for the
    // others; the rotations are 90, 180, 90, 90.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ADP::Dictionary_PagePtr page = core->m_Pages[i];
        EXPECT_EQ(Box(GetInheritedElement_MediaBox(page)), shown[i].mediaBox);
        // pdfinfo shows the media box where no crop box is in effect.
        const ADP::RectanglePtr crop = GetInheritedElement_CropBox(page);
        // Page 4 hangs under the right node. The crop box on the left node belongs to a sibling
        // branch and must not reach it.
        EXPECT_EQ(crop.IsEmpty(), i == 3);
        EXPECT_EQ(Box(crop.IsEmpty() ? GetInheritedElement_MediaBox(page) : crop), shown[i].cropBox);
        EXPECT_EQ(GetInheritedElement_Rotate(page)->value, shown[i].rotation);
        // The node form from the page's parent agrees wherever the page has
        // no entry of its own.
        if (page->rotation.IsEmpty())
            EXPECT_TRUE(GetInheritedElement_Rotate(page->parent).IsSameObject(GetInheritedElement_Rotate(page)));
    }
    // Inherited handles are the ancestors' own objects, not copies.
    EXPECT_TRUE(GetInheritedElement_Resource(core->m_Pages[0]).IsSameObject(root->resources));
    // The search passes through the right node, which has no entry, before it finds the root's.
    EXPECT_TRUE(GetInheritedElement_Resource(core->m_Pages[3]).IsSameObject(root->resources));
    EXPECT_TRUE(GetInheritedElement_Resource(core->m_Pages[2]).IsSameObject(core->m_Pages[2]->resources));
    EXPECT_TRUE(GetInheritedElement_MediaBox(core->m_Pages[1]).IsSameObject(root->mediaBox));
    EXPECT_TRUE(GetInheritedElement_CropBox(core->m_Pages[1]).IsSameObject(core->m_Pages[1]->parent->cropBox));
    // A node's own entry, and none above the root.
    EXPECT_TRUE(GetInheritedElement_CropBox(root).IsEmpty());
    EXPECT_TRUE(GetInheritedElement_Rotate(core->m_Pages[3]->parent).IsSameObject(root->rotation));
}

// Builds trees object by object in a document, without qpdf or pdfinfo, which allows shapes such
// as looping parents.
class InheritedAttributesTest : public ADP::Testing::StructureTest
{
protected:
    ADP::Dictionary_PagePtr Page(const COS::ObjectPtr& reference)
    {
        return ADP::Dictionary_Page::Create(*document, reference, false);
    }
    ADP::Dictionary_PageTreeNodePtr Node(const COS::ObjectPtr& reference)
    {
        return ADP::Dictionary_PageTreeNode::Create(*document, reference, false);
    }
};

TEST_F(InheritedAttributesTest, WithoutAnyMediaBoxAPageIsLetterSizedAndStaysWithoutOne)
{
    // Both references are reserved before either object is written, because the node names the
    // page in Kids and the page names the node in Parent.
    const COS::ObjectPtr node = Reserve();
    const COS::ObjectPtr page = Reserve();
    Write(node, "<< /Type /Pages /Kids [" + Ref(page) + "] /Count 1 >>");
    Write(page, "<< /Type /Page /Parent " + Ref(node) + " >>");
    const ADP::RectanglePtr first = GetInheritedElement_MediaBox(Page(page));
    const ADP::RectanglePtr second = GetInheritedElement_MediaBox(Page(page));
    EXPECT_EQ(Box(first), (std::vector<double>{0, 0, 612, 792}));
    EXPECT_TRUE(first.IsDirect());
    EXPECT_FALSE(first.IsSameObject(second));
    // Asking for the default must not write it back: the page and its node still have no entry
    // after two calls.
    EXPECT_TRUE(Page(page)->mediaBox.IsEmpty());
    EXPECT_TRUE(Node(node)->mediaBox.IsEmpty());
    EXPECT_TRUE(GetInheritedElement_CropBox(Page(page)).IsEmpty());
    EXPECT_TRUE(GetInheritedElement_Rotate(Page(page)).IsEmpty());
    EXPECT_TRUE(GetInheritedElement_Resource(Page(page)).IsEmpty());

    // An empty node has no ancestors; an empty page fails as its handle does.
    EXPECT_EQ(Box(GetInheritedElement_MediaBox(ADP::Dictionary_PageTreeNodePtr())),
              (std::vector<double>{0, 0, 612, 792}));
    EXPECT_TRUE(GetInheritedElement_CropBox(ADP::Dictionary_PageTreeNodePtr()).IsEmpty());
    EXPECT_TRUE(GetInheritedElement_Resource(ADP::Dictionary_PageTreeNodePtr()).IsEmpty());
    EXPECT_TRUE(GetInheritedElement_Rotate(ADP::Dictionary_PageTreeNodePtr()).IsEmpty());
    // Each call is wrapped on its own, so that a failure in one form does not keep the other three
    // from being checked.
    const std::vector<std::function<void()>> emptyPage = {
        [] { GetInheritedElement_MediaBox(ADP::Dictionary_PagePtr()); },
        [] { GetInheritedElement_CropBox(ADP::Dictionary_PagePtr()); },
        [] { GetInheritedElement_Rotate(ADP::Dictionary_PagePtr()); },
        [] { GetInheritedElement_Resource(ADP::Dictionary_PagePtr()); }};
    for (const auto& call : emptyPage)
        EXPECT_EQ(ADP::Testing::Code(Bastra::ExpectErrors(call)), ADP::Testing::CodeText(ERR_MM_GENERAL_FAILURE));
}

TEST_F(InheritedAttributesTest, ParentChainsThatLoopOrNeverEndFail)
{
    struct Case
    {
        const char* name;
        // Run inside the loop below, so the objects of a case are made only when its turn comes
        // and under its trace name.
        std::function<COS::ObjectPtr()> make; // the page
    };
    const std::vector<Case> cases = {
        {"a node that is its own parent",
         [&] {
             const COS::ObjectPtr node = Reserve();
             const COS::ObjectPtr page = Put("<< /Type /Page /Parent " + Ref(node) + " >>");
             Write(node, "<< /Type /Pages /Parent " + Ref(node) + " /Kids [" + Ref(page) + "] /Count 1 >>");
             return page;
         }},
        {"two nodes each the other's parent",
         [&] {
             const COS::ObjectPtr a = Reserve();
             const COS::ObjectPtr b = Reserve();
             const COS::ObjectPtr page = Put("<< /Type /Page /Parent " + Ref(a) + " >>");
             Write(a, "<< /Type /Pages /Parent " + Ref(b) + " /Kids [" + Ref(page) + "] /Count 1 >>");
             Write(b, "<< /Type /Pages /Parent " + Ref(a) + " /Kids [" + Ref(a) + "] /Count 1 >>");
             return page;
         }},
        {"a chain of 600 nodes",
         [&] {
             // Empty for the first node, which therefore has no Parent. The chain ends properly at
             // its top and repeats no node, so only its length, 600 against the limit of 512, can
             // make the lookup fail.
             COS::ObjectPtr above;
             for (int i = 0; i < 600; ++i) {
                 const std::string parent = above ? " /Parent " + Ref(above) : std::string();
                 above = Put("<< /Type /Pages" + parent + " /Kids [] /Count 0 >>");
             }
             return Put("<< /Type /Page /Parent " + Ref(above) + " >>");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const COS::ObjectPtr page = c.make();
        const ADP::Dictionary_PageTreeNodePtr parent = Page(page)->parent;
        // No page or node in these cases has any of the four attributes, so no search can end
        // early on a found entry. For MediaBox this also shows that the failure wins over the
        // Letter default.
        const std::vector<std::function<void()>> calls = {
            [&] { GetInheritedElement_MediaBox(Page(page)); },
            [&] { GetInheritedElement_Resource(Page(page)); },
            [&] { GetInheritedElement_MediaBox(parent); },
            [&] { GetInheritedElement_CropBox(parent); },
            [&] { GetInheritedElement_Rotate(parent); },
            [&] { GetInheritedElement_Resource(parent); }};
        for (const auto& call : calls)
            EXPECT_EQ(ADP::Testing::Code(Bastra::ExpectErrors(call)), ADP::Testing::CodeText(ERR_PDF_STRUCTURE));
    }

    // A loop above the node that has the entry is never reached.
    const COS::ObjectPtr a = Reserve();
    const COS::ObjectPtr b = Reserve();
    const COS::ObjectPtr page = Put("<< /Type /Page /Parent " + Ref(a) + " >>");
    // The rotation sits on the page's direct parent, so the search ends there and never follows
    // the link to the second node, which leads back.
    Write(a, "<< /Type /Pages /Parent " + Ref(b) + " /Kids [" + Ref(page) + "] /Count 1 /Rotate 270 >>");
    Write(b, "<< /Type /Pages /Parent " + Ref(a) + " /Kids [" + Ref(a) + "] /Count 1 >>");
    EXPECT_EQ(GetInheritedElement_Rotate(Page(page))->value, 270);
    // A parent that is a page is no node.
    const COS::ObjectPtr other = Put("<< /Type /Page >>");
    // Called for its effect, not its result: reading the object through a page handle makes the
    // document hold it as a page before the child below names it as its parent.
    Page(other)->mediaBox.IsEmpty();
    // The child has no crop box of its own, which forces the lookup on to the parent of the wrong
    // class.
    const COS::ObjectPtr child = Put("<< /Type /Page /Parent " + Ref(other) + " >>");
    EXPECT_EQ(ADP::Testing::Code(Bastra::ExpectErrors([&] { GetInheritedElement_CropBox(Page(child)); })),
              ADP::Testing::CodeText(ERR_PDF_STRUCTURE));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
