// The engine's whole road from a PostScript print job to a finished PDF,
// through the calls the application makes (PS2PDF with a progress monitor),
// beside bare "gs -sDEVICE=pdfwrite" on the same input, in interleaved
// rounds: each round runs Ghostscript alone and the engine with each option
// set one after the other, and the table shows the median of the rounds.
//
// Jobs of 1, 2,000 and 10,000 pages in the manner of printed text pages,
// each with two option sets: the defaults, and document information, viewer
// preferences, an open action and RC4 encryption with a 128-bit key (which
// rewrites the whole file). Goals: the engine adds at most 5 % to
// Ghostscript's time at 2,000 pages, and its own peak memory (Ghostscript's
// child not counted) stays below Ghostscript's.
//
// Then five 2,000-page jobs at once, each on its own thread as the
// application runs them, beside one job, and beside five bare Ghostscript
// runs at once. Goal: five jobs at once give at least four times one job's
// throughput on 8 cores.
//
//   build/release/bench/PS2PDF_bench [--benchmark_filter=...] [--rounds=N]
//
// Figures per case: the median wall time, CPU time of this process
// (Ghostscript's own is not in it; for Ghostscript alone, its own) and peak
// memory (this process's high-water mark; Ghostscript's maximum resident
// size). Bare Ghostscript is started straight, without a shell, as the
// engine starts it. Then the engine's own part of each job, timed by the
// monitor's messages: all but its Ghostscript step, of which opening
// Ghostscript's result and saving (writing the result and naming it), and
// its Ghostscript step beside bare Ghostscript.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "Bastra/StringKinds.h"
#include "Mintor/Engine.h"
#include "Mintor/PS2PDF.h"
#include "bench/BenchSupport.h"
#include "bench/EngineSupport.h"

extern char** environ;

using namespace Vantrelle;
using namespace Vantrelle::BenchSupport;

namespace {

const int c_ParallelJobs = 5;
const long c_ParallelPages = 2000;
const char* const c_UserPassword = "u";
const char* const c_OwnerPassword = "o";
int g_Rounds = 3;

// The print job of `pages` pages, made once.
std::string Input(long pages)
{
    static std::map<long, std::string> made;
    std::string& path = made[pages];
    if (path.empty()) {
        path = (WorkDir() / ("text-" + std::to_string(pages) + ".ps")).string();
        std::ofstream(path, std::ios::binary) << "%!PS-Adobe-3.0\n" << TextPages(pages) << "\n";
    }
    return path;
}

// The monitor as the application passes one: it is shown every message and
// step and asked for an abort, which never comes. It notes when the engine
// turned to Ghostscript, to loading Ghostscript's result, to the options and
// to saving, which gives the time of each step within the engine.
class Monitor : public Mintor::ProgressMonitor
{
public:
    using Clock = std::chrono::steady_clock;

    bool Show(long long&, long long&) override { return true; }
    void SetProgress(long long) override {}
    void Hide() override {}
    bool Abort() override { return false; }
    void SetMessage(Message message) override
    {
        if (message == MSG_GENERATING_PDF)
            generating = Clock::now();
        else if (message == MSG_LOADING_DOCUMENT)
            loading = Clock::now();
        else if (message == MSG_RESIZING_PAGES)
            loaded = Clock::now();
        else if (message == MSG_SAVING_RESULT)
            saving = Clock::now();
    }

    Clock::time_point generating, loading, loaded, saving;
};

// The seconds of one job's steps within the engine.
struct Steps
{
    double ghostscript = 0;
    // Opening Ghostscript's result.
    double open = 0;
    // Writing the result and giving it the output's name.
    double save = 0;
};

Mintor::Options DefaultOptions()
{
    return Mintor::Options();
}

Mintor::Options SecuredOptions()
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
    options.GetView().SetPageNumber(1);
    options.GetView().SetZoomMode(Mintor::Options::View::ZoomFitWidth);
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen(c_UserPassword);
    options.GetSecurity().SetPasswordChange(c_OwnerPassword);
    options.GetSecurity().SetAllowModifyDocument(false);
    return options;
}

std::string Output(const std::string& name, int job)
{
    return (WorkDir() / (name + "-" + std::to_string(job) + ".pdf")).string();
}

