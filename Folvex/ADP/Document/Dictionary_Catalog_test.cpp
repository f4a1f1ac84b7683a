// The document catalog: its two failures, a /Type that is not the catalog's
// read with a warning, layout and mode, the key order,
// damaged values read leniently and kept, the forms of the open action, and
// whole files read into the structure classes and written back.
#include "Folvex/ADP/Document/Dictionary_Catalog.h"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_ViewerPreferences.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfCheckClean;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::Ref;
typedef Dictionary_Catalog Catalog;

// Which open-action members are set, in member order.
std::vector<bool> OpenForms(const Catalog& catalog)
{
    const auto& open = catalog.openAction;
    return {!open.destination.IsEmpty(), !open.name.IsEmpty(), !open.byteString.IsEmpty(),
            !open.destinationDictionary.IsEmpty(), !open.action.IsEmpty()};
}

class Dictionary_CatalogTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_CatalogTest, OnlyAMissingPageTreeOrNoDictionaryFailTheCatalog)
{
    const struct
    {
        const char* input;
        ErrorCode error;
    } failures[] = {
        {"<< /Type /Catalog >>", ERR_PDF_STRUCTURE},
        {"<< /Type /Pages /Kids [] >>", ERR_PDF_STRUCTURE},
        {"[/Type /Catalog]", ERR_PDF_SYNTAX},
    };
    for (const auto& failure : failures)
        EXPECT_EQ(Code(ExpectErrors([&] { Catalog(*document, Parse(failure.input)); })), CodeText(failure.error))
            << failure.input;
    EXPECT_EQ(Code(ExpectErrors([&] { Catalog(*document, COS::ConstObjectPtr()); })), CodeText(ERR_WRONG_PARAM));

    // Create tests the type without failing; without check a reference is
    // bound unread, and the parse tells later.
    EXPECT_TRUE(Catalog::Create(*document, Parse("<< /Pages 2 0 R >>"), true).IsEmpty());
    EXPECT_FALSE(Catalog::Create(*document, Parse("<< /Type /Catalog /Pages 2 0 R >>"), false).IsEmpty());
    EXPECT_FALSE(Catalog::Create(*document, Put("<< /Type /Catalog /Pages 2 0 R >>"), true).IsEmpty());
    EXPECT_TRUE(Catalog::Create(*document, Put("<< /Type /Pages /Kids [] >>"), true).IsEmpty());
    const Dictionary_CatalogPtr unchecked = Catalog::Create(*document, Put("<< /Type /Pages /Kids [] >>"), false);
    ASSERT_FALSE(unchecked.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { unchecked.Get(); })), CodeText(ERR_PDF_STRUCTURE));
}

// A /Type that is absent, misspelled or not a name does not keep a catalog
// from being read: a warning tells of it, and the catalog writes the right
// /Type back.
TEST_F(Dictionary_CatalogTest, ACatalogWithoutItsTypeIsReadWithAWarning)
{
    for (const char* input : {"<< /Pages 2 0 R /Lang (de) >>", "<< /Type /Catlog /Pages 2 0 R /Lang (de) >>",
                              "<< /Type (Catalog) /Pages 2 0 R /Lang (de) >>"}) {
        SCOPED_TRACE(input);
        COS::Testing::WarningCollector warnings;
        const Catalog catalog(*document, Parse(input));
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeText(ERR_PDF_SYNTAX)});
        EXPECT_FALSE(catalog.pages.IsEmpty());
        ExpectWritten(catalog, "<< /Type /Catalog /Pages 2 0 R /Lang (de) >>");
    }
    COS::Testing::WarningCollector warnings;
    const Catalog typed(*document, Parse("<< /Type /Catalog /Pages 2 0 R >>"));
    EXPECT_TRUE(warnings.received.empty());
}

