// Manual-like documents as other tools write them, beside pdftoppm and
// "mutool draw" on the same files, at 72, 150 and 300 dpi on one thread:
// - manual: 36 pages of running text in three embedded TrueType fonts (a
//   serif body, a bold sans heading, monospaced code blocks), with vector
//   figures, a photograph every fourth page, links on every page and page
//   numbers, written by this program (not by Ghostscript);
// - manual-p1: its first page alone, for the time to the first page;
// - reference: 17 A4 pages as a DocBook tool chain writes them, many short
//   text runs in a TrueType serif, a Type 1 sans and a TrueType monospaced
//   font, numbered headings, ruled tables, code listings, a first page of
//   contents with links, no photographs (bench/ReferenceDocument.h);
// - reference-p1: its first page alone;
// - dense-4k, dense-16k: one page of 4,000 or 16,000 small text objects
//   (BT, a word at 3 points, ET) in an embedded TrueType sans, a filled box
//   beside every fourth, as a dense map or a parts list exports;
// - libtasn1, shared-mime-info: the manuals of the Debian packages
//   libtasn1-doc and shared-mime-info (pdfTeX), when installed.
// Goals: the whole process within 1.0 times mutool's time on both documents
// and on the two manuals, the first page within 1.5 times mutool's, the
// dense pages within 1.5 times, peak memory within 1.2 times mutool's (the
// child's columns over mutool's).
//
//   build/release/bench/RenderManuals_bench [--benchmark_filter=...] [--rounds=N]
//
// The rounds, the figures and the pixel comparison are described in
// bench/RenderSupport.h.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "Folvex/COS/Filter/Filter.h"
#include "bench/ManualSupport.h"
#include "bench/ReferenceDocument.h"
#include "bench/RenderSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::BenchSupport;
using namespace Vantrelle::BenchSupport::ManualSupport;
using namespace Vantrelle::BenchSupport::RenderSupport;

namespace {

const int c_Pages = 36, c_ReferencePages = 17;
const char* const c_FontDir = "/usr/share/fonts/truetype/liberation2/";
const char* const c_Type1Dir = "/usr/share/fonts/type1/urw-base35/";

// One page's content: heading, paragraphs justified by word spacing, a code
// block on even pages, a figure on every third, the photograph on every
// fourth, the page number.
std::string PageContent(int page, Words& words, const std::vector<double>& serif)
{
    std::ostringstream c;
    c << "BT /H 16 Tf 72 730 Td (" << page + 1 << ". Chapter of the manual, part " << page % 7 + 1 << ") Tj ET\n";
    c << "0.5 w 72 722 m 540 722 l S\n";
    double y = 700;
    const auto measure = [&](const std::string& text) { return Measure(text, serif, 10); };
    const int paragraphs = page % 3 == 1 ? 3 : 5;
    for (int p = 0; p < paragraphs && y > 140; ++p) {
        for (int line = 0; line < 7 && y > 140; ++line, y -= 12.5) {
            std::string text = words.Next();
            while (measure(text + " " + "compressed") < 460)
                text += " " + words.Next();
            c << "BT /B 10 Tf 72 " << y << " Td (" << Escaped(text) << ") Tj ET\n";
        }
        y -= 8;
        if (p == 1 && page % 2 == 0 && y > 220) {
            c << "0.95 g 80 " << y - 62 << " 452 66 re f 0 g\n";
            for (int line = 0; line < 6; ++line, y -= 10)
                c << "BT /M 8 Tf 88 " << y - 8 << " Td (    queue.option(\"resolution\", " << 300 + line
                  << "); // " << Escaped(words.Next()) << ") Tj ET\n";
            y -= 14;
        }
        if (p == 2 && page % 3 == 0 && y > 300) {
            // A figure: axes, a curve, boxes and labels.
            const double top = y, base = y - 150;
            c << "q 1 w 0 0 0.4 RG 100 " << base << " m 100 " << top << " l 500 " << base << " m 100 " << base
              << " l 500 " << base << " l S 0.8 0.2 0.1 RG 1.5 w 100 " << base << " m";
            for (int i = 1; i <= 40; ++i)
                c << ' ' << 100 + 10 * i << ' ' << base + 70 + 60 * std::sin(i / 4.0) << " l";
            c << " S 0.2 0.5 0.8 rg";
            for (int i = 0; i < 8; ++i)
                c << ' ' << 120 + 45 * i << ' ' << base << " 20 " << 20 + 11 * ((i * 5) % 9) << " re";
            c << " f Q BT /H 8 Tf 260 " << base - 14 << " Td (Figure " << page / 3 + 1 << ") Tj ET\n";
            y = base - 30;
        }
        if (p == 0 && page % 4 == 3 && y > 320) {
            c << "q 240 0 0 180 186 " << y - 185 << " cm /P Do Q\n";
            y -= 200;
        }
    }
    c << "BT /B 9 Tf 300 40 Td (" << page + 1 << ") Tj ET\n";
    return c.str();
}

std::string Photograph()
{
    const int width = 320, height = 240;
    std::string samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            samples += static_cast<char>(128 + 100 * std::sin(x / 23.0) * std::cos(y / 31.0));
            samples += static_cast<char>(128 + 90 * std::sin((x + y) / 40.0));
            samples += static_cast<char>(110 + 80 * std::cos(x / 17.0 - y / 29.0));
        }
    Folvex::COS::Filter::FlateEncode(samples);
    return Stream("/Type /XObject /Subtype /Image /Width 320 /Height 240 /ColorSpace /DeviceRGB "
                  "/BitsPerComponent 8 /Filter /FlateDecode",
                  samples);
}

