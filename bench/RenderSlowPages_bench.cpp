// Pages that are cheap for other renderers and were slow for ours, beside
// pdftoppm and "mutool draw" on the same files, at 72, 150 and 300 dpi on
// one thread:
// - sm-forms: 50 forms, each painting an axial or a radial shading under
//   one of 14 luminosity soft masks (themselves axial and radial shadings);
// - bilevel: a 1-bit image of 34,862 x 4,332 samples (Flate-coded, as a
//   scanned strip) drawn 8 inches wide;
// - stencil: the same samples as an image mask filled in black (whose gray
//   every renderer gives as 0, so that the ink compares what the stencil
//   covers, not how each converts a colour);
// - clipped-sh: 3,500 axial shadings in DeviceCMYK, each painted under its
//   own small four-point clip path (q <path> W n q 0 0 612 792 re W n q
//   /GSn gs <cm> /Sh sh Q Q Q), 70 shadings used 50 times each;
// - illustration: the same shadings in a Separation space with a PostScript
//   tint transform and a sampled function, under 50 transparency-group
//   forms (half of them under 14 luminosity soft masks), each form holding
//   70 of the clipped shadings and 280 small fills under the form's clip
//   path (a rectangle in even forms, an octagon in odd ones), 14,000 fills
//   in all, as a drawing program exports an illustration.
// - dot-clip: a clip of 3,000 small dots (an ellipse of 1.8 x 1 points each,
//   60 to a row, one path ended by W n) over a transparency-group form
//   (isolated, DeviceCMYK, painted at 0.8 opacity) filling 3,000 small dots,
//   each across the edge of a dot of the clip, as a halftone of an
//   illustration exports;
// - dot-clip-sh: the same clip over a group form of 3,500 small fills and
//   3,500 DeviceCMYK shadings, each under its own four-point clip within the
//   dots (7,000 clips in all);
// - dot-clip-file: the file named by the environment variable
//   VANTRELLE_BENCH_DOT_CLIP (skipped when it is not set), the page the
//   generated one stands for.
// Goal: no page slower than 3 times mutool's (the child's wall time over
// mutool's, "ch/m" for CPU time).
//
//   build/release/bench/RenderSlowPages_bench [--benchmark_filter=...] [--rounds=N]
//
// The rounds, the figures and the pixel comparison are described in
// bench/RenderSupport.h.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Folvex/COS/Filter/Filter.h"
#include "bench/RenderSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::BenchSupport;
using namespace Vantrelle::BenchSupport::RenderSupport;

