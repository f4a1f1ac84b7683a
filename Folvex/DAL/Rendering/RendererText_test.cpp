// Text showing: where the text matrix ends after strings and adjustments,
// glyph sizes on both the bitmap and the outline road, glyph procedures, the
// clip modes, the fallback font, and pages of text beside other renderers.
#include <algorithm>
#include <cmath>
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

const char* const MonoFont = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";

class RendererText : public Testing::RenderingTest
{
protected:
    // A one-page PDF (width x height points) with the content and the fonts
    // F1 (standard Helvetica), F2 (embedded monospaced TrueType, every width
    // 600), T3 (glyph procedures: a shows W of F2 at 1000 units, width 900;
    // b shows b of T3 itself, then H of F2; c fixes its colour with d1, then
    // sets red and shows H of F2); checked clean by qpdf when asked.
    std::string WritePdf(const std::string& content, int width = 120, int height = 60, bool check = false)
    {
        const std::string program = ReadBytes(MonoFont);
        std::string widths;
        for (int c = 32; c <= 126; ++c)
            widths += "600 ";
        const std::string a = "900 0 d0 BT 0 Tr /F2 1000 Tf (W) Tj ET";
        const std::string b = "1000 0 d0 BT /T3 1000 Tf (b) Tj ET BT /F2 1000 Tf (H) Tj ET";
        const std::string c = "1000 0 0 0 1000 1000 d1 1 0 0 rg BT /F2 1000 Tf (H) Tj ET";
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                       std::to_string(height) +
                       "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R /T3 7 0 R >> "
                       "/ExtGState << /A << /ca 0.5 >> /M << /SMask << /S /Luminosity /G 13 0 R >> >> >> >> >>");
        pdf.Add(4, Stream(content));
        pdf.Add(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        pdf.Add(6, "<< /Type /Font /Subtype /TrueType /BaseFont /LiberationMono /FirstChar 32 /LastChar 126 "
                   "/Widths [" + widths + "] /Encoding /WinAnsiEncoding /FontDescriptor 8 0 R >>");
        pdf.Add(7, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                   "/CharProcs << /a 9 0 R /b 10 0 R /c 11 0 R >> /Encoding << /Type /Encoding /Differences "
                   "[97 /a /b /c] >> /FirstChar 97 /LastChar 99 /Widths [900 1000 1000] /Resources << /Font "
                   "<< /F1 5 0 R /F2 6 0 R /T3 7 0 R >> >> >>");
        pdf.Add(8, "<< /Type /FontDescriptor /FontName /LiberationMono /Flags 32 /FontBBox [-50 -300 650 850] "
                   "/ItalicAngle 0 /Ascent 833 /Descent -300 /CapHeight 650 /StemV 80 /FontFile2 12 0 R >>");
        pdf.Add(9, Stream(a));
        pdf.Add(10, Stream(b));
        pdf.Add(11, Stream(c));
        pdf.Add(12, "<< /Length " + std::to_string(program.size()) + " /Length1 " +
                        std::to_string(program.size()) + " >>\nstream\n" + program + "\nendstream");
        // M's mask: three bands of gray, light to the right.
        const std::string bands = "0.6 g 0 0 40 1000 re f 0.3 g 40 0 30 1000 re f 1 g 70 0 1000 1000 re f";
        pdf.Add(13, "<< /Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /Group << /S /Transparency /CS "
                    "/DeviceGray >> /Length " + std::to_string(bands.size()) + " >>\nstream\n" + bands +
                        "\nendstream");
        pdf.StartXRef(pdf.Table("/Size 14 /Root 1 0 R"));
        const std::string path = Path("text.pdf");
        WriteBytes(path, pdf.bytes);
        std::string report;
        if (check)
            EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &report)) << report;
        return path;
    }

    static std::string Stream(const std::string& data)
    {
        return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    }

    // Renders page 1 of the file with its own renderer, which is kept for
    // looking at its state afterwards.
    Testing::RenderedPage Draw(const std::string& pdf, double dpi, ColorSpace space,
                               const Renderer::Options& options = Renderer::Options())
    {
        document = OpenCore(pdf);
        const ADP::Dictionary_PagePtr pageObject = document->m_Pages.at(0);
        Page page(document, pageObject);
        const RectAltUS box = page.GetCropBox();
        Testing::RenderedPage result;
        result.width = static_cast<std::uint32_t>(std::lround(box.GetWidth() * dpi / 72.0));
        result.height = static_cast<std::uint32_t>(std::lround(box.GetHeight() * dpi / 72.0));
        result.depth = Renderer::BytesPerPixel(space, false);
        result.pixels.assign(std::size_t(result.width) * result.height * result.depth, 0);
        renderer.reset(new Renderer(result.pixels.data(), result.width, result.height, space, {}, false, 0, box));
        Content::Ptr content = document->GetContent(pageObject);
        renderer->Render(document, box, page.GetRotation(), Renderer::NoAdjustment, content->GetOperators(),
                         content->GetResources(), options, nullptr, nullptr);
        return result;
    }

    // Ink (255 - gray, summed) and its centre.
    struct Ink
    {
        double sum = 0.0;
        double x = 0.0;
        double y = 0.0;
    };
    static Ink InkOf(const Testing::RenderedPage& page)
    {
        Ink ink;
        for (std::uint32_t y = 0; y < page.height; ++y)
            for (std::uint32_t x = 0; x < page.width; ++x)
            {
                const double v = 255 - page.pixels[std::size_t(y) * page.width + x];
                ink.sum += v;
                ink.x += v * x;
                ink.y += v * y;
            }
        if (ink.sum > 0)
        {
            ink.x /= ink.sum;
            ink.y /= ink.sum;
        }
        return ink;
    }

    Core::Ptr document;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererText, TextMatrixEndsPastStringsAdjustmentsAndSpacing)
{
    struct Case
    {
        const char* content;
        double tx;
        double ty;
    };
    const Case cases[] = {
        {"BT /F2 10 Tf [(A) -1000 (B)] TJ", 22, 0},
        {"BT /F2 10 Tf [(A) 500 (B)] TJ", 7, 0},
        {"BT /F2 10 Tf 50 Tz [(A) -1000 (B)] TJ", 11, 0},
        // Word spacing goes to the one-byte space only.
        {"BT /F2 10 Tf 3 Tw (A B) Tj", 21, 0},
        // A size of 0 draws nothing but still moves by the character spacing.
        {"BT /F2 0 Tf 2 Tc (AB) Tj", 4, 0},
        {"BT /F2 10 Tf 1 0 0 1 5 7 Tm 2 Ts (A) Tj", 11, 7},
        {"BT /T3 10 Tf (aa) Tj", 18, 0},
        // Outside a text object nothing moves.
        {"/F2 10 Tf (AB) Tj", 0, 0},
        // A size far beyond any device is drawn at the largest size and
        // still advances in full.
        {"100000000000 0 0 100000000000 0 0 cm BT /F2 100000000000 Tf (A) Tj", 6e10, 0},
        // Small glyphs placed far beyond the page.
        {"BT /F2 10 Tf 1 0 0 1 100000000000 -100000000000 Tm (A) Tj", 100000000006, -100000000000},
    };
    for (const Case& c : cases)
    {
        Draw(WritePdf(c.content), 72, ColorSpace::Gray18);
        EXPECT_NEAR(renderer->m_TextMatrix.tx, c.tx, 1e-9 + c.tx * 1e-12) << c.content;
        EXPECT_NEAR(renderer->m_TextMatrix.ty, c.ty, 1e-9 + std::fabs(c.ty) * 1e-12) << c.content;
    }
}

