/*
 * Tests the square annotation together with the shape behaviour it inherits: the cloud margin
 * around the rectangle, the checks on border effect and indent, drawing without an appearance
 * stream, and a newly created square in a saved file. The first and third tests run tables of
 * annotation keys, with one annotation for each row. The others change annotations, save, and read
 * the keys back with qpdf, and the last also compares what two independent viewers draw. Pixel
 * checks convert from PDF coordinates, where y grows upward, to image rows, which run downward.
 */
#include "Folvex/DAL/Annotations/Square.h"

#include <algorithm>
#include <limits>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

// Ordered comparisons with NaN are false, so a range check written as "below 0 or above 2" would
// let it pass; the tests below use it to catch that.
const double NaN = std::numeric_limits<double>::quiet_NaN();

class SquareTest : public Testing::AnnotationsTest
{
protected:
    static Square::Ptr SquareOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Square>(core, number);
    }
};

// The cloud margin comes off the rectangle on the way in and back on the
// way out; a rectangle too small for it collapses to its own centre rather
// than jumping to the origin.
TEST_F(SquareTest, RectangleKeepsTheCloudMargin)
{
    // The keys go into the annotation's dictionary, set is the rectangle given to SetRect, and
    // stored is what /Rect must hold afterwards.
    struct Row
    {
        const char* keys;
        RectAltUS set, stored;
    };
    // The second row has an intensity but no cloud, so no margin applies. The third and fourth
    // have a margin of 14: 86 + 14 = 100 and 214 - 14 = 200. In the last it is 7: x becomes 107 to
    // 113, but y would run from 207 down to 203, so both ends become 205.
    const Row rows[] = {
        {"", RectAltUS(0, 0, 100, 50), RectAltUS(0, 0, 100, 50)},
        {"/BE << /S /S /I 2 >>", RectAltUS(0, 0, 100, 50), RectAltUS(0, 0, 100, 50)},
        {"/BE << /S /C /I 1 >> /Border [0 0 2]", RectAltUS(86, 86, 214, 164), RectAltUS(100, 100, 200, 150)},
        {"/BE << /S /C /I 2 >> /Border [0 0 0]", RectAltUS(0, 0, 100, 50), RectAltUS(14, 14, 86, 36)},
        // Too low for the margin: that axis collapses to its centre, the
        // width stays.
        {"/BE << /S /C /I 1 >> /BS << /W 1 >>", RectAltUS(100, 200, 120, 210), RectAltUS(107, 205, 113, 205)},
    };
    // The rows become objects 4, 5 and so on, which is why the loop looks them up as 4 + i. The
    // placeholder /Rect is replaced by SetRect.
    const Core::Ptr core = CoreListing(sizeof rows / sizeof rows[0], [&](std::size_t i) {
        return std::string("<< /Type /Annot /Subtype /Square /Rect [1 1 2 2] ") + rows[i].keys + " >>";
    });
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Square::Ptr square = SquareOf(core, static_cast<COS::ObjNo>(4 + i));
        square->SetRect(rows[i].set);
        // The qualified call reads the stored rectangle; GetRect called without it adds the cloud
        // margin back.
        EXPECT_EQ(square->Annotation::GetRect(), rows[i].stored) << rows[i].keys;
        // A collapsed axis has lost its size, so it cannot give back the rectangle that was set:
        // 205 with a margin of 7 would read as 198 to 212, not 200 to 210. Such rows skip the
        // comparison.
        if (rows[i].stored.GetX0() < rows[i].stored.GetX1() && rows[i].stored.GetY0() < rows[i].stored.GetY1())
            EXPECT_EQ(square->GetRect(), rows[i].set) << rows[i].keys;
    }
    EXPECT_EQ(FailureCode([&] { SquareOf(core, 4)->SetRect(RectAltUS(0, 0, NaN, 1)); }), CodeOf(ERR_WRONG_PARAM));
    // An empty string means nothing was thrown. With the same call accepted for a square, the
    // refusal of the circle below must come from its subtype.
    EXPECT_EQ(FailureCode([&] { Square(Handle<ADP::Dictionary_Annotation>(core, 4), PageOf(core), core); }),
              std::string());
    PdfBuilder other;
    AddPage(other, "4 0 R");
    other.Add(4, "<< /Type /Annot /Subtype /Circle /Rect [0 0 1 1] >>");
    const Core::Ptr circle = CoreOf(other, "circle.pdf");
    EXPECT_EQ(FailureCode([&] { Square(Handle<ADP::Dictionary_Annotation>(circle, 4), PageOf(circle), circle); }),
              CodeOf(ERR_WRONG_PARAM));
}

