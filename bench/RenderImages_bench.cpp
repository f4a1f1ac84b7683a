// The page renderer on image-heavy, transparent and shaded pages, beside
// pdftoppm and "mutool draw" on the same files, at 72, 150 and 300 dpi on one
// thread:
// - scan: a letter page scanned at 300 dpi in 1 bit (2550 x 3300), drawn in
//   gray;
// - photo-mN: one photograph drawn at minification N at 300 dpi (image
//   pixels per device pixel; 150 and 72 dpi double and quadruple it):
//   2400 x 1800 at 8, 2.67 and 1 inch wide, and 4000 x 3000 at 1/3 inch;
// - rotated: seven 800 x 600 photographs turned by 15 to 200 degrees;
// - img-tiles: the page filled with a tiling pattern whose cell is a 64 x 64
//   image, upright on the upper half and turned on the lower;
// - groups: 100 transparency groups, each under a luminosity soft mask (an
//   axial shading clipped to a disc) with its own blend mode and opacity;
// - axial, radial: one shading over the whole page;
// - mesh: a free-form triangle mesh of 100,000 triangles over the page.
// The image pages and the two page shadings are Ghostscript's pdfwrite
// output of PostScript `image`, `colorimage`, `makepattern` and `shfill`
// (as the printer makes its files: 1-bit images CCITT-coded, photographs
// JPEG-coded); the groups and the mesh are written by this program.
//
//   build/release/bench/RenderImages_bench [--benchmark_filter=...] [--rounds=N]
//
// The rounds, the figures and the pixel comparison are described in
// bench/RenderSupport.h.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "bench/RenderSupport.h"

using namespace Vantrelle::BenchSupport;
using namespace Vantrelle::BenchSupport::RenderSupport;

namespace {

// A fixed sequence of numbers, so every run draws the same pages.
struct Sequence
{
    explicit Sequence(std::uint32_t seed) : state(seed) {}
    double Next(double low, double high)
    {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }
    std::uint32_t state;
};

// A scanned page of text in 1 bit, 1 for white as the scanner writes it:
// lines of words of letter-like strokes, with specks of dust.
std::string ScanSamples(int width, int height)
{
    const int rowBytes = (width + 7) / 8;
    std::string bits(static_cast<std::size_t>(rowBytes) * height, '\xff');
    const auto black = [&](int x0, int y0, int x1, int y1) {
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                bits[static_cast<std::size_t>(y) * rowBytes + x / 8] &= static_cast<char>(~(0x80 >> (x % 8)));
    };
    Sequence next(4711);
    for (int line = 300; line + 40 < height - 300; line += 52) {
        int x = 300;
        while (x < width - 400) {
            const int letters = static_cast<int>(next.Next(2, 10));
            for (int l = 0; l < letters; ++l, x += 22) {
                black(x, line, x + 4, line + 32);                   // a stem
                const int bar = line + static_cast<int>(next.Next(0, 28));
                black(x, bar, x + static_cast<int>(next.Next(8, 18)), bar + 4); // a bar
                if (next.Next(0, 1) < 0.5)
                    black(x + 14, line + 10, x + 18, line + 32); // a second stem
            }
            x += 24;
        }
    }
    for (int i = 0; i < 3000; ++i) {
        const int x = static_cast<int>(next.Next(0, width)), y = static_cast<int>(next.Next(0, height));
        black(x, y, x + 2, y + 2);
    }
    return bits;
}

// A photograph in RGB: soft light over the frame, a few objects with edges,
// and sensor noise.
std::string PhotoSamples(int width, int height, std::uint32_t seed)
{
    Sequence next(seed);
    struct Disc
    {
        double x, y, r, red, green, blue;
    };
    std::vector<Disc> discs;
    for (int i = 0; i < 9; ++i)
        discs.push_back({next.Next(0, width), next.Next(0, height), next.Next(0.05, 0.3) * width, next.Next(0, 255),
                         next.Next(0, 255), next.Next(0, 255)});
    const double fx = next.Next(2, 6) / width, fy = next.Next(2, 6) / height;
    std::string samples(static_cast<std::size_t>(width) * height * 3, '\0');
    std::size_t at = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double red = 120 + 90 * std::sin(6.283 * fx * x) * std::cos(6.283 * fy * y);
            double green = 110 + 80 * std::cos(6.283 * fx * (x + y));
            double blue = 140 + 70 * std::sin(6.283 * fy * y);
            for (const Disc& disc : discs) {
                const double dx = x - disc.x, dy = y - disc.y;
                if (dx * dx + dy * dy < disc.r * disc.r) {
                    const double shade = 0.7 + 0.3 * (dx + dy) / (2 * disc.r);
                    red = disc.red * shade;
                    green = disc.green * shade;
                    blue = disc.blue * shade;
                }
            }
            const double noise = next.Next(-10, 10);
            for (double value : {red, green, blue})
                samples[at++] = static_cast<char>(std::min(255.0, std::max(0.0, value + noise)));
        }
    return samples;
}