TEST_F(RendererText, GlyphSizesAreExactOnBothRoads)
{
    // The ink of a glyph grows with the square of its size, also between
    // whole pixels and below one pixel; bitmaps and outlines agree in ink
    // and place.
    struct Case
    {
        double small;
        double large;
        const char* text;
        double tolerance; // of the ratio, relative
    };
    const Case cases[] = {{24.0, 25.5, "H", 0.06},
                          {30.0, 30.9, "H", 0.06},
                          {40.0, 42.0, "H", 0.06},
                          {0.8, 1.6, "HHHHHHHHHHHHHHHHHHHH", 0.15}};
    for (const Case& c : cases)
    {
        Ink ink[2][2];
        for (int bitmaps = 0; bitmaps < 2; ++bitmaps)
        {
            Renderer::Options options;
            options.m_GlyphBitmaps = bitmaps != 0;
            for (int which = 0; which < 2; ++which)
            {
                const double size = which == 0 ? c.small : c.large;
                const std::string content = "BT /F2 " + std::to_string(size) + " Tf 5 15 Td (" + c.text + ") Tj ET";
                ink[bitmaps][which] = InkOf(Draw(WritePdf(content), 72, ColorSpace::Gray18, options));
                ASSERT_GT(ink[bitmaps][which].sum, 0.0) << size;
            }
            const double expected = (c.large / c.small) * (c.large / c.small);
            EXPECT_NEAR(ink[bitmaps][1].sum / ink[bitmaps][0].sum, expected, expected * c.tolerance)
                << c.small << " " << c.large << " bitmaps " << bitmaps;
        }
        // Below a few pixels a bitmap's whole pixels decide its ink.
        for (int which = 0; which < 2 && c.small >= 4.0; ++which)
        {
            EXPECT_NEAR(ink[1][which].sum / ink[0][which].sum, 1.0, 0.08) << c.small;
            EXPECT_NEAR(ink[1][which].x, ink[0][which].x, 0.6) << c.small;
            EXPECT_NEAR(ink[1][which].y, ink[0][which].y, 0.6) << c.small;
        }
    }
}