// A file whose catalog's /Type is misspelled opens with its pages, and a
// rewrite gives it the right /Type: qpdf finds nothing to complain about.
TEST_F(Dictionary_CatalogTest, AFileWithAMisspelledCatalogTypeOpensAndIsRewritten)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    PdfBuilder pdf("%PDF-1.7\n");
    COS::Testing::AddMinimalPages(pdf);
    // Misspelled in place, so that every offset stays.
    pdf.bytes.replace(pdf.bytes.find("/Catalog"), 8, "/Catlog ");
    pdf.StartXRef(pdf.Table("/Size 4 /Root 1 0 R"));
    const std::string path = Path("catlog.pdf");
    WriteBytes(path, pdf.bytes);
    {
        COS::Testing::WarningCollector warnings;
        std::unique_ptr<Document> document = Testing::OpenWritable(path);
        Dictionary_CatalogPtr catalog(document->catalog);
        ASSERT_FALSE(catalog->pages.IsEmpty());
        EXPECT_EQ(catalog->pages->count, 1u);
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeText(ERR_PDF_SYNTAX)});
        catalog.PrepareChange();
        document->Rebuild();
        document->Save(nullptr);
    }
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    EXPECT_NE(COS::Testing::CommandOutput("qpdf --show-object=1 '" + path + "'").find("/Type /Catalog"),
              std::string::npos);
}

TEST_F(Dictionary_CatalogTest, ReadsLayoutAndModeAndWritesKeysInTableOrder)
{
    const std::string fullScreen = Ref(Put("/FullScreen"));
    const struct
    {
        std::string input;
        std::string written;
        Catalog::PageLayout layout;
        Catalog::PageMode mode;
    } cases[] = {
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Catalog /Pages 2 0 R >>", Catalog::PageLayout::SinglePage,
         Catalog::PageMode::UseNone},
        // The defaults spelled out are written back as read.
        {"<< /PageMode /UseNone /Type /Catalog /Pages 2 0 R /PageLayout /SinglePage >>",
         "<< /Type /Catalog /Pages 2 0 R /PageLayout /SinglePage /PageMode /UseNone >>", Catalog::PageLayout::SinglePage,
         Catalog::PageMode::UseNone},
        {"<< /Type /Catalog /Pages 2 0 R /PageLayout /TwoColumnLeft /PageMode /UseAttachments >>",
         "<< /Type /Catalog /Pages 2 0 R /PageLayout /TwoColumnLeft /PageMode /UseAttachments >>",
         Catalog::PageLayout::TwoColumnLeft, Catalog::PageMode::UseAttachments},
        // Another case, a string, a number: the defaults, the entries kept.
        {"<< /Type /Catalog /Pages 2 0 R /PageLayout /twocolumnleft /PageMode (FullScreen) >>",
         "<< /Type /Catalog /Pages 2 0 R /PageLayout /twocolumnleft /PageMode (FullScreen) >>",
         Catalog::PageLayout::SinglePage, Catalog::PageMode::UseNone},
        {"<< /Type /Catalog /Pages 2 0 R /PageLayout 3 >>", "<< /Type /Catalog /Pages 2 0 R /PageLayout 3 >>",
         Catalog::PageLayout::SinglePage, Catalog::PageMode::UseNone},
        // A name given by reference is written directly.
        {"<< /Type /Catalog /Pages 2 0 R /PageMode " + fullScreen + " >>",
         "<< /Type /Catalog /Pages 2 0 R /PageMode /FullScreen >>", Catalog::PageLayout::SinglePage,
         Catalog::PageMode::FullScreen},
        // A page tree of the wrong kind does not fail the catalog.
        {"<< /Type /Catalog /Pages 5 >>", "<< /Type /Catalog /Pages 5 >>", Catalog::PageLayout::SinglePage,
         Catalog::PageMode::UseNone},
        // Every key, in another order, and unknown ones: the table's order,
        // the in-house font keys after NeedsRendering, unknown keys last.
        {"<< /DefaultCMYK /DeviceCMYK /AF [9 0 R] /VorixSysFonts [] /DefaultGray /DeviceGray "
         "/VorixStdFonts << /Type /VorixStdFonts >> /NeedsRendering false /Collection << /View /D >> "
         "/Requirements [<< /S /EnableJavaScripts >>] /Legal 12 0 R /Perms << >> /OCProperties 13 0 R "
         "/PieceInfo << >> /OutputIntents [14 0 R] /SpiderInfo << /V 1.5 >> /Lang (en) /MarkInfo << /Marked true >> "
         "/StructTreeRoot 15 0 R /Metadata 16 0 R /AcroForm 17 0 R /URI << /Base (http://x/) >> /AA << >> "
         "/OpenAction [3 0 R /Fit] /Threads [18 0 R] /Outlines 19 0 R /PageMode /UseOC /PageLayout /OneColumn "
         "/ViewerPreferences << /FitWindow true >> /Dests 20 0 R /Names 21 0 R /PageLabels 22 0 R /Pages 2 0 R "
         "/Version /1.6 /Type /Catalog /DefaultRGB /DeviceRGB /DSS 23 0 R >>",
         "<< /Type /Catalog /Version /1.6 /Pages 2 0 R /PageLabels 22 0 R /Names 21 0 R /Dests 20 0 R "
         "/ViewerPreferences << /FitWindow true >> /PageLayout /OneColumn /PageMode /UseOC /Outlines 19 0 R "
         "/Threads [18 0 R] /OpenAction [3 0 R /Fit] /AA << >> /URI << /Base (http://x/) >> /AcroForm 17 0 R "
         "/Metadata 16 0 R /StructTreeRoot 15 0 R /MarkInfo << /Marked true >> /Lang (en) /SpiderInfo << /V 1.5 >> "
         "/OutputIntents [14 0 R] /PieceInfo << >> /OCProperties 13 0 R /Perms << >> /Legal 12 0 R "
         "/Requirements [<< /S /EnableJavaScripts >>] /Collection << /View /D >> /NeedsRendering false "
         "/VorixStdFonts << /Type /VorixStdFonts >> /VorixSysFonts [] /DefaultGray /DeviceGray /DefaultRGB /DeviceRGB "
         "/DefaultCMYK /DeviceCMYK /AF [9 0 R] /DSS 23 0 R >>",
         Catalog::PageLayout::OneColumn, Catalog::PageMode::UseOC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Catalog catalog(*document, Parse(c.input));
        EXPECT_EQ(catalog.pageLayout, c.layout);
        EXPECT_EQ(catalog.pageMode, c.mode);
        ExpectWritten(catalog, c.written);
    }

    const Catalog all(*document, Parse(cases[7].input));
    EXPECT_EQ(all.version->value, "1.6");
    EXPECT_TRUE(all.viewerPreferences->FitWindow);
    EXPECT_EQ(all.lang->value, u"en");
    EXPECT_FALSE(all.needsRendering->value);
    EXPECT_EQ(all.pages.GetObjID(), COS::ObjID(2, 0));
    EXPECT_TRUE(all.keptEntries.Get("AF") && all.keptEntries.Get("DSS"));
}

