// A whole file read through the typed document: the catalog and every typed
// object reachable from it (pages, their resources with fonts and images,
// names, outlines, page labels, file specifications) loaded into its class,
// marked as changed and written back, in an update and in a rewrite. The
// outside tools see what they saw before.
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Dictionary_NumberTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::RunCommand;

typedef Dictionary_NumberTreeNode<Dictionary_PageLabelPtr> PageLabelTree;

// What one pass over the document found.
struct Found
{
    std::size_t pages = 0;
    // Counts uses, not distinct fonts: one font shared by three pages adds three. The test
    // therefore asks for at least one and not for an exact number.
    std::size_t fonts = 0;
    std::size_t images = 0;
    std::size_t outlineItems = 0;
    std::size_t labels = 0;
    std::size_t files = 0;
    std::size_t dests = 0;
};

// Marks a page's resources and the fonts and images in them as changed.
void ChangeResources(const Dictionary_ResourcePtr& resources, Found& found)
{
    if (resources.IsEmpty())
        return;
    resources.PrepareChange();
    for (const auto& font : resources->font.values) {
        // The handle is marked first and read afterwards, so the check sees the object as
        // PrepareChange left it.
        font.second.PrepareChange();
        EXPECT_FALSE(font.second->BaseFont.empty());
        ++found.fonts;
    }
    // Only the first group of xObject is walked, the one whose handles lead to images.
    for (const auto& image : resources->xObject.first) {
        image.second.PrepareChange();
        EXPECT_GT(image.second->Width, 0u);
        ++found.images;
    }
}

// Walks the page tree from its root, each node and page once.
void ChangePages(const Dictionary_PageTreeNodePtr& root, Found& found)
{
    // Nodes wait on a stack, the last one pushed being taken first, so pages may be met out of
    // document order; the counts do not depend on it.
    std::vector<Dictionary_PageTreeNodePtr> open = {root};
    std::set<COS::ObjID> seen;
    while (!open.empty()) {
        const Dictionary_PageTreeNodePtr node = open.back();
        open.pop_back();
        // A node whose object ID was met before is skipped, which also ends the walk on a tree
        // that loops back to itself.
        if (!seen.insert(node.GetObjID()).second)
            continue;
        node.PrepareChange();
        ChangeResources(node->resources, found);
        // A kid is a pair: a child node first, which is pushed for later, or a page second, which
        // is handled at once. One that is neither is passed over.
        for (const auto& kid : node->kids) {
            if (!kid.first.IsEmpty())
                open.push_back(kid.first);
            if (kid.second.IsEmpty())
                continue;
            kid.second.PrepareChange();
            ChangeResources(kid.second->resources, found);
            ++found.pages;
        }
    }
}

// Marks the typed objects from the document information and the catalog downwards, and returns the
// counts. Without them a walk that reached nothing would look like a success.
Found ChangeEverything(Document& document)
{
    Found found;
    Dictionary_DocumentInformationPtr info(document.documentInfo);
    info.PrepareChange();
    // This title comes from MakeMarkedFile and not from the marks the test adds, so changing it
    // there breaks this check.
    EXPECT_EQ(info->title.value, u"Quarterly Report");

    const Dictionary_CatalogPtr catalog(document.catalog);
    catalog.PrepareChange();
    ChangePages(catalog->pages, found);

    Dictionary_Outline::ForEachDescendant(catalog->outlines, [&](const Dictionary_OutlinePtr& item, std::size_t) {
        item.PrepareChange();
        EXPECT_FALSE(item->title.IsEmpty());
        ++found.outlineItems;
        return true;
    });

    // Nodes and items take separate walks: the first marks the tree's own dictionaries, the second
    // the label dictionaries they hold.
    PageLabelTree::ForEachNode(catalog->pageLabels, [](const PageLabelTree::NodePtr& node) { node.PrepareChange(); });
    PageLabelTree::ForEachItem(catalog->pageLabels, [&](const PageLabelTree::Item& item) {
        item.value.PrepareChange();
        ++found.labels;
        return true;
    });

    const Dictionary_NamePtr names = catalog->names;
    EXPECT_FALSE(names.IsEmpty());
    names.PrepareChange();
    // The tree class is taken from the handle's element_type, so the walk follows the member if
    // its type changes.
    typedef std::decay_t<decltype(names->dests)>::element_type Dests;
    Dests::ForEachNode(names->dests, [](const Dests::Ptr& node) { node.PrepareChange(); });
    // The comma expression counts the item and then returns true. Destinations are only counted;
    // of this tree just the nodes are marked.
    Dests::ForEachItem(names->dests, [&](const Dests::Item&) { return ++found.dests, true; });
    typedef std::decay_t<decltype(names->embeddedFiles)>::element_type Files;
    Files::ForEachNode(names->embeddedFiles, [](const Files::Ptr& node) { node.PrepareChange(); });
    Files::ForEachItem(names->embeddedFiles, [&](const Files::Item& item) {
        item.value.PrepareChange();
        // The same name at two levels: names->embeddedFiles is the name tree, while this is the
        // member of one file specification found in it.
        EXPECT_FALSE(item.value->embeddedFiles.IsEmpty());
        ++found.files;
        return true;
    });
    return found;
}