// PostScript that draws an image of `width` x `height` samples, read from the
// file itself, into the unit square of the current space.
std::string InlineImage(int width, int height, bool colour, const std::string& samples)
{
    std::ostringstream ps;
    const int rowBytes = colour ? width * 3 : (width + 7) / 8;
    ps << "/row " << rowBytes << " string def " << width << " " << height << " " << (colour ? 8 : 1) << " ["
       << width << " 0 0 -" << height << " 0 " << height << "] { currentfile row readstring pop } "
       << (colour ? "false 3 colorimage" : "image") << "\n"
       << samples << "\n";
    return ps.str();
}

std::string ScanPage()
{
    return "<< /PageSize [612 792] >> setpagedevice 612 792 scale\n" +
           InlineImage(2550, 3300, false, ScanSamples(2550, 3300)) + "showpage\n";
}

// One photograph of `pixels` wide (3:4 high) drawn `points` wide.
std::string PhotoPage(int pixels, double points)
{
    std::ostringstream ps;
    const int height = pixels * 3 / 4;
    ps << "<< /PageSize [612 792] >> setpagedevice " << (612 - points) / 2 << " " << (792 - points * 0.75) / 2
       << " translate " << points << " " << points * 0.75 << " scale\n"
       << InlineImage(pixels, height, true, PhotoSamples(pixels, height, static_cast<std::uint32_t>(pixels)))
       << "showpage\n";
    return ps.str();
}

std::string RotatedPage()
{
    std::ostringstream ps;
    ps << "<< /PageSize [612 792] >> setpagedevice\n";
    const double angles[] = {15, 30, 45, 90, 135, 160, 200};
    for (int i = 0; i < 7; ++i)
        ps << "gsave " << 150 + (i % 2) * 300 << " " << 110 + (i / 2) * 190 << " translate " << angles[i]
           << " rotate -100 -75 translate 200 150 scale\n"
           << InlineImage(800, 600, true, PhotoSamples(800, 600, 100u + static_cast<std::uint32_t>(i)))
           << "grestore\n";
    ps << "showpage\n";
    return ps.str();
}

std::string HexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        hex += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        hex += digits[static_cast<unsigned char>(bytes[i]) & 15];
        if (i % 40 == 39)
            hex += '\n';
    }
    return hex;
}

std::string ImageTilesPage()
{
    std::ostringstream ps;
    ps << "<< /PageSize [612 792] >> setpagedevice\n"
          "/tile << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 36 36] /XStep 36 /YStep 36\n"
          "  /PaintProc { pop 36 36 scale 64 64 8 [64 0 0 -64 0 64] <"
       << HexOf(PhotoSamples(64, 64, 7))
       << "> false 3 colorimage } >> def\n"
          "tile matrix makepattern setpattern 0 396 612 396 rectfill\n"
          "gsave 30 rotate tile matrix makepattern grestore setpattern 0 0 612 396 rectfill\n"
          "showpage\n";
    return ps.str();
}