// Whether qpdf reads the file cleanly (with the user password when it is
// secured, and then as RC4-128) and finds every page.
bool Checked(const std::string& path, long pages, bool secured)
{
    const std::string password = secured ? std::string(" --password=") + c_UserPassword : std::string();
    const std::string quoted = " '" + path + "'";
    if (!Run("qpdf --check" + password + quoted + " >/dev/null 2>&1"))
        return false;
    if (!Run("test \"$(qpdf --show-npages" + password + quoted + ")\" = " + std::to_string(pages)))
        return false;
    if (!secured)
        return true;
    const std::string encryption = "qpdf --json=2 --json-key=encrypt" + password + quoted + " 2>/dev/null";
    return Run(encryption + " | grep -q '\"streammethod\": \"RC4\"'") && Run(encryption + " | grep -q '\"bits\": 128'");
}

// The figures of every round of each case, for the medians.
std::map<std::string, std::vector<Figure>>& Samples()
{
    static std::map<std::string, std::vector<Figure>> samples;
    return samples;
}

// Per case, the seconds of every round that the engine spent outside its
// Ghostscript step.
std::map<std::string, std::vector<double>>& Outside()
{
    static std::map<std::string, std::vector<double>> outside;
    return outside;
}

double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Figure RoundsMedian(std::vector<Figure> runs)
{
    auto middle = [&](auto field) {
        std::vector<double> values;
        for (const Figure& run : runs)
            values.push_back(static_cast<double>(run.*field));
        return MedianOf(values);
    };
    Figure figure;
    figure.seconds = middle(&Figure::seconds);
    figure.cpuSeconds = middle(&Figure::cpuSeconds);
    figure.peakKB = static_cast<long>(middle(&Figure::peakKB));
    figure.objects = runs.empty() ? 0 : runs.front().objects;
    return figure;
}

std::string CaseName(const std::string& what, long pages)
{
    char name[64];
    std::snprintf(name, sizeof name, "%5ld p %s", pages, what.c_str());
    return name;
}

