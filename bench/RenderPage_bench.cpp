// The page renderer on files made by Ghostscript's pdfwrite, beside pdftoppm
// and "mutool draw" on the same files: a text-heavy page repeated to 200
// pages, and one page of many filled and stroked Bezier paths (Ghostscript's
// tiger.eps when its examples are installed, else a page of curves this
// program writes). Each is rendered at 72, 150 and 300 dpi in gray and in
// RGB, on one thread. Images, patterns and shadings are not drawn yet, so
// the pages hold only paths and text.
//
//   build/release/bench/RenderPage_bench [--benchmark_filter=...] [--rounds=N]
//
// Per case, in interleaved rounds (ours, pdftoppm, mutool, in turn):
// - ours: the file opened once in this process, then the render of every
//   page into a new buffer timed (the opening is not in it); per page;
// - pdftoppm and mutool: the whole program under /usr/bin/time (its start
//   and the reading of the file are in it), writing every page as raw
//   PGM/PPM to its standard output, which goes to /dev/null; per page;
// - once: ours as a child program of its own (start, open, every page) for
//   its wall time and peak memory beside the others'.
// The medians of the rounds are printed, with, for every case, the pixels of
// page 1 that differ by more than 8 levels from pdftoppm's page 1 outside a
// 2-pixel band around the edges of its drawing, for ours and for mutool:
// a speed that comes from drawing less shows as differing pixels. Where
// the programs round the page size differently, the part they share is
// compared.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "bench/BenchSupport.h"
#include "bench/CoreSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;
namespace Rendering = Vantrelle::Folvex::DAL::Rendering;

