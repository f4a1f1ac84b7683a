// A page of a PDF file rendered whole, as viewers show it, beside the output
// of other renderers: the image's size and orientation for every rotation
// and target format.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

class RenderPage : public Testing::RenderingTest
{
protected:
    // A one-page PDF of the media box and rotation whose content changes
    // the state but paints nothing, clean for qpdf.
    std::string WritePage(const std::string& name, const std::string& mediaBox, int rotate,
                          const std::string& content = "q 1 0 0 RG 2 w 0.5 g Q\n")
    {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Rotate " + std::to_string(rotate) +
                       " /Contents 4 0 R /Resources << >> >>");
        pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
        pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }
};

TEST_F(RenderPage, MatchesOtherRenderersInSizeAndPixels)
{
    struct Case
    {
        const char* mediaBox;
        int rotate;
        ColorSpace space;
        const char* popplerFormat; // pdftoppm's option and file suffix
        const char* mupdfColour;
    };
    const Case cases[] = {
        {"[0 0 200 100]", 0, ColorSpace::Gray18, "-gray pgm", "gray"},
        {"[0 0 200 100]", 90, ColorSpace::SRGB, " ppm", "rgb"},
        {"[10 20 110 320]", 270, ColorSpace::Gray22, "-gray pgm", "gray"},
        {"[0 0 144 72]", 180, ColorSpace::SRGB, " ppm", "rgb"},
    };
    for (const Case& c : cases)
    {
        const std::string pdf = WritePage("page.pdf", c.mediaBox, c.rotate);
        Core::Ptr document = OpenCore(pdf);
        const Testing::RenderedPage ours = Testing::RenderPage(document, 0, 72, c.space, false);
        const std::string oursPath = Path("ours.pnm");
        ours.Write(oursPath, false, false);

        const std::string format(c.popplerFormat);
        const std::string option = format.substr(0, format.find(' '));
        const std::string suffix = format.substr(format.find(' ') + 1);
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 " + option + " -singlefile '" + pdf + "' '" +
                                             Path("poppler") + "'"));
        EXPECT_EQ(ReadBytes(Path("poppler." + suffix)), ReadBytes(oursPath)) << c.mediaBox << " " << c.rotate;
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c " + std::string(c.mupdfColour) + " -o '" +
                                             Path("mupdf.pnm") + "' '" + pdf + "' 1 2>/dev/null"));
        EXPECT_EQ(ReadBytes(Path("mupdf.pnm")), ReadBytes(oursPath)) << c.mediaBox << " " << c.rotate;
    }
}

TEST_F(RenderPage, WritesEveryFormatWithItsHeader)
{
    const std::string pdf = WritePage("page.pdf", "[0 0 30 20]", 0);
    Core::Ptr document = OpenCore(pdf);
    struct Case
    {
        ColorSpace space;
        bool alpha;
        std::string header;
    };
    const Case cases[] = {
        {ColorSpace::Gray18, false, "P5\n30 20\n255\n"},
        {ColorSpace::CMYK, true,
         "P7\nWIDTH 30\nHEIGHT 20\nDEPTH 5\nMAXVAL 255\nTUPLTYPE CMYK_ALPHA\nENDHDR\n"},
    };
    for (const Case& c : cases)
    {
        const Testing::RenderedPage page = Testing::RenderPage(document, 0, 72, c.space, c.alpha);
        page.Write(Path("out.pnm"), c.alpha, c.space == ColorSpace::CMYK);
        const std::string bytes = ReadBytes(Path("out.pnm"));
        EXPECT_EQ(bytes.substr(0, c.header.size()), c.header);
        EXPECT_EQ(bytes.size(), c.header.size() + 30 * 20 * Renderer::BytesPerPixel(c.space, c.alpha));
    }
}

TEST_F(RenderPage, PagesOfFractionalPixelSizesMatchOtherRenderers)
{
    // 101 x 53 units at 150 dpi are 210.4 x 110.4 pixels: both others round
    // up and keep the exact scale, the top left corner as shown in place.
    for (const int rotate : {0, 90, 180, 270})
    {
        const std::string pdf =
            WritePage("page.pdf", "[5 7 106 60]", rotate, "0 g 10 12 20 9 re f 0.5 g 70 40 30 15 re f\n");
        Core::Ptr document = OpenCore(pdf);
        const Testing::RenderedPage ours = Testing::RenderPage(document, 0, 150, ColorSpace::Gray18, false);
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 150 -gray -singlefile '" + pdf + "' '" + Path("poppler") +
                                             "'"));
        const Testing::RenderedPage theirs = Testing::ReadPNM(Path("poppler.pgm"));
        ASSERT_EQ(ours.width, theirs.width) << rotate;
        ASSERT_EQ(ours.height, theirs.height) << rotate;
        EXPECT_EQ(Testing::DifferingPixels(ours, theirs, 8), 0u) << rotate;
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
