// Viewer preferences, page layout and page mode on Ghostscript's files and
// hand-made ones: what qpdf finds in the saved catalog, incremental and
// full saves, defaults that change nothing, and the refusals.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Json;
using COS::Testing::PdfBuilder;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;
using Testing::JsonText;
using Testing::QpdfCatalog;
typedef ADP::Dictionary_ViewerPreferences Preferences;
typedef ADP::Dictionary_Catalog Catalog;
// The struct keyword reaches the type, which the data member of the same name hides.
typedef struct ADP::Dictionary_ViewerPreferences::PrintPageRange PageRange;

// The helpers come in pairs: SetEverything with ExpectEverything and EverythingInFile, SetDefaults
// with ExpectDefaults. A preference added to the facade has to be added to each of them, or the
// tests pass without covering it.
class DocumentViewerTest : public Testing::DocumentFacadeTest
{
protected:
    // Every preference away from its default, with the entries qpdf must
    // find for them.
    static void SetEverything(Document& document)
    {
        document.SetHideToolbar(true);
        document.SetHideMenubar(true);
        document.SetHideWindowUI(true);
        document.SetFitWindow(true);
        document.SetCenterWindow(true);
        document.SetDisplayDocTitle(true);
        // Must come before the next call, which is refused while the page mode is anything but
        // FullScreen.
        document.SetPageMode(Catalog::PageMode::FullScreen);
        document.SetNonFullScreenPageMode(Preferences::NonFullScreenPageMode::UseThumbs);
        document.SetPageLayout(Catalog::PageLayout::TwoPageRight);
        document.SetDirection(Preferences::Direction::R2L);
        document.SetViewArea(Preferences::Boundary::MediaBox);
        document.SetViewClip(Preferences::Boundary::BleedBox);
        document.SetPrintArea(Preferences::Boundary::TrimBox);
        document.SetPrintClip(Preferences::Boundary::ArtBox);
        document.SetPrintScaling(Preferences::PrintScaling::None);
        document.SetDuplex(Preferences::Duplex::DuplexFlipLongEdge);
        document.SetPickTrayByPDFSize(Preferences::PickTrayByPDFSize::No);
        // Two pairs, pages 1 to 2 and page 3 alone; an odd number of entries would be refused.
        document.SetPrintPageRange(PageRange{1, 2, 3, 3});
        // Chosen inside 2 to 5, the counts the getter reports as stored, so that the value can be
        // told from the default of 1.
        document.SetNumCopies(4);
    }

    // The entries of the preferences dictionary alone, as text. Page mode and page layout are
    // missing on purpose: they belong to the catalog and are checked there by the test. The tray
    // choice is an enumeration in the facade but a plain boolean in the file, so No is expected as
    // false.
    static std::map<std::string, std::string> EverythingInFile()
    {
        return {{"/HideToolbar", "true"},         {"/HideMenubar", "true"},
                {"/HideWindowUI", "true"},        {"/FitWindow", "true"},
                {"/CenterWindow", "true"},        {"/DisplayDocTitle", "true"},
                {"/NonFullScreenPageMode", "/UseThumbs"},
                {"/Direction", "/R2L"},           {"/ViewArea", "/MediaBox"},
                {"/ViewClip", "/BleedBox"},       {"/PrintArea", "/TrimBox"},
                {"/PrintClip", "/ArtBox"},        {"/PrintScaling", "/None"},
                {"/Duplex", "/DuplexFlipLongEdge"}, {"/PickTrayByPDFSize", "false"},
                {"/PrintPageRange", "[1 2 3 3]"}, {"/NumCopies", "4"}};
    }

