// The top level of the outline through the facade: a new document without
// one, a root made by the first insertion and removed with the last item,
// a file whose root has no /Count, and the open state.
#include <functional>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/OutlineTesting.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;
using Testing::HaveTool;

// The tests drive the outline members of Document and check the outcome from three sides: the
// facade's own answers, the catalog's outlines field, and qpdf's reading of a saved file. A
// document either starts new from StandardOptions or is opened from a small PDF written object by
// object, where object 6 is the outline root and its items follow. PageOne supplies the
// destination for insertions, and Save writes and checks the files of the first test. Refusals are
// compared by error code through Failure and CodeOf.
class DocumentOutlinesTest : public Testing::OutlineTest
{
protected:
    // Makes a whole-page view of the first page. The document must have at least one page, since
    // entry 0 of the page list is taken unasked.
    static Destination::Ptr PageOne(const Document& document)
    {
        const Core::Ptr core = document.GetCore();
        return boost::make_shared<Destination>(boost::make_shared<Page>(core, core->m_Pages[0]), false);
    }

    std::string Save(Document& document, const std::string& name)
    {
        const std::string path = Path(name);
        document.SaveTo(Wide(path), nullptr);
        Testing::ExpectQpdfClean(path);
        return path;
    }
};

TEST_F(DocumentOutlinesTest, TheFirstInsertionMakesTheRootAndTheLastRemovalTakesIt)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    Document document(Testing::StandardOptions());
    EXPECT_EQ(document.GetOutlineNum(), 0u);
    // The list starts with a null entry, so an empty result proves that GetOutlines clears the
    // caller's vector even when there is no root.
    std::vector<Outline::Ptr> items{Outline::Ptr()};
    document.GetOutlines(items);
    EXPECT_TRUE(items.empty());
    // These four go through RequiredRoot and throw without a root, while the count and the list
    // above treat a missing root as an empty outline.
    const std::vector<std::function<void()>> refused{
        [&] { document.GetOutline(0); },
        [&] { document.RemoveOutline(0); },
        [&] { document.IsOutlinesOpen(); },
        [&] { document.SetOutlinesOpen(true); },
    };
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(Failure(refused[i]).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION)) << i;

    // A refused insertion leaves the root it made, empty.
    EXPECT_EQ(Failure([&] { document.InsertOutline(1, L"x", PageOne(document)); }).first, CodeOf(ERR_WRONG_PARAM));
    // InsertOutline hooks the new root into the catalog before InsertKid sees the index. Index 1
    // lies past the end of an empty list, and the throw does not undo the hooking.
    EXPECT_FALSE(document.GetCore()->m_Catalog->outlines.IsEmpty());
    EXPECT_EQ(document.GetOutlineNum(), 0u);

    document.InsertOutline(0, L"B", PageOne(document));
    // Inserting at 0 again puts A before B, so B moves to index 1.
    document.InsertOutline(0, L"A", PageOne(document));
    EXPECT_EQ(document.GetOutlineNum(), 2u);
    EXPECT_EQ(document.GetOutline(1)->GetTitle(), L"B");
    // The root counts its visible items, so the outline reads as open.
    EXPECT_TRUE(document.IsOutlinesOpen());
    // Closing is refused with the same code as a missing root, although a root exists by now.
    EXPECT_EQ(Failure([&] { document.SetOutlinesOpen(false); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    const std::string two = Save(document, "two.pdf");
    const std::string json = COS::Testing::CommandOutput("qpdf --json --json-key=outlines '" + two + "'");
    // The order is read from text offsets: the title found earlier comes first in the outline.
    EXPECT_LT(json.find("\"title\": \"A\""), json.find("\"title\": \"B\"")) << json;
    const Testing::QpdfCatalog saved(two);
    EXPECT_EQ(Testing::JsonText(saved.Get(saved.Get(saved.catalog, "/Outlines"), "/Count")), "2");

    // One item is left after this, so the root has to stay; only the next removal brings the count
    // to 0 and unhooks it.
    document.RemoveOutline(1);
    EXPECT_EQ(document.GetOutlineNum(), 1u);
    document.RemoveOutline(0);
    EXPECT_EQ(document.GetOutlineNum(), 0u);
    // GetOutlineNum answers 0 for an empty root as well as for none, so the catalog field itself
    // is checked.
    EXPECT_TRUE(document.GetCore()->m_Catalog->outlines.IsEmpty());
    const std::string none = Save(document, "none.pdf");
    const Testing::QpdfCatalog empty(none);
    EXPECT_EQ(empty.catalog.Get("/Outlines"), nullptr);
}

// Many writers leave out the root's /Count while no item is open: the items
// are still there, and an insertion keeps them.
TEST_F(DocumentOutlinesTest, ARootWithoutCountListsItsItems)
{
    const std::string path = Path("uncounted.pdf");
    {
        COS::Testing::PdfBuilder pdf;
        // The pages are objects 3 to 5, as the /Dest entries below use them, which leaves 6
        // onwards for the outline.
        AddThreePages(pdf, "/Outlines 6 0 R ");
        pdf.Add(6, "<< /Type /Outlines /First 7 0 R /Last 8 0 R >>");
        pdf.Add(7, "<< /Title (a) /Parent 6 0 R /Next 8 0 R /Dest [3 0 R /Fit] >>");
        pdf.Add(8, "<< /Title (b) /Parent 6 0 R /Prev 7 0 R /Dest [4 0 R /Fit] >>");
        pdf.StartXRef(pdf.Table("/Size 9 /Root 1 0 R"));
        WriteBytes(path, pdf.bytes);
    }
    Document document(boost::make_shared<IO::File>(Wide(path), false, false), COS::SecurityHandler::Ptr(),
                      Testing::StandardOptions(), nullptr);
    EXPECT_EQ(document.GetOutlineNum(), 2u);
    // Without /Count the root reads as closed, although its items are listed.
    EXPECT_FALSE(document.IsOutlinesOpen());
    document.InsertOutline(0, L"first", PageOne(document));
    std::vector<Outline::Ptr> items;
    document.GetOutlines(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->GetTitle() + items[1]->GetTitle() + items[2]->GetTitle(), L"firstab");
    // The insertion writes the count the file lacked: the two items found in the chain and the new
    // one make 3, and the root then reads as open.
    EXPECT_EQ(document.GetCore()->m_Catalog->outlines->count->value, 3);
    EXPECT_TRUE(document.IsOutlinesOpen());
}

// A counted root lists its chain and reads as open; asking for the state it
// already has changes nothing, so the opened file stays unmodified.
TEST_F(DocumentOutlinesTest, ACountedRootIsOpenAndKeepsItsState)
{
    const std::string path = Path("counted.pdf");
    {
        COS::Testing::PdfBuilder pdf;
        AddThreePages(pdf, "/Outlines 6 0 R ");
        pdf.Add(6, "<< /Type /Outlines /First 7 0 R /Last 9 0 R /Count 3 >>");
        pdf.Add(7, "<< /Title (a) /Parent 6 0 R /Next 8 0 R /Dest [3 0 R /Fit] >>");
        pdf.Add(8, "<< /Title (b) /Parent 6 0 R /Prev 7 0 R /Next 9 0 R /Dest [4 0 R /Fit] >>");
        pdf.Add(9, "<< /Title (c) /Parent 6 0 R /Prev 8 0 R /Dest [5 0 R /Fit] >>");
        pdf.Add(10, "<< /Producer (hand) >>");
        pdf.StartXRef(pdf.Table("/Size 11 /Root 1 0 R /Info 10 0 R"));
        WriteBytes(path, pdf.bytes);
    }
    Document document(boost::make_shared<IO::File>(Wide(path), false, false), COS::SecurityHandler::Ptr(),
                      Testing::StandardOptions(), nullptr);
    EXPECT_EQ(document.GetOutlineNum(), 3u);
    EXPECT_EQ(document.GetOutline(2)->GetTitle(), L"c");
    EXPECT_TRUE(document.IsOutlinesOpen());
    document.SetOutlinesOpen(true);
    EXPECT_FALSE(document.IsModified());
    // The valid indexes are 0 to 2. An index past the end gives another code than a missing root
    // does.
    EXPECT_EQ(Failure([&] { document.GetOutline(3); }).first, CodeOf(ERR_WRONG_PARAM));
}

// Damaged roots fail every reading member instead of looping or reading past
// the chain; a missing root is no damage.
TEST_F(DocumentOutlinesTest, DamagedRootsFailTheReaders)
{
    // Each case lists the objects from number 6 on, the root first. In the second, b's /Next leads
    // back to a, so the chain runs 7, 8, 7.
    const struct
    {
        const char* name;
        std::vector<std::string> objects;
        std::string code;
    } cases[] = {
        {"count without first", {"<< /Type /Outlines /Count 2 >>"}, CodeOf(ERR_PDF_OBJECT_DAMAGED)},
        {"chain meeting itself",
         {"<< /Type /Outlines /First 7 0 R /Last 8 0 R /Count 2 >>",
          "<< /Title (a) /Parent 6 0 R /Next 8 0 R /Dest [3 0 R /Fit] >>",
          "<< /Title (b) /Parent 6 0 R /Prev 7 0 R /Next 7 0 R /Dest [4 0 R /Fit] >>"},
         CodeOf(ERR_PDF_STRUCTURE)},
    };
    for (const auto& c : cases) {
        const std::string path = Path(std::string(c.name) + ".pdf");
        {
            COS::Testing::PdfBuilder pdf;
            AddThreePages(pdf, "/Outlines 6 0 R ");
            // The number ends one past the last object, which is what /Size needs: 7 for the first
            // case, 9 for the second.
            COS::ObjNo number = 6;
            for (const std::string& object : c.objects)
                pdf.Add(number++, object);
            pdf.StartXRef(pdf.Table("/Size " + std::to_string(number) + " /Root 1 0 R"));
            WriteBytes(path, pdf.bytes);
        }
        // Opening stands outside Failure and has to succeed; the damage is met only when the
        // outline is read.
        Document document(boost::make_shared<IO::File>(Wide(path), false, false), COS::SecurityHandler::Ptr(),
                          Testing::StandardOptions(), nullptr);
        std::vector<Outline::Ptr> items;
        EXPECT_EQ(Failure([&] { document.GetOutlineNum(); }).first, c.code) << c.name;
        EXPECT_EQ(Failure([&] { document.GetOutlines(items); }).first, c.code) << c.name;
        // The root exists, so InsertOutline must report its damage instead of putting a new root
        // in its place.
        EXPECT_EQ(Failure([&] { document.InsertOutline(0, L"x", PageOne(document)); }).first, c.code) << c.name;
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