class DocumentStructureFilesTest : public Testing::DocumentStructureTest
{
};

// The expected counts below come from the marks built here. The image is 80 by 80 samples of 8
// bits, so its string needs 6400 bytes, and the loop from 0 to 6399 stores each index modulo 256:
// byte 300 becomes 44.
TEST_F(DocumentStructureFilesTest, EveryTypedObjectOfAMarkedFileIsWrittenBackUnchanged)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfinfo") || !HaveTool("pdfdetach"))
        GTEST_SKIP() << "needs qpdf, pdfinfo and pdfdetach";
    // Outlines, named destinations, page labels and an image on page 1; an
    // attachment added by qpdf.
    std::string marks = "[/Title (Chapter 1) /Count 1 /Page 1 /OUT pdfmark\n"
                        "[/Title (Section 1.1) /Dest /d2 /OUT pdfmark\n"
                        "[/Label (A-) /PAGE 1 /PAGELABEL pdfmark\n"
                        "gsave 72 300 translate 200 200 scale 80 80 8 [80 0 0 -80 0 80]"
                        " { 6400 string 0 1 6399 { 1 index exch dup 256 mod put } for } image grestore\n";
    // Adds the destinations d1 to d3, one on each of pages 1 to 3. The outline item for Section
    // 1.1 points to d2, so that name has to stay among them.
    for (int i = 1; i <= 3; ++i)
        marks += "[/Dest /d" + std::to_string(i) + " /Page " + std::to_string(i) + " /View [/XYZ 0 700 null] /DEST pdfmark\n";
    const std::string marked = MakeMarkedFile("whole.gs.pdf", marks);
    if (marked.empty())
        GTEST_SKIP() << "needs gs";
    const std::string attached = Path("notes.txt");
    WriteBytes(attached, "Notes of the report.\n");
    const std::string source = Path("whole.pdf");
    ASSERT_TRUE(RunCommand("qpdf '" + marked + "' --add-attachment '" + attached +
                           "' --mimetype=text/plain --description='Notes' -- '" + source + "' >/dev/null 2>&1"));

    for (const bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "rewrite" : "update");
        // In the update pass the opened file and the target are the same path, updated.pdf; the
        // rewrite reads opened.pdf and writes rewritten.pdf.
        const std::string opened = Path(rewrite ? "opened.pdf" : "updated.pdf");
        const std::string target = Path(rewrite ? "rewritten.pdf" : "updated.pdf");
        // Each pass works on a fresh copy, so the source stays as it was for the comparisons and
        // the rewrite does not start from the updated file.
        WriteBytes(opened, ReadBytes(source));
        {
            // The inner block destroys the document before the target is read, which matters in
            // the update pass, where the target is the very file that was opened.
            std::unique_ptr<Document> document = Testing::OpenWritable(opened);
            const Found found = ChangeEverything(*document);
            EXPECT_EQ(found.pages, 3u);
            EXPECT_GE(found.fonts, 1u);
            EXPECT_EQ(found.images, 1u);
            // Chapter 1 and Section 1.1, which the /Count of 1 places beneath it.
            EXPECT_EQ(found.outlineItems, 2u);
            EXPECT_GE(found.labels, 1u);
            EXPECT_EQ(found.dests, 3u);
            EXPECT_EQ(found.files, 1u);
            // If marking had no effect, the comparisons below would hold for a file that was never
            // changed, so the test stops here.
            ASSERT_TRUE(document->IsModified());
            SaveChanged(*document, rewrite, target);
        }
        ExpectWrittenBack(source, target, rewrite);
        for (const std::string options : {"", "-custom -rawdates", "-dests"})
            EXPECT_EQ(InfoLines(target, options, {"Producer:"}), InfoLines(source, options, {"Producer:"})) << options;
        const std::string listed = CommandOutput("pdfdetach -list '" + source + "' 2>&1");
        // Checked on the source first: two listings that both lack the attachment would also be
        // equal.
        EXPECT_NE(listed.find("notes.txt"), std::string::npos) << listed;
        EXPECT_EQ(CommandOutput("pdfdetach -list '" + target + "' 2>&1"), listed);
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
