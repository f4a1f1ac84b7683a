// Optional content that the document's default configuration turns off is
// not drawn: marked content, forms, images and annotations, through groups
// and membership dictionaries, nested, and beside other renderers.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

const int Strips = 17;
const int Width = Strips * 10;

class OptionalContentRendering : public Testing::RenderingTest
{
protected:
    // A page of strips 10 units wide, each painted in its own way under
    // optional content: groups A (10), B (11) and C (12) under the default
    // configuration given.
    std::string WriteDocument(const std::string& name, const std::string& configuration)
    {
        const auto stream = [](const std::string& entries, const std::string& data) {
            return Testing::StreamObject(entries, data);
        };
        const std::string content =
            "0 g /OC /A BDC 0 0 10 20 re f EMC\n"
            "/OC /B BDC 10 0 10 20 re f EMC\n"
            "/OC /B BDC /OC /A BDC 20 0 10 20 re f EMC EMC\n"
            "/OC /B BDC EMC 30 0 10 20 re f\n"
            "/OC /AllOnAB BDC 40 0 10 20 re f EMC\n"
            "/OC /AnyOnAB BDC 50 0 10 20 re f EMC\n"
            "/OC /AllOffB BDC 60 0 10 20 re f EMC\n"
            "/OC /NotB BDC 70 0 10 20 re f EMC\n"
            "/OC /AandB BDC 80 0 10 20 re f EMC\n"
            "/OC /BorNotA BDC 90 0 10 20 re f EMC\n"
            "/FB Do /FA Do\n"
            "q 10 0 0 20 120 0 cm /IB Do Q\n"
            "/OC /C BDC 130 0 10 20 re f EMC\n"
            // A clip set inside hidden content still clips what follows.
            "q /OC /B BDC 160 0 5 20 re W n EMC 160 0 10 20 re f Q\n";
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [10 0 R 11 0 R 12 0 R] /D " +
                       configuration + " >> >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(Width) +
                       " 20] /Contents 4 0 R /Annots [30 0 R 31 0 R] /Resources << /Properties << /A 10 0 R /B 11 0 R "
                       "/C 12 0 R /AllOnAB 20 0 R /AnyOnAB 21 0 R /AllOffB 22 0 R /NotB 23 0 R /AandB 24 0 R "
                       "/BorNotA 25 0 R >> /XObject << /FB 40 0 R /FA 41 0 R /IB 42 0 R >> >> >>");
        pdf.Add(4, stream("", content));
        pdf.Add(10, "<< /Type /OCG /Name (A) >>");
        pdf.Add(11, "<< /Type /OCG /Name (B) >>");
        pdf.Add(12, "<< /Type /OCG /Name (C) >>");
        pdf.Add(20, "<< /Type /OCMD /OCGs [10 0 R 11 0 R] /P /AllOn >>");
        pdf.Add(21, "<< /Type /OCMD /OCGs [10 0 R 11 0 R] /P /AnyOn >>");
        pdf.Add(22, "<< /Type /OCMD /OCGs 11 0 R /P /AllOff >>");
        // The expression decides over the groups and policy.
        pdf.Add(23, "<< /Type /OCMD /OCGs [11 0 R] /P /AllOn /VE [/Not 11 0 R] >>");
        pdf.Add(24, "<< /Type /OCMD /VE [/And 10 0 R 11 0 R] >>");
        pdf.Add(25, "<< /Type /OCMD /VE [/Or 11 0 R [/Not 10 0 R]] >>");
        pdf.Add(30, "<< /Type /Annot /Subtype /Square /Rect [140 0 150 20] /OC 11 0 R /AP << /N 32 0 R >> >>");
        pdf.Add(31, "<< /Type /Annot /Subtype /Square /Rect [150 0 160 20] /OC 10 0 R /AP << /N 32 0 R >> >>");
        pdf.Add(32, stream("/Type /XObject /Subtype /Form /BBox [0 0 10 20]", "0 g 0 0 10 20 re f"));
        pdf.Add(40, stream("/Type /XObject /Subtype /Form /BBox [100 0 110 20] /OC 11 0 R", "100 0 10 20 re f"));
        pdf.Add(41, stream("/Type /XObject /Subtype /Form /BBox [110 0 120 20] /OC 10 0 R", "110 0 10 20 re f"));
        pdf.Add(42, stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /OC 11 0 R",
                           std::string(1, '\0')));
        pdf.StartXRef(pdf.Table("/Size 43 /Root 1 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // The page with its annotations, gray, one pixel per unit.
    Testing::RenderedPage Draw(const std::string& path)
    {
        Core::Ptr document = OpenCore(path);
        Testing::RenderedPage page;
        page.width = Width;
        page.height = 20;
        page.depth = 1;
        page.pixels.assign(std::size_t(Width) * 20, 255);
        const RectAltUS box(0, 0, Width, 20);
        Page(document, document->m_Pages.at(0))
            .Render(page.pixels.data(), Width, 20, ColorSpace::Gray18, {1.0}, false, 0, box, box,
                    Bastra::RightAnglesDegs(), Renderer::NoAdjustment, Renderer::Options(), true, nullptr, nullptr);
        return page;
    }

    // '#' for each strip painted at its middle, '.' for one left blank; the
    // last strip in its two halves.
    static std::string Strips(const Testing::RenderedPage& page)
    {
        std::string strips;
        const auto at = [&](int x) { return page.pixels[std::size_t(10) * page.width + std::size_t(x)]; };
        for (int strip = 0; strip < Width / 10; ++strip)
            strips += at(strip * 10 + (strip == Width / 10 - 1 ? 2 : 5)) < 128 ? '#' : '.';
        strips += at(Width - 3) < 128 ? '#' : '.';
        return strips;
    }
};

TEST_F(OptionalContentRendering, HiddenContentIsNotDrawnAsOtherRenderersShowIt)
{
    struct Case
    {
        const char* name;
        const char* configuration;
        const char* strips;
    };
    // Strips: A, B, B around A, after B, all on of A B, any on, all off of B,
    // not B, A and B, B or not A, form in B, form in A, image in B, C,
    // annotation in B, annotation in A, clip in B (its two halves).
    const Case cases[] = {
        {"off-list.pdf", "<< /OFF [11 0 R] >>", "#..#.###...#.#.##."},
        {"base-off.pdf", "<< /BaseState /OFF /ON [10 0 R] >>", "#..#.###...#...##."},
        {"all-on.pdf", "<< >>", "######..#########."},
    };
    for (const Case& c : cases)
    {
        const std::string path = WriteDocument(c.name, c.configuration);
        COS::Testing::WarningCollector warnings;
        const Testing::RenderedPage ours = Draw(path);
        EXPECT_EQ(Strips(ours), c.strips) << c.name;
        EXPECT_TRUE(warnings.Codes().empty()) << c.name;

        // The others agree on groups, forms, images, annotations and clips;
        // memberships in marked content each reads its own way (one ignores
        // them, the other their expressions), so those strips are ours alone.
        const auto withoutMemberships = [](std::string strips) { return strips.replace(4, 6, "------"); };
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -gray -singlefile '" + path + "' '" + Path("poppler") +
                                             "'"));
        EXPECT_EQ(withoutMemberships(Strips(Testing::ReadPNM(Path("poppler.pgm")))), withoutMemberships(c.strips))
            << c.name << " pdftoppm";
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c gray -o '" + Path("mupdf.pgm") + "' '" + path +
                                             "' 1 2>/dev/null"));
        EXPECT_EQ(withoutMemberships(Strips(Testing::ReadPNM(Path("mupdf.pgm")))), withoutMemberships(c.strips))
            << c.name << " mutool";
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
