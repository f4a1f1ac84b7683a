// The page renderer on files made by Ghostscript's pdfwrite, beside pdftoppm
// and "mutool draw" on the same files: a text-heavy page repeated to 200
// pages, and one page of many filled and stroked Bezier paths (Ghostscript's
// tiger.eps when its examples are installed, else a page of curves this
// program writes). Each is rendered at 72, 150 and 300 dpi in gray and in
// RGB, on one thread. Images, transparency and shadings are measured by
// RenderImages_bench.
//
//   build/release/bench/RenderPage_bench [--benchmark_filter=...] [--rounds=N]
//
// The rounds, the figures and the pixel comparison are described in
// bench/RenderSupport.h.
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "bench/RenderSupport.h"

using namespace Vantrelle::BenchSupport;
using namespace Vantrelle::BenchSupport::RenderSupport;

namespace {

const long c_TextPages = 200;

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

void BM_RenderPages(benchmark::State& state)
{
    MeasureCase(state, FixtureOf(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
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

} // namespace

int main(int argc, char** argv)
{
    return RenderMain(argc, argv,
                      "(o/p: ours over pdftoppm. In gray, coloured pages differ also by the colour-managed conversion "
                      "of RGB to gray, which the others do by a fixed weighting;\nthe RGB rows show the drawing.)");
}