TEST_F(RendererText, FontChangesNeverServeAnotherFontsOutlines)
{
    // Two fonts at one size and matrix, drawn as outlines one over the
    // other, cover more than either alone: the second font's glyphs are
    // its own, not the outlines cached for the first.
    Renderer::Options options;
    options.m_GlyphBitmaps = false;
    const double mono = InkOf(Draw(WritePdf("BT /F2 30 Tf 10 10 Td (H) Tj ET"), 72, ColorSpace::Gray18, options)).sum;
    const double sans = InkOf(Draw(WritePdf("BT /F1 30 Tf 10 10 Td (H) Tj ET"), 72, ColorSpace::Gray18, options)).sum;
    for (const char* content : {"BT /F2 30 Tf 10 10 Td (H) Tj /F1 30 Tf -18 0 Td (H) Tj ET",
                                "BT /F2 30 Tf 10 10 Td (H) Tj ET q BT /F1 30 Tf 10 10 Td (H) Tj ET Q"})
    {
        const double both = InkOf(Draw(WritePdf(content), 72, ColorSpace::Gray18, options)).sum;
        EXPECT_GT(both, std::max(mono, sans) * 1.05) << content;
    }
}

TEST_F(RendererText, ModesPaintAndCollectTheClip)
{
    struct Case
    {
        const char* content;
        bool ink;
        bool clip;
    };
    const Case cases[] = {
        {"BT /F2 30 Tf 10 10 Td 0 Tr (H) Tj", true, false},
        {"BT /F2 30 Tf 10 10 Td 1 Tr (H) Tj", true, false},
        {"BT /F2 30 Tf 10 10 Td 3 Tr (H) Tj", false, false},
        {"BT /F2 30 Tf 10 10 Td 4 Tr (H) Tj", true, true},
        {"BT /F2 30 Tf 10 10 Td 7 Tr (H) Tj", false, true},
        // A glyph procedure paints nothing in the invisible mode; in the
        // clip-only mode it paints, as pdftoppm draws it.
        {"BT /T3 30 Tf 10 10 Td 3 Tr (a) Tj", false, false},
        {"BT /T3 30 Tf 10 10 Td 7 Tr (a) Tj", true, false},
    };
    for (const Case& c : cases)
    {
        const Ink ink = InkOf(Draw(WritePdf(c.content), 72, ColorSpace::Gray18));
        EXPECT_EQ(ink.sum > 0.0, c.ink) << c.content;
        EXPECT_EQ(renderer->m_TextClipPath.total_vertices() > 0, c.clip) << c.content;
    }
}

TEST_F(RendererText, GlyphProceduresKeepTheirColourAndNeverRecurse)
{
    // c fixes the glyph's colour: its red is ignored, the blue of the text
    // paints. b shows itself: the nesting is refused and the rest of the
    // glyph draws.
    const Testing::RenderedPage page =
        Draw(WritePdf("0 0 1 rg BT /T3 40 Tf 10 10 Td (c) Tj ET BT /T3 40 Tf 60 10 Td (b) Tj ET"), 72,
             ColorSpace::SRGB);
    std::size_t blue = 0;
    std::size_t red = 0;
    std::size_t right = 0;
    for (std::size_t i = 0; i < page.pixels.size(); i += 3)
    {
        const int r = page.pixels[i], g = page.pixels[i + 1], b = page.pixels[i + 2];
        if (r < 64 && g < 64 && b > 192)
        {
            ++blue;
            if ((i / 3) % page.width > 60)
                ++right;
        }
        if (r > 192 && g < 64)
            ++red;
    }
    EXPECT_GT(blue, 100u);
    EXPECT_GT(right, 50u);
    EXPECT_EQ(red, 0u);
}