TEST_F(Dictionary_CatalogTest, DamagedValuesAreReadLenientlyAndWrittenBackAsTheyWere)
{
    // A direct language in broken UTF-16 cannot be parsed: reported, not
    // fatal. The other values are of kinds the members do not take.
    const std::string input = "<< /Type /Catalog /Pages 2 0 R /Version 1.4 /ViewerPreferences [1] /PageMode /Sideways "
                              "/OpenAction << /Type /Foo /S /X >> /Lang <FEFF004100> /NeedsRendering /Yes >>";
    COS::Testing::WarningCollector warnings;
    const Catalog catalog(*document, Parse(input));
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeText(ERR_PDF_SYNTAX)});
    EXPECT_TRUE(catalog.version.IsEmpty());
    EXPECT_TRUE(catalog.viewerPreferences.IsEmpty());
    EXPECT_EQ(catalog.pageMode, Catalog::PageMode::UseNone);
    EXPECT_EQ(OpenForms(catalog), std::vector<bool>(5, false));
    EXPECT_TRUE(catalog.lang.IsEmpty());
    EXPECT_TRUE(catalog.needsRendering.IsEmpty());
    // Each kept in its place in the key order.
    ExpectWritten(catalog, "<< /Type /Catalog /Version 1.4 /Pages 2 0 R /ViewerPreferences [1] /PageMode /Sideways "
                           "/OpenAction << /Type /Foo /S /X >> /Lang <FEFF004100> /NeedsRendering /Yes >>");
}

