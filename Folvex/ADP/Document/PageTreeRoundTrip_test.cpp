// Files made by Ghostscript and qpdf, and files whose page tree loops, read
// through the page-tree classes: every node, page and resource dictionary
// written back, incrementally and in a full rewrite, must leave qpdf,
// pdfinfo and pdftoppm seeing the same file; a looping tree fails cleanly.
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using COS::Testing::RunCommand;

// What pdfinfo -box says of each page: its media and crop boxes and its
// rotation.
struct Shown
{
    // Both stay empty until pdfinfo prints a line for that box, so a page with a line missing
    // compares unequal to the four numbers of the walk.
    std::vector<double> mediaBox, cropBox;
    // A page without a rot line keeps -1, which cannot pass for an unrotated page's 0.
    int rotation = -1;
};

// Keyed by the page number pdfinfo prints, which starts at 1. Entries appear only for lines that
// parse, so a failed command gives an empty map, and the size check in ExpectPdfInfoAgrees reports
// it.
std::map<int, Shown> PdfInfoBoxes(const std::string& path)
{
    std::map<int, Shown> pages;
    // Giving a page range makes pdfinfo print numbered lines for each page instead of one
    // unnumbered set for the first; the large last page is cut to the real page count. The path
    // stands in single quotes and so must not contain one.
    std::istringstream lines(CommandOutput("pdfinfo -box -f 1 -l 100000 '" + path + "' 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        int page = 0, rotation = 0;
        // Room for the 15 letters the scan below takes at most, plus the terminator.
        char box[16] = {};
        double x1, y1, x2, y2;
        // A blank in the format matches any run of blanks, so pdfinfo's column padding does not
        // matter. A size line such as "Page 1 size: 612 x 792 pts" fits neither pattern: the first
        // stops at "rot", the second at the "x" after three of its six values.
        if (std::sscanf(line.c_str(), "Page %d rot: %d", &page, &rotation) == 2)
            pages[page].rotation = rotation;
        else if (std::sscanf(line.c_str(), "Page %d %15[A-Za-z]: %lf %lf %lf %lf", &page, box, &x1, &y1, &x2, &y2) == 6) {
            // The bleed, trim and art box lines parse just as well and are dropped here.
            if (std::string(box) == "MediaBox")
                pages[page].mediaBox = {x1, y1, x2, y2};
            else if (std::string(box) == "CropBox")
                pages[page].cropBox = {x1, y1, x2, y2};
        }
    }
    return pages;
}

// pdfinfo -box without the lines that saving changes by design: the file's
// size, the producer saving stamps, and the version a rewrite sets.
std::string PdfInfoText(const std::string& path)
{
    // Standard error is merged in, so a warning that pdfinfo gives for the saved file but not for
    // the source makes the texts differ.
    return CommandOutput("pdfinfo -box -f 1 -l 100000 '" + path +
                         "' 2>&1 | grep -v -e '^File size' -e '^Producer' -e '^PDF version'");
}

// RoundTrip drives the rest: it opens a copy through the typed classes, marks the tree changed,
// saves twice, and after each save compares the copy with the untouched source. The helpers give
// the separate views compared: pdfinfo's text and boxes, the rendered pixels, and the objects as
// the store reads them.
class PageTreeRoundTripTest : public Testing::TypedSuite
{
protected:
    // RoundTrip saves the result with Save(nullptr) and then reads the same path again, so it must
    // be given the copy and not the source.
    std::unique_ptr<Document> OpenTyped(const std::string& path)
    {
        return std::unique_ptr<Document>(
            new Document(boost::make_shared<IO::File>(COS::Testing::Wide(path), false, false),
                         COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr));
    }

    // The catalog is read from the store below the typed classes; only its /Pages value is handed
    // to the node class, so the typed tree starts at the root node.
    static Dictionary_PageTreeNodePtr Root(Document& document)
    {
        COS::Document& cos = *document.GetCOSDocument();
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        return Dictionary_PageTreeNode::Create(document, catalog->dictItems.Get("Pages"), true);
    }

    // Loads every node, page and resource dictionary of the tree, marks
    // each indirect one changed, and returns what the walk shows of each
    // page.
    static std::vector<PageGeometry> MarkEverythingChanged(Document& document, std::size_t& marked)
    {
        const Dictionary_PageTreeNodePtr root = Root(document);
        EXPECT_FALSE(root.IsEmpty());
        std::vector<PageGeometry> shown;
        // Nodes come from this list rather than from ForEachPage, which reports pages only. The
        // list has no guard against a node met twice, so the tree must be free of loops.
        std::vector<Dictionary_PageTreeNodePtr> nodes = {root};
        std::vector<Dictionary_PagePtr> pages;
        std::vector<Dictionary_ResourcePtr> resources;
        // The list grows while it is walked, so the size is read anew each turn and nodes are
        // reached by index: push_back may move the handles and would invalidate an iterator. For
        // the nested file the order is the root, then its two node kids.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            resources.push_back(nodes[i]->resources);
            // An item whose first handle is empty is not a node; pages are gathered by the walk
            // below.
            for (const Dictionary_PageTreeNode::Kids::Item& kid : nodes[i]->kids)
                if (!kid.first.IsEmpty())
                    nodes.push_back(kid.first);
        }
        ForEachPage(root, [&](const Dictionary_PagePtr& page, const InheritedPageAttributes& attributes) {
            pages.push_back(page);
            // This is the page's own dictionary, possibly empty, and not the inherited one in
            // attributes; the nodes' dictionaries were gathered above.
            resources.push_back(page->resources);
            shown.push_back(GetPageGeometry(attributes));
            // The walk up from the page agrees with the walk down to it.
            const PageGeometry up = GetPageGeometry(GetInheritedAttributes(page));
            EXPECT_EQ(up.rotation, shown.back().rotation);
            EXPECT_EQ(std::vector<double>(up.cropBox, up.cropBox + 4),
                      std::vector<double>(shown.back().cropBox, shown.back().cropBox + 4));
            return true;
        });
        // Keyed by the reference behind the handle, so a dictionary gathered through several
        // holders is changed and counted once.
        std::set<const Memory::SwapableRef*> changed;
        // A direct dictionary has no object of its own to write and goes out with the one that
        // holds it. In the nested file the inline /Resources of objects 4 and 5 are therefore
        // skipped, while the root's indirect one is marked. The insert comes last, so only handles
        // that qualify enter the set.
        auto change = [&](const auto& handle) {
            if (!handle.IsEmpty() && handle.IsIndirect() && changed.insert(handle.GetRef()).second)
                handle.PrepareChange();
        };
        // Marking starts only after the walks are done, so the geometry returned is that of the
        // tree before any change was prepared.
        for (const auto& node : nodes)
            change(node);
        for (const auto& page : pages)
            change(page);
        for (const auto& resource : resources)
            change(resource);
        marked = changed.size();
        return shown;
    }

    // The geometry the walk gave agrees with pdfinfo's view of the file.
    static void ExpectPdfInfoAgrees(const std::vector<PageGeometry>& shown, const std::string& path)
    {
        const std::map<int, Shown> boxes = PdfInfoBoxes(path);
        // Must stop this function on a mismatch: boxes.at below would throw for a page pdfinfo did
        // not list.
        ASSERT_EQ(boxes.size(), shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            const Shown& theirs = boxes.at(static_cast<int>(i + 1));
            EXPECT_EQ(theirs.rotation, shown[i].rotation);
            // Compared exactly although pdfinfo prints two decimals, so the test files must keep
            // to boxes that two decimals can hold; theirs are whole numbers.
            EXPECT_EQ(theirs.mediaBox, std::vector<double>(shown[i].mediaBox, shown[i].mediaBox + 4));
            EXPECT_EQ(theirs.cropBox, std::vector<double>(shown[i].cropBox, shown[i].cropBox + 4));
        }
    }

    // Returns the bytes of all page images joined in page order, or an empty string when pdftoppm
    // fails. The pattern takes whatever files carry the stem, so a stem may be used again only for
    // a file with as many pages; both runs of the Ghostscript test have four and overwrite each
    // other's images. At 18 dpi a Letter page is 153 by 198 pixels, which keeps the comparison
    // quick.
    std::string Render(const std::string& path, const std::string& stem)
    {
        if (!RunCommand("pdftoppm -r 18 '" + path + "' '" + Path(stem) + "' 2>/dev/null"))
            return std::string();
        return CommandOutput("cat '" + Path(stem) + "'-*.ppm");
    }

    // Every object of the file before equals the one after, as our store
    // reads them; streams compared decoded without their encoding entries,
    // the catalog without the /Version a rewrite sets, and the information
    // dictionary, where saving stamps the producer, left out.
    void ExpectSameObjects(const std::string& before, const std::string& after)
    {
        const COS::Document::Ptr old = Open(before);
        const COS::Document::Ptr now = Open(after);
        std::vector<COS::ObjID> ids, newIds;
        old->GetExistingIndirectObjects(ids, 0, 0);
        now->GetExistingIndirectObjects(newIds, 0, 0);
        // The comparison goes by object number, so a rewrite has to keep the numbers; renumbering
        // shows up here first.
        EXPECT_EQ(ids, newIds);
        for (const COS::ObjID& id : ids) {
            if (id == now->GetDocInfoObjID())
                continue;
            COS::ObjectPtr a = old->ReadIndirectObject(id);
            COS::ObjectPtr b = now->ReadIndirectObject(id);
            // Decoding is for pairs of streams only. If just one side is a stream, IsEqual below
            // reports the pair as different.
            if (a->kind == COS::Object::Type::Stream && b->kind == COS::Object::Type::Stream) {
                old->DecodeIndirectObject(*a);
                now->DecodeIndirectObject(*b);
                // These describe the stored bytes, which a rewrite may encode differently with the
                // same content.
                for (const char* key : {"Length", "Filter", "DecodeParms"}) {
                    a->dictItems.Erase(key);
                    b->dictItems.Erase(key);
                }
            }
            // Erased on the new side alone, so the source's catalog has to come without a
            // /Version.
            if (id == old->GetCatalogObjID())
                b->dictItems.Erase("Version");
            EXPECT_TRUE(a->IsEqual(*b)) << "object " << id.number;
        }
    }

    // Reads the file through the page-tree classes, checks them against
    // pdfinfo, writes every node, page and resource dictionary back in an
    // update and then in a full rewrite, and checks the outside tools see
    // the same file each time.
    void RoundTrip(const std::string& source, std::size_t pages)
    {
        // Saving overwrites the target, while the source stays untouched as the reference for both
        // stages.
        const std::string target = Path("target.pdf");
        COS::Testing::WriteBytes(target, ReadBytes(source));
        const std::string info = PdfInfoText(source);
        const std::string rendered = Render(source, "before");
        // Render gives an empty string on failure, so without this check two failed renderings
        // would compare equal.
        ASSERT_FALSE(rendered.empty());
        std::unique_ptr<Document> document = OpenTyped(target);
        std::size_t marked = 0;
        const std::vector<PageGeometry> shown = MarkEverythingChanged(*document, marked);
        ASSERT_EQ(shown.size(), pages);
        ExpectPdfInfoAgrees(shown, source);
        // Pages and the root are indirect objects, which makes one more than the page count the
        // least possible: 5 for the Ghostscript file. Resource dictionaries are not counted on,
        // since a producer may write them inline.
        EXPECT_GE(marked, pages + 1);

        {
            SCOPED_TRACE("update");
            document->Save(nullptr);
            const std::string saved = ReadBytes(target);
            // An update is appended behind the old bytes, so the file must have grown; a save that
            // wrote nothing would pass the comparisons below unnoticed.
            EXPECT_GT(saved.size(), ReadBytes(source).size());
            std::string check;
            EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
            EXPECT_GT(COS::Testing::CompareWithQpdf(*Open(target), source), pages);
            EXPECT_EQ(PdfInfoText(target), info);
            EXPECT_EQ(Render(target, "update"), rendered);
        }
        {
            SCOPED_TRACE("rewrite");
            // The update has been saved, so the dictionaries are marked again, on the document
            // that is still open. This also repeats the check of the walk up against the walk down
            // on objects that have been through a save.
            MarkEverythingChanged(*document, marked);
            // Has to come before Save, which would otherwise append another update instead of
            // writing the file anew.
            document->Rebuild();
            document->Save(nullptr);
            std::string check;
            EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
            ExpectSameObjects(source, target);
            EXPECT_EQ(PdfInfoText(target), info);
            EXPECT_EQ(Render(target, "rewrite"), rendered);
        }
    }
};

