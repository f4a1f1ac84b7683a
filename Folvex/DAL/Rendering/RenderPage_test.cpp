// A page of a PDF file rendered whole, as viewers show it, beside the output
// of other renderers: the image's size and orientation for every rotation
// and target format, and damaged pages that other renderers still draw.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/Store/CrossReferenceRowTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/WarningTesting.h"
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
        // A crop box beyond the media box is cut to it.
        {"[0 0 200 100] /CropBox [-20 -10 250 150]", 0, ColorSpace::Gray18, "-gray pgm", "gray"},
        // A media box of no area shows a Letter page.
        {"[0 0 0 0]", 0, ColorSpace::Gray18, "-gray pgm", "gray"},
    };
    for (const Case& c : cases) {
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
    for (const Case& c : cases) {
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

// ---- Damaged pages ----

// The two marks of every damaged page below (200 by 200 units): a gray
// square at the lower left, then a black one at the upper right.
const std::string c_Gray = "0.5 g 20 20 60 60 re f";
const std::string c_Black = "0 g 120 120 60 60 re f";
const std::string c_Marks = c_Gray + " " + c_Black;
const std::string c_Catalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string c_Pages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";

// A page dictionary listed by node 2, 200 by 200, with its contents and
// resources and further entries.
std::string PageObject(const std::string& contents = "4 0 R", const std::string& resources = "<< >>",
                       const std::string& more = std::string())
{
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + contents + " /Resources " +
           resources + " " + more + " >>";
}

std::string Stream(const std::string& data, const std::string& entries = std::string())
{
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A file of the objects with a classic table and catalog 1.
std::string ClassicFile(const std::map<COS::ObjNo, std::string>& objects)
{
    COS::Testing::PdfBuilder pdf;
    for (const auto& object : objects)
        pdf.Add(object.first, object.second);
    pdf.StartXRef(pdf.Table("/Size " + std::to_string(objects.rbegin()->first + 1) + " /Root 1 0 R"));
    return pdf.bytes;
}

// The catalog, node and page of ClassicFile with the page's content
// stream 4 and further objects from 5 on.
std::string OnePage(const std::string& page, const std::string& content,
                    const std::map<COS::ObjNo, std::string>& more = {})
{
    std::map<COS::ObjNo, std::string> objects = {{1, c_Catalog}, {2, c_Pages}, {3, page}, {4, Stream(content)}};
    objects.insert(more.begin(), more.end());
    return ClassicFile(objects);
}

// A file whose objects 3 and up, apart from stream 4 and the object streams,
// sit in object stream 10 under the header given (pairs of number and
// offset, each offset from /First, as written); a cross-reference stream
// names each member's index as rows says, and an update section after it
// may name other indexes.
std::string ObjectStreamFile(const std::string& header, const std::vector<std::string>& members,
                             const std::map<COS::ObjNo, std::uint32_t>& rows,
                             const std::map<COS::ObjNo, std::uint32_t>& update = {})
{
    std::string body;
    for (const std::string& member : members)
        body += member + "\n";
    COS::Testing::PdfBuilder pdf("%PDF-1.5\n");
    pdf.Add(1, c_Catalog);
    pdf.Add(2, c_Pages);
    pdf.Add(4, Stream(c_Marks));
    pdf.Add(10, "<< /Type /ObjStm /N " + std::to_string(members.size()) + " /First " +
                    std::to_string(header.size()) + " /Length " + std::to_string(header.size() + body.size()) +
                    " >>\nstream\n" + header + body + "\nendstream");
    // A section of every object up to its own number, or an update of the
    // members it names and itself.
    const auto section = [&](const std::map<COS::ObjNo, std::uint32_t>& indexes, COS::ObjNo number,
                             std::int64_t previous) {
        const std::int64_t at = static_cast<std::int64_t>(pdf.bytes.size());
        std::string data, index;
        const auto row = [&](COS::ObjNo n) {
            if (indexes.count(n))
                return COS::Testing::XRefRow(2, 10, indexes.at(n));
            if (n == number)
                return COS::Testing::XRefRow(1, static_cast<std::uint64_t>(at), 0);
            if (pdf.offsets.count(n))
                return COS::Testing::XRefRow(1, static_cast<std::uint64_t>(pdf.offsets.at(n)), 0);
            return COS::Testing::XRefRow(0, 0, n == 0 ? 65535 : 0);
        };
        if (previous < 0) {
            for (COS::ObjNo n = 0; n <= number; ++n)
                data += row(n);
        } else {
            for (const auto& member : indexes) {
                data += row(member.first);
                index += std::to_string(member.first) + " 1 ";
            }
            data += row(number);
            index = "/Index [" + index + std::to_string(number) + " 1] /Prev " + std::to_string(previous) + " ";
        }
        pdf.Add(number, "<< /Type /XRef /W [1 4 2] /Size " + std::to_string(number + 1) + " " + index +
                            "/Root 1 0 R /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                            "\nendstream");
        return at;
    };
    std::int64_t at = section(rows, 11, -1);
    if (!update.empty())
        at = section(update, 12, at);
    pdf.StartXRef(at);
    return pdf.bytes;
}

class DamagedPages : public Testing::RenderingTest
{
};

// Pages that other renderers draw although their file is damaged: each is
// drawn with what can be read, with warnings. Where pdftoppm reads the
// damage the same way, our pixels are its pixels; where it gives up on the
// rest of a content stream (an array or dictionary cut short), we draw what
// it draws and the operators after the damage as well. A kid of the page
// tree that is no page both other renderers take for an empty first page;
// we leave it out, so the first page is the page itself, as pdftoppm draws
// it from a sound file. A member that a cross-reference entry places at the
// wrong index of its object stream pdftoppm reads as null (an empty page);
// mutool finds it by its number, as we do. A byte of a hexadecimal string
// that is no digit pdftoppm reads as 0, mutool passes over, as we do: that
// page is drawn as pdftoppm draws the string without it. An inline image
// whose data the stream cuts short is damage we leave out (its operator
// keeps its data, short of what the image needs): we draw the page as
// pdftoppm draws it without the image, which it draws in part.
TEST_F(DamagedPages, DrawWhatCanBeReadBesideOtherRenderers)
{
    enum class Reference
    {
        Same,       // pdftoppm draws the same pixels
        MoreThan,   // we draw every mark pdftoppm draws, and both marks
        Mutool,     // mutool draws the same pixels
    };
    struct Case
    {
        const char* name;
        std::string pdf;
        Reference reference;
        bool warns;
        // What pdftoppm draws instead of the file, when not empty.
        std::string sound;
    };
    const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    const std::string text = " BT /F1 24 Tf 20 150 Td (Hi) Tj ET";
    const std::string fonts = "<< /Font << /F1 5 0 R >> >>";
    const std::string inlineImage = " q 40 0 0 40 120 20 cm BI /W 4 /H 4 /BPC 8 /CS /G ID ";
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 200 200]";
    const std::string untypedPage = "<< /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>";
    const std::string withBox = "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << >> /MediaBox ";
    const std::string objStmPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>";
    const std::string objStmFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    const Case cases[] = {
        // Page trees.
        {"nodes without /Type",
         ClassicFile({{1, c_Catalog}, {2, "<< /Kids [3 0 R] /Count 1 >>"}, {3, untypedPage}, {4, Stream(c_Marks)}}),
         Reference::Same, false, ""},
        {"root is the page",
         ClassicFile({{1, "<< /Type /Catalog /Pages 3 0 R >>"},
                      {3, "<< /Type /Page /MediaBox [0 0 200 200] /Contents 4 0 R >>"},
                      {4, Stream(c_Marks)}}),
         Reference::Same, true, ""},
        {"root lists itself",
         ClassicFile({{1, c_Catalog}, {2, "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 1 >>"}, {3, PageObject()},
                      {4, Stream(c_Marks)}}),
         Reference::Same, true, ""},
        {"node listed twice",
         ClassicFile({{1, c_Catalog}, {2, "<< /Type /Pages /Kids [5 0 R 5 0 R] /Count 2 >>"},
                      {3, "<< /Type /Page /Parent 5 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>"},
                      {4, Stream(c_Marks)}, {5, "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>"}}),
         Reference::Same, false, ""},
        {"kids that are no pages",
         ClassicFile({{1, c_Catalog}, {2, "<< /Type /Pages /Kids [5 0 R 6 (x) 3 0 R] /Count 1 >>"},
                      {3, PageObject()}, {4, Stream(c_Marks)}, {5, helvetica}}),
         Reference::Same, true, OnePage(PageObject(), c_Marks)},
        // Content streams with a syntax error.
        {"array cut short", OnePage(PageObject(), c_Gray + " [1 2 3 d " + c_Black), Reference::MoreThan, true, ""},
        {"dictionary cut short", OnePage(PageObject(), c_Gray + " /Span << /ActualText (x) BDC " + c_Black + " EMC"),
         Reference::MoreThan, true, ""},
        {"dictionary cut by the end", OnePage(PageObject(), c_Marks + " /Span << /ActualText (x) "), Reference::Same,
         true, ""},
        {"operator split across streams",
         ClassicFile({{1, c_Catalog}, {2, c_Pages}, {3, PageObject("[4 0 R 5 0 R]")},
                      {4, Stream(c_Gray + " 0 g 120 120")}, {5, Stream("60 60 re f")}}),
         Reference::Same, false, ""},
        // The samples read are drawn, the rest padded with zeros.
        {"inline image cut by the end",
         OnePage(PageObject(), c_Marks + inlineImage + std::string("\x00\x40\x80\xc0\x00\x40\x80\xc0", 8)),
         Reference::Same, true,
         OnePage(PageObject(), c_Marks + inlineImage + std::string("\x00\x40\x80\xc0\x00\x40\x80\xc0", 8)
                                   + std::string(8, '\0') + " EI Q")},
        {"inline image of damaged data",
         OnePage(PageObject(), c_Gray + " q 40 0 0 40 120 20 cm BI /W 4 /H 4 /BPC 8 /CS /G /F /Fl ID "
                                        "\x78\x9c\xff\xfe garbage EI Q " + c_Black),
         Reference::Same, true, ""},
        // Streams whose /Length is wrong or whose line ends are odd.
        {"length too long",
         ClassicFile({{1, c_Catalog}, {2, c_Pages}, {3, PageObject()},
                      {4, "<< /Length 500 >>\nstream\n" + c_Marks + "\nendstream"}}),
         Reference::Same, false, ""},
        {"length too short",
         ClassicFile({{1, c_Catalog}, {2, c_Pages}, {3, PageObject()},
                      {4, "<< /Length 10 >>\nstream\n" + c_Marks + "\nendstream"}}),
         Reference::Same, false, ""},
        {"length of a missing object",
         ClassicFile({{1, c_Catalog}, {2, c_Pages}, {3, PageObject()},
                      {4, "<< /Length 9 0 R >>\nstream\n" + c_Marks + "\nendstream"}}),
         Reference::Same, false, ""},
        {"line ends of CR alone",
         ClassicFile({{1, c_Catalog}, {2, c_Pages}, {3, PageObject()},
                      {4, "<< /Length " + std::to_string(c_Marks.size()) + " >>\rstream\r" + c_Marks +
                              "\rendstream"}}),
         Reference::Same, false, ""},
        {"endstream without a line end",
         ClassicFile({{1, c_Catalog}, {2, c_Pages}, {3, PageObject()},
                      {4, "<< /Length 999 >>\nstream\n" + c_Marks + "endstream"}}),
         Reference::Same, false, ""},
        // A damaged hexadecimal string in an object the page needs.
        {"damaged hex string in the page", OnePage(PageObject("4 0 R", "<< >>", "/ID <4G5H>"), c_Marks),
         Reference::Same, true, ""},
        {"damaged hex string in the node",
         ClassicFile({{1, c_Catalog}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /X <zz> >>"}, {3, PageObject()},
                      {4, Stream(c_Marks)}}),
         Reference::Same, true, ""},
        {"damaged hex string in the font",
         OnePage(PageObject("4 0 R", fonts), c_Marks + text,
                 {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Name <4X> >>"}}),
         Reference::Same, true, ""},
        {"damaged hex string in the content",
         OnePage(PageObject("4 0 R", fonts), c_Marks + " BT /F1 24 Tf 20 150 Td <48G69> Tj ET", {{5, helvetica}}),
         Reference::Same, true, OnePage(PageObject("4 0 R", fonts), c_Marks + text, {{5, helvetica}})},
        // Media boxes that cannot be read.
        {"media box of three numbers", OnePage(withBox + "[0 0 200] >>", c_Marks), Reference::Same, true, ""},
        {"media box of names", OnePage(withBox + "[0 0 /a /b] >>", c_Marks), Reference::Same, true, ""},
        {"media box of a damaged object", OnePage(withBox + "5 0 R >>", c_Marks, {{5, "[0 0 200 (200"}}),
         Reference::Same, true, ""},
        {"damaged media box over a node's",
         ClassicFile({{1, c_Catalog}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>"},
                      {3, "<< /Type /Page /Parent 2 0 R /MediaBox (letter) /Contents 4 0 R >>"},
                      {4, Stream(c_Marks)}}),
         Reference::Same, false, ""},
        // Forms without resources, objects that cannot be read.
        {"form without resources",
         OnePage(PageObject("4 0 R", "<< /XObject << /Fm 6 0 R >> /Font << /F1 5 0 R >> >>"),
                 c_Gray + " /Fm Do " + c_Black,
                 {{5, helvetica}, {6, Stream("BT /F1 24 Tf 20 150 Td (Hi) Tj ET 0 g 120 20 40 40 re f", form)}}),
         Reference::Same, false, ""},
        {"form without resources in a form",
         OnePage(PageObject("4 0 R", "<< /XObject << /Fm 6 0 R >> >>"), c_Gray + " /Fm Do " + c_Black,
                 {{5, helvetica},
                  {6, Stream("/In Do" + text,
                             form + " /Resources << /Font << /F1 5 0 R >> /XObject << /In 7 0 R >> >>")},
                  {7, Stream("BT /F1 24 Tf 120 50 Td (In) Tj ET", form)}}),
         Reference::Same, false, ""},
        {"content stream that cannot be decoded",
         ClassicFile({{1, c_Catalog}, {2, c_Pages}, {3, PageObject("[4 0 R 5 0 R]")}, {4, Stream(c_Marks)},
                      {5, "<< /Length 12 /Filter /FlateDecode >>\nstream\nxxxxxxxxxxxx\nendstream"}}),
         Reference::Same, true, ""},
        // Contents that are no stream: kept as read, so the page is empty, as
        // pdftoppm draws it; streams beside ones that are no streams draw,
        // as mutool draws them (pdftoppm draws none of them).
        {"contents that are no stream", OnePage(PageObject("5 0 R"), c_Marks, {{5, "<< /Length 0 >>"}}),
         Reference::Same, false, ""},
        {"contents array holding no stream",
         ClassicFile({{1, c_Catalog}, {2, c_Pages}, {3, PageObject("[5 0 R 4 0 R 6 0 R]")}, {4, Stream(c_Marks)},
                      {5, "<< /Length 0 >>"}, {6, "[1 2]"}}),
         Reference::Mutool, true, ""},
        {"parent that cannot be read",
         ClassicFile({{1, c_Catalog}, {2, c_Pages},
                      {3, "<< /Type /Page /Parent 5 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>"},
                      {4, Stream(c_Marks)}, {5, "<< /Type /Pages /Kids [3 0 R] /MediaBox [0 0 (>>"}}),
         Reference::Same, true, ""},
        // Content that runs into itself: the repeated run is left out and
        // the rest of the page drawn.
        {"form drawing itself",
         OnePage(PageObject("4 0 R", "<< /XObject << /Fm 5 0 R >> >>"), c_Gray + " /Fm Do " + c_Black,
                 {{5, Stream("0.3 g 20 120 30 30 re f /Fm Do", form + " /Resources << /XObject << /Fm 5 0 R >> >>")}}),
         Reference::Same, true, ""},
        {"forms drawing each other",
         OnePage(PageObject("4 0 R", "<< /XObject << /A 5 0 R >> >>"), c_Gray + " /A Do " + c_Black,
                 {{5, Stream("0.3 g 20 120 30 30 re f /B Do", form + " /Resources << /XObject << /B 6 0 R >> >>")},
                  {6, Stream("0.7 g 120 20 30 30 re f /A Do", form + " /Resources << /XObject << /A 5 0 R >> >>")}}),
         Reference::Same, true, ""},
        {"resources holding themselves",
         OnePage(PageObject("4 0 R", "5 0 R"), c_Gray + " /Fm Do " + c_Black,
                 {{5, "<< /XObject << /Fm 6 0 R >> /Self 5 0 R >>"},
                  {6, Stream("0.3 g 20 120 30 30 re f /Fm Do", form + " /Resources 5 0 R")}}),
         Reference::Same, true, ""},
        {"XObject entries holding themselves",
         OnePage(PageObject("4 0 R", "<< /XObject 5 0 R >>"), c_Gray + " /Fm Do " + c_Black,
                 {{5, "<< /Fm 6 0 R /X 5 0 R >>"},
                  {6, Stream("0.3 g 20 120 30 30 re f", form + " /Resources << /XObject 5 0 R >>")}}),
         Reference::Same, false, ""},
        {"soft mask drawing the form that sets it",
         OnePage(PageObject("4 0 R", "<< /XObject << /Fm 5 0 R >> >>"), c_Gray + " /Fm Do " + c_Black,
                 {{5, Stream("/GS gs 0 g 20 120 60 60 re f",
                             form + " /Resources << /ExtGState << /GS << /SMask << /S /Luminosity /G 6 0 R >> >> "
                                    ">> >>")},
                  {6, Stream("1 g 0 0 100 200 re f /Fm Do", form + " /Group << /S /Transparency /CS /DeviceGray >> "
                                                               "/Resources << /XObject << /Fm 5 0 R >> >>")}}),
         Reference::Same, true, ""},
        {"soft mask setting itself",
         OnePage(PageObject("4 0 R", "<< /ExtGState << /GS 5 0 R >> >>"),
                 c_Gray + " /GS gs 0 g 20 120 60 60 re f " + c_Black,
                 {{5, "<< /SMask << /S /Luminosity /G 6 0 R >> >>"},
                  {6, Stream("1 g 0 0 100 200 re f /GS gs 0 0 200 200 re f",
                             form + " /Group << /S /Transparency /CS /DeviceGray >> /Resources << /ExtGState << /GS "
                                    "5 0 R >> >>")}}),
         Reference::Same, true, ""},
        {"glyph showing its own font",
         OnePage(PageObject("4 0 R", "<< /Font << /F 5 0 R >> >>"),
                 c_Gray + " BT /F 20 Tf 120 20 Td (a) Tj ET " + c_Black,
                 {{5, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << /a "
                      "6 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
                      "/Widths [1] /Resources << /Font << /F 5 0 R >> >> >>"},
                  {6, Stream("1 0 d0 0 0 1 1 re f BT /F 0.5 Tf (a) Tj ET")}}),
         Reference::Same, true, ""},
        {"page content that is a form drawing itself",
         ClassicFile({{1, c_Catalog}, {2, c_Pages}, {3, PageObject("4 0 R", "<< /XObject << /Fm 4 0 R >> >>")},
                      {4, Stream(c_Gray + " 0.5 0 0 0.5 100 0 cm /Fm Do " + c_Black,
                                 form + " /Resources << /XObject << /Fm 4 0 R >> >>")}}),
         Reference::Same, true, ""},
        // A page that is its own resource dictionary: its forms and fonts
        // sit beside its own entries, and both other renderers draw them.
        {"page whose resources are itself",
         OnePage(PageObject("4 0 R", "3 0 R", "/XObject << /Fm 5 0 R >> /Font << /F1 6 0 R >>"),
                 c_Gray + " /Fm Do " + c_Black + text, {{5, Stream("0.3 g 20 120 30 30 re f", form)}, {6, helvetica}}),
         Reference::Same, false, ""},
        {"form whose resources are itself",
         OnePage(PageObject("4 0 R", "<< /XObject << /Fm 5 0 R >> >>"), c_Gray + " /Fm Do " + c_Black,
                 {{5, Stream("0.3 g 20 120 30 30 re f /Fm Do", form + " /Resources 5 0 R")}}),
         Reference::Same, true, ""},
        // Colour spaces and functions built on themselves: a space that
        // cannot be read leaves the one in force, so the colour set after
        // it is taken in that space, as other readers take it.
        {"indexed space over itself",
         OnePage(PageObject("4 0 R", "<< /ColorSpace << /CS0 5 0 R >> >>"),
                 c_Gray + " /CS0 cs 0 sc 20 120 60 60 re f " + c_Black, {{5, "[/Indexed 5 0 R 1 <00ff>]"}}),
         Reference::Same, true, ""},
        {"indexed spaces over each other",
         OnePage(PageObject("4 0 R", "<< /ColorSpace << /CS0 5 0 R >> >>"),
                 c_Gray + " /CS0 cs 0 sc 20 120 60 60 re f " + c_Black,
                 {{5, "[/Indexed 6 0 R 1 <00ff>]"}, {6, "[/Indexed 5 0 R 1 <00ff>]"}}),
         Reference::Same, true, ""},
        {"separation over itself",
         OnePage(PageObject("4 0 R", "<< /ColorSpace << /CS0 5 0 R >> >>"),
                 c_Gray + " /CS0 cs 1 sc 20 120 60 60 re f " + c_Black,
                 {{5, "[/Separation /Spot 5 0 R << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>]"}}),
         Reference::Same, true, ""},
        {"profile whose alternate is itself",
         OnePage(PageObject("4 0 R", "<< /ColorSpace << /CS0 [/ICCBased 5 0 R] >> >>"),
                 c_Gray + " /CS0 cs 0.3 sc 20 120 60 60 re f " + c_Black,
                 {{5, Stream("xxxx", "/N 1 /Alternate [/ICCBased 5 0 R]")}}),
         Reference::Same, true, ""},
        {"stitching function of itself",
         OnePage(PageObject("4 0 R", "<< /ColorSpace << /CS0 [/Separation /Spot /DeviceGray 5 0 R] >> >>"),
                 c_Gray + " /CS0 cs 1 sc 20 120 60 60 re f " + c_Black,
                 {{5, "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R] /Bounds [] /Encode [0 1] >>"}}),
         Reference::Same, true, ""},
        {"shading of a stitching function of itself",
         OnePage(PageObject("4 0 R", "<< /Shading << /S 5 0 R >> >>"),
                 c_Gray + " q 20 120 60 60 re W n /S sh Q " + c_Black,
                 {{5, "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [20 0 80 0] /Function 6 0 R >>"},
                  {6, "<< /FunctionType 3 /Domain [0 1] /Functions [6 0 R] /Bounds [] /Encode [0 1] >>"}}),
         Reference::Same, true, ""},
        {"composite font descending from itself",
         OnePage(PageObject("4 0 R", "<< /Font << /F 5 0 R >> >>"),
                 c_Gray + " BT /F 20 Tf 120 20 Td <0041> Tj ET " + c_Black,
                 {{5, "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H "
                      "/DescendantFonts [5 0 R] >>"}}),
         Reference::Same, true, ""},
        {"soft mask transfer of a stitching function of itself",
         OnePage(PageObject("4 0 R", "<< /ExtGState << /G 5 0 R >> >>"), c_Gray + " /G gs " + c_Black,
                 {{5, "<< /SMask << /S /Luminosity /G 6 0 R /TR 7 0 R >> >>"},
                  {6, Stream("1 g 0 0 200 200 re f", form + " /Group << /S /Transparency /CS /DeviceGray >>")},
                  {7, "<< /FunctionType 3 /Domain [0 1] /Functions [7 0 R] /Bounds [] /Encode [0 1] >>"}}),
         Reference::Same, true, ""},
        // Object streams whose header the cross-reference stream does not match.
        {"object stream listing itself first",
         ObjectStreamFile("10 0 3 2 5 " + std::to_string(3 + objStmPage.size()) + " ", {"0", objStmPage, objStmFont},
                          {{3, 0}, {5, 1}}),
         Reference::Mutool, true, ""},
        {"update naming an index past /N",
         ObjectStreamFile("3 0 5 " + std::to_string(1 + objStmPage.size()) + " ", {objStmPage, objStmFont},
                          {{3, 0}, {5, 1}}, {{3, 7}}),
         Reference::Mutool, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = Path("damaged.pdf");
        WriteBytes(pdf, c.pdf);
        COS::Testing::WarningCollector warnings;
        Testing::RenderedPage ours;
        try {
            ours = Testing::RenderPage(OpenCore(pdf), 0, 36, ColorSpace::Gray18, false);
        } catch (const Bastra::Errors& errors) {
            ADD_FAILURE() << "fails outright: " << errors.back().code;
            continue;
        }
        EXPECT_EQ(!warnings.received.empty(), c.warns);
        std::string command;
        if (c.reference == Reference::Mutool) {
            command = "mutool draw -q -r 36 -c gray -o '" + Path("theirs.pgm") + "' '" + pdf + "' 1 2>/dev/null";
        } else {
            const std::string drawn = c.sound.empty() ? pdf : Path("sound.pdf");
            if (!c.sound.empty())
                WriteBytes(drawn, c.sound);
            command = "pdftoppm -r 36 -gray -f 1 -l 1 -singlefile '" + drawn + "' '" + Path("theirs") + "' 2>/dev/null";
        }
        ASSERT_TRUE(COS::Testing::RunCommand(command));
        const Testing::RenderedPage theirs = Testing::ReadPNM(Path("theirs.pgm"));
        if (ours.width != theirs.width || ours.height != theirs.height) {
            ADD_FAILURE() << "size " << ours.width << " x " << ours.height << ", theirs " << theirs.width << " x "
                          << theirs.height;
            continue;
        }
        if (c.reference != Reference::MoreThan) {
            EXPECT_EQ(Testing::DifferingPixels(ours, theirs, 8), 0u);
            continue;
        }
        // Both marks (at 36 dpi, a unit is half a pixel; rows top first),
        // and every pixel pdftoppm inks.
        const auto at = [](const Testing::RenderedPage& page, int x, int y) {
            return int(page.pixels[std::size_t(page.height - 1 - y / 2) * page.width + x / 2]);
        };
        EXPECT_NEAR(at(ours, 50, 50), 127, 2);
        EXPECT_EQ(at(ours, 150, 150), 0);
        std::size_t missing = 0;
        for (std::size_t i = 0; i < theirs.pixels.size(); ++i)
            missing += theirs.pixels[i] < 200 && std::abs(int(ours.pixels[i]) - int(theirs.pixels[i])) > 8 ? 1 : 0;
        EXPECT_EQ(missing, 0u);
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