TEST_F(Dictionary_CatalogTest, TheFormOfTheOpenActionDecidesItsMember)
{
    const std::vector<bool> none(5, false);
    const std::vector<bool> destination = {true, false, false, false, false};
    const std::vector<bool> name = {false, true, false, false, false};
    const std::vector<bool> string = {false, false, true, false, false};
    const std::vector<bool> destinationDictionary = {false, false, false, true, false};
    const std::vector<bool> action = {false, false, false, false, true};
    const std::vector<bool> both = {false, false, false, true, true};
    const struct
    {
        std::string value;
        std::vector<bool> forms;
    } cases[] = {
        {"[3 0 R /Fit]", destination},
        {"/Intro", name},
        {"(Intro)", string},
        {"<< /S /GoTo /D [3 0 R /Fit] >>", action},
        {"<< /Type /Action /S /URI /URI (http://example.com/) >>", action},
        // Neither /S nor /Type: a destination dictionary and an action.
        {"<< /D [3 0 R /Fit] >>", both},
        {"<< /Type /Foo /D [3 0 R /Fit] >>", destinationDictionary},
        // No form: kept as it was.
        {"<< /Type /Foo /S /X >>", none},
        {"5", none},
        {Ref(Put("[3 0 R /XYZ 0 700 1]")), destination},
        {Ref(Put("/Intro")), name},
        {Ref(Put("(Intro)")), string},
        {Ref(Put("<< /S /JavaScript /JS (app.alert\\(1\\)) >>")), action},
        {Ref(Put("<< /D /Intro >>")), both},
        {Ref(Put("42")), none},
        {Ref(Missing()), none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string input = "<< /Type /Catalog /Pages 2 0 R /OpenAction " + c.value + " >>";
        const Catalog catalog(*document, Parse(input));
        EXPECT_EQ(OpenForms(catalog), c.forms);
        ExpectWritten(catalog, input);
    }
}

TEST_F(Dictionary_CatalogTest, OneObjectBoundAsDestinationAndActionKeepsBothHandles)
{
    const COS::ObjectPtr target = Put("<< /D [3 0 R /Fit] >>");
    const Catalog catalog(*document, Parse("<< /Type /Catalog /Pages 2 0 R /OpenAction " + Ref(target) + " >>"));
    const auto& open = catalog.openAction;
    ASSERT_FALSE(open.destinationDictionary.IsEmpty());
    ASSERT_FALSE(open.action.IsEmpty());
    EXPECT_TRUE(open.destinationDictionary.IsSameObject(open.action));
    EXPECT_EQ(open.action.GetObjID(), target->objID);
    // The object loads as the class first asked for; the other handle then
    // throws but stays bound.
    EXPECT_EQ(open.destinationDictionary->D_Array->page.GetObjID(), COS::ObjID(3, 0));
    EXPECT_THROW(open.action.Get(), std::bad_cast);

    // Read as a class it is not, the object throws but stays bound.
    const NamePtr wrong(open.action);
    EXPECT_THROW(wrong.Get(), std::bad_cast);
    EXPECT_FALSE(open.destinationDictionary.IsEmpty());
    EXPECT_FALSE(open.action.IsEmpty());
    EXPECT_TRUE(catalog.SaveSerialize()->dictItems.Get("OpenAction")->IsEqual(*target));
}

TEST_F(Dictionary_CatalogTest, ANewCatalogWritesItsTypeAndOnlyNamedValues)
{
    // Without a page tree it does not parse again.
    EXPECT_TRUE(Catalog().SaveSerialize()->IsEqual(*Parse("<< /Type /Catalog >>")));
    Catalog catalog;
    catalog.pageLayout = static_cast<Catalog::PageLayout>(9);
    catalog.pageMode = Catalog::PageMode::UseThumbs;
    catalog.openAction.name.Reset(new Name("Intro"));
    catalog.openAction.action.Reset(new Dictionary_Action(*document, Parse("<< /S /Named /N /NextPage >>")));
    // The last set form stands.
    EXPECT_TRUE(catalog.SaveSerialize()->IsEqual(
        *Parse("<< /Type /Catalog /PageMode /UseThumbs /OpenAction << /S /Named /N /NextPage >> >>")));
}

// Each form of the open action in a file: read, the catalog marked as
// changed and saved; what qpdf then reads is what the file held.
TEST_F(Dictionary_CatalogTest, OpenActionsOfAFileAreWrittenBackUnchanged)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const struct
    {
        const char* value;
        std::vector<bool> forms;
    } cases[] = {
        {"[3 0 R /FitH 700]", {true, false, false, false, false}},
        {"/Intro", {false, true, false, false, false}},
        {"(Intro)", {false, false, true, false, false}},
        {"<< /S /GoTo /D [3 0 R /Fit] /Next << /S /Named /N /LastPage >> >>", {false, false, false, false, true}},
        {"4 0 R", {false, false, false, false, true}},
        {"5 0 R", {false, false, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        PdfBuilder pdf("%PDF-1.7\n");
        COS::Testing::AddMinimalPages(pdf, "/OpenAction " + std::string(c.value) + " /Names << /Dests 6 0 R >> ");
        pdf.Add(4, "<< /Type /Action /S /URI /URI (http://example.com/) >>");
        pdf.Add(5, "<< /D [3 0 R /XYZ 0 792 0] /Vendor (kept) >>");
        pdf.Add(6, "<< /Names [(Intro) [3 0 R /Fit]] >>");
        pdf.StartXRef(pdf.Table("/Size 7 /Root 1 0 R"));
        const std::string source = Path("open.pdf");
        const std::string target = Path("open-saved.pdf");
        WriteBytes(source, pdf.bytes);
        WriteBytes(target, pdf.bytes);
        {
            std::unique_ptr<Document> opened = Testing::OpenWritable(target);
            Dictionary_CatalogPtr catalog(opened->catalog);
            EXPECT_EQ(OpenForms(*catalog), c.forms);
            catalog.PrepareChange();
            opened->Save(nullptr);
        }
        EXPECT_GT(ReadBytes(target).size(), pdf.bytes.size());
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(target, &check)) << check;
        ExpectSameAsSource(source, target);
    }
}

// A file whose cross-reference offsets are wrong and whose catalog,
// information and viewer preferences hold values of kinds and names the
// classes do not take: read, marked as changed and rewritten, it holds the
// same values as before.
TEST_F(Dictionary_CatalogTest, ADamagedFileWithOddValuesIsReadAndRewrittenWithoutLoss)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    PdfBuilder pdf("%PDF-1.7\n");
    COS::Testing::AddMinimalPages(pdf, "/PageLayout /Diagonal /PageMode 2 /Version (1.5) /Lang 7 /OpenAction 99 0 R "
                                       "/ViewerPreferences 4 0 R /NeedsRendering (yes) /AF [] ");
    pdf.Add(4, "<< /HideToolbar (true) /Direction /Up /PrintPageRange (1-3) /NumCopies /Two /Duplex 2 "
               "/PickTrayByPDFSize /No /ViewArea (CropBox) >>");
    pdf.Add(5, "<< /Title 5 /Author [(A)] /CreationDate (yesterday) /ModDate 12 /Trapped true /Company (X) >>");
    const std::int64_t table = pdf.Table("/Size 6 /Root 1 0 R /Info 5 0 R");
    pdf.StartXRef(table + 7);
    for (auto& offset : pdf.offsets)
        offset.second += 3;
    const std::string source = Path("damaged.pdf");
    const std::string target = Path("repaired.pdf");
    WriteBytes(source, pdf.bytes);
    const std::string opened = Path("opened.pdf");
    WriteBytes(opened, pdf.bytes);
    {
        std::unique_ptr<Document> document = Testing::OpenWritable(opened);
        Dictionary_CatalogPtr catalog(document->catalog);
        Dictionary_DocumentInformationPtr info(document->documentInfo);
        EXPECT_EQ(catalog->pageLayout, Catalog::PageLayout::SinglePage);
        EXPECT_EQ(catalog->pageMode, Catalog::PageMode::UseNone);
        EXPECT_TRUE(catalog->version.IsEmpty() && catalog->lang.IsEmpty() && catalog->needsRendering.IsEmpty());
        EXPECT_EQ(OpenForms(*catalog), std::vector<bool>(5, false));
        const Dictionary_ViewerPreferences& prefs = *catalog->viewerPreferences;
        EXPECT_FALSE(prefs.HideToolbar);
        EXPECT_EQ(prefs.NumCopies, 1);
        EXPECT_EQ(prefs.PickTrayByPDFSize, Dictionary_ViewerPreferences::PickTrayByPDFSize::NotSet);
        EXPECT_TRUE(info->title.value.empty() && info->creationDate.IsEmpty() && info->modDate.IsEmpty());
        EXPECT_EQ(info->trapped, Dictionary_DocumentInformation::Trapped::Unknown);
        catalog.PrepareChange();
        info.PrepareChange();
        catalog->viewerPreferences.PrepareChange();
        document->Rebuild();
        document->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(target), true, false), nullptr);
    }
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(target, &check)) << check;
    ExpectSameAsSource(source, target);
}

