// Scaling pages: the factors refused, the user unit taking uniform
// enlargements, a page without media box refused before it changes, every
// geometry of a hand-made page (boxes, annotations of known and unknown
// kinds with their points and replies, widgets of fields with and without
// a class, of no field, and empty ones) as qpdf reads the saved file, and a
// Ghostscript document with a link, a highlight, ink and a field as pdfinfo,
// qpdf and pdftoppm see it.
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/DocumentTesting.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/DAL/Document/PageScaling.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Json;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The code of the first record a call throws; empty when it returns.
std::string CodeThrown(const std::function<void()>& call)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(call);
    return errors.empty() ? std::string() : errors.front().code;
}

// Every number of a value, depth first (an ink list flattened).
void Numbers(const Json& value, std::vector<double>& out)
{
    if (value.kind == Json::Number)
        out.push_back(value.number);
    for (const Json& item : value.items)
        Numbers(item, out);
}

std::vector<double> Numbers(const Json& object, const std::string& key)
{
    std::vector<double> out;
    if (const Json* value = object.Get(key))
        Numbers(*value, out);
    return out;
}

// x values at even places, y values at odd ones: Rect, QuadPoints, InkList,
// L, Vertices, CL and RD (left, top, right, bottom) alike.
std::vector<double> ScaledXY(std::vector<double> values, double sx, double sy)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] *= i % 2 == 0 ? sx : sy;
    return values;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3) << what << " [" << i << "]";
}

// The objects of a saved file by their /NM or /T.
std::map<std::string, Json> Named(const std::string& path)
{
    std::map<std::string, Json> named;
    for (const auto& object : Testing::QpdfCatalog(path).objects)
        for (const char* key : {"/NM", "/T"})
            if (const Json* name = object.second.Get(key))
                named[name->text.compare(0, 2, "u:") == 0 ? name->text.substr(2) : name->text] = object.second;
    return named;
}

class PageScalingTest : public Testing::DocumentFacadeTest
{
protected:
    // A pixel of a page pdftoppm draws at 72 dpi, (x, y) from the top left
    // of a page of the size given, and whether it is blue.
    struct BlueProbe
    {
        int page;
        std::size_t width, height, x, y;
        bool blue;
    };

