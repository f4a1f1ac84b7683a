// Opening a large file as a document core and listing its pages, beside
// "qpdf --show-npages" (which opens the file and walks the page tree to count
// the pages). Ours: the core opened read-only (catalog, information, colour
// manager, every page of the tree collected in order), then each page of the
// list touched through its handle. The file: 10,000 small pages made by
// Ghostscript, rewritten by qpdf with a classic table and with object
// streams, and as Ghostscript wrote it. Figures per case: wall time, CPU
// time, peak memory, pages; the table is printed at the end.
//
// Then the whole road of a printed file through the library, on files
// exactly as Ghostscript writes them (its objects not in number order): the
// file opened through the document facade, its page count asked for as the
// post-processing does, and the whole document rewritten into a new file,
// beside "qpdf --stream-data=preserve --object-streams=disable" on the same
// file, at 200, 2,000 and 10,000 printed text pages. Both run as programs
// of their own under MeasureChild (ours is this program started again
// with other arguments), in turn, five times each; the medians of wall
// time, CPU time and peak memory are reported, with ours against qpdf's,
// our CPU time per page beyond the start, and each one's memory beyond its
// start. Goals: at most half qpdf's time, a flat cost per page, a peak
// memory no higher than qpdf's. The start of each program alone is
// measured too ("--version" for qpdf); ours includes the catalogue of the
// system's fonts, which the first document of a process builds once (the
// tray program keeps it for every later job).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Fonts/FontCollector.h"
#include "bench/BenchSupport.h"
#include "bench/CoreSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_Pages = 10000;

// The shapes: 0 qpdf's table, 1 qpdf's object streams, 2 Ghostscript's own.
std::string Input(long shape)
{
    // Two objects a page once qpdf has made the lengths direct.
    if (shape == 2)
        return GhostscriptFile(std::to_string(2 * c_Pages), SmallPages(c_Pages));
    return LargeInput(2 * c_Pages, shape != 0);
}

const char* Shape(long shape)
{
    return shape == 2 ? " gs" : shape == 1 ? " objstm" : " table";
}

long OpenAndList(const std::string& path)
{
    const DAL::Core::Ptr core = OpenCore(path, false);
    long pages = 0;
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages) {
        benchmark::DoNotOptimize(page->mediaBox.IsEmpty());
        ++pages;
    }
    return pages;
}

void BM_OursCoreOpen(benchmark::State& state)
{
    StartCore();
    const long shape = state.range(0);
    const std::string path = Input(shape);
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    Figure figure;
    if (!MeasureOurs(state, figure, [&] { return OpenAndList(path); }))
        return;
    if (figure.objects != c_Pages) {
        state.SkipWithError("the core did not list every page");
        return;
    }
    Record(state, std::string("ours core open + pages") + Shape(shape), figure);
}

void BM_QpdfShowNPages(benchmark::State& state)
{
    const long shape = state.range(0);
    const std::string path = Input(shape);
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    Figure figure;
    figure.objects = c_Pages;
    for (auto _ : state) {
        if (!RunQpdf("--show-npages '" + path + "'", figure)) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, std::string("qpdf --show-npages") + Shape(shape), figure);
}

void Shapes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(0)->Arg(1)->Arg(2)->ArgName("shape")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_OursCoreOpen)->Apply(Shapes);
BENCHMARK(BM_QpdfShowNPages)->Apply(Shapes);

// ---- The rewrite of Ghostscript's own files, in child processes ----

const long c_RewritePages[] = {200, 2000, 10000};
const int c_Rounds = 5;
// The program runs itself with these arguments as the child of our cases.
const char* const c_RewriteChild = "--rewrite-child";
const char* const c_StartChild = "--start-child";

std::string RewriteInput(long pages)
{
    return GhostscriptFile("text-" + std::to_string(pages), TextPages(pages));
}

