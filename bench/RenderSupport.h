// Shared pieces of the page renderer's benchmarks: a page rendered in this
// process and as a child program of its own, pdftoppm and "mutool draw" on
// the same file, the pixels of page 1 that differ from pdftoppm's, and the
// table of ms per page, peak memory and differing pixels printed at the end.
//
// Per case, in interleaved rounds (ours, our child, pdftoppm, mutool, in
// turn):
// - ours: the file opened once in this process, then the render of every
//   page into a new buffer timed (the opening is not in it); per page;
// - pdftoppm and mutool: the whole program under MeasureChild (its start
//   and the reading of the file are in it), writing every page as raw
//   PGM/PPM to its standard output, which goes to /dev/null; per page;
// - ours as a child program of its own (start, open, every page), in the
//   same rounds, for its wall and CPU time and peak memory beside the
//   others'.
// The medians of the rounds are printed, with, for every case, the pixels of
// page 1 that differ by more than 8 levels from pdftoppm's page 1 outside a
// 2-pixel band around the edges of its drawing, for ours and for mutool:
// a speed that comes from drawing less shows as differing pixels. Where
// the programs round the page size differently, the part they share is
// compared.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "bench/BenchSupport.h"
#include "bench/CoreSupport.h"

namespace Vantrelle {
namespace BenchSupport {
namespace RenderSupport {

namespace Rendering = Vantrelle::Folvex::DAL::Rendering;

const int c_Tolerance = 8;
const int c_EdgeBand = 2;
const char* const c_RenderChild = "--render-child";

inline int& Rounds()
{
    static int rounds = 3;
    return rounds;
}

// A file to render: its name in the table, its path (empty when it could not
// be made), its page count.
struct Fixture
{
    std::string name;
    std::string path;
    long pages = 0;
};

// The PDF pdfwrite makes of the PostScript file (an EPS file cropped to its
// bounding box) with every font embedded, the standard ones too, as the
// printer makes its files by default: no renderer substitutes a font of its
// own. Empty when Ghostscript fails.
inline std::string PdfOf(const std::string& name, const std::string& psPath, bool eps)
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

inline Folvex::DAL::ColorSpace SpaceOf(bool rgb)
{
    return rgb ? Folvex::DAL::ColorSpace::SRGB : Folvex::DAL::ColorSpace::Gray18;
}

// Renders every page of the open document; the seconds of the renders alone,
// and the most units of the renderer's work budget a page used. With an
// output prefix, page N (from 1) is written to <prefix>-N.pgm or .ppm after
// its render, for comparing the pixels of two builds.
inline double RenderEveryPage(const Folvex::DAL::Core::Ptr& core, double dpi, bool rgb, std::uint64_t* mostWork = nullptr,
                              const std::string& output = std::string())
{
    double seconds = 0;
    for (std::size_t i = 0; i < core->m_Pages.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const Rendering::Testing::RenderedPage page = Rendering::Testing::RenderPage(core, i, dpi, SpaceOf(rgb), false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(page.pixels.data());
        if (mostWork != nullptr)
            *mostWork = std::max(*mostWork, page.work);
        if (!output.empty())
            page.Write(output + "-" + std::to_string(i + 1) + (rgb ? ".ppm" : ".pgm"), false, false);
    }
    return seconds;
}

// The child: the library started, the file opened, every page rendered (and
// written where an output prefix is given); the most units of the work
// budget a page used go to the standard error (run alone under
// /usr/bin/time, it shows what any file costs).
inline int RenderChild(const std::string& path, double dpi, bool rgb, const std::string& output = std::string())
{
    StartCore();
    try {
        std::uint64_t work = 0;
        RenderEveryPage(OpenCore(path, false), dpi, rgb, &work, output);
        std::fprintf(stderr, "most work units of a page: %llu of %llu\n", static_cast<unsigned long long>(work),
                     static_cast<unsigned long long>(Rendering::Renderer::DefaultWorkBudget));
    } catch (const Bastra::Errors& errors) {
        std::fprintf(stderr, "%s\n", Bastra::ToU8Sys(errors.Print(true)).c_str());
        return 1;
    }
    return 0;
}

inline const std::string& SelfPath()
{
    static const std::string path = boost::filesystem::read_symlink("/proc/self/exe").string();
    return path;
}

// Page 1 as pdftoppm or mutool draws it; an empty page when it fails.
inline Rendering::Testing::RenderedPage PeerPageOne(bool poppler, const std::string& pdf, int dpi, bool rgb)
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
inline Rendering::Testing::RenderedPage TopLeft(const Rendering::Testing::RenderedPage& page, std::uint32_t width,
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
inline std::size_t Differing(const Rendering::Testing::RenderedPage& page,
                             const Rendering::Testing::RenderedPage& reference)
{
    const std::uint32_t width = std::min(page.width, reference.width);
    const std::uint32_t height = std::min(page.height, reference.height);
    return Rendering::Testing::DifferingPixels(TopLeft(page, width, height), TopLeft(reference, width, height),
                                               c_Tolerance, c_EdgeBand);
}

// The ink of the page over its top left width x height pixels: the sum of
// every component's distance from white.
inline double Ink(const Rendering::Testing::RenderedPage& page, std::uint32_t width, std::uint32_t height)
{
    double ink = 0;
    for (std::uint32_t y = 0; y < std::min(height, page.height); ++y) {
        const std::uint8_t* row = page.pixels.data() + std::size_t(y) * page.width * page.depth;
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < std::size_t(std::min(width, page.width)) * page.depth; ++i)
            sum += 255u - row[i];
        ink += static_cast<double>(sum);
    }
    return ink;
}

struct Row
{
    std::string fixture;
    int dpi = 0;
    bool rgb = false;
    long pages = 0;
    Figure ours, oursChild, poppler, mupdf;
    std::size_t pixels = 0, oursDiffering = 0, mupdfDiffering = 0;
    double oursInk = 0, mupdfInk = 0; // page 1's ink over pdftoppm's
    std::uint64_t work = 0; // the most work units a page used
    std::string sizes; // the page sizes in pixels, when they differ
};

inline std::vector<Row>& Rows()
{
    static std::vector<Row> rows;
    return rows;
}

// The cases of a benchmark over fixtures: every fixture at 72, 150 and 300
// dpi, each case measured once by its own rounds.
inline void FixtureDpiCases(benchmark::internal::Benchmark* bench, long fixtures)
{
    bench->ArgNames({"fixture", "dpi"});
    for (long fixture = 0; fixture < fixtures; ++fixture)
        for (long dpi : {72L, 150L, 300L})
            bench->Args({fixture, dpi});
    bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

// One case: the fixture at the resolution and in the colour given, ours
// beside the peers, its row added to the table.
inline void MeasureCase(benchmark::State& state, const Fixture& fixture, int dpi, bool rgb)
{
    if (fixture.path.empty()) {
        state.SkipWithError("the fixture could not be made");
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
    const std::string child = "'" + SelfPath() + "' " + c_RenderChild + " '" + fixture.path + "' " +
                              std::to_string(dpi) + (rgb ? " rgb" : " gray");
    std::vector<Figure> ours, children, popplers, mupdfs;
    for (auto _ : state) {
        for (int round = 0; round < Rounds(); ++round) {
            Figure figure;
            try {
                const Folvex::DAL::Core::Ptr core = OpenCore(fixture.path, false);
                if (static_cast<long>(core->m_Pages.size()) != fixture.pages) {
                    state.SkipWithError("the core did not list every page");
                    return;
                }
                figure.seconds = RenderEveryPage(core, dpi, rgb, &row.work);
            } catch (const Bastra::Errors& errors) {
                state.SkipWithError(errors.empty() ? "failed" : errors.front().code.c_str());
                return;
            }
            ours.push_back(figure);
            // Ours as a whole program in the same rounds as the peers: one
            // run of a page that takes tens of milliseconds is within the
            // clock's 10 ms of CPU time.
            if (!RunMeasured(child, figure)) {
                state.SkipWithError("our child failed");
                return;
            }
            children.push_back(figure);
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
    row.ours = Median(ours);
    row.oursChild = Median(children);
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
    {
        const std::uint32_t width = std::min({first.width, reference.width, other.width});
        const std::uint32_t height = std::min({first.height, reference.height, other.height});
        const double referenceInk = Ink(reference, width, height);
        if (referenceInk > 0) {
            row.oursInk = Ink(first, width, height) / referenceInk;
            row.mupdfInk = Ink(other, width, height) / referenceInk;
        }
    }
    const auto size = [](const Rendering::Testing::RenderedPage& page) {
        return std::to_string(page.width) + "x" + std::to_string(page.height);
    };
    if (size(first) != size(reference) || size(other) != size(reference))
        row.sizes = "ours " + size(first) + ", pdftoppm " + size(reference) + ", mutool " + size(other);
    state.counters["ms_per_page"] = 1000.0 * row.ours.seconds / static_cast<double>(row.pages);
    state.counters["differing"] = static_cast<double>(row.oursDiffering);
    Rows().push_back(row);
}

inline double PerPage(const Figure& figure, long pages)
{
    return 1000.0 * figure.seconds / static_cast<double>(pages);
}

// CPU milliseconds (user and system) per page.
inline double CPUPerPage(const Figure& figure, long pages)
{
    return 1000.0 * figure.cpuSeconds / static_cast<double>(pages);
}

inline double MB(const Figure& figure)
{
    return static_cast<double>(figure.peakKB) / 1024.0;
}

inline void PrintRows()
{
    if (Rows().empty())
        return;
    std::printf("\nms per page, medians of %d interleaved rounds (ours: the renders alone in this process; child: "
                "ours as a whole program;\npdftoppm, mutool: the whole program); CPU ms per page (user + "
                "system) of the three whole programs, ch/p and ch/m: the child's over pdftoppm's and over mutool's;\npeak MB, o/p: the child's "
                "over pdftoppm's; pixels of page 1 differing from pdftoppm's by > %d levels outside a %d-pixel edge "
                "band;\nink o/p, m/p: page 1's ink (every component's distance from white) of ours and of mutool over pdftoppm's;\nunits: the most units of our renderer's work budget (%llu) a page used\n",
                Rounds(), c_Tolerance, c_EdgeBand,
                static_cast<unsigned long long>(Rendering::Renderer::DefaultWorkBudget));
    std::printf("%-12s %4s %-4s %5s | %8s %8s %8s %8s %6s | %8s %8s %8s %6s %6s | %7s %7s %7s %5s | %9s %9s %9s | "
                "%6s %6s | %9s\n",
                "page", "dpi", "col", "pages", "ours", "child", "pdftoppm", "mutool", "o/p", "cpu ch", "cpu pop",
                "cpu mu", "ch/p", "ch/m", "ours MB", "pop MB", "mu MB", "o/p", "page px", "ours diff", "mu diff",
                "ink o/p", "ink m/p", "units");
    for (const Row& row : Rows())
        std::printf("%-12s %4d %-4s %5ld | %8.2f %8.2f %8.2f %8.2f %6.2f | %8.2f %8.2f %8.2f %6.2f %6.2f | %7.1f %7.1f "
                    "%7.1f %5.2f | %9zu %9zu %9zu | %6.3f %6.3f | %9llu\n",
                    row.fixture.c_str(), row.dpi, row.rgb ? "rgb" : "gray", row.pages, PerPage(row.ours, row.pages),
                    PerPage(row.oursChild, row.pages), PerPage(row.poppler, row.pages),
                    PerPage(row.mupdf, row.pages), row.ours.seconds / row.poppler.seconds,
                    CPUPerPage(row.oursChild, row.pages), CPUPerPage(row.poppler, row.pages),
                    CPUPerPage(row.mupdf, row.pages), row.oursChild.cpuSeconds / row.poppler.cpuSeconds,
                    row.oursChild.cpuSeconds / row.mupdf.cpuSeconds,
                    MB(row.oursChild), MB(row.poppler), MB(row.mupdf), MB(row.oursChild) / MB(row.poppler), row.pixels,
                    row.oursDiffering, row.mupdfDiffering, row.oursInk, row.mupdfInk, static_cast<unsigned long long>(row.work));
    for (const Row& row : Rows())
        if (!row.sizes.empty())
            std::printf("%s %d dpi %s: sizes differ (%s), compared over the part they share\n", row.fixture.c_str(),
                        row.dpi, row.rgb ? "rgb" : "gray", row.sizes.c_str());
}

// The benchmark's main: "--render-child <file> <dpi> gray|rgb [<prefix>]"
// renders as the child program (writing the pages under the prefix when
// given); "--rounds=N" sets the rounds; then the table.
inline int RenderMain(int argc, char** argv, const char* footnote)
{
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], c_RenderChild) == 0)
        return RenderChild(argv[2], std::atof(argv[3]), std::strcmp(argv[4], "rgb") == 0, argc == 6 ? argv[5] : "");
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            Rounds() = std::max(1, std::atoi(argv[i] + 9));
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
    if (!Rows().empty() && footnote)
        std::printf("%s\n", footnote);
    return 0;
}

} // namespace RenderSupport
} // namespace BenchSupport
} // namespace Vantrelle
