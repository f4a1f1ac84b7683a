// The engine's whole road from a PostScript print job to a finished PDF
// (Ghostscript, then document information, viewer preferences, an open
// action and RC4 encryption with a 128-bit key, saved and copied out),
// beside bare "gs -sDEVICE=pdfwrite" on the same input. Goal: the engine
// adds at most 5 % to Ghostscript's time.
//
// Then five such jobs at once, each on its own thread as the application
// runs them, beside one job. Goal: at least four times the throughput of one
// job on 8 cores.
//
// The input: 2,000 pages in the manner of printed text pages. Figures per
// case: wall time, CPU time of this process (Ghostscript's own is not in
// it) and peak memory; the table and the two ratios are printed at the end.
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "Bastra/StringKinds.h"
#include "Mintor/Engine.h"
#include "Mintor/PS2PDF.h"
#include "bench/BenchSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_Pages = 2000;
const int c_ParallelJobs = 5;
const char* const c_UserPassword = "u";
const char* const c_OwnerPassword = "o";

void StartEngine()
{
    static const bool started = [] {
        const Bastra::Errors errors = Mintor::Initialize(L"Benchmark", {Wide(VANTRELLE_DATA_DIR)}, L"", L"");
        if (!errors.empty()) {
            std::fprintf(stderr, "%s\n", Bastra::ToU8Sys(errors.Print(true)).c_str());
            std::abort();
        }
        std::atexit([] { Mintor::UnInitialize(); });
        return true;
    }();
    (void)started;
}

// The print job, made once.
const std::string& Input()
{
    static const std::string path = [] {
        const std::string ps = (WorkDir() / ("text-" + std::to_string(c_Pages) + ".ps")).string();
        std::ofstream(ps, std::ios::binary) << "%!PS-Adobe-3.0\n" << TextPages(c_Pages) << "\n";
        return ps;
    }();
    return path;
}

Mintor::Options JobOptions()
{
    Mintor::Options options;
    options.GetDocument().SetTitle(L"Quarterly report \u2014 \u5831\u544a\u66f8");
    options.GetDocument().SetAuthor(L"J\u00f6rg M\u00fcller");
    options.GetDocument().SetSubject(L"A printed document");
    options.GetDocument().SetKeywords(L"print, report");
    options.GetView().SetHideToolbar(true);
    options.GetView().SetResizeWindowToPageSize(true);
    options.GetView().SetPageLayout(Mintor::Options::View::LayoutOneColumn);
    options.GetView().SetPageMode(Mintor::Options::View::PageModeUseOutlines);
    options.GetView().SetPageNumber(2);
    options.GetView().SetZoomMode(Mintor::Options::View::ZoomFitWidth);
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen(c_UserPassword);
    options.GetSecurity().SetPasswordChange(c_OwnerPassword);
    options.GetSecurity().SetAllowModifyDocument(false);
    return options;
}

std::string Output(int job)
{
    return (WorkDir() / ("finished-" + std::to_string(job) + ".pdf")).string();
}

// Whether qpdf reads the file with the user password cleanly, as RC4-128.
bool CheckedEncrypted(const std::string& path)
{
    const std::string password = std::string(" --password=") + c_UserPassword + " '" + path + "'";
    const std::string encryption = "qpdf --json=2 --json-key=encrypt" + password + " 2>/dev/null";
    return Run("qpdf --check" + password + " >/dev/null 2>&1") &&
           Run(encryption + " | grep -q '\"streammethod\": \"RC4\"'") &&
           Run(encryption + " | grep -q '\"bits\": 128'");
}

// Runs `jobs` conversions at once, each on its own thread; the first failure
// is thrown once all have ended.
long Convert(int jobs)
{
    const Mintor::Options options = JobOptions();
    for (int job = 0; job < jobs; ++job)
        boost::filesystem::remove(Output(job));
    std::vector<Bastra::Errors> failures(static_cast<std::size_t>(jobs));
    std::vector<std::thread> threads;
    for (int job = 0; job < jobs; ++job)
        threads.emplace_back([&, job] {
            try {
                Mintor::PS2PDF(options, Wide(Input()), Wide(Output(job)), L"", nullptr);
            } catch (const Bastra::Errors& errors) {
                failures[static_cast<std::size_t>(job)] = errors;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const Bastra::Errors& errors : failures)
        if (!errors.empty())
            throw errors;
    return c_Pages * jobs;
}

void Engine(benchmark::State& state, int jobs, const std::string& name)
{
    StartEngine();
    Figure figure;
    if (!MeasureOurs(state, figure, [&] { return Convert(jobs); }))
        return;
    for (int job = 0; job < jobs; ++job)
        if (!CheckedEncrypted(Output(job))) {
            state.SkipWithError("a finished file fails qpdf --check or is not RC4-128");
            return;
        }
    Record(state, name, figure);
}

void BM_EngineOneJob(benchmark::State& state)
{
    Engine(state, 1, "engine, one job (pages)");
}

void BM_EngineFiveJobsAtOnce(benchmark::State& state)
{
    Engine(state, c_ParallelJobs, "engine, five jobs at once (pages)");
}

void BM_GhostscriptAlone(benchmark::State& state)
{
    const std::string out = (WorkDir() / "gs-alone.pdf").string();
    Figure figure;
    figure.objects = c_Pages;
    for (auto _ : state) {
        if (!RunMeasured("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o '" + out + "' '" + Input() + "'", figure)) {
            state.SkipWithError("Ghostscript failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, "gs -sDEVICE=pdfwrite alone (pages)", figure);
}

BENCHMARK(BM_GhostscriptAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineOneJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineFiveJobsAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    const int status = RunAndPrintFigures(argc, argv);
    const auto& figures = Figures();
    const auto gs = figures.find("gs -sDEVICE=pdfwrite alone (pages)");
    const auto one = figures.find("engine, one job (pages)");
    const auto five = figures.find("engine, five jobs at once (pages)");
    if (gs != figures.end() && one != figures.end() && gs->second.seconds > 0)
        std::printf("\nengine overhead over Ghostscript alone: %+.1f %% (goal <= 5 %%)\n",
                    100.0 * (one->second.seconds / gs->second.seconds - 1.0));
    if (one != figures.end() && five != figures.end() && five->second.seconds > 0)
        std::printf("throughput of five jobs at once over one job: %.2fx (goal >= 4x on 8 cores; %u cores here)\n",
                    c_ParallelJobs * one->second.seconds / five->second.seconds, std::thread::hardware_concurrency());
    return status;
}