namespace {

std::string Stream(const std::string& dictionary, const std::string& data)
{
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string Ramp(int type, const std::string& coords, const std::string& c0, const std::string& c1,
                 const std::string& space)
{
    return "<< /ShadingType " + std::to_string(type) + " /ColorSpace /" + space + " /Coords [" + coords +
           "] /Extend [true true] /Function << /FunctionType 2 /Domain [0 1] /C0 [" + c0 + "] /C1 [" + c1 +
           "] /N 1 >> >>";
}

// Objects 1-4: catalog, pages, page, content; then 14 mask shadings, 14 mask
// groups, 2 painted shadings and 50 forms.
std::string SoftMaskedFormsPdf()
{
    std::vector<std::string> objects(4);
    std::ostringstream extGStates, xObjects, content;
    const int masks = 14, forms = 50;
    const int maskShadings = 5, maskGroups = maskShadings + masks, painted = maskGroups + masks,
              firstForm = painted + 2;
    for (int k = 0; k < masks; ++k) {
        const double x = 40 + 37 * k, y = 60 + 45 * k;
        objects.push_back(k % 2 == 0 ? Ramp(2, std::to_string(x) + " 0 " + std::to_string(x + 200) + " 792", "0.1",
                                            "1", "DeviceGray")
                                     : Ramp(3, std::to_string(x) + " " + std::to_string(y) + " 0 " +
                                                   std::to_string(x) + " " + std::to_string(y) + " 260",
                                            "1", "0", "DeviceGray"));
    }
    for (int k = 0; k < masks; ++k) {
        objects.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency "
                                 "/CS /DeviceGray >> /Resources << /Shading << /S " +
                                     std::to_string(maskShadings + k) + " 0 R >> >>",
                                 "/S sh"));
        extGStates << " /M" << k << " << /SMask << /S /Luminosity /G " << maskGroups + k << " 0 R >> >>";
    }
    objects.push_back(Ramp(2, "0 0 612 792", "1 0.2 0", "0 0.3 1", "DeviceRGB"));
    objects.push_back(Ramp(3, "306 396 10 306 396 400", "1 1 0", "0.5 0 0.5", "DeviceRGB"));
    for (int k = 0; k < forms; ++k) {
        const double x = 12 * (k % 10), y = 15 * (k / 10);
        objects.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /ExtGState << /M "
                                     "<< /SMask << /S /Luminosity /G " +
                                     std::to_string(maskGroups + k % masks) + " 0 R >> >> >> /Shading << /S " +
                                     std::to_string(painted + k % 2) + " 0 R >> >>",
                                 "q /M gs " + std::to_string(x) + " " + std::to_string(y) + " 500 700 re W n /S sh Q"));
        xObjects << " /F" << k << " " << firstForm + k << " 0 R";
        content << "/F" << k << " Do\n";
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject <<" + xObjects.str() +
                 " >> >> /Contents 4 0 R >>";
    objects[3] = Stream("", content.str());
    return PdfOfObjects(objects);
}

// Rows of a scanned strip: dark runs of varying length, as lines of small
// type, so that the data codes well.
std::string BilevelSamples(std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t rowBytes = (width + 7) / 8;
    std::string samples(std::size_t(rowBytes) * height, '\xff');
    std::uint32_t state = 7;
    for (std::uint32_t y = 0; y < height; ++y) {
        if ((y / 40) % 3 == 2)
            continue; // between lines
        for (std::uint32_t x = 0; x < rowBytes; ++x) {
            state = state * 1664525u + 1013904223u;
            if ((state >> 28) < 5)
                samples[std::size_t(y) * rowBytes + x] = static_cast<char>(state >> 16);
        }
    }
    return samples;
}

std::string BilevelPdf(bool stencil)
{
    const std::uint32_t width = 34862, height = 4332;
    std::string data = BilevelSamples(width, height);
    Folvex::COS::Filter::FlateEncode(data);
    const std::string image =
        Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                   std::to_string(height) + (stencil ? " /ImageMask true" : " /ColorSpace /DeviceGray") +
                   " /BitsPerComponent 1 /Filter /FlateDecode",
               data);
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /I 5 0 R >> >> "
        "/Contents 4 0 R >>",
        Stream("", std::string(stencil ? "0 g " : "") + "q 576 0 0 71.6 18 360 cm /I Do Q"), image};
    return PdfOfObjects(objects);
}

// The shading objects of the clipped-shading pages: from object `first`,
// `count` axial shadings along (0, 0)-(1, 0), in DeviceCMYK with an
// exponential function or (separation) in a Separation space whose tint
// transform is a PostScript function, with a sampled function, appended to
// objects as numbers `next` on (the tint transform first, the sampled
// functions after the shadings); their names /Sh0... go to names.
void ClippedShadingObjects(int count, bool separation, int next, std::vector<std::string>& objects,
                                  std::ostringstream& names)
{
    std::string tint;
    if (separation) {
        const std::string code = "{ dup 0.9 mul exch dup 0.3 mul exch dup 0.1 mul exch 0.05 mul }";
        objects.push_back(Stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]", code));
        tint = std::to_string(next) + " 0 R";
        ++next;
    }
    for (int k = 0; k < count; ++k) {
        const int n = next + k;
        names << " /Sh" << k << " " << n << " 0 R";
        if (separation) {
            objects.push_back("<< /ShadingType 2 /ColorSpace [/Separation /Spot" + std::to_string(k % 5) +
                              " /DeviceCMYK " + tint +
                              "] /Coords [0 0 1 0] /Extend [true true] /Function " +
                              std::to_string(next + count + k) + " 0 R >>");
        } else {
            const double a = (k % 7) / 7.0, b = (k % 5) / 5.0;
            objects.push_back("<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 1 0] /Extend [true true] "
                              "/Function << /FunctionType 2 /Domain [0 1] /C0 [" +
                              std::to_string(a) + " 0.1 " + std::to_string(b) + " 0] /C1 [0.2 " +
                              std::to_string(1 - a) + " 0.3 " + std::to_string(b / 2) + "] /N 1 >> >>");
        }
    }
    if (separation)
        for (int k = 0; k < count; ++k) {
            std::string samples;
            for (int i = 0; i < 16; ++i)
                samples += static_cast<char>((i * (37 + 11 * k) + 40 * k) % 256);
            objects.push_back(Stream("/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [16] /BitsPerSample 8",
                                     samples));
        }
}