    static void ExpectEverything(const Document& document)
    {
        EXPECT_TRUE(document.GetHideToolbar());
        EXPECT_TRUE(document.GetHideMenubar());
        EXPECT_TRUE(document.GetHideWindowUI());
        EXPECT_TRUE(document.GetFitWindow());
        EXPECT_TRUE(document.GetCenterWindow());
        EXPECT_TRUE(document.GetDisplayDocTitle());
        EXPECT_EQ(document.GetPageMode(), Catalog::PageMode::FullScreen);
        // Gives UseThumbs only because the page mode checked just before is FullScreen; in another
        // mode the getter would answer UseNone.
        EXPECT_EQ(document.GetNonFullScreenPageMode(), Preferences::NonFullScreenPageMode::UseThumbs);
        EXPECT_EQ(document.GetPageLayout(), Catalog::PageLayout::TwoPageRight);
        EXPECT_EQ(document.GetDirection(), Preferences::Direction::R2L);
        EXPECT_EQ(document.GetViewArea(), Preferences::Boundary::MediaBox);
        EXPECT_EQ(document.GetViewClip(), Preferences::Boundary::BleedBox);
        EXPECT_EQ(document.GetPrintArea(), Preferences::Boundary::TrimBox);
        EXPECT_EQ(document.GetPrintClip(), Preferences::Boundary::ArtBox);
        EXPECT_EQ(document.GetPrintScaling(), Preferences::PrintScaling::None);
        EXPECT_EQ(document.GetDuplex(), Preferences::Duplex::DuplexFlipLongEdge);
        // Both names of each value: the object model's and the facade's.
        EXPECT_EQ(document.GetPickTrayByPDFSize(), Preferences::PickTrayByPDFSize::False);
        EXPECT_EQ(Preferences::PickTrayByPDFSize::True, Preferences::PickTrayByPDFSize::Yes);
        PageRange range;
        document.GetPrintPageRange(range);
        EXPECT_EQ(range, (PageRange{1, 2, 3, 3}));
        EXPECT_EQ(document.GetNumCopies(), 4u);
    }

    // Holds both for a document that never had preferences and for one set back by SetDefaults. In
    // the second case a page mode outside full screen may still be stored, but the getter hides it
    // once the page mode is UseNone.
    static void ExpectDefaults(const Document& document)
    {
        EXPECT_FALSE(document.GetHideToolbar() || document.GetHideMenubar() || document.GetHideWindowUI() ||
                     document.GetFitWindow() || document.GetCenterWindow() || document.GetDisplayDocTitle());
        EXPECT_EQ(document.GetPageMode(), Catalog::PageMode::UseNone);
        EXPECT_EQ(document.GetNonFullScreenPageMode(), Preferences::NonFullScreenPageMode::UseNone);
        EXPECT_EQ(document.GetPageLayout(), Catalog::PageLayout::SinglePage);
        EXPECT_EQ(document.GetDirection(), Preferences::Direction::L2R);
        for (const Preferences::Boundary boundary :
             {document.GetViewArea(), document.GetViewClip(), document.GetPrintArea(), document.GetPrintClip()})
            EXPECT_EQ(boundary, Preferences::Boundary::CropBox);
        EXPECT_EQ(document.GetPrintScaling(), Preferences::PrintScaling::AppDefault);
        EXPECT_EQ(document.GetDuplex(), Preferences::Duplex::Unset);
        EXPECT_EQ(document.GetPickTrayByPDFSize(), Preferences::PickTrayByPDFSize::Unset);
        // Filled beforehand, so the check below fails if the getter leaves the caller's content in
        // place.
        PageRange range{7, 8};
        document.GetPrintPageRange(range);
        EXPECT_TRUE(range.empty());
        EXPECT_EQ(document.GetNumCopies(), 1u);
    }

