// Named destinations resolved to pages over a file made by Ghostscript and
// finished by hand (names in the /Dests name tree and in the catalog's
// /Dests dictionary, links and outline items that use them), compared with
// what pdfinfo finds; and a table of damaged destinations.
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/Destination.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;
using Testing::HaveTool;
using Testing::PdfBuilder;

class DalDestinationResolutionTest : public Testing::ActionsTest
{
protected:
    // The destination a link or outline item holds under /Dest.
    static Destination::Ptr Wrap(const Core::Ptr& core, const ADP::DestinationPtr& d, const ADP::NamePtr& name,
                                 const ADP::ByteStringPtr& string)
    {
        if (!d.IsEmpty())
            return boost::make_shared<Destination>(false, d, core);
        if (!name.IsEmpty())
            return boost::make_shared<Destination>(false, name, core);
        return boost::make_shared<Destination>(false, string, core);
    }
};

TEST_F(DalDestinationResolutionTest, NamesResolveAsPdfinfoFindsThem)
{
    if (!HaveTool("pdfinfo"))
        GTEST_SKIP() << "needs pdfinfo";
    const std::string path = MakeNavigationFile();
    if (path.empty())
        GTEST_SKIP() << "needs gs, qpdf and fix-qdf";
    const Core::Ptr core = OpenCore(path);
    const auto listed = Testing::PdfinfoDests(path);

    struct Row
    {
        const char* name;
        bool inTree; // else in the catalog's /Dests dictionary
        unsigned page;
        ADP::Destination::Type type;
    };
    const Row rows[] = {
        {"alpha", true, 2, ADP::Destination::XYZ},
        {"beta", true, 3, ADP::Destination::FitH},
        {"gamma", false, 3, ADP::Destination::FitV},
        {"viaAction", false, 1, ADP::Destination::FitB},
    };
    for (const Row& row : rows) {
        const Destination named(core, false, row.name, !row.inTree);
        EXPECT_EQ(named.GetPageNo(), row.page) << row.name;
        EXPECT_TRUE(named.GetPageADP().IsSameObject(core->m_Pages[row.page - 1])) << row.name;
        // The page handle of a name is the resolved page's, in its document.
        const Page::Ptr page = named.GetPage();
        ASSERT_TRUE(page) << row.name;
        EXPECT_EQ(page->GetCore(), core);
        EXPECT_EQ(page->GetPageNo(), row.page) << row.name;
        EXPECT_EQ(named.GetNamedDestination()->GetType(), row.type) << row.name;
        const auto found = listed.find(row.name);
        // pdfinfo lists the explicit destinations of both stores.
        if (found == listed.end()) {
            EXPECT_STREQ(row.name, "viaAction");
            continue;
        }
        EXPECT_EQ(found->second.first, row.page) << row.name;
        EXPECT_EQ(found->second.second, ADP::Destination::TypeName(row.type)) << row.name;

        // The key in the other store's form is not found.
        const Destination other(core, false, row.name, row.inTree);
        EXPECT_EQ(Failure([&] { other.GetPageNo(); }).first, CodeOf(ERR_OBJECT_NOT_FOUND)) << row.name;
    }
    EXPECT_EQ(Destination(core, false, "alpha", false).GetLeft(), 10);
    EXPECT_EQ(Destination(core, false, "alpha", false).GetZoom(), 2);
    EXPECT_EQ(Failure([&] { Destination(core, false, "beta", false).GetLeft(); }).first,
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // The links of page 1: to "beta" by a string, to "gamma" by a name.
    std::vector<unsigned> linked;
    for (const auto& item : *core->m_Pages[0]->annotations) {
        if (item.second.IsEmpty())
            continue;
        const auto& link = item.second->link;
        linked.push_back(Wrap(core, link.destination, link.destinationName, link.destinationString)->GetPageNo());
    }
    EXPECT_EQ(linked, (std::vector<unsigned>{3, 3}));

    // The outline items: to "alpha", and to page 3 explicitly.
    std::vector<std::pair<unsigned, bool>> outlined;
    for (ADP::Dictionary_OutlinePtr item = core->m_Catalog->outlines->first; !item.IsEmpty() && outlined.size() < 10;
         item = item->next) {
        const Destination::Ptr d =
            Wrap(core, item->destination, item->destinationName, item->destinationString);
        outlined.push_back({d->GetPageNo(), d->IsExplicit()});
    }
    EXPECT_EQ(outlined, (std::vector<std::pair<unsigned, bool>>{{2, false}, {3, true}}));
}

TEST_F(DalDestinationResolutionTest, PagesOutsideTheDocument)
{
    PdfBuilder pdf;
    AddThreePages(pdf);
    const Core::Ptr core = CoreOf(pdf);

    const Destination beyond(core, false, 5u, false);
    EXPECT_EQ(beyond.GetPageNo(), 5u);
    for (const auto& failure :
         {Failure([&] { beyond.GetPageADP(); }), Failure([&] { beyond.GetPage(); })}) {
        EXPECT_EQ(failure.first, CodeOf(ERR_OBJECT_NOT_FOUND));
        EXPECT_EQ(failure.second, (std::vector<std::wstring>{L"5", L"3"}));
    }
    // A page number inside the document gives that page; a remote one has
    // no document to look in.
    const Page::Ptr second = Destination(core, false, 2u, true).GetPage();
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, Page(core, core->m_Pages[1]));
    EXPECT_EQ(second->GetPageNo(), 2u);
    EXPECT_EQ(Failure([&] { Destination(core, true, 2u, true).GetPage(); }).first,
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(Failure([&] { Destination(core, true, "x", true).GetPage(); }).first,
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // A page dropped from the list still answers its dictionary, but no
    // number.
    const ADP::Dictionary_PagePtr last = core->m_Pages[2];
    const Destination onLast(boost::make_shared<Page>(core, last), true);
    EXPECT_EQ(onLast.GetPageNo(), 3u);
    core->m_Pages.pop_back();
    EXPECT_TRUE(onLast.GetPageADP().IsSameObject(last));
    EXPECT_TRUE(onLast.GetPage()->GetPageADP().IsSameObject(last));
    const auto dropped = Failure([&] { onLast.GetPageNo(); });
    EXPECT_EQ(dropped.first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(dropped.second, (std::vector<std::wstring>{L"5", L"0"}));

    // A page deleted from the document is gone with its dictionary: no page
    // object can stand over it, and the number is unknown.
    const Document::Ptr document =
        boost::make_shared<Document>(boost::make_shared<IO::File>(Testing::Wide(Path("built.pdf")), false, true),
                                     COS::SecurityHandler::Ptr(), Testing::StandardOptions(), nullptr);
    const Destination onDeleted(document->GetPage(3), true);
    document->DeletePage(3, false);
    EXPECT_EQ(Failure([&] { onDeleted.GetPage(); }).first, CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Failure([&] { onDeleted.GetPageNo(); }).first, CodeOf(ERR_INCONSISTENCY));

    // A destination without a page, and a named one without a document.
    const Destination nowhere(false, ADP::DestinationPtr(new ADP::Destination()), core);
    EXPECT_EQ(nowhere.GetPageNo(), 0u);
    EXPECT_TRUE(nowhere.GetPageADP().IsEmpty());
    EXPECT_FALSE(nowhere.GetPage());
    const Destination orphan(Core::Ptr(), false, "x", true);
    EXPECT_EQ(Failure([&] { orphan.GetPageNo(); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { beyond.GetNamedDestination(); }).first, CodeOf(ERR_WRONG_PARAM));
}

// Damaged tables: each named destination, alone in its file's /Dests
// dictionary (or name tree), is refused with a clear error, or resolves as
// far as it is sound.
TEST_F(DalDestinationResolutionTest, DamagedDestinationsTable)
{
    struct Row
    {
        const char* what;
        const char* dests;    // the catalog's /Dests dictionary, object 6
        const char* tree;     // object 7, the root of the /Dests name tree
        const char* key;      // looked up in the tree when tree is set
        std::vector<ErrorCode> codes; // empty: resolves to page
        unsigned page;
    };
    const std::vector<Row> rows{
        {"reference to a font", "<< /k [8 0 R /Fit] >>", "", "k",
         {ERR_INCONSISTENCY, ERR_PDF_STRUCTURE, ERR_PDF_SYNTAX}, 0},
        {"reference to the page tree", "<< /k [2 0 R /Fit] >>", "", "k",
         {ERR_INCONSISTENCY, ERR_PDF_STRUCTURE, ERR_PDF_SYNTAX}, 0},
        {"wrong-typed members", "<< /k [3 0 R /XYZ (a) 1 2] >>", "", "k", {ERR_PDF_SYNTAX, ERR_PDF_STRUCTURE}, 0},
        {"unknown view", "<< /k [3 0 R /Nowhere] >>", "", "k", {ERR_PDF_SYNTAX, ERR_PDF_STRUCTURE}, 0},
        {"negative page", "<< /k [-1 /Fit] >>", "", "k", {ERR_OUT_OF_RANGE, ERR_PDF_SYNTAX, ERR_PDF_STRUCTURE}, 0},
        {"uri action", "<< /k << /S /URI /URI (x) >> >>", "", "k", {ERR_PDF_STRUCTURE, ERR_PDF_SYNTAX}, 0},
        {"go-to to a name", "<< /k << /S /GoTo /D /other >> /other [3 0 R /Fit] >>", "", "k",
         {ERR_PDF_STRUCTURE}, 0},
        {"dictionary without /D", "<< /k << /Foo 1 >> >>", "", "k", {ERR_PDF_STRUCTURE, ERR_PDF_SYNTAX}, 0},
        {"reference to nothing", "<< /k 50 0 R >>", "", "k",
         {ERR_OBJECT_NOT_FOUND, ERR_PDF_STRUCTURE, ERR_PDF_SYNTAX}, 0},
        {"absent key", "<< /other [3 0 R /Fit] >>", "", "k", {ERR_OBJECT_NOT_FOUND}, 0},
        {"looping tree", "", "<< /Kids [7 0 R] >>", "k", {ERR_PDF_STRUCTURE, ERR_PDF_OBJECT_DAMAGED}, 0},
        {"tree leaf of a go-to to a string", "", "<< /Names [(k) << /S /GoTo /D (k) >>] >>", "k",
         {ERR_PDF_STRUCTURE}, 0},
        {"destination dictionary", "<< /k << /D [4 0 R /FitH 100] >> >>", "", "k", {}, 2},
        {"go-to action", "<< /k << /S /GoTo /D [5 0 R /Fit] >> >>", "", "k", {}, 3},
        {"tree leaf", "", "<< /Names [(k) [4 0 R /FitBH null]] >>", "k", {}, 2},
        // A page number beyond the document is counted, never looked up.
        {"page number beyond the document", "<< /k [99 /Fit] >>", "", "k", {}, 100},
    };
    for (const Row& row : rows) {
        const bool inTree = *row.tree != 0;
        PdfBuilder pdf;
        AddThreePages(pdf, inTree ? "/Names << /Dests 7 0 R >> " : "/Dests 6 0 R ");
        pdf.Add(6, *row.dests ? row.dests : "<< >>");
        pdf.Add(7, *row.tree ? row.tree : "<< /Names [] >>");
        pdf.Add(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        const Core::Ptr core = CoreOf(pdf);
        const Destination named(core, false, row.key, !inTree);
        if (row.codes.empty()) {
            EXPECT_NO_THROW(EXPECT_EQ(named.GetPageNo(), row.page) << row.what) << row.what;
            continue;
        }
        const auto failure = Failure([&] { named.GetPageNo(); });
        EXPECT_TRUE(Testing::OneOf(failure.first, row.codes)) << row.what << ": " << failure.first;
    }
}

// Looking a page up: a reference to what is no page, a number beyond the
// document.
TEST_F(DalDestinationResolutionTest, PageLookupsOfDamagedDestinations)
{
    PdfBuilder pdf;
    AddThreePages(pdf, "/Dests << /font [6 0 R /Fit] /far [99 /Fit] >> ");
    pdf.Add(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const Core::Ptr core = CoreOf(pdf);
    const auto far = Failure([&] { Destination(core, false, "far", true).GetPageADP(); });
    EXPECT_EQ(far.first, CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(far.second, (std::vector<std::wstring>{L"100", L"3"}));
    const Destination font(core, false, "font", true);
    // The page class refuses the font; the list ends with the object that
    // was taken for a page.
    const Bastra::Errors notAPage = Bastra::ExpectErrors([&] { font.GetPageADP(); });
    ASSERT_FALSE(notAPage.empty());
    EXPECT_EQ(notAPage.back().code, CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(std::vector<std::wstring>(notAPage.back().data.begin(), notAPage.back().data.end()),
              (std::vector<std::wstring>{L"6", L"0"}));
    const auto noNumber = Failure([&] { font.GetPageNo(); });
    EXPECT_EQ(noNumber.first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(noNumber.second, (std::vector<std::wstring>{L"6", L"0"}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