// Refused values change nothing: an intensity outside 0..2, a border
// effect without a PDF name, an indent wider than the rectangle (the
// appearance stream stays); a shared /BE or /RD stays as it was for the
// other annotation.
TEST_F(SquareTest, BorderEffectAndIndentChecks)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    // Both annotations refer to the same objects 9 and 11, so a setter that changed them in place
    // would also alter annotation 5.
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 20 10] /BE 9 0 R /RD 11 0 R "
               "/AP << /N 10 0 R >> /AS /On >>");
    // An /IC of two numbers is no valid colour; it must read as absent, which is checked further
    // down.
    pdf.Add(5, "<< /Type /Annot /Subtype /Square /Rect [0 0 20 10] /BE 9 0 R /RD 11 0 R /IC [1 0] >>");
    pdf.Add(9, "<< /S /C /I 1 >>");
    pdf.Add(10, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 10] /Length 14 >>\nstream\n0 0 20 10 re S\n"
                "endstream");
    pdf.Add(11, "[1 2 3 4]");
    const Core::Ptr core = CoreOf(pdf);
    const Square::Ptr square = SquareOf(core, 4);
    for (const double refused : {-0.0001, 2.0001, NaN})
        EXPECT_EQ(FailureCode([&] { square->SetBorderEffectIntensity(refused); }), CodeOf(ERR_WRONG_PARAM))
            << refused;
    EXPECT_EQ(FailureCode([&] { square->SetBorderEffect(static_cast<Square::BorderEffect>(7)); }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(square->GetBorderEffect(), Square::BorderEffect::Cloudy);
    // The upper limit itself is accepted. The change goes to an effect dictionary of annotation
    // 4's own, and None then takes out /S but leaves /I, as the saved file shows.
    square->SetBorderEffectIntensity(2);
    square->SetBorderEffect(Square::BorderEffect::None);
    EXPECT_EQ(square->GetBorderEffectIntensity(), 2);
    EXPECT_EQ(SquareOf(core, 5)->GetBorderEffect(), Square::BorderEffect::Cloudy);
    EXPECT_EQ(SquareOf(core, 5)->GetBorderEffectIntensity(), 1);

    const InnerIndent read = SquareOf(core, 5)->GetInnerIndent();
    // The array [1 2 3 4] reads as left 1, top 2, right 3, bottom 4.
    EXPECT_EQ(std::vector<double>({read.bottom, read.top, read.left, read.right}), std::vector<double>({4, 2, 1, 3}));
    InnerIndent indent;
    // The annotation is 20 wide and 10 high. Left 15 and right 6 make 21, one too many. With right
    // 5 the width fits, so the NaN alone causes the next refusal. Bottom 1 and top 9 then fill the
    // height exactly, which is still allowed.
    indent.bottom = indent.top = 1;
    indent.left = 15;
    indent.right = 6;
    EXPECT_EQ(FailureCode([&] { square->SetInnerIndent(indent); }), CodeOf(ERR_INCONSISTENCY));
    indent.top = NaN;
    indent.right = 5;
    EXPECT_EQ(FailureCode([&] { square->SetInnerIndent(indent); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(square->GetAppStmADP(Annotation::Normal).IsEmpty());
    indent.top = 9;
    square->SetInnerIndent(indent); // left + right equal to the width
    EXPECT_TRUE(square->GetAppStmADP(Annotation::Normal).IsEmpty());
    EXPECT_EQ(square->GetInnerIndent().left, 15);
    EXPECT_EQ(SquareOf(core, 5)->GetInnerIndent().left, 1);

    EXPECT_TRUE(SquareOf(core, 5)->GetInteriorColor().IsAbsent());
    square->SetInteriorColor(Annotation::ColorRGB(255, 0, 0));
    const std::string path = SaveCopy(core, "effects.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& first = objects.at(COS::ObjID(4, 0));
    EXPECT_EQ(first.Get("/AP"), nullptr);
    // Only the appearance dictionary goes with a new indent.
    ASSERT_NE(first.Get("/AS"), nullptr);
    EXPECT_EQ(first.Get("/AS")->text, "/On");
    EXPECT_EQ(first.Get("/BE")->Get("/I")->number, 2);
    EXPECT_EQ(first.Get("/BE")->Get("/S"), nullptr);
    EXPECT_EQ(first.Get("/RD")->items.at(0).number, 15);
    EXPECT_EQ(first.Get("/IC")->items.size(), 3u);
    EXPECT_EQ(objects.at(COS::ObjID(9, 0)).Get("/S")->text, "/C");
    EXPECT_EQ(objects.at(COS::ObjID(11, 0)).items.at(0).number, 1);

    // The colour it already has leaves /M alone.
    const Core::Ptr reopened = OpenCore(path);
    Date before, after;
    std::wstring text;
    SquareOf(reopened, 4)->GetModificationDate(before, text);
    SquareOf(reopened, 4)->SetInteriorColor(Annotation::ColorRGB(255, 0, 0));
    SquareOf(reopened, 4)->GetModificationDate(after, text);
    EXPECT_TRUE(before == after);
}

// Without a stream the rectangle is drawn inside the border from /C and
// /IC; with neither colour nothing is drawn (not a black box).
TEST_F(SquareTest, DrawnWithoutAppearance)
{
    struct Row
    {
        const char* keys;
        std::vector<int> inside, border;
    };
    // The border pixel lies at y 21, in the outer half of the 4 wide border. With /IC alone it
    // stays white, because the fill starts at the path, at 22. In the dashed row the path starts
    // at x 22 and its first dash reaches 25, so x 23 is painted.
    const Row rows[] = {
        {"/C [0 0 1] /IC [1 0 0] /Border [0 0 4]", {255, 0, 0}, {0, 0, 255}},
        {"/C [0 0 1] /Border [0 0 4]", {255, 255, 255}, {0, 0, 255}},
        {"/IC [0 1 0] /Border [0 0 4]", {0, 255, 0}, {255, 255, 255}},
        {"", {255, 255, 255}, {255, 255, 255}},
        {"/C [0 1 0] /Border [0 0 4 [3 3]]", {255, 255, 255}, {0, 255, 0}},
    };
    const Core::Ptr core = CoreListing(sizeof rows / sizeof rows[0], [&](std::size_t i) {
        return std::string("<< /Type /Annot /Subtype /Square /Rect [20 20 100 100] ") + rows[i].keys + " >>";
    });
    const std::uint32_t size = 120;
    const RectAltUS page(0, 0, size, size);
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        // The buffer starts at 7, a value no expectation contains, so a white pixel proves that
        // Render painted the background.
        std::vector<std::uint8_t> pixels(size * size * 3, 7);
        Annot(core, static_cast<COS::ObjNo>(4 + i))
            ->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::SRGB, {}, false, 0, page, page,
                     Bastra::RightAnglesDegs(0, true));
        // Row 0 of the image is the top of the page. For (60, 60) the row is 120 - 1 - 60 = 59,
        // and the offset is (59 * 120 + 60) * 3 = 21420.
        const auto at = [&](std::uint32_t x, std::uint32_t y) {
            const std::size_t p = (std::size_t(size - 1 - y) * size + x) * 3;
            return std::vector<int>{pixels[p], pixels[p + 1], pixels[p + 2]};
        };
        EXPECT_EQ(at(60, 60), rows[i].inside) << rows[i].keys;
        EXPECT_EQ(at(23, 21), rows[i].border) << rows[i].keys;
        EXPECT_EQ(at(10, 10), std::vector<int>({255, 255, 255})) << rows[i].keys;
    }
}

// A new square, recoloured, at opacity 0.5 and saved: qpdf finds the file
// clean with the keys of a square, and both mutool and poppler draw it in
// its colours at half opacity.
TEST_F(SquareTest, CreatedRecolouredTranslucentAndSaved)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Square square(core, dict, PageOf(core), RectAltUS(100, 100, 300, 200), L"box");
    square.SetColor(Annotation::ColorRGB(255, 0, 0));
    square.SetInteriorColor(Annotation::ColorRGB(0, 0, 255));
    square.SetOpacity(0.5);
    square.SetBorderLineWidth(4);
    const std::string path = SaveCopy(core, "new.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/Square");
    EXPECT_EQ(saved.Get("/CA")->number, 0.5);
    EXPECT_EQ(saved.Get("/C")->items.size(), 3u);
    EXPECT_EQ(saved.Get("/IC")->items.at(2).number, 1);
    EXPECT_EQ(saved.Get("/Rect")->items.at(2).number, 300);
    // No appearance is saved, so the viewers below have to draw the square from its keys.
    for (const char* absent : {"/BE", "/RD", "/AP"})
        EXPECT_EQ(saved.Get(absent), nullptr) << absent;

    // The skip comes after the checks with qpdf, so those still count on a machine without the
    // viewers.
    if (!COS::Testing::HaveTool("mutool") || !COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "mutool or pdftoppm is missing";
    const std::string trace = Trace(path);
    EXPECT_NE(trace.find("<fill_path winding=\"nonzero\" colorspace=\"DeviceRGB\" color=\"0 0 1\" alpha=\".5\""),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("colorspace=\"DeviceRGB\" color=\"1 0 0\" alpha=\".5\""), std::string::npos) << trace;

    const std::string prefix = Path("drawn");
    // At 72 dpi one pixel is one PDF unit, so the coordinates below can be read straight from the
    // rectangle.
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + prefix + "'"));
    const Rendering::Testing::RenderedPage drawn = Rendering::Testing::ReadPNM(prefix + ".ppm");
    ASSERT_EQ(drawn.depth, 3u);
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t p = (static_cast<std::size_t>(drawn.height - 1 - y) * drawn.width + x) * 3;
        return std::vector<int>{drawn.pixels[p], drawn.pixels[p + 1], drawn.pixels[p + 2]};
    };
    // Blue at half opacity over white inside, red over it at the border.
    const std::vector<int> inside = at(200, 150);
    // Half blue over white gives about 127 for red and green and 255 for blue, hence the band from
    // 100 to 160 for red.
    EXPECT_GT(inside[2], 200);
    EXPECT_GT(inside[0], 100);
    EXPECT_LT(inside[0], 160);
    // The bounds allow for a border lying over white or over the fill: half red gives about 255,
    // 127, 127 over white and 191, 63, 127 over the half-blue fill.
    const std::vector<int> edge = at(100, 150);
    EXPECT_GT(edge[0], 100);
    EXPECT_LT(edge[1], 160);
    EXPECT_EQ(at(50, 50), std::vector<int>({255, 255, 255}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