    // NonFullScreenPageMode is passed over. On a plain document its setter would throw, since the
    // page mode is not FullScreen, and after the page mode is set back below it would throw as
    // well.
    static void SetDefaults(Document& document)
    {
        document.SetHideToolbar(false);
        document.SetHideMenubar(false);
        document.SetHideWindowUI(false);
        document.SetFitWindow(false);
        document.SetCenterWindow(false);
        document.SetDisplayDocTitle(false);
        document.SetPageMode(Catalog::PageMode::UseNone);
        document.SetPageLayout(Catalog::PageLayout::SinglePage);
        document.SetDirection(Preferences::Direction::L2R);
        document.SetViewArea(Preferences::Boundary::CropBox);
        document.SetViewClip(Preferences::Boundary::CropBox);
        document.SetPrintArea(Preferences::Boundary::CropBox);
        document.SetPrintClip(Preferences::Boundary::CropBox);
        document.SetPrintScaling(Preferences::PrintScaling::AppDefault);
        // NotSet is what a caller writes here; ExpectDefaults reads the same value back under the
        // name Unset.
        document.SetDuplex(Preferences::Duplex::NotSet);
        document.SetPickTrayByPDFSize(Preferences::PickTrayByPDFSize::NotSet);
        // An empty range has an even size of 0 and so passes the test for pairs.
        document.SetPrintPageRange(PageRange());
        document.SetNumCopies(1);
    }

};

// Sets every preference once, saves the same document first in place and then in full to a second
// file, and puts both files through the same checks. The last part takes the full copy back to its
// defaults and looks at which entries are left.
TEST_F(DocumentViewerTest, EveryPreferenceIsWrittenIntoTheCatalogByBothKindsOfSave)
{
    const std::string path = MakePages("viewer.pdf", 3);
    ASSERT_FALSE(path.empty());
    const std::string full = Path("viewer-full.pdf");
    {
        const Document::Ptr document = OpenDocument(path);
        ExpectDefaults(*document);
        SetEverything(*document);
        ExpectEverything(*document);
        EXPECT_TRUE(document->IsModified());
        // Has to be read before the save, which changes this very file.
        const std::string before = ReadBytes(path);
        document->Save(nullptr);
        // The old content must be the unchanged beginning of the new file, which is what tells an
        // incremental save from a rewrite.
        EXPECT_EQ(ReadBytes(path).compare(0, before.size(), before), 0) << "an update is appended";
        document->SaveTo(Wide(full), nullptr);
    }
    // The first path holds the incremental update and the second the full rewrite; the trace names
    // the file when a check fails.
    for (const std::string& saved : {path, full}) {
        SCOPED_TRACE(saved);
        Testing::ExpectQpdfClean(saved);
        const QpdfCatalog qpdf(saved);
        EXPECT_EQ(qpdf.Entries("/ViewerPreferences"), EverythingInFile());
        // An object here means the dictionary was written in place. One stored as its own object
        // would show up as a reference, as in the test of the indirect dictionary.
        EXPECT_EQ(qpdf.catalog.Get("/ViewerPreferences")->kind, Json::Object) << "written inside the catalog";
        EXPECT_EQ(JsonText(qpdf.Get(qpdf.catalog, "/PageMode")), "/FullScreen");
        EXPECT_EQ(JsonText(qpdf.Get(qpdf.catalog, "/PageLayout")), "/TwoPageRight");
        // Opened afresh, so the values come from the bytes on disk and not from the document that
        // wrote them.
        ExpectEverything(*OpenDocument(saved));
    }

    // Back to the defaults: the entries leave the file, the dictionary stays.
    // The mode outside full screen is only hidden by the new page mode, and
    // stays in the file.
    const Document::Ptr document = OpenDocument(full);
    SetDefaults(*document);
    // Passes although UseThumbs is still stored, because the page mode is no longer FullScreen.
    ExpectDefaults(*document);
    document->Save(nullptr);
    Testing::ExpectQpdfClean(full);
    const QpdfCatalog qpdf(full);
    // Asserted, since the entries are read from it next.
    ASSERT_NE(qpdf.catalog.Get("/ViewerPreferences"), nullptr);
    // SetDefaults leaves this one value alone, so it is the only entry that still differs from its
    // default.
    const std::map<std::string, std::string> left{{"/NonFullScreenPageMode", "/UseThumbs"}};
    EXPECT_EQ(qpdf.Entries("/ViewerPreferences"), left);
    // UseNone and SinglePage are the defaults, and an entry at its default is left out of the
    // file.
    EXPECT_EQ(qpdf.catalog.Get("/PageMode"), nullptr);
    EXPECT_EQ(qpdf.catalog.Get("/PageLayout"), nullptr);
}

