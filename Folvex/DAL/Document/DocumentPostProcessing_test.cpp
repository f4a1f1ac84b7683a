// What the creation engine does to a printed file, on Ghostscript's files of
// 1, 2,000 and 10,000 pages: texts in several scripts, viewer preferences,
// page layout and mode, the open action and a named destination of every
// view on a late page, saved in place and in full, as pdfinfo and qpdf read
// the results. And destinations made on a page handle, written into a file.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Json;
using COS::Testing::Wide;
using Testing::JsonText;
using Testing::PdfinfoValue;
using Testing::QpdfCatalog;
typedef ADP::Dictionary_ViewerPreferences Preferences;
typedef ADP::Dictionary_Catalog Catalog;

const double NotSet = ADP::Destination::NOT_SET;

// The texts, as set and as pdfinfo prints them.
const std::vector<std::pair<const char*, std::u16string>>& Texts()
{
    static const std::vector<std::pair<const char*, std::u16string>> texts = {
        {"Title", u"印刷された報告書 第二版"},
        {"Author", u"Zoë Ångström"},
        {"Subject", u"Отчёт – 报告"},
        {"Keywords", u"print, ειδοποίηση, 인쇄"},
        {"Creator", u"Éditeur 作成ツール"},
    };
    return texts;
}

// One view of each kind on a page, with the name pdfinfo gives the kind.
struct View
{
    const char* name;
    Destination::Ptr (*make)(const Page::Ptr& page);
    const char* written; // the array after its page, as qpdf shows it
};

const std::vector<View>& Views()
{
    static const std::vector<View> views = {
        {"XYZ", [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, 0.0, 792.0, 1.25); },
         "/XYZ 0 792 1.25"},
        {"Fit", [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, false); }, "/Fit"},
        {"FitH", [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, 792.0, true, false); },
         "/FitH 792"},
        {"FitV", [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, 72.0, false, false); },
         "/FitV 72"},
        {"FitR", [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, 10.0, 20.0, 300.0, 400.0); },
         "/FitR 10 20 300 400"},
        {"FitB", [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, true); }, "/FitB"},
        {"FitBH", [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, NotSet, true, true); },
         "/FitBH null"},
        {"FitBV", [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, 36.0, false, true); },
         "/FitBV 36"},
    };
    return views;
}

class DocumentPostProcessingTest : public Testing::DocumentFacadeTest
{
protected:
    // What the engine sets besides the open action, and what qpdf must find
    // for it in the catalog.
    static void SetPreferences(Document& document)
    {
        document.SetHideToolbar(true);
        document.SetFitWindow(true);
        document.SetDisplayDocTitle(true);
        document.SetDuplex(Preferences::Duplex::DuplexFlipLongEdge);
        document.SetPageLayout(Catalog::PageLayout::TwoColumnLeft);
        document.SetPageMode(Catalog::PageMode::UseThumbs);
    }
    static void ExpectPreferences(const QpdfCatalog& qpdf)
    {
        const std::map<std::string, std::string> preferences{{"/HideToolbar", "true"},
                                                             {"/FitWindow", "true"},
                                                             {"/DisplayDocTitle", "true"},
                                                             {"/Duplex", "/DuplexFlipLongEdge"}};
        EXPECT_EQ(qpdf.Entries("/ViewerPreferences"), preferences);
        EXPECT_EQ(JsonText(qpdf.Get(qpdf.catalog, "/PageLayout")), "/TwoColumnLeft");
        EXPECT_EQ(JsonText(qpdf.Get(qpdf.catalog, "/PageMode")), "/UseThumbs");
    }
};