std::string ShadingPage(bool radial)
{
    return std::string("<< /PageSize [612 792] >> setpagedevice\n<< /ShadingType ") + (radial ? "3" : "2") +
           " /ColorSpace /DeviceRGB /Coords " + (radial ? "[220 500 20 306 396 520]" : "[0 0 612 792]") +
           " /Extend [true true]\n"
           "  /Function << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [\n"
           "    << /FunctionType 2 /Domain [0 1] /C0 [0.9 0.1 0.1] /C1 [0.95 0.9 0.2] /N 1 >>\n"
           "    << /FunctionType 2 /Domain [0 1] /C0 [0.95 0.9 0.2] /C1 [0.1 0.3 0.8] /N 1 >> ] >> >> shfill\n"
           "showpage\n";
}

// A disc of radius r about (x, y) as a PDF path.
std::string Disc(double x, double y, double r)
{
    const double k = 0.5523 * r;
    std::ostringstream path;
    path << x + r << " " << y << " m " << x + r << " " << y + k << " " << x + k << " " << y + r << " " << x << " "
         << y + r << " c " << x - k << " " << y + r << " " << x - r << " " << y + k << " " << x - r << " " << y
         << " c " << x - r << " " << y - k << " " << x - k << " " << y - r << " " << x << " " << y - r << " c "
         << x + k << " " << y - r << " " << x + r << " " << y - k << " " << x + r << " " << y << " c";
    return path.str();
}

std::string Stream(const std::string& dictionary, const std::string& data)
{
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// 100 groups in a 10 x 10 grid over a striped page, each under its own
// luminosity soft mask, blend mode and opacity.
std::string GroupsPdf()
{
    static const char* const modes[] = {"Multiply", "Screen",    "Overlay",    "Darken",     "Lighten",
                                        "ColorDodge", "ColorBurn", "HardLight", "SoftLight", "Difference"};
    // Objects: 1 catalog, 2 pages, 3 page, 4 content, 5 mask shading, then
    // per group k: 6 + 2k the group, 7 + 2k its mask group.
    std::vector<std::string> objects(5 + 200);
    std::ostringstream content, extGStates, xObjects;
    content << "0.85 0.9 1 rg";
    for (int i = 0; i < 20; ++i)
        content << " 0 " << i * 40 << " 612 20 re";
    content << " f\n";
    for (int k = 0; k < 100; ++k) {
        const int group = 6 + 2 * k, mask = 7 + 2 * k;
        const double x = 16 + (k % 10) * 58, y = 20 + (k / 10) * 76;
        content << "q 1 0 0 1 " << x << " " << y << " cm /G" << k << " gs /F" << k << " Do Q\n";
        extGStates << " /G" << k << " << /Type /ExtGState /BM /" << modes[k % 10] << " /ca " << 0.6 + 0.04 * (k % 10)
                   << " /SMask << /Type /Mask /S /Luminosity /G " << mask << " 0 R >> >>";
        xObjects << " /F" << k << " " << group << " 0 R";
        std::ostringstream drawing;
        drawing << (k % 7) / 7.0 << " " << (k % 3) / 3.0 << " " << (k % 5) / 5.0 << " rg " << Disc(26, 34, 24)
                << " f 0.2 0.6 0.3 rg 8 8 30 40 re f";
        objects[static_cast<std::size_t>(group - 1)] = Stream(
            "/Type /XObject /Subtype /Form /BBox [0 0 52 70] /Group << /S /Transparency /I true /CS /DeviceRGB >>",
            drawing.str());
        objects[static_cast<std::size_t>(mask - 1)] =
            Stream("/Type /XObject /Subtype /Form /BBox [0 0 52 70] /Group << /S /Transparency /CS /DeviceGray >> "
                   "/Resources << /Shading << /S 5 0 R >> >>",
                   "q " + Disc(26, 35, 22 + k % 5) + " W n /S sh Q");
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /ExtGState <<" +
                 extGStates.str() + " >> /XObject <<" + xObjects.str() + " >> >> /Contents 4 0 R >>";
    objects[3] = Stream("", content.str());
    objects[4] = "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 52 70] /Function << /FunctionType 2 "
                 "/Domain [0 1] /C0 [0.1] /C1 [1] /N 1 >> >>";
    return PdfOfObjects(objects);
}

// A free-form triangle mesh of 2 x 250 x 200 triangles over the page, each
// vertex coloured by a smooth field of its jittered position.
std::string MeshPdf()
{
    const int columns = 250, rows = 200;
    Sequence next(99);
    std::vector<double> xs, ys;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const bool inner = i > 0 && j > 0 && i < columns && j < rows;
            xs.push_back(612.0 * i / columns + (inner ? next.Next(-0.8, 0.8) : 0));
            ys.push_back(792.0 * j / rows + (inner ? next.Next(-1.2, 1.2) : 0));
        }
    std::string data;
    const auto vertex = [&](int i, int j) {
        const std::size_t at = static_cast<std::size_t>(j) * (columns + 1) + i;
        const double x = xs[at], y = ys[at];
        data += '\0';
        for (double value : {x / 612, y / 792}) {
            const auto coordinate = static_cast<std::uint32_t>(std::lround(value * 65535));
            data += static_cast<char>(coordinate >> 8);
            data += static_cast<char>(coordinate & 0xff);
        }
        data += static_cast<char>(128 + 120 * std::sin(x / 40));
        data += static_cast<char>(128 + 120 * std::cos(y / 55));
        data += static_cast<char>(128 + 120 * std::sin((x + y) / 70));
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            vertex(i, j), vertex(i + 1, j), vertex(i, j + 1);
            vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1);
        }
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Shading << /M 5 0 R >> >> "
        "/Contents 4 0 R >>",
        Stream("", "/M sh"),
        Stream("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
               "/Decode [0 612 0 792 0 1 0 1 0 1]",
               data)};
    return PdfOfObjects(objects);
}

