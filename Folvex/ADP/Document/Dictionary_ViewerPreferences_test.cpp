// Viewer preferences: defaults, the name tables, the clamps of the page
// range and the copy count, and a new document whose preferences are set
// through the class as the creation engine sets them.
#include "Folvex/ADP/Document/Dictionary_ViewerPreferences.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::QpdfCheckClean;
using Testing::Keys;
using Testing::Parse;
using Testing::Ref;
typedef Dictionary_ViewerPreferences Prefs;

// A number too long for any integer type.
std::string Huge()
{
    return "1" + std::string(400, '0');
}

class Dictionary_ViewerPreferencesTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_ViewerPreferencesTest, ReadsTheNamesAndDropsDefaultsButKeepsWhatItCannotRead)
{
    struct Case
    {
        std::string input;
        std::string written;
        std::function<void(const Prefs&)> check;
    };
    const std::vector<Case> cases = {
        {"<< >>", "<< >>",
         [](const Prefs& p) {
             EXPECT_FALSE(p.HideToolbar || p.HideMenubar || p.HideWindowUI || p.FitWindow || p.CenterWindow ||
                          p.DisplayDocTitle);
             EXPECT_EQ(p.NonFullScreenPageMode, Prefs::NonFullScreenPageMode::UseNone);
             EXPECT_EQ(p.Direction, Prefs::Direction::L2R);
             EXPECT_EQ(p.ViewArea, Prefs::Boundary::CropBox);
             EXPECT_EQ(p.PrintClip, Prefs::Boundary::CropBox);
             EXPECT_EQ(p.PrintScaling, Prefs::PrintScaling::AppDefault);
             EXPECT_EQ(p.Duplex, Prefs::Duplex::NotSet);
             EXPECT_EQ(p.PickTrayByPDFSize, Prefs::PickTrayByPDFSize::NotSet);
             EXPECT_TRUE(p.PrintPageRange.empty());
             EXPECT_EQ(p.NumCopies, 1);
         }},
        // Defaults spelled out are written back as read, each in its place in
        // the key order; MediaBox is no default.
        {"<< /ViewArea /CropBox /NonFullScreenPageMode /UseNone /ViewClip /MediaBox /HideToolbar false "
         "/Direction /L2R /PrintScaling /AppDefault >>",
         "<< /HideToolbar false /NonFullScreenPageMode /UseNone /Direction /L2R /ViewArea /CropBox "
         "/ViewClip /MediaBox /PrintScaling /AppDefault >>",
         [](const Prefs& p) { EXPECT_EQ(p.ViewClip, Prefs::Boundary::MediaBox); }},
        // Names outside the tables, other cases and other kinds leave the
        // defaults, and the entries are written back as they were.
        {"<< /NonFullScreenPageMode /UseAttachments /Direction /r2l /Duplex (Simplex) /FitWindow 1 "
         "/PickTrayByPDFSize /Yes /PrintPageRange /All >>",
         "<< /FitWindow 1 /NonFullScreenPageMode /UseAttachments /Direction /r2l /Duplex (Simplex) "
         "/PickTrayByPDFSize /Yes /PrintPageRange /All >>",
         [](const Prefs& p) {
             EXPECT_EQ(p.NonFullScreenPageMode, Prefs::NonFullScreenPageMode::UseNone);
             EXPECT_EQ(p.Direction, Prefs::Direction::L2R);
             EXPECT_EQ(p.Duplex, Prefs::Duplex::NotSet);
             EXPECT_FALSE(p.FitWindow);
             EXPECT_EQ(p.PickTrayByPDFSize, Prefs::PickTrayByPDFSize::NotSet);
         }},
        // The page range takes whole pairs; a negative page number, or one
        // beyond 32 bits (never wrapped), makes no range; [] is none. A
        // value that makes no range is written back as the file has it.
        // Read in part: the pairs read, the value written back as read.
        {"<< /PrintPageRange [1 3 5] >>", "<< /PrintPageRange [1 3 5] >>",
         [](const Prefs& p) { EXPECT_EQ(p.PrintPageRange, (std::vector<std::uint32_t>{1, 3})); }},
        {"<< /PrintPageRange [1 -2 5 6] >>", "<< /PrintPageRange [1 -2 5 6] >>",
         [](const Prefs& p) { EXPECT_TRUE(p.PrintPageRange.empty()); }},
        {"<< /PrintPageRange [1 4294967297] >>", "<< /PrintPageRange [1 4294967297] >>",
         [](const Prefs& p) { EXPECT_TRUE(p.PrintPageRange.empty()); }},
        {"<< /PrintPageRange [] >>", "<< /PrintPageRange [] >>", nullptr},
        {"<< /PrintPageRange [2 4 7 (x) 9] >>", "<< /PrintPageRange [2 4 7 (x) 9] >>",
         [](const Prefs& p) { EXPECT_EQ(p.PrintPageRange, (std::vector<std::uint32_t>{2, 4})); }},
        // The copy count: 2 to 5 only, any other count reads as 1 and is
        // written back as the file has it, 1 itself too.
        {"<< /NumCopies 4 >>", "<< /NumCopies 4 >>", [](const Prefs& p) { EXPECT_EQ(p.NumCopies, 4); }},
        {"<< /NumCopies 0 >>", "<< /NumCopies 0 >>", [](const Prefs& p) { EXPECT_EQ(p.NumCopies, 1); }},
        {"<< /NumCopies 1 >>", "<< /NumCopies 1 >>", nullptr},
        {"<< /NumCopies 6 >>", "<< /NumCopies 6 >>", [](const Prefs& p) { EXPECT_EQ(p.NumCopies, 1); }},
        {"<< /NumCopies 300 >>", "<< /NumCopies 300 >>", [](const Prefs& p) { EXPECT_EQ(p.NumCopies, 1); }},
        {"<< /NumCopies -1 >>", "<< /NumCopies -1 >>", [](const Prefs& p) { EXPECT_EQ(p.NumCopies, 1); }},
        {"<< /NumCopies 3.7 >>", "<< /NumCopies 3 >>", nullptr},
        // An explicit false is not the absent key.
        {"<< /PickTrayByPDFSize false >>", "<< /PickTrayByPDFSize false >>",
         [](const Prefs& p) { EXPECT_EQ(p.PickTrayByPDFSize, Prefs::PickTrayByPDFSize::No); }},
        // Every key away from its default, in another order: written in the
        // order of the table, unknown entries after them.
        {"<< /Vendor 1 /NumCopies 5 /PrintPageRange [1 2 4 9] /PickTrayByPDFSize true "
         "/Duplex /DuplexFlipShortEdge /PrintScaling /None /PrintClip /ArtBox /PrintArea /TrimBox "
         "/ViewClip /BleedBox /ViewArea /MediaBox /Direction /R2L /NonFullScreenPageMode /UseOC "
         "/DisplayDocTitle true /CenterWindow true /FitWindow true /HideWindowUI true /HideMenubar true "
         "/HideToolbar true >>",
         "<< /HideToolbar true /HideMenubar true /HideWindowUI true /FitWindow true /CenterWindow true "
         "/DisplayDocTitle true /NonFullScreenPageMode /UseOC /Direction /R2L /ViewArea /MediaBox "
         "/ViewClip /BleedBox /PrintArea /TrimBox /PrintClip /ArtBox /PrintScaling /None "
         "/Duplex /DuplexFlipShortEdge /PickTrayByPDFSize true /PrintPageRange [1 2 4 9] /NumCopies 5 /Vendor 1 >>",
         [](const Prefs& p) {
             EXPECT_EQ(p.ViewClip, Prefs::Boundary::BleedBox);
             EXPECT_EQ(p.PrintArea, Prefs::Boundary::TrimBox);
             EXPECT_EQ(p.PrintClip, Prefs::Boundary::ArtBox);
             EXPECT_EQ(p.PickTrayByPDFSize, Prefs::PickTrayByPDFSize::Yes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Prefs prefs(*document, Parse(c.input));
        if (c.check)
            c.check(prefs);
        ExpectWritten(prefs, c.written);
    }
}

// Such numbers cannot even be compared as numbers: the texts are compared.
TEST_F(Dictionary_ViewerPreferencesTest, NumbersNoIntegerHoldsAreRefusedAndKeptAsTheyWere)
{
    const Prefs prefs(*document, Parse("<< /NumCopies " + Huge() + " /PrintPageRange [1 " + Huge() + "] >>"));
    EXPECT_EQ(prefs.NumCopies, 1);
    EXPECT_TRUE(prefs.PrintPageRange.empty());
    const COS::ObjectPtr written = prefs.SaveSerialize();
    EXPECT_EQ(Keys(*written), (std::vector<std::string>{"PrintPageRange", "NumCopies"}));
    EXPECT_EQ(written->dictItems.Get("NumCopies")->valueText, Huge());
    const COS::ObjectPtr range = written->dictItems.Get("PrintPageRange");
    ASSERT_EQ(range->arrayItems.Size(), 2u);
    EXPECT_EQ(range->arrayItems[1]->valueText, Huge());
}

TEST_F(Dictionary_ViewerPreferencesTest, ValuesGivenByReferenceAreReadAndWrittenDirectly)
{
    const std::string input = "<< /HideMenubar " + Ref(Put("true")) + " /Duplex " + Ref(Put("/Simplex")) +
                              " /PrintPageRange " + Ref(Put("[3 4]")) + " /NumCopies " + Ref(Put("2")) +
                              " /ViewArea " + Ref(Missing()) + " >>";
    const Prefs prefs(*document, Parse(input));
    EXPECT_TRUE(prefs.HideMenubar);
    EXPECT_EQ(prefs.Duplex, Prefs::Duplex::Simplex);
    EXPECT_EQ(prefs.PrintPageRange, (std::vector<std::uint32_t>{3, 4}));
    EXPECT_EQ(prefs.NumCopies, 2);
    // A reference to nothing is kept as it was, in its place.
    ExpectWritten(prefs, "<< /HideMenubar true /ViewArea " + Ref(Missing()) +
                             " /Duplex /Simplex /PrintPageRange [3 4] /NumCopies 2 >>");
}

TEST_F(Dictionary_ViewerPreferencesTest, ValuesACallerSetsOutOfRangeAreNotWritten)
{
    ExpectWritten(Prefs(), "<< >>");
    Prefs prefs;
    prefs.Duplex = static_cast<enum Prefs::Duplex>(9);
    prefs.ViewArea = static_cast<Prefs::Boundary>(-1);
    prefs.NumCopies = 9;
    prefs.PrintPageRange = {1, 2, 3};
    prefs.CenterWindow = true;
    const COS::ObjectPtr written = prefs.SaveSerialize();
    EXPECT_TRUE(written->IsEqual(*Parse("<< /CenterWindow true /PrintPageRange [1 2] >>")));
    // A count and a range the caller sets replace those kept as read.
    Prefs read(*document, Parse("<< /NumCopies 0 /PrintPageRange [] >>"));
    read.NumCopies = 3;
    read.PrintPageRange = {2, 2};
    ExpectWritten(read, "<< /PrintPageRange [2 2] /NumCopies 3 >>");
    // A range read in part gives way to any change, a clear included (an
    // empty range is no entry).
    for (const std::vector<std::uint32_t>& changed :
         {std::vector<std::uint32_t>{}, std::vector<std::uint32_t>{1, 3, 6, 6}, std::vector<std::uint32_t>{1, 4}}) {
        Prefs part(*document, Parse("<< /PrintPageRange [1 3 5] >>"));
        part.PrintPageRange = changed;
        std::string pages;
        for (const std::uint32_t page : changed)
            pages += (pages.empty() ? "" : " ") + std::to_string(page);
        ExpectWritten(part, changed.empty() ? "<< >>" : "<< /PrintPageRange [" + pages + "] >>");
    }
    // The range takes a plain vector of page numbers, and gives one.
    std::vector<std::uint32_t> pages = {4, 7};
    read.PrintPageRange = pages;
    ExpectWritten(read, "<< /PrintPageRange [4 7] /NumCopies 3 >>");
    read.PrintPageRange = std::vector<std::uint32_t>{5, 5};
    const std::vector<std::uint32_t>& held = read.PrintPageRange;
    EXPECT_EQ(held, (std::vector<std::uint32_t>{5, 5}));
    const struct Prefs::PrintPageRange converted(pages);
    EXPECT_EQ(converted, pages);
}

// The creation engine sets display options on a new document: the
// dictionary made with the empty constructor, one member at a time.
TEST_F(Dictionary_ViewerPreferencesTest, ANewDocumentWritesExactlyTheSetKeysInTableOrder)
{
    if (!HaveTool("qpdf") || !HaveTool("mutool"))
        GTEST_SKIP() << "needs qpdf and mutool";
    Document created{DocumentOptions()};
    Dictionary_CatalogPtr catalog(created.catalog);
    catalog.PrepareChange();
    StubPtr pages(new Stub(created, Parse("<< /Type /Pages /Kids [] /Count 0 >>")));
    created.AddNewObject(pages);
    catalog->pages = pages;
    catalog->viewerPreferences.Reset(new Prefs());
    Prefs& prefs = *catalog->viewerPreferences;
    prefs.NumCopies = 2;
    prefs.Duplex = Prefs::Duplex::DuplexFlipLongEdge;
    prefs.HideWindowUI = true;
    prefs.NonFullScreenPageMode = Prefs::NonFullScreenPageMode::UseThumbs;
    prefs.DisplayDocTitle = true;
    prefs.ViewArea = Prefs::Boundary::MediaBox;
    prefs.PickTrayByPDFSize = Prefs::PickTrayByPDFSize::No;
    prefs.PrintPageRange = {1, 1};
    // Set and set back: not written.
    prefs.FitWindow = true;
    prefs.FitWindow = false;

    const std::string path = Path("prefs.pdf");
    created.SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(path), true, false), nullptr);
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;

    const std::vector<std::string> expected = {"HideWindowUI",      "DisplayDocTitle", "NonFullScreenPageMode",
                                               "ViewArea",          "Duplex",          "PickTrayByPDFSize",
                                               "PrintPageRange",    "NumCopies"};
    // qpdf lists the keys sorted; the file's own order comes from mutool.
    const std::string root = std::to_string(created.GetCOSDocument()->GetCatalogObjID().number);
    const COS::ObjectPtr shown = Parse(CommandOutput("qpdf --show-object=" + root + " '" + path + "'"));
    ASSERT_TRUE(shown && shown->kind == COS::Object::Type::Dictionary);
    const COS::ObjectPtr qpdfPrefs = shown->dictItems.Get("ViewerPreferences");
    ASSERT_TRUE(qpdfPrefs && qpdfPrefs->kind == COS::Object::Type::Dictionary);
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Keys(*qpdfPrefs), sorted);
    EXPECT_TRUE(qpdfPrefs->IsEqual(*Parse("<< /HideWindowUI true /DisplayDocTitle true /NonFullScreenPageMode /UseThumbs "
                                          "/ViewArea /MediaBox /Duplex /DuplexFlipLongEdge /PickTrayByPDFSize false "
                                          "/PrintPageRange [1 1] /NumCopies 2 >>")));
    const COS::ObjectPtr inFile = Parse(CommandOutput("mutool show '" + path + "' trailer/Root/ViewerPreferences"));
    ASSERT_TRUE(inFile && inFile->kind == COS::Object::Type::Dictionary);
    EXPECT_EQ(Keys(*inFile), expected);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
