/*
 * Checks the display options by what reaches the saved file: each test sets options, runs
 * AddDisplayOptions on a document of one to three pages, saves it and reads the catalog back. The
 * fixture's OpenAction turns the written open action into a short text, so that page and view are
 * compared as one string. The last test also asks the document itself and provokes the errors for
 * a missing page and a null document.
 */
#include "Mintor/DisplayOptions.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/DAL/Core/Core.h"
#include "Mintor/PostProcessingTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using namespace Testing;
using Folvex::DAL::Testing::JsonText;
using Folvex::DAL::Testing::ViewText;
typedef Folvex::COS::Testing::Json Json;

class MintorDisplayOptions : public PostProcessingTest
{
protected:
    // The catalog's open action as "page-number view", e.g. "2 /Fit".
    static std::string OpenAction(const QpdfCatalog& qpdf)
    {
        const Json open = qpdf.Get(qpdf.catalog, "/OpenAction");
        // Anything but a non-empty array comes back as its own text, so a failed comparison shows
        // what was there.
        if (open.kind != Json::Array || open.items.empty())
            return JsonText(open);
        // The array names its page by object reference, so the number is found by comparing that
        // reference with those of page 1, 2 and so on. An empty reference ends the search, and "?"
        // then stands in place of the number.
        for (std::size_t n = 1;; ++n) {
            const std::string reference = qpdf.PageReference(n);
            if (reference.empty())
                return "? " + ViewText(open);
            if (reference == open.items[0].text)
                return std::to_string(n) + " " + ViewText(open);
        }
    }
};

TEST_F(MintorDisplayOptions, EveryViewOptionReachesTheCatalog)
{
    Options options;
    Options::View& view = options.GetView();
    view.SetHideToolbar(true);
    view.SetHideMenubar(true);
    view.SetHideUI(true);
    view.SetResizeWindowToPageSize(true);
    view.SetCenterWindow(true);
    // The title preference is on by default, so false is the value that shows the option was taken
    // over: /DisplayDocTitle must be missing from the preferences below.
    view.SetShowTitle(false);
    view.SetPageMode(Options::View::PageModeFullScreen);
    view.SetPageModeAfterFullScreen(Options::View::AfterFullScreenUseOutlines);
    view.SetPageLayout(Options::View::LayoutTwoPageLeft);
    // Page 2 of 3 is neither the default start page nor the last one, so neither could pass for it
    // by accident.
    view.SetPageNumber(2);
    view.SetZoomMode(Options::View::ZoomToPercentage);
    view.SetZoomPercentage(150);

    const Folvex::DAL::Document::Ptr document = OpenPages(3);
    AddDisplayOptions(options, document);
    // A start page that is there needs no count: the pages after it are not read.
    EXPECT_FALSE(document->GetCore()->m_Pages.IsCollected());
    const std::string path = SaveNew(document, "view.pdf");
    Folvex::DAL::Testing::ExpectQpdfClean(path);

    const QpdfCatalog qpdf(path);
    const std::map<std::string, std::string> preferences{
        {"/HideToolbar", "true"},   {"/HideMenubar", "true"},  {"/HideWindowUI", "true"},
        {"/FitWindow", "true"},     {"/CenterWindow", "true"}, {"/NonFullScreenPageMode", "/UseOutlines"}};
    // The whole map is compared, so an unexpected extra preference fails the test as well as a
    // missing one.
    EXPECT_EQ(qpdf.Entries("/ViewerPreferences"), preferences);
    EXPECT_EQ(JsonText(qpdf.Get(qpdf.catalog, "/PageMode")), "/FullScreen");
    EXPECT_EQ(JsonText(qpdf.Get(qpdf.catalog, "/PageLayout")), "/TwoPageLeft");
    // Ghostscript's Letter pages: the crop box is the media box.
    EXPECT_EQ(OpenAction(qpdf), "2 /XYZ 0 792 1.5");
}

TEST_F(MintorDisplayOptions, ZoomModesGiveTheirViews)
{
    struct Row
    {
        Options::View::ZoomMode zoom;
        const char* written;
    };
    int n = 0;
    for (const Row& row : {Row{Options::View::ZoomFitPage, "1 /Fit"}, Row{Options::View::ZoomFitWidth, "1 /FitH 792"},
                           Row{Options::View::ZoomToPercentage, "1 /XYZ 0 792 1"}}) {
        SCOPED_TRACE(row.written);
        const std::string name = std::to_string(++n);
        Options options;
        // Page number and percentage keep their defaults, which the expected texts show to be page
        // 1 and 100 percent, written as 1.
        options.GetView().SetZoomMode(row.zoom);
        const Folvex::DAL::Document::Ptr document = OpenPages(1, "zoom" + name + ".pdf");
        AddDisplayOptions(options, document);
        const std::string path = SaveNew(document, "out" + name + ".pdf");
        EXPECT_EQ(OpenAction(QpdfCatalog(path)), row.written);
    }
}

// The mode after full screen belongs to full screen only; the defaults write
// no preference but the document title one.
TEST_F(MintorDisplayOptions, NonFullScreenModeOnlyWithFullScreen)
{
    Options options;
    options.GetView().SetPageMode(Options::View::PageModeUseThumbs);
    // A valid mode, so that only the missing full screen can keep it out of the preferences.
    options.GetView().SetPageModeAfterFullScreen(Options::View::AfterFullScreenUseOutlines);
    const Folvex::DAL::Document::Ptr document = OpenPages(1);
    AddDisplayOptions(options, document);
    const std::string path = SaveNew(document, "thumbs.pdf");
    const QpdfCatalog qpdf(path);
    EXPECT_EQ(JsonText(qpdf.Get(qpdf.catalog, "/PageMode")), "/UseThumbs");
    const std::map<std::string, std::string> preferences{{"/DisplayDocTitle", "true"}};
    EXPECT_EQ(qpdf.Entries("/ViewerPreferences"), preferences);
}

TEST_F(MintorDisplayOptions, StartPageBeyondTheDocumentOpensTheLastPage)
{
    Options options;
    options.GetView().SetHideToolbar(true);
    options.GetView().SetPageLayout(Options::View::LayoutOneColumn);
    options.GetView().SetPageNumber(3);
    const Folvex::DAL::Document::Ptr document = OpenPages(2);
    AddDisplayOptions(options, document);
    EXPECT_TRUE(document->GetHideToolbar());
    EXPECT_EQ(document->GetPageLayout(), Folvex::ADP::Dictionary_Catalog::PageLayout::OneColumn);
    const std::string path = SaveNew(document, "far.pdf");
    const QpdfCatalog qpdf(path);
    // Page 3 of 2 became page 2, and the default zoom of 100 percent is written as 1.
    EXPECT_EQ(OpenAction(qpdf), "2 /XYZ 0 792 1");

    // The destination itself stays strict about the page.
    const Bastra::Errors errors =
        Bastra::ExpectErrors([&] { MakeOpenDestination(options.GetView(), *document); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, Code(ERR_WRONG_PARAM));
    ASSERT_EQ(errors.front().data.size(), 1u);
    // Still 3 after AddDisplayOptions opened the document at page 2, because the correction is
    // made on a copy of the view.
    EXPECT_EQ(errors.front().data.front(), L"3");
    EXPECT_EQ(ThrownCode([&] { AddDisplayOptions(options, Folvex::DAL::Document::Ptr()); }), Code(ERR_WRONG_PARAM));
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