// The child: the library started, the file opened through the facade with
// the engine's options, its page count asked for, a rewrite of the whole
// document into the new file.
int RewriteChild(const std::string& path, const std::string& outPath)
{
    StartCore();
    try {
        DAL::Document document(boost::make_shared<IO::File>(Wide(path), false, true), COS::SecurityHandler::Ptr(),
                               CoreOptions(), nullptr);
        if (document.GetPagesNum() == 0)
            return 1;
        // Through the core, so that the new file holds no time of its own
        // (a modification date) and is the same at every run.
        const DAL::Core::Ptr core = document.GetCore();
        core->m_Document.Rebuild();
        core->SaveToFile(Wide(outPath), nullptr);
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

// One figure per round of each program, taken in turn.
struct Rounds
{
    std::vector<Figure> ours, qpdf;
};

// Ours and qpdf's figures per number of pages (0: the start alone), for
// the table of ratios.
std::map<long, std::pair<Figure, Figure>>& Pairs()
{
    static std::map<long, std::pair<Figure, Figure>> pairs;
    return pairs;
}

bool RunRounds(benchmark::State& state, const std::string& ours, const std::string& qpdf, const std::string& oursOut,
               Rounds& rounds)
{
    for (auto _ : state) {
        for (int round = 0; round < c_Rounds; ++round) {
            Figure figure;
            if (!oursOut.empty())
                boost::filesystem::remove(oursOut);
            if (!RunMeasured(ours, figure)) {
                state.SkipWithError("our child failed");
                return false;
            }
            rounds.ours.push_back(figure);
            if (!RunQpdf(qpdf, figure)) {
                state.SkipWithError("qpdf failed");
                return false;
            }
            rounds.qpdf.push_back(figure);
        }
        state.SetIterationTime(Median(rounds.ours).seconds);
    }
    return true;
}

void BM_RewriteGhostscriptFile(benchmark::State& state)
{
    const long pages = state.range(0);
    const std::string path = RewriteInput(pages);
    if (path.empty()) {
        state.SkipWithError("Ghostscript failed");
        return;
    }
    const std::string oursOut = (WorkDir() / "ours-rewrite.pdf").string();
    const std::string qpdfOut = (WorkDir() / "qpdf-rewrite.pdf").string();
    Rounds rounds;
    if (!RunRounds(state, "'" + SelfPath() + "' " + c_RewriteChild + " '" + path + "' '" + oursOut + "'",
                   "--stream-data=preserve --object-streams=disable '" + path + "' '" + qpdfOut + "'", oursOut,
                   rounds))
        return;
    // The new file must be whole: qpdf reads it without a warning and finds
    // every page.
    if (!Run("qpdf --check '" + oursOut + "' >/dev/null 2>&1") ||
        !Run("test \"$(qpdf --show-npages '" + oursOut + "')\" = " + std::to_string(pages))) {
        state.SkipWithError("the rewritten file fails qpdf --check or lost pages");
        return;
    }
    Figure ours = Median(rounds.ours), qpdf = Median(rounds.qpdf);
    ours.objects = qpdf.objects = pages;
    const std::string name = "rewrite gs file " + std::to_string(pages) + " pages";
    Record(state, "ours " + name, ours);
    Figures()["qpdf " + name] = qpdf;
    Pairs()[pages] = std::make_pair(ours, qpdf);
}

void BM_StartOnly(benchmark::State& state)
{
    Rounds rounds;
    if (!RunRounds(state, "'" + SelfPath() + "' " + c_StartChild, "--version", std::string(), rounds))
        return;
    const Figure ours = Median(rounds.ours), qpdf = Median(rounds.qpdf);
    Record(state, "ours start only (child)", ours);
    Figures()["qpdf --version (child)"] = qpdf;
    Pairs()[0] = std::make_pair(ours, qpdf);
}

BENCHMARK(BM_StartOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RewriteGhostscriptFile)
    ->ArgName("pages")
    ->Arg(c_RewritePages[0])
    ->Arg(c_RewritePages[1])
    ->Arg(c_RewritePages[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Ours against qpdf per case, and what each needs beyond its own start:
// the CPU time per page and the memory above the start's peak.
void PrintPairs()
{
    const auto start = Pairs().find(0);
    if (start == Pairs().end())
        return;
    const Figure& oursStart = start->second.first;
    const Figure& qpdfStart = start->second.second;
    std::printf("\n%-28s %7s %7s %6s %7s %7s %6s %9s %7s %7s %9s %9s\n", "ours beside qpdf (medians)", "ours s",
                "qpdf s", "ratio", "ours cpu", "qpdf cpu", "ratio", "cpu us/pg", "ours MB", "qpdf MB", "ours +MB",
                "qpdf +MB");
    for (const auto& entry : Pairs()) {
        const std::string name =
            entry.first == 0 ? std::string("start only") : "rewrite " + std::to_string(entry.first) + " pages";
        const Figure& ours = entry.second.first;
        const Figure& qpdf = entry.second.second;
        const double pages = static_cast<double>(ours.objects);
        const double perPage = pages > 0 ? (ours.cpuSeconds - oursStart.cpuSeconds) * 1e6 / pages : 0;
        std::printf("%-28s %7.3f %7.3f %6.2f %7.3f %7.3f %6.2f %9.1f %7.1f %7.1f %9.1f %9.1f\n", name.c_str(),
                    ours.seconds, qpdf.seconds, ours.seconds / qpdf.seconds, ours.cpuSeconds, qpdf.cpuSeconds,
                    ours.cpuSeconds / qpdf.cpuSeconds, perPage, static_cast<double>(ours.peakKB) / 1024.0,
                    static_cast<double>(qpdf.peakKB) / 1024.0,
                    static_cast<double>(ours.peakKB - oursStart.peakKB) / 1024.0,
                    static_cast<double>(qpdf.peakKB - qpdfStart.peakKB) / 1024.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], c_RewriteChild) == 0)
        return RewriteChild(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], c_StartChild) == 0) {
        // The library and the process-wide font catalogue, which the first
        // document of a process builds and the tray program keeps.
        StartCore();
        DAL::Helpers::FontCollector::Instance(DAL::GetMinSysFontsNum());
        return 0;
    }
    const int result = RunAndPrintFigures(argc, argv);
    PrintPairs();
    return result;
}