TEST_F(DocumentViewerTest, DefaultsStoredOnAPlainFileChangeAndFlagNothing)
{
    const std::string path = MakePages("plain.pdf", 1);
    ASSERT_FALSE(path.empty());
    const Document::Ptr document = OpenDocument(path);
    // Each setter finds the value it is given already in effect and returns before it flags or
    // creates anything.
    SetDefaults(*document);
    EXPECT_FALSE(document->IsModified());
    // Asked of the catalog too, since it is the object SetPreference would flag when it makes a
    // dictionary.
    EXPECT_FALSE(document->GetCore()->m_Catalog.IsModified());
    EXPECT_TRUE(document->GetCore()->m_Catalog->viewerPreferences.IsEmpty());

    // A new document has none either, and true then false leaves an empty
    // dictionary behind.
    Document fresh(Testing::StandardOptions());
    ExpectDefaults(fresh);
    fresh.SetHideToolbar(false);
    // Storing false where false is already the answer must not bring a dictionary into being.
    EXPECT_TRUE(fresh.GetCore()->m_Catalog->viewerPreferences.IsEmpty());
    // The first call creates the dictionary, the second puts the value in it back to the default.
    // Nothing removes a dictionary once it exists, so the saved catalog has one without entries.
    fresh.SetHideToolbar(true);
    fresh.SetHideToolbar(false);
    const std::string saved = Path("fresh.pdf");
    fresh.SaveTo(Wide(saved), nullptr);
    Testing::ExpectQpdfClean(saved);
    const QpdfCatalog qpdf(saved);
    ASSERT_NE(qpdf.catalog.Get("/ViewerPreferences"), nullptr);
    EXPECT_TRUE(qpdf.Entries("/ViewerPreferences").empty());
}

TEST_F(DocumentViewerTest, AnIndirectDictionaryIsChangedWhereItIs)
{
    PdfBuilder pdf("%PDF-1.6\n");
    // The preferences are given by reference, so they are an object of their own and can be
    // flagged without the catalog.
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /ViewerPreferences 4 0 R /PageLayout /TwoColumnLeft >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>");
    // A count above 5 and a range with an odd number of pages: both are values the setters would
    // refuse but a file can still contain.
    pdf.Add(4, "<< /Direction /R2L /NumCopies 9 /PrintPageRange [1 2 3] >>");
    pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R"));
    const std::string path = Path("indirect.pdf");
    WriteBytes(path, pdf.bytes);

    const Document::Ptr document = OpenDocument(path);
    EXPECT_EQ(document->GetDirection(), Preferences::Direction::R2L);
    EXPECT_EQ(document->GetNumCopies(), 1u) << "a count outside 2 to 5 reads as 1";
    PageRange range;
    document->GetPrintPageRange(range);
    // Only the complete pair is read; the lone 3 at the end has no partner and is dropped.
    EXPECT_EQ(range, (PageRange{1, 2}));
    EXPECT_EQ(document->GetPageLayout(), Catalog::PageLayout::TwoColumnLeft);

    const Core::Ptr core = document->GetCore();
    // The dictionary already exists and is an object of its own, so it alone is flagged, as the
    // next two checks show.
    document->SetFitWindow(true);
    EXPECT_TRUE(core->m_Catalog->viewerPreferences.IsModified());
    EXPECT_FALSE(core->m_Catalog.IsModified());
    // The layout is an entry of the catalog, so now the catalog is flagged as well.
    document->SetPageLayout(Catalog::PageLayout::SinglePage);
    EXPECT_TRUE(core->m_Catalog.IsModified());
    document->Save(nullptr);
    Testing::ExpectQpdfClean(path);

    const QpdfCatalog qpdf(path);
    // Still the same reference: the dictionary was rewritten under its own number and not moved
    // into the catalog.
    EXPECT_EQ(JsonText(*qpdf.catalog.Get("/ViewerPreferences")), "4 0 R");
    EXPECT_EQ(qpdf.catalog.Get("/PageLayout"), nullptr) << "single page is the default";
    // The count the file gave, which reads as 1, and the range read in part
    // come back as they were.
    const std::map<std::string, std::string> expected{
        {"/Direction", "/R2L"}, {"/FitWindow", "true"}, {"/NumCopies", "9"}, {"/PrintPageRange", "[1 2 3]"}};
    // Only FitWindow was set. The rest of the dictionary was written again along with it and must
    // not be normalised to what the getters report.
    EXPECT_EQ(qpdf.Entries("/ViewerPreferences"), expected);
}