namespace {

const long c_TextPages = 200;
const int c_Tolerance = 8;
const int c_EdgeBand = 2;
const char* const c_RenderChild = "--render-child";
int g_Rounds = 3;

// One PostScript page of dense running text: 64 lines in four fonts, a
// heading and a rule, the page number at the foot.
std::string TextHeavyPages(long pages)
{
    std::ostringstream ps;
    ps << "/fonts [/Helvetica /Times-Roman /Courier /Helvetica-Bold] def\n"
          "/line (The quick brown fox jumps over the lazy dog; 0123456789 sphinx of black quartz, judge my "
          "vow.) def\n"
          "1 1 "
       << pages
       << " { /n exch def\n"
          "  /Times-Bold findfont 16 scalefont setfont 54 750 moveto (Chapter heading of a printed page) show\n"
          "  0.5 setlinewidth 54 744 moveto 558 744 lineto stroke\n"
          "  0 1 63 { /r exch def fonts r 4 mod get findfont 8.5 scalefont setfont\n"
          "    54 730 r 10.5 mul sub moveto line show } for\n"
          "  /Helvetica findfont 9 scalefont setfont 300 30 moveto n 10 string cvs show showpage } for\n";
    return ps.str();
}

// One PostScript page of 600 closed Bezier paths, each filled in its own
// colour and stroked darker with its own width, over a letter page; the
// points come from a fixed sequence, so the page is the same at every run.
std::string CurvesPage()
{
    std::uint32_t state = 12345;
    const auto next = [&state](double low, double high) {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    };
    std::ostringstream ps;
    ps.setf(std::ios::fixed);
    ps.precision(2);
    ps << "1 setlinejoin\n";
    for (int i = 0; i < 600; ++i) {
        const double x = next(40, 572), y = next(40, 752);
        const double r = next(0, 1), g = next(0, 1), b = next(0, 1);
        ps << r << " " << g << " " << b << " setrgbcolor newpath " << x << " " << y << " moveto";
        for (int c = 0; c < 3; ++c)
            ps << " " << x + next(-60, 60) << " " << y + next(-60, 60) << " " << x + next(-60, 60) << " "
               << y + next(-60, 60) << " " << x + next(-60, 60) << " " << y + next(-60, 60) << " curveto";
        ps << " closepath gsave fill grestore " << r * 0.4 << " " << g * 0.4 << " " << b * 0.4 << " setrgbcolor "
           << next(0.3, 3) << " setlinewidth stroke\n";
    }
    ps << "showpage\n";
    return ps.str();
}

// Ghostscript's own vector example, when installed.
std::string TigerPath()
{
    boost::system::error_code error;
    const boost::filesystem::path root("/usr/share/ghostscript");
    for (boost::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const boost::filesystem::path tiger = it->path() / "examples" / "tiger.eps";
        if (boost::filesystem::exists(tiger, error))
            return tiger.string();
    }
    return std::string();
}

// The PDF pdfwrite makes of the PostScript file (an EPS file cropped to its
// bounding box) with every font embedded, the standard ones too, as the
// printer makes its files by default: no renderer substitutes a font of its
// own. Empty when Ghostscript fails.
std::string PdfOf(const std::string& name, const std::string& psPath, bool eps)
{
    const std::string path = (WorkDir() / (name + ".pdf")).string();
    if (!boost::filesystem::exists(path) &&
        !Run(std::string("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite") + (eps ? " -dEPSCrop" : "") +
             " -dEmbedAllFonts=true -o '" + path + "' -c '<< /NeverEmbed [ ] >> setdistillerparams' -f '" + psPath +
             "' >/dev/null 2>&1"))
        return std::string();
    WarmUp(path);
    return path;
}

struct Fixture
{
    std::string name;
    std::string path;
    long pages = 0;
};

// 0: the text pages; 1: the vector page.
const Fixture& FixtureOf(long which)
{
    static std::map<long, Fixture> made;
    const auto found = made.find(which);
    if (found != made.end())
        return found->second;
    Fixture fixture;
    if (which == 0) {
        const std::string ps = (WorkDir() / "text.ps").string();
        std::ofstream(ps) << TextHeavyPages(c_TextPages);
        fixture = {"text", PdfOf("text", ps, false), c_TextPages};
    } else {
        const std::string tiger = TigerPath();
        if (!tiger.empty()) {
            fixture = {"tiger", PdfOf("tiger", tiger, true), 1};
        } else {
            const std::string ps = (WorkDir() / "curves.ps").string();
            std::ofstream(ps) << CurvesPage();
            fixture = {"curves", PdfOf("curves", ps, false), 1};
        }
    }
    return made[which] = fixture;
}

DAL::ColorSpace SpaceOf(bool rgb)
{
    return rgb ? DAL::ColorSpace::SRGB : DAL::ColorSpace::Gray18;
}

// Renders every page of the open document; the seconds of the renders alone.
double RenderEveryPage(const DAL::Core::Ptr& core, double dpi, bool rgb)
{
    double seconds = 0;
    for (std::size_t i = 0; i < core->m_Pages.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const Rendering::Testing::RenderedPage page = Rendering::Testing::RenderPage(core, i, dpi, SpaceOf(rgb), false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(page.pixels.data());
    }
    return seconds;
}

// The child: the library started, the file opened, every page rendered.
int RenderChild(const std::string& path, double dpi, bool rgb)
{
    StartCore();
    try {
        RenderEveryPage(OpenCore(path, false), dpi, rgb);
    } catch (const Bastra::Errors& errors) {
        std::fprintf(stderr, "%s\n", Bastra::ToU8Sys(errors.Print(true)).c_str());
        return 1;
    }
    return 0;
}

const std::string& SelfPath()
{
    static const std::string path = boost::filesystem::read_symlink("/proc/self/exe").string();
    return path;
}

// Page 1 as pdftoppm or mutool draws it; an empty page when it fails.
Rendering::Testing::RenderedPage PeerPageOne(bool poppler, const std::string& pdf, int dpi, bool rgb)
{
    const std::string base = (WorkDir() / (poppler ? "poppler" : "mupdf")).string();
    const std::string file = base + (rgb ? ".ppm" : ".pgm");
    boost::filesystem::remove(file);
    const std::string command =
        poppler ? "pdftoppm -r " + std::to_string(dpi) + (rgb ? "" : " -gray") + " -f 1 -l 1 -singlefile '" + pdf +
                      "' '" + base + "'"
                : "mutool draw -q -r " + std::to_string(dpi) + " -c " + (rgb ? "rgb" : "gray") + " -o '" + file +
                      "' '" + pdf + "' 1";
    if (!Run(command + " >/dev/null 2>&1"))
        return Rendering::Testing::RenderedPage();
    return Rendering::Testing::ReadPNM(file);
}

// The top left part of the page, of the size given, for comparing pages
// whose sizes differ by a rounding of the last row or column.
Rendering::Testing::RenderedPage TopLeft(const Rendering::Testing::RenderedPage& page, std::uint32_t width,
                                         std::uint32_t height)
{
    Rendering::Testing::RenderedPage part;
    part.width = width;
    part.height = height;
    part.depth = page.depth;
    for (std::uint32_t y = 0; y < height; ++y) {
        const auto row = page.pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t(y) * page.width * page.depth);
        part.pixels.insert(part.pixels.end(), row, row + static_cast<std::ptrdiff_t>(std::size_t(width) * page.depth));
    }
    return part;
}

// The differing pixels of the two pages over the part they share.
std::size_t Differing(const Rendering::Testing::RenderedPage& page, const Rendering::Testing::RenderedPage& reference)
{
    const std::uint32_t width = std::min(page.width, reference.width);
    const std::uint32_t height = std::min(page.height, reference.height);
    return Rendering::Testing::DifferingPixels(TopLeft(page, width, height), TopLeft(reference, width, height),
                                               c_Tolerance, c_EdgeBand);
}

struct Row
{
    std::string fixture;
    int dpi = 0;
    bool rgb = false;
    long pages = 0;
    Figure ours, oursChild, poppler, mupdf;
    std::size_t pixels = 0, oursDiffering = 0, mupdfDiffering = 0;
    std::string sizes; // the page sizes in pixels, when they differ
};

std::vector<Row>& Rows()
{
    static std::vector<Row> rows;
    return rows;
}

void BM_RenderPages(benchmark::State& state)
{
    const Fixture& fixture = FixtureOf(state.range(0));
    const int dpi = static_cast<int>(state.range(1));
    const bool rgb = state.range(2) != 0;
    if (fixture.path.empty()) {
        state.SkipWithError("Ghostscript failed");
        return;
    }
    StartCore();
    Row row;
    row.fixture = fixture.name;
    row.dpi = dpi;
    row.rgb = rgb;
    row.pages = fixture.pages;
    const std::string format = rgb ? "" : " -gray";
    const std::string poppler = "pdftoppm -r " + std::to_string(dpi) + format + " '" + fixture.path + "'";
    const std::string mupdf = "mutool draw -q -r " + std::to_string(dpi) + " -c " + (rgb ? "rgb" : "gray") + " -F " +
                              (rgb ? "ppm" : "pgm") + " -o - '" + fixture.path + "'";
    std::vector<Figure> ours, popplers, mupdfs;
    for (auto _ : state) {
        for (int round = 0; round < g_Rounds; ++round) {
            Figure figure;
            try {
                const DAL::Core::Ptr core = OpenCore(fixture.path, false);
                if (static_cast<long>(core->m_Pages.size()) != fixture.pages) {
                    state.SkipWithError("the core did not list every page");
                    return;
                }
                figure.seconds = RenderEveryPage(core, dpi, rgb);
            } catch (const Bastra::Errors& errors) {
                state.SkipWithError(errors.empty() ? "failed" : errors.front().code.c_str());
                return;
            }
            ours.push_back(figure);
            // The peers stream every page to /dev/null (RunMeasured's
            // redirection): 200 pages at 300 dpi in RGB would fill 5 GB of
            // memory as files.
            if (!RunMeasured(poppler, figure)) {
                state.SkipWithError("pdftoppm failed");
                return;
            }
            popplers.push_back(figure);
            if (!RunMeasured(mupdf, figure)) {
                state.SkipWithError("mutool draw failed");
                return;
            }
            mupdfs.push_back(figure);
        }
        state.SetIterationTime(Median(ours).seconds);
    }
    if (!RunMeasured("'" + SelfPath() + "' " + c_RenderChild + " '" + fixture.path + "' " + std::to_string(dpi) +
                         (rgb ? " rgb" : " gray"),
                     row.oursChild)) {
        state.SkipWithError("our child failed");
        return;
    }
    row.ours = Median(ours);
    row.poppler = Median(popplers);
    row.mupdf = Median(mupdfs);

    const Rendering::Testing::RenderedPage reference = PeerPageOne(true, fixture.path, dpi, rgb);
    const Rendering::Testing::RenderedPage other = PeerPageOne(false, fixture.path, dpi, rgb);
    if (reference.pixels.empty() || other.pixels.empty()) {
        state.SkipWithError("a peer's page 1 could not be read");
        return;
    }
    const Rendering::Testing::RenderedPage first =
        Rendering::Testing::RenderPage(OpenCore(fixture.path, false), 0, dpi, SpaceOf(rgb), false);
    row.pixels = std::size_t(reference.width) * reference.height;
    row.oursDiffering = Differing(first, reference);
    row.mupdfDiffering = Differing(other, reference);
    const auto size = [](const Rendering::Testing::RenderedPage& page) {
        return std::to_string(page.width) + "x" + std::to_string(page.height);
    };
    if (size(first) != size(reference) || size(other) != size(reference))
        row.sizes = "ours " + size(first) + ", pdftoppm " + size(reference) + ", mutool " + size(other);
    state.counters["ms_per_page"] = 1000.0 * row.ours.seconds / static_cast<double>(row.pages);
    state.counters["differing"] = static_cast<double>(row.oursDiffering);
    Rows().push_back(row);
}

void Cases(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"fixture", "dpi", "rgb"});
    for (long fixture : {0L, 1L})
        for (long dpi : {72L, 150L, 300L})
            for (long rgb : {0L, 1L})
                bench->Args({fixture, dpi, rgb});
    bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_RenderPages)->Apply(Cases);