TEST_F(PageTreeRoundTripTest, GhostscriptPagesOfEverySizeAndRotationAreWrittenBackUnchanged)
{
    if (!HaveTool("gs") || !HaveTool("qpdf") || !HaveTool("pdfinfo") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs gs, qpdf, pdfinfo and pdftoppm";
    const std::string ps = Path("sizes.ps");
    // Four showpage calls make four pages. The fourth sets no page size and so keeps the 842 by
    // 595 of the third, but /PAGE marks hold for one page only, so it does not keep the rotation
    // of 270.
    COS::Testing::WriteBytes(ps, "%!PS\n"
                                 "/Helvetica findfont 24 scalefont setfont\n"
                                 "<< /PageSize [612 792] >> setpagedevice 72 700 moveto (Letter) show showpage\n"
                                 "<< /PageSize [300 400] >> setpagedevice [ /Rotate 90 /PAGE pdfmark\n"
                                 "20 200 moveto (Small, turned) show showpage\n"
                                 "<< /PageSize [842 595] >> setpagedevice [ /Rotate 270 /PAGE pdfmark\n"
                                 "72 300 moveto (A4 across) show 100 100 200 100 rectfill showpage\n"
                                 "[ /CropBox [10 10 200 200] /PAGE pdfmark\n"
                                 "20 50 moveto (Cropped) show showpage\n");
    const std::string made = Path("sizes.gs.pdf");
    // Without AutoRotatePages set to None, pdfwrite may choose a /Rotate from the direction of the
    // text, and the pages would not have the rotations written above.
    ASSERT_TRUE(RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -dAutoRotatePages=/None -sDEVICE=pdfwrite -o '" + made +
                           "' '" + ps + "' >/dev/null 2>&1"));
    // With "disable" each object stands alone in the file; with "generate" qpdf packs dictionaries
    // into compressed object streams, so an update has to replace objects that lie inside such a
    // stream.
    for (const char* streams : {"disable", "generate"}) {
        SCOPED_TRACE(streams);
        const std::string source = Path(std::string("sizes-") + streams + ".pdf");
        ASSERT_TRUE(RunCommand(std::string("qpdf --object-streams=") + streams + " '" + made + "' '" + source + "'"));
        RoundTrip(source, 4);
    }
}

