// The page handle over real files: boxes and rotation inherited from the
// page tree, normalised values, and the setters that keep what defaulted
// boxes showed, checked against pdfinfo and qpdf.
#include <limits>
#include <regex>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Document/DocumentTesting.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::QpdfCheckClean;
using COS::Testing::RunCommand;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;

class PageHandleTest : public Testing::DocumentFacadeTest
{
protected:
    std::vector<std::string> NeededTools() const override { return {"gs", "qpdf", "pdfinfo", "fix-qdf"}; }

    // Inserts entries at the start of the dictionary of page number page of
    // a QDF file.
    static void AddToPage(std::string& qdf, int page, const std::string& entries)
    {
        const std::string::size_type marker = qdf.find("%% Page " + std::to_string(page) + "\n");
        ASSERT_NE(marker, std::string::npos);
        const std::string::size_type open = qdf.find("<<\n", marker);
        qdf.insert(open + 3, entries + "\n");
    }

    // Three Ghostscript pages altered through qpdf's editable form: the
    // root holds MediaBox [0 0 400 500], CropBox [10 10 390 490] and Rotate
    // 450, which the pages inherit; page 2 has its own Rotate -90 and
    // UserUnit 2, page 3 its own MediaBox [612 792 0 0] (corners swapped)
    // and TrimBox.
    std::string MakeInherited()
    {
        const std::string made = MakePages("gs.pdf", 3);
        if (made.empty())
            return made;
        const std::string qdf = Path("gs.qdf");
        if (!RunCommand("qpdf --qdf --object-streams=disable '" + made + "' '" + qdf + "'"))
            return std::string();
        std::string text = ReadBytes(qdf);
        text = std::regex_replace(text, std::regex("/MediaBox \\[\\s*0\\s+0\\s+612\\s+792\\s*\\]"), "");
        text = std::regex_replace(text, std::regex("/Rotate 0\n"), "");
        const std::string::size_type pages = text.find("/Type /Pages\n");
        if (pages == std::string::npos)
            return std::string();
        text.insert(pages, "/MediaBox [0 0 400 500] /CropBox [10 10 390 490] /Rotate 450\n");
        AddToPage(text, 2, "/Rotate -90 /UserUnit 2");
        AddToPage(text, 3, "/MediaBox [612 792 0 0] /TrimBox [20 20 300 400]");
        WriteBytes(qdf, text);
        const std::string path = Path("inherited.pdf");
        if (!RunCommand("fix-qdf '" + qdf + "' > '" + path + "'"))
            return std::string();
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // The document saved into memory, which it works on from then on, so
    // that nothing counts as changed.
    void Settle(Document& document)
    {
        document.SaveTo(boost::make_shared<IO::StringBuffer>(memory), nullptr);
        ASSERT_FALSE(document.IsModified());
    }

    std::string memory;
};

TEST_F(PageHandleTest, InheritedBoxesAndRotationAgreeWithPdfinfo)
{
    const std::string path = MakeInherited();
    ASSERT_FALSE(path.empty());
    const Document::Ptr document = OpenDocument(path);
    ASSERT_EQ(document->GetPagesNum(), 3u);
    EXPECT_EQ(Testing::CountBoxMismatches(*document, path), 0);

    const Page::Ptr first = document->GetPage(1);
    const Page::Ptr second = document->GetPage(2);
    const Page::Ptr third = document->GetPage(3);
    EXPECT_EQ(first->GetMediaBox(), RectAltUS(0, 0, 400, 500));
    EXPECT_EQ(first->GetCropBox(), RectAltUS(10, 10, 390, 490));
    EXPECT_EQ(first->GetArtBox(), RectAltUS(10, 10, 390, 490));
    EXPECT_EQ(first->GetRotation().GetDegrees(), 90);
    EXPECT_EQ(second->GetRotation().GetDegrees(), 270);
    EXPECT_EQ(second->GetUserUnit(), 2.0);
    EXPECT_EQ(first->GetUserUnit(), 1.0);
    EXPECT_EQ(third->GetMediaBox(), RectAltUS(0, 0, 612, 792));
    EXPECT_EQ(third->GetTrimBox(), RectAltUS(20, 20, 300, 400));
    EXPECT_EQ(Failure([&] { first->GetLastModified(); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));

    // The rotation in effect changes nothing; another one is the page's own.
    first->SetRotation(Bastra::RightAnglesDegs(90, true));
    first->SetUserUnit(1);
    EXPECT_FALSE(first->GetPageADP().IsModified());
    EXPECT_FALSE(document->IsModified());
    second->SetRotation(Bastra::RightAnglesDegs(180, true));
    EXPECT_EQ(second->GetRotation().GetDegrees(), 180);

    // A media box of its own; the crop box stays the inherited one.
    first->SetMediaBox(RectAltUS(0, 0, 500, 600));
    EXPECT_TRUE(first->GetPageADP()->cropBox.IsEmpty());
    const ADP::Dictionary_PageTreeNodePtr root = document->GetCore()->m_Catalog->pages;
    EXPECT_EQ(root->mediaBox->urx.GetAsDouble(), 400);
    EXPECT_EQ(root->rotation->value, 450);

    // A new crop box: the boxes that followed the old one keep its area.
    third->SetCropBox(RectAltUS(15, 15, 350, 450));
    EXPECT_EQ(third->GetBleedBox(), RectAltUS(10, 10, 390, 490));
    EXPECT_EQ(third->GetArtBox(), RectAltUS(10, 10, 390, 490));
    EXPECT_EQ(third->GetTrimBox(), RectAltUS(20, 20, 300, 400));
    third->SetBleedBox(RectAltUS(340, 440, 16, 16));
    EXPECT_EQ(third->GetBleedBox(), RectAltUS(16, 16, 340, 440));
    EXPECT_EQ(third->GetPageADP()->bleedBox->llx.GetAsDouble(), 340) << "stored as given";
    second->SetUserUnit(3);

    const std::string copy = Path("changed.pdf");
    document->SaveTo(boost::make_shared<IO::File>(Wide(copy), true, false), nullptr);
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(copy, &check)) << check;
    const Document::Ptr reopened = OpenDocument(copy);
    EXPECT_EQ(Testing::CountBoxMismatches(*reopened, copy), 0);
    for (std::uint32_t number = 1; number <= 3; ++number) {
        const Testing::PdfinfoPage ours = Testing::FacadeBoxes(*document->GetPage(number));
        const Testing::PdfinfoPage read = Testing::FacadeBoxes(*reopened->GetPage(number));
        EXPECT_EQ(ours.boxes, read.boxes) << number;
        EXPECT_EQ(ours.rotation, read.rotation) << number;
    }
    EXPECT_EQ(reopened->GetPage(2)->GetUserUnit(), 3.0);
}

// A /Rotate that is no quarter turn stays in the file as it is; the page
// shows at the nearest quarter turn, as it is drawn.
TEST_F(PageHandleTest, ARotationThatIsNoQuarterTurnShowsAtTheNearestOne)
{
    const std::string made = MakePages("odd.pdf", 1);
    ASSERT_FALSE(made.empty());
    const Document::Ptr document = OpenDocument(made);
    const Page::Ptr page = document->GetPage(1);
    ADP::Dictionary_PagePtr adp = page->GetPageADP();
    adp.PrepareChange();
    adp->rotation = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(135)));
    EXPECT_EQ(page->GetRotation().GetDegrees(), 180);
    // Setting the rotation shown gives the page that quarter turn, so that
    // every reader shows it so.
    page->SetRotation(Bastra::RightAnglesDegs(180, true));
    EXPECT_EQ(adp->rotation->value, 180);
}