struct Kind
{
    const char* name;
    bool rgb;
};

const Kind c_Kinds[] = {{"scan", false},     {"photo-m1", true}, {"photo-m3", true}, {"photo-m8", true},
                        {"photo-m40", true}, {"rotated", true},  {"img-tiles", true}, {"groups", true},
                        {"axial", true},     {"radial", true},   {"mesh", true}};

// The PDF of the kind `which`, made on first use (empty when it could not
// be made); the PostScript ones through pdfwrite, the others written here.
const Fixture& FixtureOf(long which)
{
    static std::map<long, Fixture> made;
    const auto found = made.find(which);
    if (found != made.end())
        return found->second;
    const std::string name = c_Kinds[which].name;
    std::string ps, pdf;
    switch (which) {
    case 0: ps = ScanPage(); break;
    case 1: ps = PhotoPage(2400, 576); break;
    case 2: ps = PhotoPage(2400, 192); break;
    case 3: ps = PhotoPage(2400, 72); break;
    case 4: ps = PhotoPage(4000, 24); break;
    case 5: ps = RotatedPage(); break;
    case 6: ps = ImageTilesPage(); break;
    case 7: pdf = GroupsPdf(); break;
    case 8: ps = ShadingPage(false); break;
    case 9: ps = ShadingPage(true); break;
    default: pdf = MeshPdf(); break;
    }
    std::string path;
    if (!ps.empty()) {
        const std::string psPath = (WorkDir() / (name + ".ps")).string();
        std::ofstream(psPath, std::ios::binary) << ps;
        path = PdfOf(name, psPath, false);
    } else {
        path = (WorkDir() / (name + ".pdf")).string();
        std::ofstream(path, std::ios::binary) << pdf;
        if (!Run("qpdf --check '" + path + "' >/dev/null 2>&1"))
            path.clear();
        else
            WarmUp(path);
    }
    return made[which] = {name, path, 1};
}

void BM_RenderImages(benchmark::State& state)
{
    const long which = state.range(0);
    MeasureCase(state, FixtureOf(which), static_cast<int>(state.range(1)), c_Kinds[which].rgb);
}

void Cases(benchmark::internal::Benchmark* bench)
{
    FixtureDpiCases(bench, static_cast<long>(sizeof c_Kinds / sizeof c_Kinds[0]));
}

BENCHMARK(BM_RenderImages)->Apply(Cases);

} // namespace

int main(int argc, char** argv)
{
    return RenderMain(argc, argv, "(o/p: ours over pdftoppm; minifications are at 300 dpi.)");
}