    void ExpectBlue(const std::string& saved, const std::string& stem, const std::vector<BlueProbe>& probes)
    {
        for (const BlueProbe& probe : probes) {
            const std::string page = std::to_string(probe.page), out = Path(stem + page);
            ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -f " + page + " -l " + page + " -singlefile '" +
                                                 saved + "' '" + out + "' 2>/dev/null"));
            const auto image = Rendering::Testing::ReadPNM(out + ".ppm");
            ASSERT_EQ(image.width, probe.width);
            ASSERT_EQ(image.height, probe.height);
            const std::size_t at = (probe.y * image.width + probe.x) * 3;
            const bool blue = image.pixels[at] < 64 && image.pixels[at + 1] < 64 && image.pixels[at + 2] > 192;
            EXPECT_EQ(blue, probe.blue) << "page " << probe.page << " at " << probe.x << "," << probe.y;
        }
    }

    // Two pages under a root that holds the media and crop boxes; page 1
    // has content, a trim box and an annotation of every geometry.
    std::string MakeAnnotated()
    {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [20 0 R 21 0 R 22 0 R] >> >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 400 600] /CropBox [10 10 390 590] >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /TrimBox [20 20 380 580] /Contents 5 0 R /Annots [10 0 R 11 0 R "
                   "12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 20 0 R 21 0 R 22 0 R 23 0 R] >>");
        pdf.Add(4, "<< /Type /Page /Parent 2 0 R >>");
        const std::string content = "0 0 1 rg 50 50 100 100 re f";
        pdf.Add(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        pdf.Add(10, "<< /Type /Annot /Subtype /Link /NM (link) /Rect [50 60 150 80] /QuadPoints [50 80 150 80 50 60 "
                    "150 60] /Border [0 0 0] /A << /S /URI /URI (http://example.com/) >> >>");
        pdf.Add(11, "<< /Type /Annot /Subtype /Highlight /NM (highlight) /Rect [50 100 200 120] /QuadPoints [50 120 "
                    "200 120 50 100 200 100] /C [1 1 0] /Popup 12 0 R >>");
        pdf.Add(12, "<< /Type /Annot /Subtype /Popup /NM (popup) /Rect [210 100 300 160] /Parent 11 0 R >>");
        pdf.Add(13, "<< /Type /Annot /Subtype /Text /NM (reply) /Rect [60 130 80 150] /IRT 11 0 R /C [1 0 0] >>");
        pdf.Add(14, "<< /Type /Annot /Subtype /Ink /NM (ink) /Rect [100 200 200 300] /InkList [[100 200 150 280 "
                    "200 220] [110 210 120 220]] /C [0 0 1] >>");
        pdf.Add(15, "<< /Type /Annot /Subtype /Square /NM (square) /Rect [220 200 320 300] /RD [4 6 8 10] >>");
        pdf.Add(16, "<< /Type /Annot /Subtype /FooBar /NM (unknown) /Rect [10 400 60 450] >>");
        pdf.Add(17, "<< /Type /Annot /Subtype /Line /NM (line) /Rect [100 350 300 370] /L [100 360 300 360] >>");
        // A note whose popup only the note names: it is missing from /Annots.
        pdf.Add(18, "<< /Type /Annot /Subtype /Text /NM (note) /Rect [320 400 340 420] /Popup 19 0 R >>");
        pdf.Add(19, "<< /Type /Annot /Subtype /Popup /NM (lone popup) /Rect [320 300 390 390] /Parent 18 0 R >>");
        // A text field (no class of its own), a check box, a signature
        // without area, and a widget of no field of the form.
        pdf.Add(20, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (text) /V (Alice) /Rect [50 500 250 530] /P 3 0 R "
                    "/DA (/Helv 12 Tf 0 g) >>");
        pdf.Add(21, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (check) /V /Off /AS /Off /Rect [300 500 320 520] "
                    "/P 3 0 R /MK << /CA (4) >> /DA (/ZaDb 0 Tf 0 g) >>");
        pdf.Add(22, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (signature) /Rect [0 0 0 0] /P 3 0 R /F 132 >>");
        pdf.Add(23, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (orphan) /Rect [50 540 150 560] /P 3 0 R >>");
        pdf.StartXRef(pdf.Table("/Size 24 /Root 1 0 R /ID [<0011223344> <5566778899>]"));
        const std::string path = Path("annotated.pdf");
        WriteBytes(path, pdf.bytes);
        return path;
    }

    std::string SaveAs(const Document::Ptr& document, const std::string& name)
    {
        const std::string path = Path(name);
        document->SaveTo(COS::Testing::Wide(path), nullptr);
        Testing::ExpectQpdfClean(path);
        return path;
    }
};

TEST_F(PageScalingTest, RefusedFactorsAndOneChangeNothing)
{
    const Document::Ptr document = OpenDocument(MakeWithInfo("one.pdf"));
    const Page::Ptr page = document->GetPage(1);
    const double rows[][2] = {{0, 2}, {2, -1}, {NAN, 1}, {1, INFINITY}, {-0.5, -0.5}};
    for (const auto& row : rows)
        EXPECT_EQ(CodeThrown([&] { page->Scale(row[0], row[1]); }), Code(ERR_WRONG_PARAM)) << row[0] << " " << row[1];
    EXPECT_EQ(CodeThrown([&] { ScaleAnnot(Annotation::Ptr(), 1, 1); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { ScaleFormFields(FormField::Ptr(), 2, 2); }), Code(ERR_WRONG_PARAM));
    page->Scale(1, 1);
    EXPECT_FALSE(document->IsModified());
}

// Uniform factors that keep the user unit at 1 or above change only it; the
// rest scales by the factors times the old unit, the unit becoming 1.
TEST_F(PageScalingTest, UserUnitTakesWhatItCan)
{
    const struct
    {
        double unit, sx, sy, wantUnit, width, height;
    } rows[] = {
        {1, 2, 2, 2, 300, 300},      {2, 0.5, 0.5, 1, 300, 300}, {2, 0.25, 0.25, 1, 150, 150},
        {1, 0.5, 0.5, 1, 150, 150}, {1, 2, 1, 1, 600, 300},     {2, 1, 0.5, 1, 600, 300},
    };
    for (const auto& row : rows) {
        const Document::Ptr document = OpenDocument(MakeWithoutInfo("unit.pdf"));
        const Page::Ptr page = document->GetPage(1);
        page->SetUserUnit(row.unit);
        page->Scale(row.sx, row.sy);
        EXPECT_EQ(page->GetUserUnit(), row.wantUnit) << row.unit << " " << row.sx << " " << row.sy;
        EXPECT_EQ(page->GetMediaBox(), RectAltUS(0, 0, row.width, row.height)) << row.unit << " " << row.sx;
    }
}

// A page without a media box anywhere is scaled from the US Letter box its
// getters show, as every other page operation uses it.
TEST_F(PageScalingTest, APageWithoutAMediaBoxIsScaledFromTheBoxItShows)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /UserUnit 2 /Contents 4 0 R >>");
    pdf.Add(4, "<< /Length 15 >>\nstream\n0 0 10 10 re f\nendstream");
    pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R /ID [<0011223344> <5566778899>]"));
    const std::string path = Path("nomedia.pdf");
    WriteBytes(path, pdf.bytes);
    const Document::Ptr document = OpenDocument(path);
    const Page::Ptr page = document->GetPage(1);
    EXPECT_EQ(page->GetMediaBox(), RectAltUS(0, 0, 612, 792));
    page->Scale(0.25, 0.5);
    EXPECT_EQ(page->GetUserUnit(), 1);
    EXPECT_EQ(page->GetMediaBox(), RectAltUS(0, 0, 306, 792));
    const std::string saved = SaveAs(document, "nomedia-scaled.pdf");
    const auto boxes = Testing::PdfinfoBoxes(saved, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.at(1).boxes[0], (std::array<double, 4>{{0, 0, 306, 792}}));
}

// Boxes that cannot be read show the box they default to, and are scaled
// as it is, with a warning, instead of refusing the page: the saved pages
// show what pdfinfo shows.
TEST_F(PageScalingTest, BoxesThatCannotBeReadAreScaledAsTheyShow)
{
    const struct
    {
        const char* entries;
        RectAltUS media, crop;
    } rows[] = {
        {"/MediaBox [0 0 /a /b]", RectAltUS(0, 0, 306, 396), RectAltUS(0, 0, 306, 396)},
        {"/MediaBox 9 0 R", RectAltUS(0, 0, 306, 396), RectAltUS(0, 0, 306, 396)},
        {"/MediaBox [0 0 300 400] /CropBox 9 0 R", RectAltUS(0, 0, 150, 200), RectAltUS(0, 0, 150, 200)},
        {"/MediaBox [0 0 300 400] /CropBox [0 0 200 200] /TrimBox 9 0 R", RectAltUS(0, 0, 150, 200),
         RectAltUS(0, 0, 100, 100)},
    };
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    std::size_t count = 0;
    for (const auto& row : rows) {
        const std::size_t number = 3 + count++;
        pdf.Add(number, std::string("<< /Type /Page /Parent 2 0 R ") + row.entries + " >>");
        kids += std::to_string(number) + " 0 R ";
    }
    pdf.Add(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    // A rectangle the file cannot give.
    pdf.Add(9, "[0 0 200 (200");
    pdf.StartXRef(pdf.Table("/Size 10 /Root 1 0 R"));
    const std::string path = Path("damagedboxes.pdf");
    WriteBytes(path, pdf.bytes);
    const Document::Ptr document = OpenDocument(path);
    ASSERT_EQ(document->GetPagesNum(), count);
    for (std::uint32_t number = 1; number <= count; ++number) {
        const Page::Ptr page = document->GetPage(number);
        EXPECT_EQ(CodeThrown([&] { page->Scale(0.5, 0.5); }), "") << number;
        EXPECT_EQ(page->GetMediaBox(), rows[number - 1].media) << number;
        EXPECT_EQ(page->GetCropBox(), rows[number - 1].crop) << number;
        EXPECT_EQ(page->GetTrimBox(), rows[number - 1].crop) << number;
    }
    // The file keeps its damaged objects as read, so qpdf warns about it.
    const std::string saved = Path("damagedboxes-scaled.pdf");
    document->SaveTo(COS::Testing::Wide(saved), nullptr);
    EXPECT_EQ(Testing::CountBoxMismatches(*document, saved), 0);

    // A new page size: a box that cannot be read follows it when the box it
    // shows showed the whole page.
    const Document::Ptr resized = OpenDocument(path);
    const double cropAfter[] = {800, 800, 800, 200};
    for (std::uint32_t number = 1; number <= count; ++number) {
        const Page::Ptr page = resized->GetPage(number);
        EXPECT_EQ(CodeThrown([&] { SetPageSize(*page, RectAltUS(0, 0, 800, 800)); }), "") << number;
        const double side = cropAfter[number - 1];
        EXPECT_EQ(page->GetCropBox(), RectAltUS(0, 0, side, side)) << number;
        EXPECT_EQ(page->GetTrimBox(), RectAltUS(0, 0, side, side)) << number;
    }
    const std::string resizedPath = Path("damagedboxes-resized.pdf");
    resized->SaveTo(COS::Testing::Wide(resizedPath), nullptr);
    EXPECT_EQ(Testing::CountBoxMismatches(*resized, resizedPath), 0);
}

TEST_F(PageScalingTest, EveryGeometryOfThePageFollows)
{
    const std::string original = MakeAnnotated();
    const Document::Ptr document = OpenDocument(original);
    const double sx = 0.5, sy = 1.5;
    document->GetPage(1)->Scale(sx, sy);
    const std::string saved = SaveAs(document, "scaled.pdf");

    // Boxes: inherited ones become the page's own, the other page keeps
    // the root's.
    const auto boxes = Testing::PdfinfoBoxes(saved, 2);
    ASSERT_EQ(boxes.size(), 2u);
    const std::array<double, 4> media{{0, 0, 200, 900}}, crop{{5, 15, 195, 885}}, trim{{10, 30, 190, 870}};
    EXPECT_EQ(boxes.at(1).boxes[0], media);
    EXPECT_EQ(boxes.at(1).boxes[1], crop);
    EXPECT_EQ(boxes.at(1).boxes[3], trim);
    EXPECT_EQ(boxes.at(2).boxes[0], (std::array<double, 4>{{0, 0, 400, 600}}));

    const std::map<std::string, Json> before = Named(original), after = Named(saved);
    const struct
    {
        const char* name;
        std::vector<std::string> keys;
    } rows[] = {
        {"link", {"/Rect", "/QuadPoints"}},
        {"highlight", {"/Rect", "/QuadPoints"}},
        {"popup", {"/Rect"}},
        {"reply", {"/Rect"}},
        {"ink", {"/Rect", "/InkList"}},
        {"square", {"/Rect", "/RD"}},
        {"unknown", {"/Rect"}},
        {"line", {"/L"}},
        {"note", {"/Rect"}},
        {"lone popup", {"/Rect"}},
        {"text", {"/Rect"}},
        {"check", {"/Rect"}},
        {"signature", {"/Rect"}},
        {"orphan", {"/Rect"}},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(before.count(row.name) && after.count(row.name)) << row.name;
        for (const std::string& key : row.keys)
            ExpectNear(Numbers(after.at(row.name), key), ScaledXY(Numbers(before.at(row.name), key), sx, sy),
                       std::string(row.name) + " " + key);
    }
    // The content draws at the new size.
    EXPECT_NE(COS::Testing::CommandOutput("qpdf --qdf --object-streams=disable '" + saved + "' - 2>/dev/null")
                  .find("0.5 0 0 1.5 0 0 cm"),
              std::string::npos);
}

// A Ghostscript document with a link, a highlight, ink and a text field on
// every page, scaled as the engine does (uniformly down) and non-uniformly:
// each page drawn at 72 dpi looks like the original drawn at the scaled
// resolution.
TEST_F(PageScalingTest, GhostscriptPagesLookLikeTheOriginalAtTheScaledResolution)
{
    for (const std::string& tool : {"pdftoppm"})
        if (!COS::Testing::HaveTool(tool))
            GTEST_SKIP() << "needs " << tool;
    const std::string ps = Path("marked.ps"), original = Path("marked.pdf");
    WriteBytes(ps, "%!PS\n<< /PageSize [400 300] >> setpagedevice\n/Helvetica findfont 24 scalefont setfont\n"
                   "1 1 3 { /n exch def 40 240 moveto (Scaled page ) show n 4 string cvs show\n"
                   "1 0 0 setrgbcolor 40 40 moveto 360 60 lineto 200 200 lineto closepath fill 0 setgray\n"
                   "[ /Rect [38 235 250 265] /Border [0 0 0] /Action << /Subtype /URI /URI (http://example.com/) >> "
                   "/Subtype /Link /ANN pdfmark\n"
                   "[ /Rect [38 235 250 265] /Subtype /Highlight /QuadPoints [38 265 250 265 38 235 250 235] "
                   "/Color [1 1 0] /ANN pdfmark\n"
                   "[ /Rect [100 80 200 180] /Subtype /Ink /InkList [[100 80 150 170 200 100]] /ANN pdfmark\n"
                   "[ /Rect [260 20 380 40] /Subtype /Widget /FT /Tx /T (field) /V (Alice) /F 4 /ANN pdfmark\n"
                   "showpage } for\n");
    ASSERT_TRUE(COS::Testing::RunCommand("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -o '" + original +
                                         "' '" + ps + "' >/dev/null 2>&1"));
    const std::vector<std::array<double, 2>> factors = {{0.5, 0.5}, {0.75, 0.5}, {1.5, 0.75}};
    const Document::Ptr document = OpenDocument(original);
    for (std::uint32_t n = 1; n <= 3; ++n)
        document->GetPage(n)->Scale(factors[n - 1][0], factors[n - 1][1]);
    const std::string saved = SaveAs(document, "marked-scaled.pdf");

    const auto boxes = Testing::PdfinfoBoxes(saved, 3);
    ASSERT_EQ(boxes.size(), 3u);
    for (std::uint32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(boxes.at(n).boxes[0], (std::array<double, 4>{{0, 0, 400 * factors[n - 1][0], 300 * factors[n - 1][1]}}));

    // Each annotation's numbers are those of the same annotation of the
    // original, scaled by its page's factors (pages in order of /P).
    const Testing::QpdfCatalog theirs(original), ours(saved);
    std::map<std::string, std::vector<std::vector<double>>> wanted, got;
    for (std::uint32_t n = 1; n <= 3; ++n) {
        for (const auto* file : {&theirs, &ours}) {
            const Json page = file->Get(file->catalog, "/Pages");
            const Json kid = file->Get(page, "/Kids");
            const Json dict = file->objects.at(COS::ObjID(std::strtoull(kid.items[n - 1].text.c_str(), nullptr, 10), 0));
            for (const Json& ref : file->Get(dict, "/Annots").items) {
                const Json annot =
                    file->objects.at(COS::ObjID(std::strtoull(ref.text.c_str(), nullptr, 10), 0));
                const std::string subtype = annot.Get("/Subtype")->text;
                for (const char* key : {"/Rect", "/QuadPoints", "/InkList"}) {
                    const std::vector<double> values = Numbers(annot, key);
                    if (file == &theirs)
                        wanted[subtype + key].push_back(ScaledXY(values, factors[n - 1][0], factors[n - 1][1]));
                    else
                        got[subtype + key].push_back(values);
                }
            }
        }
    }
    for (const char* key : {"/Link/Rect", "/Highlight/QuadPoints", "/Ink/InkList", "/Widget/Rect"}) {
        ASSERT_EQ(got[key].size(), 3u) << key;
        for (std::size_t i = 0; i < 3; ++i)
            ExpectNear(got[key][i], wanted[key][i], key);
    }

    for (std::uint32_t n = 1; n <= 3; ++n) {
        const std::string page = std::to_string(n);
        const std::string mine = Path("ours" + page), other = Path("theirs" + page);
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -f " + page + " -l " + page + " -singlefile '" + saved +
                                             "' '" + mine + "' 2>/dev/null"));
        ASSERT_TRUE(COS::Testing::RunCommand(
            "pdftoppm -rx " + std::to_string(72 * factors[n - 1][0]) + " -ry " +
            std::to_string(72 * factors[n - 1][1]) + " -f " + page + " -l " + page + " -singlefile '" + original +
            "' '" + other + "' 2>/dev/null"));
        const auto a = Rendering::Testing::ReadPNM(mine + ".ppm");
        const auto b = Rendering::Testing::ReadPNM(other + ".ppm");
        ASSERT_EQ(a.width, b.width) << page;
        ASSERT_EQ(a.height, b.height) << page;
        std::size_t far = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i)
            if (std::abs(int(a.pixels[i]) - int(b.pixels[i])) > 48)
                ++far;
        EXPECT_LT(far, a.pixels.size() / 100) << page;
    }
}