std::string ManualPdf(int pages)
{
    // 1 catalog, 2 pages, 3-11 fonts, 12 photograph, then per page: page,
    // content, two links.
    std::vector<std::string> objects(12);
    const EmbeddedFont body = Embed(std::string(c_FontDir) + "LiberationSerif-Regular.ttf", "LiberationSerif", 3);
    const EmbeddedFont heading = Embed(std::string(c_FontDir) + "LiberationSans-Bold.ttf", "LiberationSans-Bold", 6);
    const EmbeddedFont code = Embed(std::string(c_FontDir) + "LiberationMono-Regular.ttf", "LiberationMono", 9);
    if (!PlaceFonts(objects, {&body, &heading, &code}))
        return std::string();
    objects[11] = Photograph();
    const std::string resources = "<< /Font << /B 3 0 R /H 6 0 R /M 9 0 R >> /XObject << /P 12 0 R >> >>";
    Words words;
    std::ostringstream kids;
    const int firstPage = 13;
    for (int page = 0; page < pages; ++page) {
        const int object = firstPage + 4 * page;
        kids << object << " 0 R ";
        const int target = firstPage + 4 * ((page + 5) % pages);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + resources +
                          " /Contents " + std::to_string(object + 1) + " 0 R /Annots [" + std::to_string(object + 2) +
                          " 0 R " + std::to_string(object + 3) + " 0 R] >>");
        objects.push_back(Stream("", PageContent(page, words, body.widths)));
        objects.push_back("<< /Type /Annot /Subtype /Link /Rect [72 690 300 702] /Border [0 0 0] /Dest [" +
                          std::to_string(target) + " 0 R /XYZ 0 792 0] >>");
        objects.push_back("<< /Type /Annot /Subtype /Link /Rect [72 40 200 52] /Border [0 0 1] /C [0 0 1] "
                          "/A << /S /URI /URI (https://example.org/manual) >> >>");
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids.str() + "] /Count " + std::to_string(pages) + " >>";
    return PdfOfObjects(objects);
}