// Names of a table given as references to an object the file cannot read
// (its header stands where the table says, but no object follows; an entry
// that points at no object has the table rebuilt instead) read as absent,
// each with a warning, as other readers open such files; the catalog, its
// viewer preferences and the information dictionary stay readable, and the
// entries are written back as they were.
TEST_F(Dictionary_CatalogTest, NamesOfObjectsTheFileLacksReadAsAbsent)
{
    PdfBuilder pdf("%PDF-1.7\n");
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /PageLayout 6 0 R /PageMode 6 0 R /ViewerPreferences 4 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /UserUnit 6 0 R >>");
    const std::string preferences = "<< /Direction 6 0 R /Duplex 6 0 R /NonFullScreenPageMode 6 0 R /PrintScaling "
                                    "6 0 R /HideToolbar 6 0 R /HideMenubar 6 0 R /HideWindowUI 6 0 R /FitWindow 6 "
                                    "0 R /CenterWindow 6 0 R /DisplayDocTitle 6 0 R >>";
    pdf.Add(4, preferences);
    pdf.Add(5, "<< /Title (T) /Trapped 6 0 R /Company (X) >>");
    pdf.Add(6, "<< /Broken [ ");
    pdf.StartXRef(pdf.Table("/Size 7 /Root 1 0 R /Info 5 0 R"));
    const std::string path = Path("lacking.pdf");
    WriteBytes(path, pdf.bytes);
    COS::Testing::WarningCollector warnings;
    std::unique_ptr<Document> document = Testing::OpenWritable(path);
    Dictionary_CatalogPtr catalog(document->catalog);
    Dictionary_DocumentInformationPtr info(document->documentInfo);
    EXPECT_EQ(catalog->pageLayout, Catalog::PageLayout::SinglePage);
    EXPECT_EQ(catalog->pageMode, Catalog::PageMode::UseNone);
    EXPECT_FALSE(catalog->pages.IsEmpty());
    const Dictionary_ViewerPreferences& prefs = *catalog->viewerPreferences;
    EXPECT_EQ(prefs.Direction, Dictionary_ViewerPreferences::Direction::L2R);
    EXPECT_EQ(prefs.Duplex, Dictionary_ViewerPreferences::Duplex::NotSet);
    EXPECT_FALSE(prefs.HideToolbar || prefs.HideMenubar || prefs.HideWindowUI || prefs.FitWindow ||
                 prefs.CenterWindow || prefs.DisplayDocTitle);
    EXPECT_EQ(info->title.value, u"T");
    EXPECT_EQ(info->trapped, Dictionary_DocumentInformation::Trapped::Unknown);
    const Dictionary_PagePtr page = catalog->pages->kids[0].second;
    ASSERT_FALSE(page.IsEmpty());
    EXPECT_EQ(page->userUnit, 1.0);
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>(14, CodeText(ERR_PDF_SYNTAX)));
    EXPECT_TRUE(page->SaveSerialize()->dictItems.Get("UserUnit")->IsEqual(*Parse("[6 0 R]")->arrayItems[0]));
    const COS::ObjectPtr written = catalog->SaveSerialize();
    const COS::ObjectPtr reference = Parse("[6 0 R]")->arrayItems[0];
    EXPECT_TRUE(written->dictItems.Get("PageLayout")->IsEqual(*reference));
    EXPECT_TRUE(written->dictItems.Get("PageMode")->IsEqual(*reference));
    EXPECT_TRUE(catalog->viewerPreferences->SaveSerialize()->IsEqual(*Parse(preferences)));
    EXPECT_TRUE(info->SaveSerialize()->IsEqual(*Parse("<< /Title (T) /Trapped 6 0 R /Company (X) >>")));
}

