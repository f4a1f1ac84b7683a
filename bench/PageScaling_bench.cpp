// Bringing every page of a printed document to another paper size.
//
// First, the 2,000-page A4 document Ghostscript makes of text pages (as
// Ghostscript wrote it), opened as the engine opens its results, every page
// brought to Letter by the engine's ResizePages and the whole document
// saved into a new file; beside "gs -sDEVICE=pdfwrite -dPDFFitPage
// -sPAPERSIZE=letter -dFIXEDMEDIA" on the same file. Two option sets: the
// scale at 100 % (the media box centred on Letter, nothing scaled) and at
// 94 % (the A4 page fitted into Letter: content, boxes, annotations and
// widgets scaled, as Ghostscript fits it). Goal: ours at least ten times
// faster than Ghostscript. Every result must pass "qpdf --check" and show
// Letter pages in pdfinfo.
//
// Then the engine's whole print job (PS2PDF as the application calls it) of
// the 2,000 A4 pages to Letter at 94 %, beside the same job without a
// page-size change, in interleaved rounds. Goal: the page-size change adds
// under 10 % to the job.
//
//   build/release/bench/PageScaling_bench [--benchmark_filter=...] [--rounds=N]
//
// Figures per case: the median wall time, CPU time (ours: this process;
// Ghostscript alone: its own) and peak memory (this process's high-water
// mark; Ghostscript's maximum resident size) over the rounds.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/IO/File.h"
#include "Mintor/Engine.h"
#include "Mintor/PS2PDF.h"
#include "Mintor/PageResize.h"
#include "bench/BenchSupport.h"
#include "bench/EngineSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_Pages = 2000;
// A4 fitted into Letter: min(612 / 595, 792 / 842), rounded down to the
// whole percent the options hold.
const int c_FitScale = 94;
int g_Rounds = 3;

// The A4 text pages as PostScript.
std::string A4TextPages()
{
    return "<< /PageSize [595 842] >> setpagedevice " + TextPages(c_Pages);
}

// Ghostscript's own PDF of the A4 pages.
std::string A4Document()
{
    return GhostscriptFile("a4-text-" + std::to_string(c_Pages), A4TextPages());
}

// The print job of the A4 pages, made once.
std::string A4Job()
{
    static const std::string path = [] {
        const std::string p = (WorkDir() / ("a4-text-" + std::to_string(c_Pages) + ".ps")).string();
        std::ofstream(p, std::ios::binary) << "%!PS-Adobe-3.0\n" << A4TextPages() << "\n";
        return p;
    }();
    return path;
}

Mintor::Options LetterOptions(int scale)
{
    Mintor::Options options;
    options.GetPage().SetResizePages(true);
    options.GetPage().SetPaperSize(Mintor::Options::Page::PaperLetter, 1, 1);
    options.GetPage().SetOrientationPortrait(true);
    options.GetPage().SetScale(scale);
    return options;
}

// qpdf reads the file cleanly, it has every page, and every page is Letter
// (the options' Letter is 216 x 279 mm, 612.3 x 790.9 points).
bool CheckedLetter(const std::string& path)
{
    const std::string quoted = " '" + path + "'";
    return Run("qpdf --check" + quoted + " >/dev/null 2>&1") &&
           Run("test \"$(qpdf --show-npages" + quoted + ")\" = " + std::to_string(c_Pages)) &&
           Run("pdfinfo -f 1 -l " + std::to_string(c_Pages) + quoted +
               " | awk '/^Page.*size:/ { n++; if ($4 < 611 || $4 > 613 || $6 < 790 || $6 > 793) bad++ } "
               "END { exit !(n == " + std::to_string(c_Pages) + " && bad == 0) }'");
}

// Opens the document as the engine opens Ghostscript's results, brings
// every page to Letter through ResizePages and saves it whole.
long ResizeAndSave(const std::string& in, const std::string& out, int scale)
{
    const Folvex::DAL::Document::Ptr document = boost::make_shared<Folvex::DAL::Document>(
        boost::make_shared<Folvex::IO::File>(Wide(in), false, true), Folvex::COS::SecurityHandler::Ptr(),
        Mintor::GetEngineDocumentOptions(), nullptr);
    Mintor::ResizePages(LetterOptions(scale), document, nullptr);
    boost::filesystem::remove(out);
    document->SaveTo(Wide(out), nullptr);
    return static_cast<long>(document->GetPagesNum());
}

std::map<std::string, std::vector<Figure>>& Samples()
{
    static std::map<std::string, std::vector<Figure>> samples;
    return samples;
}