// A nested tree written by hand, whose pages take their resources, boxes
// and rotation from different levels, and whose dictionaries hold entries
// no class models; qpdf rebuilds the file with its streams compressed.
TEST_F(PageTreeRoundTripTest, ANestedTreeWithInheritedAttributesIsWrittenBackUnchanged)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfinfo") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf, pdfinfo and pdftoppm";
    const std::string content = "BT /F1 18 Tf 20 40 Td (Inherited) Tj ET 5 5 50 20 re f";
    const std::string stream = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 5 /MediaBox [0 0 300 300] /Rotate 90 "
               "/Resources 10 0 R /VorixTree (root) >>");
    // Page 6 brings a media box of 400 by 500, so this crop box holds as written. Page 7 takes the
    // root's 300 by 300, so its crop box is clipped to 100 100 300 250. Both turn by this node's
    // 180, not the root's 90.
    pdf.Add(3, "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 7 0 R] /Count 2 /CropBox [100 100 350 250] /Rotate 180 >>");
    // A page between two nodes in the root's /Kids, so document order is 6, 7, 4, 8, 13. Its -90
    // is shown as 270, and its media box comes from the root.
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /Contents 9 0 R /Resources << /Font << /F1 12 0 R >> "
               "/ProcSet [/Text /PDF /Text] /Vorix 1 >> /Rotate -90 >>");
    // Replaces the root's resources and media box for pages 8 and 13 but leaves the rotation, so
    // page 8 still takes 90 from the root.
    pdf.Add(5, "<< /Type /Pages /Parent 2 0 R /Kids [8 0 R 13 0 R] /Count 2 /Resources << /Font 11 0 R >> "
               "/MediaBox [0 0 200 250] >>");
    pdf.Add(6, "<< /Type /Page /Parent 3 0 R /Contents 9 0 R /MediaBox [0 0 400 500] /PageLabel (i) >>");
    pdf.Add(7, "<< /Type /Page /Parent 3 0 R /Contents [9 0 R 9 0 R] /UserUnit 1.5 >>");
    pdf.Add(8, "<< /Type /Page /Parent 5 0 R /Contents 9 0 R /CropBox [20 20 150 150] /Dur 3 "
               "/Trans << /S /Dissolve >> >>");
    // The page's own 360 wins over the root's 90 and counts as 0.
    pdf.Add(13, "<< /Type /Page /Parent 5 0 R /Contents 9 0 R /Rotate 360 /Tabs /R >>");
    pdf.Add(9, stream);
    pdf.Add(10, "<< /Font 11 0 R /ProcSet [/PDF /Text] /ExtGState << /GS0 << /CA 1 >> >> >>");
    pdf.Add(11, "<< /F1 12 0 R >>");
    pdf.Add(12, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    // /Size is one more than the highest object number, 13.
    pdf.StartXRef(pdf.Table("/Size 14 /Root 1 0 R"));
    const std::string made = Path("nested.made.pdf");
    COS::Testing::WriteBytes(made, pdf.bytes);
    const std::string source = Path("nested.pdf");
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable --compress-streams=y '" + made + "' '" + source + "'"));
    RoundTrip(source, 5);
}