double PerPage(const Figure& figure, long pages)
{
    return 1000.0 * figure.seconds / static_cast<double>(pages);
}

double MB(const Figure& figure)
{
    return static_cast<double>(figure.peakKB) / 1024.0;
}

void PrintRows()
{
    if (Rows().empty())
        return;
    std::printf("\nms per page, medians of %d interleaved rounds (ours: the renders alone in this process; child: "
                "ours as a whole program, one run;\npdftoppm, mutool: the whole program); peak MB; pixels of page 1 "
                "differing from pdftoppm's by > %d levels outside a %d-pixel edge band\n",
                g_Rounds, c_Tolerance, c_EdgeBand);
    std::printf("%-7s %4s %-4s %5s | %8s %8s %8s %8s %6s | %7s %7s %7s | %9s %9s %9s\n", "page", "dpi", "col", "pages",
                "ours", "child", "pdftoppm", "mutool", "o/p", "ours MB", "pop MB", "mu MB", "page px", "ours diff",
                "mu diff");
    for (const Row& row : Rows())
        std::printf("%-7s %4d %-4s %5ld | %8.2f %8.2f %8.2f %8.2f %6.2f | %7.1f %7.1f %7.1f | %9zu %9zu %9zu\n",
                    row.fixture.c_str(), row.dpi, row.rgb ? "rgb" : "gray", row.pages, PerPage(row.ours, row.pages),
                    PerPage(row.oursChild, row.pages), PerPage(row.poppler, row.pages),
                    PerPage(row.mupdf, row.pages), row.ours.seconds / row.poppler.seconds, MB(row.oursChild),
                    MB(row.poppler), MB(row.mupdf), row.pixels, row.oursDiffering, row.mupdfDiffering);
    for (const Row& row : Rows())
        if (!row.sizes.empty())
            std::printf("%s %d dpi %s: sizes differ (%s), compared over the part they share\n", row.fixture.c_str(),
                        row.dpi, row.rgb ? "rgb" : "gray", row.sizes.c_str());
    std::printf("(o/p: ours over pdftoppm. In gray, coloured pages differ also by the colour-managed conversion of "
                "RGB to gray, which the others do by a fixed weighting;\nthe RGB rows show the drawing.)\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], c_RenderChild) == 0)
        return RenderChild(argv[2], std::atof(argv[3]), std::strcmp(argv[4], "rgb") == 0);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            g_Rounds = std::max(1, std::atoi(argv[i] + 9));
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRows();
    return 0;
}