// Ours at 100 % and at the fitting scale, and Ghostscript fitting the
// pages, in interleaved rounds.
void BM_ResizeDocument(benchmark::State& state)
{
    StartEngine();
    const std::string in = A4Document();
    if (in.empty()) {
        state.SkipWithError("Ghostscript failed");
        return;
    }
    for (auto _ : state) {
        for (int round = 0; round < g_Rounds; ++round) {
            for (const int scale : {100, c_FitScale}) {
                const std::string out = (WorkDir() / ("ours-" + std::to_string(scale) + ".pdf")).string();
                Figure ours;
                if (!MeasureOnce(state, ours, [&] { return ResizeAndSave(in, out, scale); }))
                    return;
                if (round == 0 && !CheckedLetter(out)) {
                    state.SkipWithError("our resized file fails qpdf --check or has pages other than Letter");
                    return;
                }
                Samples()["ours ResizePages to Letter " + std::to_string(scale) + " % + save"].push_back(ours);
            }
            const std::string out = (WorkDir() / "gs-fit.pdf").string();
            Figure gs;
            gs.objects = c_Pages;
            if (!RunMeasured("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -dPDFFitPage -sPAPERSIZE=letter "
                             "-dFIXEDMEDIA -o '" + out + "' '" + in + "'",
                             gs)) {
                state.SkipWithError("Ghostscript failed");
                return;
            }
            if (round == 0 && !CheckedLetter(out)) {
                state.SkipWithError("Ghostscript's file fails qpdf --check or has pages other than Letter");
                return;
            }
            Samples()["gs -dPDFFitPage -sPAPERSIZE=letter"].push_back(gs);
        }
        state.SetIterationTime(Median(Samples()["ours ResizePages to Letter 94 % + save"]).seconds);
    }
}

// The engine's print job with and without the page-size change, in
// interleaved rounds.
void BM_PrintJob(benchmark::State& state)
{
    StartEngine();
    const std::string job = A4Job();
    for (auto _ : state) {
        for (int round = 0; round < g_Rounds; ++round) {
            for (const bool resize : {false, true}) {
                const Mintor::Options options = resize ? LetterOptions(c_FitScale) : Mintor::Options();
                const std::string out = (WorkDir() / (resize ? "job-letter.pdf" : "job-a4.pdf")).string();
                boost::filesystem::remove(out);
                Figure figure;
                if (!MeasureOnce(state, figure, [&] {
                        Mintor::PS2PDF(options, Wide(job), Wide(out), L"", nullptr);
                        return c_Pages;
                    }))
                    return;
                if (round == 0 && resize && !CheckedLetter(out)) {
                    state.SkipWithError("the resized job fails qpdf --check or has pages other than Letter");
                    return;
                }
                Samples()[resize ? "engine job, A4 to Letter 94 %" : "engine job, no page-size change"].push_back(
                    figure);
            }
        }
        state.SetIterationTime(Median(Samples()["engine job, A4 to Letter 94 %"]).seconds);
    }
}

BENCHMARK(BM_ResizeDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    TakeRoundsOption(argc, argv, g_Rounds);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::map<std::string, Figure> medians;
    std::printf("\nmedians of interleaved rounds\n%-44s %7s %5s %9s %9s %9s\n", "case", "pages", "runs", "wall s",
                "cpu s", "peak MB");
    for (const auto& entry : Samples()) {
        const Figure figure = Median(entry.second);
        medians[entry.first] = figure;
        std::printf("%-44s %7ld %5zu %9.3f %9.3f %9.1f\n", entry.first.c_str(), figure.objects, entry.second.size(),
                    figure.seconds, figure.cpuSeconds, static_cast<double>(figure.peakKB) / 1024.0);
    }
    const auto found = [&](const std::string& name) -> const Figure* {
        const auto at = medians.find(name);
        return at == medians.end() || at->second.seconds <= 0 ? nullptr : &at->second;
    };
    if (const Figure* gs = found("gs -dPDFFitPage -sPAPERSIZE=letter"))
        for (const int scale : {100, c_FitScale})
            if (const Figure* ours = found("ours ResizePages to Letter " + std::to_string(scale) + " % + save"))
                std::printf("resize + save at %3d %%: %.1fx faster than gs (goal >= 10x)\n", scale,
                            gs->seconds / ours->seconds);
    const Figure* plain = found("engine job, no page-size change");
    const Figure* letter = found("engine job, A4 to Letter 94 %");
    if (plain != nullptr && letter != nullptr)
        std::printf("page-size change in the engine's job: %+.1f %% (%+.3f s; goal < 10 %%)\n",
                    100.0 * (letter->seconds / plain->seconds - 1.0), letter->seconds - plain->seconds);
    return 0;
}