// `count` shadings of /Sh0 to /Sh69, each under its own four-point clip
// path, on a grid of 70 columns over the area given.
std::string ClippedShadings(int count, int seed, double x0, double y0, double width, double height)
{
    std::ostringstream content;
    const int columns = 70;
    for (int k = 0; k < count; ++k) {
        const int i = k % columns, j = k / columns;
        const double w = width / columns, h = height / ((count + columns - 1) / columns);
        const double x = x0 + i * w, y = y0 + j * h;
        const double skew = ((k + seed) % 5) * 0.1 * w;
        content << "q " << x + skew << " " << y << " m " << x + w << " " << y + 0.1 * h << " l " << x + w - skew
                << " " << y + h << " l " << x << " " << y + 0.9 * h << " l h W n q 0 0 612 792 re W n q /GS"
                << (k + seed) % 4 << " gs " << w << " 0 0 " << h << " " << x << " " << y << " cm /Sh"
                << (k * 13 + seed) % 70 << " sh Q Q Q\n";
    }
    return content.str();
}

std::string ShadingExtGStates()
{
    return "/GS0 << /ca 1 /BM /Normal >> /GS1 << /ca 0.8 >> /GS2 << /ca 0.6 /BM /Multiply >> /GS3 << /ca 0.9 >>";
}

// 3,500 clipped DeviceCMYK shadings on a page.
std::string ClippedShadingPdf()
{
    std::vector<std::string> objects(4);
    std::ostringstream names;
    ClippedShadingObjects(70, false, 5, objects, names);
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /ExtGState << " +
                 ShadingExtGStates() + " >> /Shading <<" + names.str() + " >> >> /Contents 4 0 R >>";
    objects[3] = Stream("", ClippedShadings(3500, 0, 20, 20, 572, 752));
    return PdfOfObjects(objects);
}

