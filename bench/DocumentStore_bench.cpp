// The document store on large files beside qpdf on the same files: opening
// and reading every object (also decoding every stream) against
// "qpdf --check", and opening and rewriting every object into a new file
// against "qpdf in out". The files are made at start with Ghostscript (many
// small pages) and qpdf, with about 10^3, 10^4 and 10^5 objects, once with a
// classic cross-reference table and once with object streams and a
// cross-reference stream (both in object-number order, as qpdf writes), and
// once as Ghostscript wrote them, its objects not in number order ("gs").
//
// Each case reports its wall time (the benchmark's time), the CPU time and
// the peak resident memory of the process that did the work: for ours the
// high-water mark of this process, reset before the case
// (/proc/self/clear_refs, VmHWM in /proc/self/status), for qpdf what
// MeasureChild reports of it. qpdf's figures include starting the program;
// "qpdf --version" shows that part. A table of the figures is printed at the
// end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/Store/DocumentRewriteTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/COS/TempFolder.h"
#include "Folvex/IO/File.h"
#include "bench/BenchSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_ObjectCounts[] = {1000, 10000, 100000};
const char* const c_Forms[] = {"table", "objstm", "gs"};

// The file with about `objects` objects in the form.
std::string Input(long objects, int form)
{
    if (form == 2)
        return GhostscriptFile(std::to_string(objects), SmallPages(objects / 2));
    return LargeInput(objects, form != 0);
}

// Objects our store lists in each input file, for qpdf's rows.
std::map<std::string, long>& ObjectCounts()
{
    static std::map<std::string, long> counts;
    return counts;
}

void Start()
{
    static const bool started = [] {
        if (!Bastra::Initialize().empty())
            std::abort();
        InitFileSystem(L"");
        AllocateBuffer(c_DefaultBufferSize);
        return true;
    }();
    (void)started;
}

// Opens the file and reads every object, decoding streams when asked;
// returns the number of objects.
long OpenAndRead(const std::string& path, bool decode)
{
    const auto file = boost::make_shared<IO::File>(Wide(path), false, true);
    Document document(file, false, SecurityHandler::Ptr(), Options(), nullptr);
    std::vector<ObjID> ids;
    document.GetExistingIndirectObjects(ids, 0, 0);
    for (const ObjID& id : ids) {
        const ObjectPtr object = document.ReadIndirectObject(id);
        if (decode && object->kind == Object::Type::Stream)
            document.DecodeIndirectObject(*object);
        benchmark::DoNotOptimize(object.get());
    }
    return static_cast<long>(ids.size());
}

// Opens the file and writes every object into a new document in the same
// form (table or object streams; a table for Ghostscript's), as a complete
// rewrite; returns the number of objects.
long OpenAndRewrite(const std::string& path, int form)
{
    const auto file = boost::make_shared<IO::File>(Wide(path), false, true);
    Document opened(file, false, SecurityHandler::Ptr(), Options(), nullptr);
    PDFFormat format;
    format.version = form == 1 ? PDF_1_7 : PDF_1_4;
    format.compressedStructures = form == 1;
    format.flateStructures = form == 1;
    const std::string outPath = (WorkDir() / "ours-out.pdf").string();
    boost::filesystem::remove(outPath);
    const auto out = boost::make_shared<IO::File>(Wide(outPath), true, false);
    const long count = static_cast<long>(Testing::RewriteInto(opened, out, format));
    out->Close();
    return count;
}

enum class Work
{
    Read,
    ReadDecode,
    Rewrite
};

void Ours(benchmark::State& state, Work work)
{
    Start();
    const long objects = state.range(0);
    const int form = static_cast<int>(state.range(1));
    const std::string path = Input(objects, form);
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    Figure figure;
    for (auto _ : state) {
        ResetPeakMemory();
        const double cpuStart = ProcessCPUSeconds();
        const auto start = std::chrono::steady_clock::now();
        try {
            figure.objects = work == Work::Rewrite ? OpenAndRewrite(path, form)
                                                   : OpenAndRead(path, work == Work::ReadDecode);
        } catch (const Bastra::Errors& errors) {
            state.SkipWithError(errors.empty() ? "failed" : errors.front().code.c_str());
            return;
        }
        figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figure.cpuSeconds = ProcessCPUSeconds() - cpuStart;
        figure.peakKB = PeakMemoryKB();
        state.SetIterationTime(figure.seconds);
    }
    ObjectCounts()[path] = figure.objects;
    // The rewritten file must be one qpdf accepts without a warning.
    if (work == Work::Rewrite &&
        !Run("qpdf --check '" + (WorkDir() / "ours-out.pdf").string() + "' >/dev/null 2>&1")) {
        state.SkipWithError("the rewritten file fails qpdf --check");
        return;
    }
    static const char* const names[] = {"ours open+read ", "ours open+read+decode ", "ours open+rewrite "};
    Record(state, names[static_cast<int>(work)] + std::to_string(objects) + " " + c_Forms[form], figure);
}

void BM_OursOpenRead(benchmark::State& state)
{
    Ours(state, Work::Read);
}

void BM_OursOpenReadDecode(benchmark::State& state)
{
    Ours(state, Work::ReadDecode);
}

void BM_OursOpenRewrite(benchmark::State& state)
{
    Ours(state, Work::Rewrite);
}

void Qpdf(benchmark::State& state, bool rewrite)
{
    const long objects = state.range(0);
    const int form = static_cast<int>(state.range(1));
    const std::string path = Input(objects, form);
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    const std::string out = (WorkDir() / "qpdf-out.pdf").string();
    Figure figure;
    const auto counted = ObjectCounts().find(path);
    figure.objects = counted != ObjectCounts().end() ? counted->second : objects;
    for (auto _ : state) {
        const std::string arguments = rewrite ? "'" + path + "' '" + out + "'" : "--check '" + path + "'";
        if (!RunQpdf(arguments, figure)) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, std::string(rewrite ? "qpdf in out " : "qpdf --check ") + std::to_string(objects) + " " +
                      c_Forms[form],
           figure);
}

// Starting qpdf alone, part of each of its figures.
void BM_QpdfStartup(benchmark::State& state)
{
    Figure figure;
    for (auto _ : state) {
        if (!RunQpdf("--version", figure)) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, "qpdf --version (start only)", figure);
}

void BM_QpdfCheck(benchmark::State& state)
{
    Qpdf(state, false);
}

void BM_QpdfRewrite(benchmark::State& state)
{
    Qpdf(state, true);
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (long objects : c_ObjectCounts)
        for (int form = 0; form < 3; ++form)
            bench->Args({objects, form});
    bench->ArgNames({"objects", "form"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_OursOpenRead)->Apply(Sizes);
BENCHMARK(BM_OursOpenReadDecode)->Apply(Sizes);
BENCHMARK(BM_OursOpenRewrite)->Apply(Sizes);
BENCHMARK(BM_QpdfStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QpdfCheck)->Apply(Sizes);
BENCHMARK(BM_QpdfRewrite)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-44s %8s %10s %10s %10s\n", "case (target objects, form)", "objects", "wall s", "cpu s",
                "peak MB");
    for (const auto& entry : Figures())
        std::printf("%-44s %8ld %10.3f %10.3f %10.1f\n", entry.first.c_str(), entry.second.objects,
                    entry.second.seconds, entry.second.cpuSeconds, static_cast<double>(entry.second.peakKB) / 1024.0);
    return 0;
}