// Pages 1 and 2 draw one content stream: page 1 is scaled by a cm in front
// of the stream, which stays as it was for page 2. Page 3, whose content an
// editor holds, is scaled together with the edit made there. pdftoppm sees
// each square where the factors put it.
TEST_F(PageScalingTest, SharedStreamsStayAndHeldContentKeepsItsEdits)
{
    if (!COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs pdftoppm";
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 /MediaBox [0 0 200 200] >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
    const std::string content = "0 0 1 rg 50 50 100 100 re f";
    const std::string stream = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    pdf.Add(5, stream);
    pdf.Add(6, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>");
    pdf.Add(7, stream);
    pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R"));
    const std::string original = Path("shared.pdf");
    WriteBytes(original, pdf.bytes);

    const Document::Ptr document = OpenDocument(original);
    document->GetPage(1)->Scale(0.5, 0.5);
    const auto editor = document->GetPage(3)->GetContentEditor();
    editor->Transform(MatrixUS2US(1, 0, 0, 1, 0, -50));
    document->GetPage(3)->Scale(0.5, 1);
    const std::string saved = SaveAs(document, "shared-scaled.pdf");

    EXPECT_EQ(COS::Testing::CommandOutput("qpdf --show-object=5 --filtered-stream-data '" + saved + "'"), content);
    ExpectBlue(saved, "shared",
               {
                   {1, 100, 100, 50, 50, true}, {1, 100, 100, 90, 10, false}, {1, 100, 100, 10, 90, false},
                   {2, 200, 200, 100, 100, true}, {2, 200, 200, 20, 20, false},
                   // The square moved down by 50, then halved across.
                   {3, 100, 200, 50, 140, true}, {3, 100, 200, 50, 60, false}, {3, 100, 200, 90, 140, false},
               });
}

// A page whose content lost a stream to damage takes no edit of its
// content, also while it is held: it is scaled as a page nobody holds, by a
// cm in front of its streams, and the stream that could not be read stays
// for the readers that can.
TEST_F(PageScalingTest, AHeldDamagedContentIsScaledInFrontOfItsStreams)
{
    if (!COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs pdftoppm";
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /Contents [4 0 R 5 0 R] >>");
    const std::string content = "0 0 1 rg 50 50 100 100 re f";
    pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    pdf.Add(5, "<< /Filter /FlateDecode /Length 4 >>\nstream\nxxxx\nendstream");
    pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R"));
    const std::string original = Path("damaged.pdf");
    WriteBytes(original, pdf.bytes);

    const Document::Ptr document = OpenDocument(original);
    const auto editor = document->GetPage(1)->GetContentEditor();
    document->GetPage(1)->Scale(0.5, 0.5);
    // qpdf rightly finds the damaged stream: saved without its check.
    const std::string saved = Path("damaged-scaled.pdf");
    document->SaveTo(COS::Testing::Wide(saved), nullptr);
    EXPECT_EQ(COS::Testing::CommandOutput("qpdf --show-object=5 --raw-stream-data '" + saved + "'"), "xxxx");
    ExpectBlue(saved, "damaged", {{1, 100, 100, 50, 50, true}, {1, 100, 100, 90, 10, false}});
}

// Pages scaled through one pairing by the same factors start their content
// with one cm stream, not one each; pages scaled by other factors get
// another. An edit of one of them later leaves the stream the others draw
// through as it was, and pdftoppm sees every square where it belongs.
TEST_F(PageScalingTest, PagesScaledAlikeShareOneScalingStream)
{
    if (!COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs pdftoppm";
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 /MediaBox [0 0 200 200] >>");
    const std::string content = "0 0 1 rg 50 50 100 100 re f";
    const std::string stream = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    for (int n = 0; n < 4; ++n) {
        pdf.Add(3 + n, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(7 + n) + " 0 R >>");
        pdf.Add(7 + n, stream);
    }
    pdf.StartXRef(pdf.Table("/Size 11 /Root 1 0 R"));
    const std::string original = Path("alike.pdf");
    WriteBytes(original, pdf.bytes);

    const Document::Ptr document = OpenDocument(original);
    LazyFormWidgetIndex fields(document->GetCore());
    for (std::uint32_t n = 1; n <= 3; ++n)
        document->GetPage(n)->Scale(0.5, 0.5, fields);
    document->GetPage(4)->Scale(0.5, 1, fields);
    const auto first = [&](std::uint32_t n) {
        const ADP::Dictionary_PagePtr page = document->GetPage(n)->GetPageADP();
        const ADP::Memory::AutoLockPtr pin(page);
        return (*page->contentsArray).at(0).GetObjID();
    };
    EXPECT_EQ(first(2), first(1));
    EXPECT_EQ(first(3), first(1));
    EXPECT_NE(first(4), first(1));
    document->GetPage(2)->GetContentEditor()->Transform(MatrixUS2US(1, 0, 0, 1, 0, -50));
    const std::string saved = SaveAs(document, "alike-scaled.pdf");
    ExpectBlue(saved, "alike",
               {
                   {1, 100, 100, 50, 50, true}, {1, 100, 100, 90, 10, false},
                   // Then moved down by 50 on the halved page: half of it left.
                   {2, 100, 100, 50, 90, true}, {2, 100, 100, 50, 50, false},
                   {3, 100, 100, 50, 50, true}, {3, 100, 100, 10, 90, false},
                   {4, 100, 200, 50, 100, true}, {4, 100, 200, 90, 100, false},
               });
}

// Black runs along a row of a pdftoppm page, between two columns.
std::size_t BlackRuns(const Rendering::Testing::RenderedPage& image, std::size_t y, std::size_t x0, std::size_t x1)
{
    std::size_t runs = 0;
    bool inside = false;
    for (std::size_t x = x0; x < x1; ++x) {
        const std::size_t at = (y * image.width + x) * 3;
        const bool black = image.pixels[at] < 64 && image.pixels[at + 1] < 64 && image.pixels[at + 2] < 64;
        runs += black && !inside ? 1 : 0;
        inside = black;
    }
    return runs;
}

// Red, green and blue of one pixel.
std::array<int, 3> Pixel(const Rendering::Testing::RenderedPage& image, std::size_t x, std::size_t y)
{
    const std::size_t at = (y * image.width + x) * 3;
    return {{image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]}};
}

// Ghostscript's patterns: two A4 pages fill a 400 x 200 rectangle with one
// checkerboard of 20-unit periods, which Ghostscript writes once for both,
// and page 1 fills another with a shading pattern from red at x = 100 to
// blue at x = 500. Page 1 halved draws 20 periods across its halved
// rectangle and its shading from edge to edge; page 2, not scaled, keeps
// the pattern as it was, so page 1 scales a copy. Then page 2, the only
// user left, scales the pattern itself.
TEST_F(PageScalingTest, PatternsOfThePageScaleWithItsContent)
{
    if (!COS::Testing::HaveTool("gs") || !COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs gs and pdftoppm";
    const std::string ps = Path("patterns.ps"), original = Path("patterns.pdf");
    WriteBytes(ps, "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
                   "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20\n"
                   "   /PaintProc { pop 0 0 0 setrgbcolor 0 0 10 10 rectfill 10 10 10 10 rectfill } >>\n"
                   "matrix makepattern /checker exch def\n"
                   "/Pattern setcolorspace checker setcolor 100 500 400 200 rectfill\n"
                   "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 500 0]\n"
                   "   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>\n"
                   "   /Extend [true true] >> >> matrix makepattern /ramp exch def\n"
                   "/Pattern setcolorspace ramp setcolor 100 100 400 200 rectfill showpage\n"
                   "/Pattern setcolorspace checker setcolor 100 500 400 200 rectfill showpage\n");
    ASSERT_TRUE(COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile='" +
                                         original + "' '" + ps + "' >/dev/null 2>&1"));
    const auto tiling = [](const Document::Ptr& document, std::uint32_t page) {
        const ADP::Dictionary_PagePtr dict = document->GetPage(page)->GetPageADP();
        const ADP::Dictionary_ResourcePtr resources = ADP::GetInheritedElement_Resource(dict);
        EXPECT_EQ(resources->pattern.first.size(), 1u);
        return resources->pattern.first.begin()->second;
    };
    const auto render = [&](const std::string& path, std::uint32_t page) {
        const std::string out = Path("patterns-page" + std::to_string(page));
        EXPECT_TRUE(COS::Testing::RunCommand("pdftoppm -r 144 -f " + std::to_string(page) + " -l " +
                                             std::to_string(page) + " -singlefile '" + path + "' '" + out +
                                             "' 2>/dev/null"));
        return Rendering::Testing::ReadPNM(out + ".ppm");
    };

    const Document::Ptr document = OpenDocument(original);
    const COS::ObjID shared = tiling(document, 1).GetObjID();
    ASSERT_EQ(tiling(document, 2).GetObjID(), shared);
    document->GetPage(1)->Scale(0.5, 0.5);
    EXPECT_NE(tiling(document, 1).GetObjID(), shared);
    EXPECT_EQ(tiling(document, 2).GetObjID(), shared);
    const std::string halved = SaveAs(document, "patterns-halved.pdf");

    // Page 1 at 144 dpi is 595 x 842 pixels: the checkerboard spans x 100
    // to 500 and y 142 to 342 (row 245 runs through the middle of a row of
    // squares), the shading y 542 to 742.
    const auto first = render(halved, 1);
    ASSERT_EQ(first.width, 595u);
    EXPECT_EQ(BlackRuns(first, 245, 102, 498), 20u);
    const std::array<int, 3> left = Pixel(first, 104, 642), middle = Pixel(first, 300, 642),
                             right = Pixel(first, 496, 642);
    EXPECT_GT(left[0], 230) << "red at the left edge";
    EXPECT_LT(left[2], 25);
    EXPECT_GT(right[2], 230) << "blue at the right edge";
    EXPECT_LT(right[0], 25);
    EXPECT_NEAR(middle[0], 128, 20) << "half way at the middle";
    EXPECT_NEAR(middle[2], 128, 20);
    // Page 2 as before: 20 periods across 400 units, 800 pixels.
    const auto second = render(halved, 2);
    ASSERT_EQ(second.width, 1190u);
    EXPECT_EQ(BlackRuns(second, 490, 204, 996), 20u);

    document->GetPage(2)->Scale(0.5, 0.5);
    EXPECT_EQ(tiling(document, 2).GetObjID(), shared);
    const auto both = render(SaveAs(document, "patterns-both.pdf"), 2);
    EXPECT_EQ(BlackRuns(both, 245, 102, 498), 20u);
}

// Patterns of forms and of pages that are not scaled stay; pages that
// inherit or share a pattern, or share their resources, get their own copy.
TEST_F(PageScalingTest, APatternOthersUseIsCopiedForThePage)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 200] "
               "/Resources << /Pattern << /P 6 0 R >> >> >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R >>");
    pdf.Add(5, "<< /Type /Page /Parent 2 0 R /Resources << /Pattern << /P 6 0 R /Q 6 0 R >> "
               "/XObject << /Fm 7 0 R >> >> >>");
    pdf.Add(6, "<< /PatternType 2 /Matrix [1 0 0 1 10 20] /Shading << /ShadingType 2 /ColorSpace /DeviceGray "
               "/Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >>");
    pdf.Add(7, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /Pattern << /P 6 0 R >> >> "
               "/Length 0 >>\nstream\n\nendstream");
    pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R"));
    const std::string path = Path("shared-pattern.pdf");
    WriteBytes(path, pdf.bytes);

    const Document::Ptr document = OpenDocument(path);
    LazyFormWidgetIndex fields(document->GetCore());
    document->GetPage(1)->Scale(0.5, 0.25, fields);
    document->GetPage(3)->Scale(0.5, 0.25, fields);
    const Document::Ptr saved = OpenDocument(SaveAs(document, "shared-pattern-scaled.pdf"));
    const auto patterns = [&](std::uint32_t page) {
        return ADP::GetInheritedElement_Resource(saved->GetPage(page)->GetPageADP())->pattern.second;
    };
    const ADP::Matrix6 scaled = {0.5, 0, 0, 0.25, 5, 5}, kept = {1, 0, 0, 1, 10, 20};
    const auto p1 = patterns(1), p2 = patterns(2), p3 = patterns(3);
    EXPECT_NE(p1.at("P").GetObjID(), COS::ObjID(6, 0));
    EXPECT_EQ(p1.at("P")->Matrix, scaled);
    EXPECT_EQ(p2.at("P").GetObjID(), COS::ObjID(6, 0));
    EXPECT_EQ(p2.at("P")->Matrix, kept);
    // Both names of page 3 name one copy.
    EXPECT_NE(p3.at("P").GetObjID(), COS::ObjID(6, 0));
    EXPECT_EQ(p3.at("P").GetObjID(), p3.at("Q").GetObjID());
    EXPECT_EQ(p3.at("P")->Matrix, scaled);
    const ADP::Dictionary_ResourcePtr form =
        ADP::GetInheritedElement_Resource(saved->GetPage(3)->GetPageADP())->xObject.third.at("Fm")->Resources;
    EXPECT_EQ(form->pattern.second.at("P").GetObjID(), COS::ObjID(6, 0));
}