// The illustration: 50 group forms of clipped shadings and small fills,
// half of them under luminosity soft masks.
std::string IllustrationPdf()
{
    std::vector<std::string> objects(4);
    std::ostringstream names;
    ClippedShadingObjects(70, true, 5, objects, names);
    const int masks = 14, forms = 50;
    const int maskShadings = static_cast<int>(objects.size()) + 1;
    for (int k = 0; k < masks; ++k) {
        const double x = 40 + 37 * k;
        objects.push_back(Ramp(2, std::to_string(x) + " 0 " + std::to_string(x + 200) + " 792", "0.2", "1",
                               "DeviceGray"));
    }
    const int maskGroups = static_cast<int>(objects.size()) + 1;
    std::ostringstream extGStates, xObjects, content;
    for (int k = 0; k < masks; ++k) {
        objects.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency "
                                 "/CS /DeviceGray >> /Resources << /Shading << /S " +
                                     std::to_string(maskShadings + k) + " 0 R >> >>",
                                 "/S sh"));
        extGStates << " /M" << k << " << /SMask << /S /Luminosity /G " << maskGroups + k << " 0 R >> >>";
    }
    const std::string resources = "/Resources << /ExtGState << " + ShadingExtGStates() + " >> /Shading <<" +
                                  names.str() + " >> >>";
    const int firstForm = static_cast<int>(objects.size()) + 1;
    for (int k = 0; k < forms; ++k) {
        const double x = 10 + 118 * (k % 5), y = 10 + 77 * (k / 5), w = 112, h = 72;
        std::ostringstream body;
        if (k % 2 == 0)
            body << x + 2 << " " << y + 2 << " " << w - 4 << " " << h - 4 << " re W n\n";
        else
            body << x + 20 << " " << y << " m " << x + w - 20 << " " << y << " l " << x + w << " " << y + 20 << " l "
                 << x + w << " " << y + h - 20 << " l " << x + w - 20 << " " << y + h << " l " << x + 20 << " "
                 << y + h << " l " << x << " " << y + h - 20 << " l " << x << " " << y + 20 << " l h W n\n";
        for (int f = 0; f < 280; ++f) {
            const double fx = x + (f % 20) * w / 20, fy = y + (f / 20) * h / 14;
            body << (f * 7 % 10) / 10.0 << " " << (f * 3 % 10) / 10.0 << " " << (k % 10) / 10.0 << " rg " << fx
                 << " " << fy << " m " << fx + 4.5 << " " << fy + 0.5 << " l " << fx + 5 << " " << fy + 4.5 << " l "
                 << fx + 0.5 << " " << fy + 4 << " l f\n";
        }
        body << ClippedShadings(70, k, x, y, w, h);
        objects.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency "
                                 "/CS /DeviceRGB >> " +
                                     resources,
                                 body.str()));
        xObjects << " /F" << k << " " << firstForm + k << " 0 R";
        if (k % 2 == 0)
            content << "q /M" << (k / 2) % masks << " gs /F" << k << " Do Q\n";
        else
            content << "/F" << k << " Do\n";
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /ExtGState <<" +
                 extGStates.str() + " >> /XObject <<" + xObjects.str() + " >> >> /Contents 4 0 R >>";
    objects[3] = Stream("", content.str());
    return PdfOfObjects(objects);
}

// The dots of the clip: `count` ellipses of 1.8 x 1 points (four Bezier
// quarters each), 60 to a row from (250, 300), 3.3 points apart across and
// 2 up; one path ended by W n.
std::string DotClip(int count)
{
    std::ostringstream c;
    c.setf(std::ios::fixed);
    c.precision(3);
    const double rx = 0.9, ry = 0.5, k = 0.5523;
    for (int d = 0; d < count; ++d) {
        const double x = 250 + 3.3 * (d % 60), y = 300 + 2.0 * (d / 60);
        c << x + rx << " " << y << " m " << x + rx << " " << y + k * ry << " " << x + k * rx << " " << y + ry << " "
          << x << " " << y + ry << " c " << x - k * rx << " " << y + ry << " " << x - rx << " " << y + k * ry << " "
          << x - rx << " " << y << " c " << x - rx << " " << y - k * ry << " " << x - k * rx << " " << y - ry << " "
          << x << " " << y - ry << " c " << x + k * rx << " " << y - ry << " " << x + rx << " " << y - k * ry << " "
          << x + rx << " " << y << " c\n";
    }
    c << "W n\n";
    return c.str();
}

// A small lens-shaped fill across the edge of dot d of the clip.
std::string DotFill(int d)
{
    std::ostringstream c;
    c.setf(std::ios::fixed);
    c.precision(3);
    c << "q 1 0 0 1 " << 249.5 + 3.3 * (d % 60) << " " << 300.1 + 2.0 * ((d / 60) % 50)
      << " cm 0 0 m 0.4 0.9 1.4 0.9 1.8 0 c 1.4 -0.9 0.4 -0.9 0 0 c f Q\n";
    return c.str();
}