// One page of `count` text objects, 40 to a row, each a word at 3 points,
// with a filled box of its own colour beside every fourth.
std::string DensePdf(int count)
{
    // 1 catalog, 2 pages, 3-5 the font, 6 the page, 7 its content.
    std::vector<std::string> objects(7);
    const EmbeddedFont sans = Embed(std::string(c_FontDir) + "LiberationSans-Regular.ttf", "LiberationSans", 3);
    if (!PlaceFonts(objects, {&sans}))
        return std::string();
    const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta",
                                 "theta", "kappa", "lambda", "omicron", "sigma", "omega"};
    const int columns = 40, rows = (count + columns - 1) / columns;
    std::ostringstream c;
    c.setf(std::ios::fixed);
    c.precision(2);
    for (int k = 0; k < count; ++k) {
        const double x = 20 + (k % columns) * 14.3, y = 780 - (k / columns) * (760.0 / rows);
        if (k % 4 == 0)
            c << (k % 7) / 7.0 << " " << (k % 5) / 5.0 << " " << (k % 3) / 3.0 << " rg " << x << " " << y - 0.5
              << " 6 2.5 re f 0 g\n";
        c << "BT /F 3 Tf " << x << " " << y << " Td (" << words[k % 12] << ") Tj ET\n";
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [6 0 R] /Count 1 >>";
    objects[5] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F 3 0 R >> >> "
                 "/Contents 7 0 R >>";
    std::string content = c.str();
    Folvex::COS::Filter::FlateEncode(content);
    objects[6] = Stream("/Filter /FlateDecode", content);
    return PdfOfObjects(objects);
}

enum class Source
{
    Manual,
    Reference,
    Dense,
    Installed
};

struct Kind
{
    const char* name;
    int pages; // for Dense: the text objects
    Source source;
    const char* path; // for Installed
};
const Kind c_Kinds[] = {{"manual", c_Pages, Source::Manual, nullptr},
                        {"manual-p1", 1, Source::Manual, nullptr},
                        {"reference", c_ReferencePages, Source::Reference, nullptr},
                        {"reference-p1", 1, Source::Reference, nullptr},
                        {"dense-4k", 4000, Source::Dense, nullptr},
                        {"dense-16k", 16000, Source::Dense, nullptr},
                        {"libtasn1", 0, Source::Installed, "/usr/share/doc/libtasn1-doc/libtasn1.pdf"},
                        {"shared-mime-info", 0, Source::Installed,
                         "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf"}};

const Fixture& FixtureOf(long which)
{
    static std::map<long, Fixture> made;
    const auto found = made.find(which);
    if (found != made.end())
        return found->second;
    const Kind& kind = c_Kinds[which];
    if (kind.source == Source::Installed) {
        // Read where the package installs it; its pages counted by the core.
        std::string path = kind.path;
        long pages = 0;
        if (boost::filesystem::exists(path)) {
            StartCore();
            try {
                pages = static_cast<long>(OpenCore(path, false)->m_Pages.size());
                WarmUp(path);
            } catch (const Bastra::Errors&) {
                path.clear();
            }
        } else
            path.clear();
        return made[which] = {kind.name, path, pages};
    }
    const std::string dir = c_FontDir;
    const std::string pdf = kind.source == Source::Reference
                                ? ReferencePdf(kind.pages, dir + "LiberationSerif-Regular.ttf",
                                               std::string(c_Type1Dir) + "NimbusSans-Bold.t1",
                                               dir + "LiberationMono-Regular.ttf")
                            : kind.source == Source::Dense ? DensePdf(kind.pages)
                                                           : ManualPdf(kind.pages);
    std::string path = (WorkDir() / (std::string(kind.name) + ".pdf")).string();
    std::ofstream(path, std::ios::binary) << pdf;
    if (pdf.empty() || !Run("qpdf --check '" + path + "' >/dev/null 2>&1"))
        path.clear();
    else
        WarmUp(path);
    return made[which] = {kind.name, path, kind.source == Source::Dense ? 1 : kind.pages};
}

void BM_RenderManuals(benchmark::State& state)
{
    const long which = state.range(0);
    MeasureCase(state, FixtureOf(which), static_cast<int>(state.range(1)), true);
}

void Cases(benchmark::internal::Benchmark* bench)
{
    FixtureDpiCases(bench, static_cast<long>(sizeof c_Kinds / sizeof c_Kinds[0]));
}

BENCHMARK(BM_RenderManuals)->Apply(Cases);

} // namespace

int main(int argc, char** argv)
{
    return RenderMain(argc, argv,
                      "(goals against mutool: the manual, the reference and the two installed manuals within "
                      "1.0x, the first pages and the dense pages within 1.5x, peak memory within 1.2x.)");
}