// A file made by Ghostscript with pdfmark: its catalog, information and
// viewer preferences read into their classes, marked as changed and written
// back, in an update and in a rewrite. qpdf and pdfinfo see what they saw,
// unknown keys included, but for the version and producer the store writes.
TEST_F(Dictionary_CatalogTest, AGhostscriptFileReadIntoTheClassesIsWrittenBackUnchanged)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfinfo"))
        GTEST_SKIP() << "needs qpdf and pdfinfo";
    const std::string source = MakeMarkedFile("marked.pdf");
    if (source.empty())
        GTEST_SKIP() << "needs gs";
    for (const bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "rewrite" : "update");
        const std::string opened = Path(rewrite ? "opened.pdf" : "updated.pdf");
        const std::string target = Path(rewrite ? "rewritten.pdf" : "updated.pdf");
        WriteBytes(opened, ReadBytes(source));
        {
            std::unique_ptr<Document> document = Testing::OpenWritable(opened);
            Dictionary_CatalogPtr catalog(document->catalog);
            Dictionary_DocumentInformationPtr info(document->documentInfo);
            EXPECT_EQ(catalog->pageLayout, Catalog::PageLayout::TwoColumnLeft);
            EXPECT_EQ(catalog->pageMode, Catalog::PageMode::UseOutlines);
            EXPECT_EQ(OpenForms(*catalog), (std::vector<bool>{true, false, false, false, false}));
            EXPECT_EQ(catalog->lang->value, u"en-GB");
            ASSERT_FALSE(catalog->viewerPreferences.IsEmpty());
            ASSERT_TRUE(catalog->viewerPreferences.IsIndirect());
            const Dictionary_ViewerPreferences& prefs = *catalog->viewerPreferences;
            EXPECT_TRUE(prefs.HideToolbar);
            EXPECT_EQ(prefs.Direction, Dictionary_ViewerPreferences::Direction::R2L);
            EXPECT_EQ(prefs.PrintScaling, Dictionary_ViewerPreferences::PrintScaling::None);
            EXPECT_EQ(prefs.NumCopies, 3);
            EXPECT_EQ(info->title.value, u"Quarterly Report");
            EXPECT_EQ(info->subject.value, u"Fig\u00fc");
            ASSERT_FALSE(info->creationDate.IsEmpty());
            EXPECT_EQ(info->creationDate->year, 2024);
            EXPECT_EQ(info->creationDate->zoneHour, 1);
            ASSERT_FALSE(info->modDate.IsEmpty());

            catalog.PrepareChange();
            info.PrepareChange();
            catalog->viewerPreferences.PrepareChange();
            SaveChanged(*document, rewrite, target);
        }
        ExpectWrittenBack(source, target, rewrite);
        EXPECT_EQ(InfoLines(target, "", {"Producer:"}), InfoLines(source, "", {"Producer:"}));
        EXPECT_EQ(InfoLines(target, "-custom -rawdates", {"Producer:"}),
                  InfoLines(source, "-custom -rawdates", {"Producer:"}));
        EXPECT_FALSE(InfoLines(source, "-custom -rawdates").empty());
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