// The dot clip over an isolated DeviceCMYK group form painted at 0.8
// opacity; the form fills 3,000 dots, or (shadings) 3,500 dots beside
// 3,500 shadings each under its own quadrilateral clip of about two dots.
std::string DotClipPdf(bool shadings)
{
    std::vector<std::string> objects(6);
    std::ostringstream names, body;
    if (shadings)
        ClippedShadingObjects(70, false, 7, objects, names);
    const int fills = shadings ? 3500 : 3000;
    body << "0 0 0 1 k\n";
    for (int d = 0; d < fills; ++d) {
        body << DotFill(d);
        if (shadings) {
            const double x = 249 + 3.3 * (d % 60), y = 299.4 + 2.0 * ((d / 60) % 50);
            body << "q " << x << " " << y << " m " << x + 4.4 << " " << y + 0.2 << " l " << x + 4.2 << " " << y + 1.3
                 << " l " << x + 0.2 << " " << y + 1.1 << " l h W n q 0 0 612 792 re W n q 4.4 0 0 1.3 " << x << " "
                 << y << " cm /Sh" << d % 70 << " sh Q Q Q\n";
        }
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /ExtGState << /GS0 5 0 R >> "
                 "/XObject << /Fm0 6 0 R >> >> /Contents 4 0 R >>";
    objects[3] = Stream("", "q\n" + DotClip(3000) + "q /GS0 gs /Fm0 Do Q\nQ\n");
    objects[4] = "<< /Type /ExtGState /BM /Normal /ca 0.8 >>";
    objects[5] = Stream("/Type /XObject /Subtype /Form /BBox [240 290 460 420] /Group << /S /Transparency /CS "
                        "/DeviceCMYK /I true >> /Resources << /Shading <<" +
                            names.str() + " >> >>",
                        body.str());
    return PdfOfObjects(objects);
}

const char* const c_DotClipVariable = "VANTRELLE_BENCH_DOT_CLIP";

const char* const c_Names[] = {"sm-forms",  "bilevel",     "stencil",      "clipped-sh",
                               "illustration", "dot-clip", "dot-clip-sh", "dot-clip-file"};

const Fixture& FixtureOf(long which)
{
    static std::map<long, Fixture> made;
    const auto found = made.find(which);
    if (found != made.end())
        return found->second;
    const std::string name = c_Names[which];
    if (which == 7) {
        // The real page, read where the caller keeps it.
        const char* const given = std::getenv(c_DotClipVariable);
        std::string path = given != nullptr ? given : "";
        if (!path.empty())
            WarmUp(path);
        return made[which] = {name, path, 1};
    }
    const std::string pdf = which == 0   ? SoftMaskedFormsPdf()
                            : which == 3 ? ClippedShadingPdf()
                            : which == 4 ? IllustrationPdf()
                            : which >= 5 ? DotClipPdf(which == 6)
                                         : BilevelPdf(which == 2);
    std::string path = (WorkDir() / (name + ".pdf")).string();
    std::ofstream(path, std::ios::binary) << pdf;
    if (!Run("qpdf --check '" + path + "' >/dev/null 2>&1"))
        path.clear();
    else
        WarmUp(path);
    return made[which] = {name, path, 1};
}

void BM_RenderSlowPages(benchmark::State& state)
{
    const long which = state.range(0);
    if (which == 7 && std::getenv(c_DotClipVariable) == nullptr) {
        state.SkipWithError("VANTRELLE_BENCH_DOT_CLIP names no file");
        return;
    }
    MeasureCase(state, FixtureOf(which), static_cast<int>(state.range(1)), which == 0 || which >= 3);
}

void Cases(benchmark::internal::Benchmark* bench)
{
    FixtureDpiCases(bench, static_cast<long>(sizeof c_Names / sizeof c_Names[0]));
}

BENCHMARK(BM_RenderSlowPages)->Apply(Cases);

} // namespace

int main(int argc, char** argv)
{
    return RenderMain(argc, argv, "(goal: the child within 3 times mutool's time on every page.)");
}
