#include "Mintor/PageResize.h"

#include <string>

#include <gtest/gtest.h>

#include "Mintor/PostProcessingTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using namespace Testing;

void ExpectBox(const Folvex::RectAltUS& box, double x0, double y0, double x1, double y1)
{
    EXPECT_NEAR(box.GetX0(), x0, 0.01);
    EXPECT_NEAR(box.GetY0(), y0, 0.01);
    EXPECT_NEAR(box.GetX1(), x1, 0.01);
    EXPECT_NEAR(box.GetY1(), y1, 0.01);
}

TEST(MintorPageResize, TargetIsThePaperInPointsOverTheScale)
{
    Options options;
    double width = 0, height = 0;
    // The default Letter: the option file's millimetres stay as they are,
    // the page gets Letter's own points.
    GetPageDimensions(options, width, height);
    EXPECT_EQ(width, 216);
    EXPECT_EQ(height, 279);
    GetResizeTarget(options, width, height);
    EXPECT_EQ(width, 612);
    EXPECT_EQ(height, 792);

    options.GetPage().SetOrientationPortrait(false);
    GetPageDimensions(options, width, height);
    EXPECT_EQ(width, 279);
    EXPECT_EQ(height, 216);
    GetResizeTarget(options, width, height);
    EXPECT_EQ(width, 792);
    EXPECT_EQ(height, 612);

    options.GetPage().SetOrientationPortrait(true);
    options.GetPage().SetScale(50);
    GetResizeTarget(options, width, height);
    EXPECT_EQ(width, 2 * 612);
    EXPECT_EQ(height, 2 * 792);

    // Named sizes from the inches that define them or the millimetres of
    // the ISO series; the custom size from its millimetres.
    const struct
    {
        Options::Page::PaperSize size;
        double wantWidth, wantHeight;
    } rows[] = {
        {Options::Page::PaperLegal, 612, 1008},        {Options::Page::PaperTabloid, 792, 1224},
        {Options::Page::PaperLedger, 1224, 792},       {Options::Page::PaperArchA, 648, 864},
        {Options::Page::PaperArchE, 2592, 3456},       {Options::Page::PaperA4, 595.2756, 841.8898},
        {Options::Page::PaperB5, 498.8976, 708.6614},  {Options::Page::PaperCustom, 612.2835, 790.8661},
    };
    options.GetPage().SetScale(100);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        options.GetPage().SetPaperSize(row.size, 216, 279);
        GetResizeTarget(options, width, height);
        EXPECT_NEAR(width, row.wantWidth, 1e-4);
        EXPECT_NEAR(height, row.wantHeight, 1e-4);
    }
}

TEST(MintorPageResize, BoxesGrowOrShrinkEquallyOnBothSides)
{
    const double width = 216 * 72 / 25.4, height = 279 * 72 / 25.4;
    ExpectBox(CenteredBox(Folvex::RectAltUS(0, 0, 612, 792), width, height), -0.14, 0.57, 612.14, 791.43);
    ExpectBox(CenteredBox(Folvex::RectAltUS(0, 0, 595, 842), width, height), -8.64, 25.57, 603.64, 816.43);
    ExpectBox(CenteredBox(Folvex::RectAltUS(100, 200, 300, 400), 200, 200), 100, 200, 300, 400);
}

class MintorResizePages : public PostProcessingTest
{
};

// Ghostscript's Letter pages brought to another paper: the media box (and
// the crop box, which showed the whole page) gets the paper size, the text
// stays; at scales other than 100 % the page is scaled after the change
// (through its user unit for enlargements).
TEST_F(MintorResizePages, EveryPageGetsThePaperSize)
{
    const struct
    {
        bool resize;
        double width, height; // paper in millimetres
        bool portrait;
        int scale;
        double wantWidth, wantHeight, wantUnit; // points in default user space
        bool textOnPage; // the line near the top edge still falls on the page
    } rows[] = {
        {false, 210, 297, true, 100, 612, 792, 1, true},
        {true, 210, 297, true, 100, 595.28, 841.89, 1, true},
        // A5 at 70 %: the Letter page scaled down onto it whole.
        {true, 148, 210, true, 70, 419.53, 595.28, 1, true},
        {true, 210, 297, false, 100, 841.89, 595.28, 1, false},
        {true, 210, 297, true, 50, 595.28, 841.89, 1, true},
        {true, 210, 297, true, 200, 297.64, 420.94, 2, false},
    };
    int index = 0;
    for (const auto& row : rows) {
        const std::string name = "row" + std::to_string(index++);
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height) + " at " +
                     std::to_string(row.scale) + (row.portrait ? "" : " landscape"));
        Options options;
        options.GetPage().SetResizePages(row.resize);
        options.GetPage().SetPaperSize(Options::Page::PaperCustom, row.width, row.height);
        options.GetPage().SetOrientationPortrait(row.portrait);
        options.GetPage().SetScale(row.scale);
        const Folvex::DAL::Document::Ptr document = OpenPages(2, name + ".pdf");
        ResizePages(options, document, nullptr);
        EXPECT_EQ(document->IsModified(), row.resize);
        for (std::uint32_t n = 1; n <= 2; ++n) {
            const Folvex::DAL::Page::Ptr page = document->GetPage(n);
            const Folvex::RectAltUS media = page->GetMediaBox();
            EXPECT_NEAR(media.GetX1() - media.GetX0(), row.wantWidth, 0.01);
            EXPECT_NEAR(media.GetY1() - media.GetY0(), row.wantHeight, 0.01);
            EXPECT_EQ(page->GetCropBox(), media);
            EXPECT_EQ(page->GetUserUnit(), row.wantUnit);
        }
        if (!row.resize)
            continue;
        const std::string saved = Path(name + "-saved.pdf");
        document->SaveTo(Wide(saved), nullptr);
        EXPECT_TRUE(QpdfChecks(saved, ""));
        const std::string text = CommandOutput("pdftotext '" + saved + "' - 2>/dev/null");
        EXPECT_EQ(text.find("Page 1") != std::string::npos, row.textOnPage) << text;
        EXPECT_EQ(text.find("Page 2") != std::string::npos, row.textOnPage) << text;
    }
}

// A page without a media box is shown by every reader as a Letter page, and
// the document reads it so (with a warning): it is resized as that page,
// like its neighbour, not refused.
TEST_F(MintorResizePages, APageWithoutAMediaBoxIsResizedAsTheLetterPageReadersShow)
{
    Folvex::COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R >>");
    pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R /ID [<0011223344> <5566778899>]"));
    const std::string path = Path("nomedia.pdf");
    WriteBytes(path, pdf.bytes);
    const Folvex::DAL::Document::Ptr document = OpenDocument(path);
    Options options;
    options.GetPage().SetResizePages(true);
    options.GetPage().SetScale(50);
    ResizePages(options, document, nullptr);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetPage(2)->GetMediaBox(), document->GetPage(1)->GetMediaBox());
    const std::string saved = Path("nomedia-saved.pdf");
    document->SaveTo(Wide(saved), nullptr);
    EXPECT_TRUE(QpdfChecks(saved, ""));
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