// A page that is its own resource dictionary gets resources of its own,
// with its pattern copied and scaled; its own entries stay on the page.
TEST_F(PageScalingTest, APageThatIsItsOwnResourcesGetsItsPatternsScaled)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /Resources 3 0 R /Pattern << /P 6 0 R >> >>");
    pdf.Add(6, "<< /PatternType 2 /Matrix [1 0 0 1 10 20] /Shading << /ShadingType 2 /ColorSpace /DeviceGray "
               "/Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >>");
    pdf.StartXRef(pdf.Table("/Size 7 /Root 1 0 R"));
    const std::string path = Path("own-pattern.pdf");
    WriteBytes(path, pdf.bytes);

    const Document::Ptr document = OpenDocument(path);
    LazyFormWidgetIndex fields(document->GetCore());
    document->GetPage(1)->Scale(0.5, 0.25, fields);
    const Document::Ptr saved = OpenDocument(SaveAs(document, "own-pattern-scaled.pdf"));
    const ADP::Dictionary_PagePtr page = saved->GetPage(1)->GetPageADP();
    ASSERT_FALSE(page->resources.IsSameObject(page));
    const auto& patterns = page->resources->pattern.second;
    ASSERT_EQ(patterns.count("P"), 1u);
    EXPECT_NE(patterns.at("P").GetObjID(), COS::ObjID(6, 0));
    EXPECT_EQ(patterns.at("P")->Matrix, (ADP::Matrix6{0.5, 0, 0, 0.25, 5, 5}));
    EXPECT_TRUE(page->keptEntries.Get("Pattern") != nullptr);
}