// Boxes and a rotation that cannot be read, as damaged files hold them:
// each page shows what pdfinfo shows (a media box that cannot be read is US
// Letter, as is a missing one; a crop box that cannot be read is the media
// box; a rotation that cannot be read is 0), with warnings, instead of
// failing.
TEST_F(PageHandleTest, BoxesThatCannotBeReadShowWhatPdfinfoShows)
{
    const std::vector<std::string> pages = {
        "/MediaBox [0 0 200]",
        "/MediaBox [0 0 /a /b]",
        "",
        "/MediaBox [0 0 300 400] /CropBox [0 0 (x) 5]",
        "/MediaBox 12 0 R",
        "/MediaBox [0 0 300 400] /Rotate 13 0 R /TrimBox [1 2 3 /x]",
        "/MediaBox [0 0 300 400] /CropBox 12 0 R /TrimBox 12 0 R",
    };
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pdf.Add(3 + i, "<< /Type /Page /Parent 2 0 R " + pages[i] + " >>");
        kids += std::to_string(3 + i) + " 0 R ";
    }
    pdf.Add(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    pdf.Add(12, "[0 0 200 (200");
    pdf.Add(13, "(ninety");
    pdf.StartXRef(pdf.Table("/Size 14 /Root 1 0 R"));
    const std::string path = Path("boxes.pdf");
    WriteBytes(path, pdf.bytes);
    const Document::Ptr document = OpenDocument(path);
    ASSERT_EQ(document->GetPagesNum(), pages.size());
    // Each page warns when it is first read (a box its class refuses) or
    // when its boxes are asked for (a media box that cannot be read).
    COS::Testing::WarningCollector warnings;
    for (std::uint32_t number = 1; number <= pages.size(); ++number) {
        warnings.Clear();
        static_cast<void>(Testing::FacadeBoxes(*document->GetPage(number)));
        EXPECT_FALSE(warnings.received.empty()) << number;
    }
    EXPECT_EQ(Testing::CountBoxMismatches(*document, path), 0);

    // A box that cannot be read showed the box it defaults to, so a setter
    // keeps that area for it as for a missing one: page 7's crop box stays
    // the old media box, then its trim box the old crop box. The saved file
    // shows the same.
    const Page::Ptr seventh = document->GetPage(7);
    seventh->SetMediaBox(RectAltUS(0, 0, 500, 500));
    EXPECT_EQ(seventh->GetCropBox(), RectAltUS(0, 0, 300, 400));
    seventh->SetCropBox(RectAltUS(10, 10, 200, 200));
    EXPECT_EQ(seventh->GetTrimBox(), RectAltUS(0, 0, 300, 400));
    const std::string saved = Path("boxes-set.pdf");
    document->SaveTo(Wide(saved), nullptr);
    EXPECT_EQ(Testing::CountBoxMismatches(*document, saved), 0);
}