// The engine's three open actions (the crop box's corner at a zoom, the
// whole page, the width at the crop box's top) on a late page of each file,
// and every view kind there as a named destination.
TEST_F(DocumentPostProcessingTest, PrintedFilesOfManyPagesAreFinishedAsViewersAndQpdfReadThem)
{
    struct Row
    {
        int pages;
        std::uint32_t target;
        std::size_t openView; // into Views()
    };
    for (const Row& row : {Row{1, 1, 0}, Row{2000, 1999, 2}, Row{10000, 9999, 1}}) {
        SCOPED_TRACE(std::to_string(row.pages) + " pages");
        const std::string shared = SharedPages(row.pages);
        ASSERT_FALSE(shared.empty());
        const std::string path = Path("printed.pdf");
        const std::string full = Path("printed-full.pdf");
        boost::filesystem::remove(path);
        boost::filesystem::remove(full);
        boost::filesystem::copy_file(shared, path);
        const Date created(PdfinfoValue(shared, "CreationDate", "-isodates"));

        Date modified;
        {
            const Document::Ptr document = OpenDocument(path);
            ASSERT_EQ(document->GetPagesNum(), static_cast<std::uint32_t>(row.pages));
            EXPECT_EQ(document->GetCreationDate(), created);
            document->SetTitle(Texts()[0].second);
            document->SetAuthor(Texts()[1].second);
            document->SetSubject(Texts()[2].second);
            document->SetKeywords(Texts()[3].second);
            document->SetCreator(Texts()[4].second);
            SetPreferences(*document);
            const Page::Ptr target = document->GetPage(row.target);
            document->SetOpenAction(Views()[row.openView].make(target));
            for (const View& view : Views())
                document->SetNamedDest(view.name, view.make(target));

            const std::string before = ReadBytes(path);
            document->Save(nullptr);
            EXPECT_EQ(ReadBytes(path).compare(0, before.size(), before), 0) << "an update is appended";
            modified = document->GetModDate();
            document->SaveTo(Wide(full), nullptr);
        }

        for (const std::string& saved : {path, full}) {
            SCOPED_TRACE(saved);
            Testing::ExpectQpdfClean(saved);
            for (const auto& text : Texts())
                EXPECT_EQ(PdfinfoValue(saved, text.first, "-isodates"), Bastra::ToU8Sys(text.second)) << text.first;
            EXPECT_EQ(Date(PdfinfoValue(saved, "CreationDate", "-isodates")), created);
            EXPECT_EQ(Date(PdfinfoValue(saved, "ModDate", "-isodates")), modified);
            EXPECT_EQ(PdfinfoValue(saved, "Pages"), std::to_string(row.pages));

            // Ghostscript's packet follows the information dictionary.
            const std::string meta = COS::Testing::CommandOutput("pdfinfo -meta '" + saved + "' 2>/dev/null");
            for (const auto& text : Texts())
                EXPECT_NE(meta.find(Bastra::ToU8Sys(text.second)), std::string::npos) << text.first << "\n" << meta;
            EXPECT_NE(meta.find(">" + modified.ToString() + "</xmp:ModifyDate>"), std::string::npos) << meta;

            const QpdfCatalog qpdf(saved, true);
            ExpectPreferences(qpdf);
            const Json open = qpdf.Get(qpdf.catalog, "/OpenAction");
            ASSERT_EQ(open.kind, Json::Array);
            EXPECT_EQ(open.items[0].text, qpdf.PageReference(row.target));
            EXPECT_EQ(Testing::ViewText(open), Views()[row.openView].written);

            std::map<std::string, std::pair<unsigned, std::string>> dests;
            for (const View& view : Views())
                dests[view.name] = {row.target, view.name};
            EXPECT_EQ(Testing::PdfinfoDests(saved), dests);
        }

        // The library reads back what it wrote, from the full save; the
        // largest file, which would only cost time here, is left out.
        if (row.pages > 2000)
            continue;
        const Document::Ptr again = OpenDocument(full);
        EXPECT_EQ(again->GetTitle(), Texts()[0].second);
        const Document::DestinationOrAction open = again->GetOpenAction();
        ASSERT_TRUE(open.first);
        EXPECT_EQ(open.first->GetPageNo(), row.target);
        EXPECT_EQ(again->GetNamedDestsNames().size(), Views().size());
    }
}

// A destination made on page 7 answers that page, is written with the
// page's reference, and leads there in the saved file.
TEST_F(DocumentPostProcessingTest, ADestinationOnAPageLeadsToThatPageInTheFile)
{
    const std::string shared = SharedPages(10);
    ASSERT_FALSE(shared.empty());
    const std::string path = Path("ten.pdf");
    boost::filesystem::copy_file(shared, path);
    {
        const Document::Ptr document = OpenDocument(path);
        const Page::Ptr seventh = document->GetPage(7);
        const Destination::Ptr onPage = boost::make_shared<Destination>(seventh, NotSet, 700.0, 0.0);
        EXPECT_FALSE(onPage->IsRemote());
        EXPECT_EQ(onPage->GetPageNo(), 7u);
        ASSERT_TRUE(onPage->GetPage());
        EXPECT_EQ(*onPage->GetPage(), *seventh);
        EXPECT_EQ(onPage->GetPage()->GetCore(), document->GetCore());
        // By number, the same page.
        EXPECT_EQ(*Destination(document->GetCore(), false, 7u, true).GetPage(), *seventh);

        document->SetOpenAction(onPage);
        document->SetNamedDest("seventh", onPage);
        document->Save(nullptr);
    }
    Testing::ExpectQpdfClean(path);
    const QpdfCatalog qpdf(path, true);
    const Json open = qpdf.Get(qpdf.catalog, "/OpenAction");
    ASSERT_EQ(open.kind, Json::Array);
    EXPECT_EQ(open.items[0].text, qpdf.PageReference(7));
    EXPECT_EQ(Testing::ViewText(open), "/XYZ null 700 null");
    const std::map<std::string, std::pair<unsigned, std::string>> dests{{"seventh", {7, "XYZ"}}};
    EXPECT_EQ(Testing::PdfinfoDests(path), dests);

    const Document::Ptr again = OpenDocument(path);
    const Destination::Ptr read = again->GetOpenAction().first;
    ASSERT_TRUE(read);
    const Page::Ptr shown = read->GetPage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetPageNo(), 7u);
    EXPECT_EQ(*shown, *again->GetPage(7));
    EXPECT_EQ(again->GetNamedDest("seventh").first->GetPage()->GetPageNo(), 7u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