// Runs `jobs` conversions of the job at once, each on its own thread with
// its own monitor; the first failure is thrown once all have ended. Returns
// the steps of the first job.
Steps Convert(const Mintor::Options& options, long pages, int jobs, const std::string& name)
{
    for (int job = 0; job < jobs; ++job)
        boost::filesystem::remove(Output(name, job));
    std::vector<Bastra::Errors> failures(static_cast<std::size_t>(jobs));
    std::vector<Monitor> monitors(static_cast<std::size_t>(jobs));
    std::vector<Monitor::Clock::time_point> ends(static_cast<std::size_t>(jobs));
    std::vector<std::thread> threads;
    for (int job = 0; job < jobs; ++job)
        threads.emplace_back([&, job] {
            const std::size_t at = static_cast<std::size_t>(job);
            try {
                Mintor::PS2PDF(options, Wide(Input(pages)), Wide(Output(name, job)), L"", &monitors[at]);
                ends[at] = Monitor::Clock::now();
            } catch (const Bastra::Errors& errors) {
                failures[at] = errors;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const Bastra::Errors& errors : failures)
        if (!errors.empty())
            throw errors;
    const Monitor& first = monitors.front();
    const auto seconds = [](Monitor::Clock::duration span) { return std::chrono::duration<double>(span).count(); };
    Steps steps;
    steps.ghostscript = seconds(first.loading - first.generating);
    steps.open = seconds(first.loaded - first.loading);
    steps.save = seconds(ends.front() - first.saving);
    return steps;
}

// One run of the engine; false after telling the benchmark what failed.
bool EngineRun(benchmark::State& state, const Mintor::Options& options, long pages, int jobs,
               const std::string& name, Figure& figure, Steps* steps = nullptr)
{
    Steps measured;
    if (!MeasureOnce(state, figure, [&] {
            measured = Convert(options, pages, jobs, name);
            return pages * jobs;
        }))
        return false;
    if (steps != nullptr)
        *steps = measured;
    const bool secured = options.GetSecurity().GetSecurePDF();
    for (int job = 0; job < jobs; ++job)
        if (!Checked(Output(name, job), pages, secured)) {
            state.SkipWithError("a finished file fails qpdf --check, lacks pages or is not RC4-128");
            return false;
        }
    return true;
}

// Runs bare Ghostscript on the job, started straight (no shell), and fills
// in its own CPU time and maximum resident size; false when it failed.
bool RunGhostscript(long pages, const std::string& out, Figure& run)
{
    std::vector<std::string> texts = {"gs",     "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", out,
                                      Input(pages)};
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(&text[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, "gs", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    int status = 0;
    struct rusage usage = {};
    while (wait4(pid, &status, 0, &usage) == -1 && errno == EINTR) {
    }
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `jobs` bare Ghostscript runs at once: the wall time until the last has
// ended, their CPU time together, the peak memory of the largest.
bool GhostscriptRun(benchmark::State& state, long pages, int jobs, Figure& figure)
{
    std::vector<Figure> runs(static_cast<std::size_t>(jobs));
    std::vector<char> ok(static_cast<std::size_t>(jobs), 0);
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int job = 0; job < jobs; ++job)
        threads.emplace_back([&, job] {
            const std::size_t at = static_cast<std::size_t>(job);
            ok[at] = RunGhostscript(pages, Output("gs", job), runs[at]);
        });
    for (std::thread& thread : threads)
        thread.join();
    figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figure.cpuSeconds = 0;
    figure.peakKB = 0;
    for (const Figure& run : runs) {
        figure.cpuSeconds += run.cpuSeconds;
        figure.peakKB = std::max(figure.peakKB, run.peakKB);
    }
    figure.objects = pages * jobs;
    if (std::count(ok.begin(), ok.end(), 0) != 0) {
        state.SkipWithError("Ghostscript failed");
        return false;
    }
    return true;
}

// One job of `pages` pages per round: Ghostscript alone, then the engine
// with the default options, then with the secured ones; the rounds
// interleave so that a change in the machine's load reaches every case.
void BM_PrintRoad(benchmark::State& state)
{
    StartEngine();
    const long pages = state.range(0);
    // Rounds of the largest job take long; two of them still give a middle.
    const int rounds = pages >= 10000 ? std::max(1, g_Rounds - 1) : g_Rounds;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            Figure gs, plain, secured;
            Steps plainSteps, securedSteps;
            if (!GhostscriptRun(state, pages, 1, gs) ||
                !EngineRun(state, DefaultOptions(), pages, 1, "plain", plain, &plainSteps) ||
                !EngineRun(state, SecuredOptions(), pages, 1, "secured", secured, &securedSteps))
                return;
            Samples()[CaseName("gs -sDEVICE=pdfwrite alone", pages)].push_back(gs);
            Samples()[CaseName("engine, default options", pages)].push_back(plain);
            Samples()[CaseName("engine, info+view+RC4", pages)].push_back(secured);
            // The engine's own part: all but its Ghostscript step, whose time
            // varies with the machine's load as bare Ghostscript's does.
            Outside()[CaseName("engine, default options", pages)].push_back(plain.seconds - plainSteps.ghostscript);
            Outside()[CaseName("engine, default options: opening", pages)].push_back(plainSteps.open);
            Outside()[CaseName("engine, default options: saving", pages)].push_back(plainSteps.save);
            Outside()[CaseName("engine, info+view+RC4", pages)].push_back(secured.seconds - securedSteps.ghostscript);
            Outside()[CaseName("engine, info+view+RC4: saving", pages)].push_back(securedSteps.save);
            Outside()[CaseName("gs step in the engine minus bare gs", pages)].push_back(plainSteps.ghostscript -
                                                                                        gs.seconds);
        }
        state.SetIterationTime(RoundsMedian(Samples()[CaseName("engine, default options", pages)]).seconds);
    }
}

// Five jobs at once beside one job, and beside five bare Ghostscript runs
// at once, interleaved.
void BM_FiveJobsAtOnce(benchmark::State& state)
{
    StartEngine();
    for (auto _ : state) {
        for (int round = 0; round < g_Rounds; ++round) {
            Figure one, five, gsFive;
            if (!EngineRun(state, DefaultOptions(), c_ParallelPages, 1, "one", one) ||
                !EngineRun(state, DefaultOptions(), c_ParallelPages, c_ParallelJobs, "five", five) ||
                !GhostscriptRun(state, c_ParallelPages, c_ParallelJobs, gsFive))
                return;
            Samples()[CaseName("engine, one job", c_ParallelPages)].push_back(one);
            Samples()[CaseName("engine, five jobs at once", c_ParallelPages)].push_back(five);
            Samples()[CaseName("gs alone, five runs at once", c_ParallelPages)].push_back(gsFive);
        }
        state.SetIterationTime(RoundsMedian(Samples()[CaseName("engine, five jobs at once", c_ParallelPages)]).seconds);
    }
}

BENCHMARK(BM_PrintRoad)->Arg(1)->Arg(2000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FiveJobsAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

double LoadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

} // namespace

int main(int argc, char** argv)
{
    TakeRoundsOption(argc, argv, g_Rounds);
    const double loadBefore = LoadAverage();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::map<std::string, Figure> medians;
    std::printf("\nmedians of interleaved rounds\n%-46s %7s %6s %9s %9s %9s\n", "case", "pages", "runs", "wall s",
                "cpu s", "peak MB");
    for (const auto& entry : Samples()) {
        const Figure figure = RoundsMedian(entry.second);
        medians[entry.first] = figure;
        std::printf("%-46s %7ld %6zu %9.3f %9.3f %9.1f\n", entry.first.c_str(), figure.objects, entry.second.size(),
                    figure.seconds, figure.cpuSeconds, static_cast<double>(figure.peakKB) / 1024.0);
    }
    const auto find = [&](const std::string& name, long pages) -> const Figure* {
        const auto found = medians.find(CaseName(name, pages));
        return found == medians.end() || found->second.seconds <= 0 ? nullptr : &found->second;
    };
    for (const long pages : {1L, 2000L, 10000L}) {
        const Figure* gs = find("gs -sDEVICE=pdfwrite alone", pages);
        if (gs == nullptr)
            continue;
        for (const char* engine : {"engine, default options", "engine, info+view+RC4"})
            if (const Figure* ours = find(engine, pages))
                std::printf("%5ld pages, %-24s over gs alone: %+7.1f %% (%+.3f s)%s; peak memory %.1f MB "
                            "against gs's %.1f MB\n",
                            pages, engine, 100.0 * (ours->seconds / gs->seconds - 1.0), ours->seconds - gs->seconds,
                            pages == 2000 ? " (goal <= 5 %)" : "", static_cast<double>(ours->peakKB) / 1024.0,
                            static_cast<double>(gs->peakKB) / 1024.0);
    }
    std::printf("\nthe engine's own part (all but its Ghostscript step), medians over the rounds\n");
    for (const auto& entry : Outside()) {
        const long pages = std::atol(entry.first.c_str());
        const Figure* gs = find("gs -sDEVICE=pdfwrite alone", pages);
        const double seconds = MedianOf(entry.second);
        std::printf("%-46s %+9.3f s", entry.first.c_str(), seconds);
        if (gs != nullptr)
            std::printf(" = %+6.1f %% of bare gs", 100.0 * seconds / gs->seconds);
        std::printf("\n");
    }
    const Figure* one = find("engine, one job", c_ParallelPages);
    const Figure* five = find("engine, five jobs at once", c_ParallelPages);
    const Figure* gsFive = find("gs alone, five runs at once", c_ParallelPages);
    const Figure* gsOne = find("gs -sDEVICE=pdfwrite alone", c_ParallelPages);
    if (one != nullptr && five != nullptr)
        std::printf("throughput of five jobs at once over one job: %.2fx (goal >= 4x on 8 cores; %u cores here)\n",
                    c_ParallelJobs * one->seconds / five->seconds, std::thread::hardware_concurrency());
    if (gsOne != nullptr && gsFive != nullptr)
        std::printf("the same for bare Ghostscript: %.2fx\n", c_ParallelJobs * gsOne->seconds / gsFive->seconds);
    std::printf("load average (1 min) before: %.2f, after: %.2f\n", loadBefore, LoadAverage());
    return 0;
}