TEST_F(PageHandleTest, SettersKeepWhatDefaultedBoxesShowedAndRefuseBadValues)
{
    Document document(Testing::StandardOptions());
    Settle(document);
    const Page::Ptr page = document.GetPage(1);

    // Values that change nothing flag nothing.
    page->SetMediaBox(RectAltUS(0, 0, 612, 792));
    page->SetCropBox(RectAltUS(0, 0, 612, 792));
    page->SetTrimBox(RectAltUS(0, 0, 612, 792));
    page->SetRotation(Bastra::RightAnglesDegs());
    page->SetUserUnit(1);
    EXPECT_FALSE(document.IsModified());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {0.5, 0.0, -2.0, nan, inf})
        EXPECT_EQ(Failure([&] { page->SetUserUnit(bad); }).first, CodeOf(ERR_WRONG_PARAM)) << bad;
    EXPECT_EQ(Failure([&] { page->SetMediaBox(RectAltUS(0, 0, inf, 1)); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { page->SetArtBox(RectAltUS(nan, 0, 1, 1)); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(document.IsModified());

    page->SetMediaBox(RectAltUS(0, 0, 300, 400));
    EXPECT_EQ(page->GetCropBox(), RectAltUS(0, 0, 612, 792)) << "the old media box became the crop box";
    page->SetCropBox(RectAltUS(10, 10, 290, 390));
    for (const RectAltUS& box : {page->GetBleedBox(), page->GetTrimBox(), page->GetArtBox()})
        EXPECT_EQ(box, RectAltUS(0, 0, 612, 792));
    page->SetUserUnit(2.5);
    EXPECT_EQ(page->GetUserUnit(), 2.5);
    EXPECT_TRUE(document.IsModified());

    EXPECT_EQ(Failure([&] { Page(Core::Ptr(), page->GetPageADP()); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { Page(document.GetCore(), ADP::Dictionary_PagePtr()); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_TRUE(page->IsValid());

    const Date stamp(2020, 5, 6, 7, 8, 9, 0, 0);
    page->GetPageADP()->lastModified = stamp;
    EXPECT_EQ(page->GetLastModified().GetYear(), 2020);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