// A whole document scaled with one pairing of widgets and fields: the
// widgets of a field whose kids sit on two pages and a merged field on a
// page between them end where scaling each page alone puts them, and a
// pairing of another document is refused.
TEST_F(PageScalingTest, OneFieldPairingServesEveryPage)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 13 0 R] /DA (/Helv 0 Tf 0 g) >> >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 400 600] >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /Annots [11 0 R] >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /Annots [13 0 R] >>");
    pdf.Add(5, "<< /Type /Page /Parent 2 0 R /Annots [12 0 R] >>");
    pdf.Add(10, "<< /FT /Btn /T (box) /V /Off /DA (/ZaDb 0 Tf 0 g) /Kids [11 0 R 12 0 R] >>");
    pdf.Add(11, "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [10 20 30 40] /P 3 0 R /AS /Off "
                "/MK << /CA (4) >> >>");
    pdf.Add(12, "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [50 60 70 80] /P 5 0 R /AS /Off "
                "/MK << /CA (4) >> >>");
    pdf.Add(13, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (text) /Rect [100 100 200 130] /P 4 0 R >>");
    pdf.StartXRef(pdf.Table("/Size 14 /Root 1 0 R /ID [<0011223344> <5566778899>]"));
    const std::string path = Path("form.pdf");
    WriteBytes(path, pdf.bytes);

    const double sx = 0.5, sy = 2;
    const Document::Ptr shared = OpenDocument(path), alone = OpenDocument(path);
    LazyFormWidgetIndex fields(shared->GetCore());
    for (std::uint32_t n = 1; n <= 3; ++n) {
        shared->GetPage(n)->Scale(sx, sy, fields);
        alone->GetPage(n)->Scale(sx, sy);
    }
    const std::vector<std::array<double, 4>> wanted = {{{5, 40, 15, 80}}, {{50, 200, 100, 260}}, {{25, 120, 35, 160}}};
    for (std::uint32_t n = 1; n <= 3; ++n)
        for (const Document::Ptr& document : {shared, alone}) {
            const std::vector<FormField::Ptr> widgets = document->GetPage(n)->GetFormFields();
            ASSERT_EQ(widgets.size(), 1u) << n;
            const RectAltUS r = widgets[0]->GetRect();
            ExpectNear({r.GetX0(), r.GetY0(), r.GetX1(), r.GetY1()},
                       {wanted[n - 1][0], wanted[n - 1][1], wanted[n - 1][2], wanted[n - 1][3]},
                       "page " + std::to_string(n));
        }
    EXPECT_EQ(CodeThrown([&] { alone->GetPage(1)->Scale(sx, sy, fields); }), Code(ERR_WRONG_PARAM));
    SaveAs(shared, "shared.pdf");
}