TEST_F(DocumentViewerTest, RefusalsChangeNothing)
{
    Document document(Testing::StandardOptions());
    const Core::Ptr core = document.GetCore();
    // Each case pairs the expected code with the call. A new document is not in full screen, {1,
    // 3, 5} has an odd size, and 0 and 6 lie just outside the allowed 1 to 5.
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION),
         [&] { document.SetNonFullScreenPageMode(Preferences::NonFullScreenPageMode::UseOutlines); }},
        {CodeOf(ERR_WRONG_PARAM), [&] { document.SetPrintPageRange(PageRange{1, 3, 5}); }},
        {CodeOf(ERR_OUT_OF_RANGE), [&] { document.SetNumCopies(0); }},
        {CodeOf(ERR_OUT_OF_RANGE), [&] { document.SetNumCopies(6); }},
    };
    for (const auto& refused : cases) {
        EXPECT_EQ(Failure(refused.second).first, refused.first);
        // Checked after each call: a refusal must come before the dictionary is created, not
        // after.
        EXPECT_TRUE(core->m_Catalog->viewerPreferences.IsEmpty());
    }
    // The refused count travels with the error as its parameter.
    EXPECT_EQ(Failure([&] { document.SetNumCopies(7); }).second, std::vector<std::wstring>{L"7"});

    // Full screen first, then the mode outside it; leaving full screen
    // hides the stored value without removing it.
    document.SetPageMode(Catalog::PageMode::FullScreen);
    document.SetNonFullScreenPageMode(Preferences::NonFullScreenPageMode::UseOutlines);
    EXPECT_EQ(document.GetNonFullScreenPageMode(), Preferences::NonFullScreenPageMode::UseOutlines);
    document.SetPageMode(Catalog::PageMode::UseAttachments);
    EXPECT_EQ(document.GetNonFullScreenPageMode(), Preferences::NonFullScreenPageMode::UseNone);
    // Read straight from the dictionary, because the getter hides the value in this page mode.
    EXPECT_EQ(core->m_Catalog->viewerPreferences->NonFullScreenPageMode,
              Preferences::NonFullScreenPageMode::UseOutlines);

    // Without a catalog every member fails alike.
    const ADP::Dictionary_CatalogPtr catalog = core->m_Catalog;
    // The catalog is taken away from the living document; the copy kept above lets the last line
    // of the test put it back.
    core->m_Catalog = ADP::Dictionary_CatalogPtr();
    EXPECT_EQ(Failure([&] { document.GetHideToolbar(); }).first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(Failure([&] { document.SetPageLayout(Catalog::PageLayout::OneColumn); }).first,
              CodeOf(ERR_INCONSISTENCY));
    // Filled so that the emptiness checked below can only come from the getter, which clears the
    // range before it looks for the catalog and fails.
    PageRange range{1, 2};
    EXPECT_EQ(Failure([&] { document.GetPrintPageRange(range); }).first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_TRUE(range.empty());
    // Restored before the document goes out of scope, so that it is torn down in its normal state.
    core->m_Catalog = catalog;
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