TEST_F(RendererText, BitmapGlyphsTruncateTheirColourInEveryModel)
{
    // A fully covered pixel of a glyph holds its colour: truncated from a
    // bitmap glyph, rounded as every painter's from an outline.
    struct Case
    {
        ColorSpace space;
        const char* colour;
        bool bitmaps;
        std::vector<int> pixel;
    };
    const Case cases[] = {
        {ColorSpace::SRGB, "0.5 0.25 0.75 rg", true, {127, 63, 191}},
        {ColorSpace::SRGB, "0.5 0.25 0.75 rg", false, {128, 64, 191}},
        {ColorSpace::CMYK, "0.5 0 0 0.25 k", true, {127, 0, 0, 63}},
        {ColorSpace::Gray18, "0.5 g", true, {127}},
    };
    for (const Case& c : cases)
    {
        Renderer::Options options;
        options.m_GlyphBitmaps = c.bitmaps;
        const std::string content = std::string(c.colour) + " BT /F2 30 Tf 10 10 Td (H) Tj ET";
        const Testing::RenderedPage page = Draw(WritePdf(content), 72, c.space, options);
        const std::size_t depth = page.depth;
        std::size_t found = 0;
        for (std::size_t i = 0; i < page.pixels.size(); i += depth)
            if (std::vector<int>(page.pixels.begin() + i, page.pixels.begin() + i + depth) == c.pixel)
                ++found;
        EXPECT_GT(found, 10u) << c.colour << " bitmaps " << c.bitmaps;
    }
}

TEST_F(RendererText, GlyphRowsGiveTheSpanGeneratorsPixels)
{
    // Glyph bitmaps on the device's pixel grid are blended row by row; the
    // span generator draws the same bytes wherever the glyph stands (whole
    // and fractional offsets, partly off the page), over any backdrop, at a
    // constant alpha, under a soft mask, in every target model.
    const std::string text = " (Hamburgefonts) Tj ET";
    const std::string backdrop = "0.3 0.6 0.9 rg 0 0 60 60 re f 1 1 0 rg 60 30 60 30 re f ";
    struct Case
    {
        std::string content;
        ColorSpace space;
    };
    const Case cases[] = {
        {backdrop + "0 0 1 rg BT /F2 11 Tf 3.37 20.61 Td" + text, ColorSpace::SRGB},
        {backdrop + "0.85 0.1 0.2 rg BT /F2 9 Tf 10 10 Td" + text, ColorSpace::SRGB},
        {"0.2 g BT /F2 13 Tf -2.5 -3.3 Td" + text, ColorSpace::Gray18},
        {backdrop + "0.1 0.2 0.3 rg BT /F2 12 Tf 70.77 50.1 Td" + text, ColorSpace::SRGB},
        {backdrop + "/A gs 0.9 0.1 0.3 rg BT /F2 10 Tf 5.5 30.25 Td" + text, ColorSpace::SRGB},
        {backdrop + "/M gs 0 0 0 rg BT /F2 14 Tf 4.1 22.9 Td" + text, ColorSpace::SRGB},
        {"/M gs 0.4 g BT /F2 14 Tf 4.1 22.9 Td" + text, ColorSpace::Gray18},
        {"0.5 0 0 0.25 k BT /F2 12 Tf 4.2 10.7 Td" + text, ColorSpace::CMYK},
        {backdrop + "0 0 0 rg BT /F2 10 Tf 0.13 41.7 Td [(Ha) -33.3 (mb) 71 (ur) -9.9 (g)] TJ 0.37 -17.3 Td" + text,
         ColorSpace::SRGB},
    };
    for (const double dpi : {72.0, 101.0})
        for (const Case& c : cases)
        {
            Renderer::Options generic;
            generic.m_GlyphRows = false;
            const std::string pdf = WritePdf(c.content);
            const Testing::RenderedPage rows = Draw(pdf, dpi, c.space);
            const Testing::RenderedPage spans = Draw(pdf, dpi, c.space, generic);
            Renderer::Options outlines;
            outlines.m_GlyphBitmaps = false;
            EXPECT_TRUE(rows.pixels != Draw(pdf, dpi, c.space, outlines).pixels) << c.content << " at " << dpi;
            EXPECT_TRUE(rows.pixels == spans.pixels) << c.content << " at " << dpi;
        }
}

TEST_F(RendererText, FallbackFontOnlyWhenAsked)
{
    for (const bool fallback : {true, false})
    {
        Renderer::Options options;
        options.m_FontFallback = fallback;
        const Ink ink = InkOf(Draw(WritePdf("BT /Helv 30 Tf 10 10 Td (H) Tj ET"), 72, ColorSpace::Gray18, options));
        EXPECT_EQ(ink.sum > 0.0, fallback);
    }
    // A short name that names no standard font: the Tf fails whole.
    Renderer::Options options;
    options.m_FontFallback = true;
    Draw(WritePdf("BT /Nope 30 Tf ET"), 72, ColorSpace::Gray18, options);
    EXPECT_TRUE(renderer->m_State.m_Font.IsEmpty());
    EXPECT_EQ(renderer->m_State.m_FontSize, 0.0);
}