// A form the pairing cannot walk whole (a field with neither kids nor
// widget, a widget whose field lost it from its /Kids) is reported as a
// warning and never stops the page: the whole field keeps its field
// object, the orphaned widget moves by its /Rect.
TEST_F(PageScalingTest, ADamagedFormIsReportedAndThePageScaled)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R] >> >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 600] /Annots [5 0 R 7 0 R] >>");
    pdf.Add(4, "<< /FT /Tx /T (empty) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (whole) /Rect [40 60 200 100] /P 3 0 R >>");
    pdf.Add(6, "<< /FT /Tx /T (lost) /Kids [] >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [40 200 200 240] /P 3 0 R >>");
    pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R /ID [<0011223344> <5566778899>]"));
    const std::string path = Path("damaged.pdf");
    WriteBytes(path, pdf.bytes);
    const Document::Ptr document = OpenDocument(path);
    const Page::Ptr page = document->GetPage(1);
    LazyFormWidgetIndex fields(document->GetCore());
    COS::Testing::WarningCollector warnings;
    EXPECT_EQ(CodeThrown([&] { page->Scale(0.5, 0.25, fields); }), "");
    EXPECT_FALSE(warnings.received.empty());
    EXPECT_EQ(page->GetMediaBox(), RectAltUS(0, 0, 200, 150));
    const auto rect = [&](COS::ObjNo number) {
        return ADP::Memory::SwapablePtr<ADP::Dictionary_InteractiveForm_Field>(
                   document->GetCore()->m_Document.GetObjectPtr(COS::ObjID(number, 0)))
            ->rect;
    };
    EXPECT_EQ(rect(5), (std::array<double, 4>{{20, 15, 100, 25}}));
    EXPECT_EQ(rect(7), (std::array<double, 4>{{20, 50, 100, 60}}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