TEST_F(PageTreeRoundTripTest, FilesWhosePageTreeLoopsFailWithAStructureError)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> objects; // from number 2 on
        bool walkDown;                    // else the walk up from object 4
    };
    // In the second case page 4 is visited before object 3 leads back to the root, so the walk
    // fails midway. The third is sound going down, 2 to 3 to 4, and loops only upwards: page 4 has
    // parent 3, whose parent is 5, whose parent is 3 again. That is why it is walked from the
    // page.
    const std::vector<Case> cases = {
        {"the root is its own kid", {"<< /Type /Pages /Kids [2 0 R] /Count 1 >>"}, true},
        {"a kid lists the root",
         {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 2 0 R] /Count 1 >>",
          "<< /Type /Page /Parent 3 0 R >>"},
         true},
        {"parents that loop",
         {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Pages /Parent 5 0 R /Kids [4 0 R] /Count 1 >>",
          "<< /Type /Page /Parent 3 0 R >>", "<< /Type /Pages /Parent 3 0 R /Kids [3 0 R] /Count 1 >>"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        for (std::size_t i = 0; i < c.objects.size(); ++i)
            pdf.Add(static_cast<COS::ObjNo>(i + 2), c.objects[i]);
        // Object 0 and the catalog add two to the objects of the case: one object gives /Size 3.
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(c.objects.size() + 2) + " /Root 1 0 R"));
        // The same path serves every case; the document of one turn is closed at the end of the
        // loop body, before the next turn writes the file.
        const std::string path = Path("loop.pdf");
        COS::Testing::WriteBytes(path, pdf.bytes);
        std::unique_ptr<Document> document = OpenTyped(path);
        // Loading the root or the page happens inside as well, since the typed classes may meet
        // the loop as soon as they load. The visit never ends the walk early, so it can stop only
        // by failing or by running out of pages.
        const Bastra::Errors errors = ExpectErrors([&] {
            if (c.walkDown)
                ForEachPage(Root(*document), [](const Dictionary_PagePtr&, const InheritedPageAttributes&) {
                    return true;
                });
            else
                GetInheritedAttributes(
                    Dictionary_Page::Create(*document, boost::make_shared<COS::Object>(COS::ObjID(4, 0)), true));
        });
        // errors.back() below needs at least one entry.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().code, GetErrorCodeString(ERR_PDF_STRUCTURE));
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