TEST_F(RendererText, HugeGlyphsAreFlattenedBoundedAndOnlyWhereTheyShow)
{
    // Under a matrix of 10^6 or 10^9 one glyph spans millions of pixels:
    // flattened as finely as the matrix asks, it would take billions of
    // points. Glyphs that miss the page are never flattened; one that
    // covers it is flattened into a bounded polyline. The O of F2 at 1000
    // units has its ring at x 99 and its counter at x 300 where y is about
    // 340: the last three cases put them on the page.
    struct Case
    {
        const char* content;
        std::size_t flattened;
        int gray; // of every pixel, -1 when not checked
    };
    const Case cases[] = {
        {"1000000000 0 0 1000000000 0 0 cm BT /F1 12 Tf (O) Tj ET", 0, 255},
        {"1000000 0 0 1000000 0 0 cm BT /F2 12 Tf (OOOOOOOO) Tj ET", 0, 255},
        {"1000000 0 0 1000000 -1187940 -4007970 cm BT /F2 12 Tf (O) Tj ET", 1, 0},
        {"1000000 0 0 1000000 -3599940 -4319970 cm BT /F2 12 Tf (O) Tj ET", 1, 255},
        {"1000000 0 0 1000000 -1187940 -4007970 cm BT /F2 12 Tf 0.000001 w 1 Tr (OO) Tj ET", 1, -1},
    };
    for (const Case& c : cases)
    {
        const std::string pdf = WritePdf(c.content);
        const Testing::RenderedPage ours = Draw(pdf, 72, ColorSpace::Gray18);
        EXPECT_EQ(renderer->m_GlyphPolylines.Size(), c.flattened) << c.content;
        EXPECT_LT(renderer->m_GlyphPolylines.Bytes(), std::size_t(1) << 20) << c.content;
        if (c.gray < 0)
            continue;
        EXPECT_EQ(ours.pixels, Testing::Pixels(ours.pixels.size(), std::uint8_t(c.gray))) << c.content;
        // Another renderer that draws glyphs this large agrees.
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c gray -o '" + Path("mupdf.pgm") + "' '" + pdf +
                                             "' 1 2>/dev/null"));
        EXPECT_EQ(Testing::DifferingPixels(ours, Testing::ReadPNM(Path("mupdf.pgm")), 8), 0u) << c.content;
    }
}

TEST_F(RendererText, StrokedTextFollowsDashesCapsAndJoinsAsPathsDo)
{
    // The stroking modes with dashes, each cap and join style and a miter
    // limit that bevels, beside the other renderer.
    const std::string content = "q BT /F2 90 Tf 4 w 1 Tr 0 J 0 j 2 M [12 6] 0 d 8 110 Td (WM) Tj ET Q\n"
                                "q 0.5 g BT /F2 90 Tf 4 w 2 Tr 1 J 1 j [10 8] 3 d 210 110 Td (WM) Tj ET Q\n"
                                "q BT /F2 90 Tf 4 w 5 Tr 2 J 2 j [6 10] 0 d 8 15 Td (VA) Tj ET Q\n"
                                "q 0.5 g BT /F2 90 Tf 5 w 6 Tr 2 J 0 j 1 M 210 15 Td (VA) Tj ET Q\n";
    const std::string pdf = WritePdf(content, 420, 210, true);
    for (const int dpi : {72, 150})
    {
        const Testing::RenderedPage ours = Draw(pdf, dpi, ColorSpace::Gray18);
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile '" + pdf +
                                             "' '" + Path("poppler") + "'"));
        const Testing::GrayComparison comparison = Testing::CompareGray(ours, Testing::ReadPNM(Path("poppler.pgm")));
        // A dash that ends just past a corner is joined there a little
        // differently: a few pixels.
        EXPECT_LE(comparison.differences, 4u) << dpi;
        EXPECT_NEAR(comparison.inkRatio, 1.0, 0.05) << dpi;
    }
    // A hairline of glyph outlines is widened to the least width a page
    // shows, as a path's is.
    const std::string hairline = WritePdf("BT /F2 60 Tf 0.01 w 1 Tr 10 10 Td (H) Tj ET");
    Renderer::Options thin;
    thin.m_MinLineWidth = false;
    const double widened = InkOf(Draw(hairline, 72, ColorSpace::Gray18)).sum;
    const double asGiven = InkOf(Draw(hairline, 72, ColorSpace::Gray18, thin)).sum;
    EXPECT_GT(widened, 10 * asGiven);
}

// Glyph procedures follow the invisible text rendering mode (3) as
// outlines do: a d1 glyph that fills a rectangle paints nothing, as both
// other renderers draw it; in mode 0 it paints.
TEST_F(RendererText, GlyphProceduresPaintNothingInTheInvisibleMode)
{
    const std::string glyph = "1000 0 0 0 1000 1000 d1 100 0 800 1000 re f";
    const std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs "
        "<< /r 6 0 R >> /Encoding << /Type /Encoding /Differences [114 /r] >> /FirstChar 114 /LastChar 114 "
        "/Widths [1000] >>",
        Testing::StreamObject("", glyph)};
    for (const int mode : {0, 3})
    {
        const std::string path = Path("type3-mode.pdf");
        WriteBytes(path, Testing::OnePagePdf("[0 0 100 40]", "<< /Font << /R 5 0 R >> >>",
                                             "BT /R 20 Tf 10 10 Td " + std::to_string(mode) + " Tr (rrr) Tj ET",
                                             objects));
        const Testing::RenderedPage ours = Testing::RenderPage(OpenCore(path), 0, 72, ColorSpace::Gray18, false);
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -gray -singlefile '" + path + "' '" + Path("poppler") +
                                             "'"));
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c gray -o '" + Path("mupdf.pgm") + "' '" + path +
                                             "' 1 2>/dev/null"));
        const bool painted = mode == 0;
        const auto dark = [](const Testing::RenderedPage& page) {
            return std::count_if(page.pixels.begin(), page.pixels.end(), [](std::uint8_t v) { return v < 128; });
        };
        for (const char* name : {"poppler.pgm", "mupdf.pgm"})
        {
            const Testing::RenderedPage reference = Testing::ReadPNM(Path(name));
            EXPECT_EQ(dark(reference) > 0, painted) << name << " mode " << mode;
            EXPECT_EQ(Testing::DifferingPixels(ours, reference, 8), 0u) << name << " mode " << mode;
        }
        EXPECT_EQ(dark(ours) > 0, painted) << mode;
    }
}

class RendererGlyphImage : public Testing::GrayTargetTest
{
};

// A glyph image of gray and alpha bytes, rows top first, placed by the
// bitmap's left and top in the glyph's pixels: each pixel shows where its
// alpha says, nothing outside the image, and the clip cuts it.
TEST_F(RendererGlyphImage, GlyphImagesShowTheirPixelsWhereTheyArePlaced)
{
    unsigned char image[] = {0, 255, 0, 255, 0, 255, 0, 0};
    Draw("");
    renderer.DrawGlyph(image, 2, 2, 5, 10, agg::trans_affine());
    EXPECT_EQ(At(5, 9), 0);
    EXPECT_EQ(At(6, 9), 0);
    EXPECT_EQ(At(5, 8), 0);
    EXPECT_EQ(At(6, 8), 255);
    EXPECT_EQ(At(4, 9), 255);
    EXPECT_EQ(At(7, 9), 255);
    EXPECT_EQ(At(5, 10), 255);
    EXPECT_EQ(At(5, 7), 255);
    // Under a clip of the left column alone.
    Draw("0 0 6 20 re W n");
    renderer.DrawGlyph(image, 2, 2, 5, 10, agg::trans_affine());
    EXPECT_EQ(At(5, 9), 0);
    EXPECT_EQ(At(6, 9), 255);
    // A null image or an empty size draws nothing.
    Draw("");
    renderer.DrawGlyph(nullptr, 2, 2, 5, 10, agg::trans_affine());
    renderer.DrawGlyph(image, 0, 2, 5, 10, agg::trans_affine());
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), 400);
    // So does an image scaled to almost nothing, whose inverse would not
    // fit the interpolator.
    for (const double scale : {1e-9, 1e-300})
        renderer.DrawGlyph(image, 2, 2, 5, 10, agg::trans_affine_scaling(scale));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), 400);
}

// A glyph image composites by the blend mode in force, on every target
// format, as the compositing blender gives it: a pixel of alpha 255 and one
// of alpha 128 over an opaque backdrop (Normal keeps its own blend and
// shows where the two pixels fall).
TEST_F(RendererText, GlyphImagesTakeTheBlendModeInForce)
{
    typedef void (*Blend)(unsigned, agg::int8u*, const agg::int8u*, unsigned, unsigned);
    struct Target
    {
        ColorSpace space;
        bool alpha;
        const char* backdrop;
        std::vector<unsigned char> glyph;
        Blend blend;
    };
    const Target targets[] = {
        {ColorSpace::Gray18, false, "0.3 g", {180, 255, 180, 128}, &AGG::comp_op_adaptor_f<AGG::blender_gray>::blend_pix},
        {ColorSpace::Gray18, true, "0.3 g", {180, 255, 180, 128}, &AGG::comp_op_adaptor_f<AGG::blender_graya>::blend_pix},
        {ColorSpace::SRGB, false, "0.2 0.45 0.85 rg", {90, 230, 166, 255, 90, 230, 166, 128},
         &AGG::comp_op_adaptor_f<AGG::blender_rgb<>>::blend_pix},
        {ColorSpace::SRGB, true, "0.2 0.45 0.85 rg", {90, 230, 166, 255, 90, 230, 166, 128},
         &AGG::comp_op_adaptor_f<AGG::blender_rgba<>>::blend_pix},
        {ColorSpace::CMYK, false, "0.2 0.45 0.1 0.1 k", {77, 153, 51, 13, 255, 77, 153, 51, 13, 128},
         &AGG::comp_op_adaptor_f<AGG::blender_cmyk>::blend_pix},
        {ColorSpace::CMYK, true, "0.2 0.45 0.1 0.1 k", {77, 153, 51, 13, 255, 77, 153, 51, 13, 128},
         &AGG::comp_op_adaptor_f<AGG::blender_cmyka>::blend_pix},
    };
    for (const Target& t : targets)
    {
        const std::size_t pixel = Renderer::BytesPerPixel(t.space, t.alpha);
        const std::size_t components = t.glyph.size() / 2 - 1;
        const auto draw = [&](int mode) {
            std::vector<std::uint8_t> pixels(16 * pixel);
            Renderer renderer(pixels.data(), 4, 4, t.space, {}, t.alpha, 0, RectAltUS(0, 0, 4, 4));
            RenderText(renderer, std::string(t.backdrop) + " 0 0 4 4 re f");
            renderer.m_State.m_BlendMode = mode;
            std::vector<unsigned char> image = t.glyph;
            renderer.DrawGlyph(image.data(), 2, 1, 1, 2, agg::trans_affine());
            return pixels;
        };
        // The backdrop, and where the image's two pixels fall.
        std::vector<std::uint8_t> backdrop(16 * pixel);
        {
            Renderer renderer(backdrop.data(), 4, 4, t.space, {}, t.alpha, 0, RectAltUS(0, 0, 4, 4));
            RenderText(renderer, std::string(t.backdrop) + " 0 0 4 4 re f");
        }
        const std::vector<std::uint8_t> normal = draw(1);
        std::vector<std::size_t> placed;
        for (std::size_t i = 0; i < 16; ++i)
            if (!std::equal(normal.begin() + std::ptrdiff_t(i * pixel), normal.begin() + std::ptrdiff_t((i + 1) * pixel),
                            backdrop.begin() + std::ptrdiff_t(i * pixel)))
                placed.push_back(i);
        ASSERT_EQ(placed.size(), 2u) << int(t.space) << " " << t.alpha;
        for (int mode = 14; mode <= 24; ++mode)
        {
            std::vector<std::uint8_t> expected = backdrop;
            for (std::size_t k = 0; k < 2; ++k)
                t.blend(unsigned(mode), expected.data() + placed[k] * pixel, t.glyph.data() + k * (components + 1),
                        t.glyph[k * (components + 1) + components], 255);
            EXPECT_EQ(draw(mode), expected) << int(t.space) << " " << t.alpha << " mode " << mode;
        }
    }
}

// Leaves a pattern of non-zero bytes where the next calls keep their
// locals, so that a value read before it is written shows.
__attribute__((noinline)) void DirtyTheStack()
{
    volatile unsigned char bytes[16384];
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = 0x80;
}

// A glyph image placed half a pixel off the grid, on every target format:
// the pixels whose centres fall outside the image take the background pixel,
// which paints nothing, though the image's outline covers half of them; the
// pixel the image covers whole shows the image's colour.
TEST_F(RendererText, GlyphImagesOffTheGridPaintNothingOutsideTheirPixels)
{
    struct Target
    {
        ColorSpace space;
        bool alpha;
        std::vector<unsigned char> glyph; // one opaque black pixel
        std::vector<std::uint8_t> black;  // that pixel on the target
    };
    const Target targets[] = {
        {ColorSpace::Gray18, false, {0, 255}, {0}},
        {ColorSpace::Gray18, true, {0, 255}, {0, 255}},
        {ColorSpace::SRGB, false, {0, 0, 0, 255}, {0, 0, 0}},
        {ColorSpace::SRGB, true, {0, 0, 0, 255}, {0, 0, 0, 255}},
        {ColorSpace::CMYK, false, {0, 0, 0, 255, 255}, {0, 0, 0, 255}},
        {ColorSpace::CMYK, true, {0, 0, 0, 255, 255}, {0, 0, 0, 255, 255}},
    };
    for (const Target& t : targets)
    {
        const std::size_t pixel = Renderer::BytesPerPixel(t.space, t.alpha);
        std::vector<std::uint8_t> pixels(64 * pixel);
        Renderer renderer(pixels.data(), 8, 8, t.space, {}, t.alpha, 0, RectAltUS(0, 0, 8, 8));
        RenderText(renderer, "1 g 0 0 8 8 re f");
        const std::vector<std::uint8_t> backdrop = pixels;
        std::vector<unsigned char> image;
        for (int i = 0; i < 4; ++i)
            image.insert(image.end(), t.glyph.begin(), t.glyph.end());
        DirtyTheStack();
        // Two by two pixels whose corner is at (2.5, 4.5) in user space:
        // device columns 2.5 to 4.5 and rows 3.5 to 5.5.
        renderer.DrawGlyph(image.data(), 2, 2, 2, 4, agg::trans_affine_translation(0.5, 0.5));
        const auto at = [&](const std::vector<std::uint8_t>& v, int column, int row) {
            return std::vector<std::uint8_t>(v.begin() + std::ptrdiff_t((row * 8 + column) * pixel),
                                             v.begin() + std::ptrdiff_t((row * 8 + column + 1) * pixel));
        };
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (column < 2 || column > 3 || row < 3 || row > 4)
                    EXPECT_EQ(at(pixels, column, row), at(backdrop, column, row))
                        << int(t.space) << " " << t.alpha << " at " << column << ", " << row;
        EXPECT_EQ(at(pixels, 3, 4), t.black) << int(t.space) << " " << t.alpha;
    }
}

TEST_F(RendererText, PagesOfTextMatchOtherRenderers)
{
    // Standard and embedded fonts in every rendering mode, small (bitmaps)
    // and large (outlines), and glyph procedures. Large glyphs come from the
    // embedded font only: the standard font's stand-in differs from the
    // other renderers' in its heights by more than the edge band there. The
    // clipping modes 5 and 7 clip the gray fill that follows them.
    const std::string content = "BT /F1 24 Tf 10 95 Td (Hag) Tj 1 Tr (Hag) Tj 2 Tr (Hag) Tj 3 Tr (Hag) Tj ET\n"
                                "q BT /F2 24 Tf 10 65 Td 4 Tr (Hag) Tj ET Q q BT /F2 24 Tf 53.2 65 Td 5 Tr (Hag) Tj "
                                "ET 0.5 g 53.2 55 45 35 re f Q q BT /F2 24 Tf 96.4 65 Td 6 Tr (Hag) Tj ET Q q BT /F2 24 Tf 139.6 "
                                "65 Td 7 Tr (Hag) Tj ET 0.5 g 139.6 55 45 35 re f Q\n"
                                "BT 0 Tr /T3 24 Tf 10 20 Td (aaa) Tj ET\n"
                                "BT 0 Tr /F2 44 Tf 120 15 Td (MoMo) Tj ET\n";
    const std::string pdf = WritePdf(content, 250, 130, true);
    for (const int dpi : {72, 150})
    {
        const Testing::RenderedPage ours = Draw(pdf, dpi, ColorSpace::Gray18);
        ours.Write(Path("ours.pgm"), false, false);
        const std::string r = std::to_string(dpi);
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r " + r + " -gray -singlefile '" + pdf + "' '" +
                                             Path("poppler") + "'"));
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r " + r + " -c gray -o '" + Path("mupdf.pgm") +
                                             "' '" + pdf + "' 1 2>/dev/null"));
        for (const char* name : {"poppler.pgm", "mupdf.pgm"})
        {
            const Testing::RenderedPage reference = Testing::ReadPNM(Path(name));
            ASSERT_EQ(reference.depth, 1u) << name;
            const Testing::GrayComparison comparison = Testing::CompareGray(ours, reference);
            EXPECT_EQ(comparison.differences, 0u) << name << " at " << dpi;
            EXPECT_NEAR(comparison.inkRatio, 1.0, 0.12) << name << " at " << dpi;
        }
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
