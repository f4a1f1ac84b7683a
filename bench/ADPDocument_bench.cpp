// The typed document on large files beside qpdf on the same files:
// - opening and resolving every object through its typed handle (each
//   object parsed into a typed object, streams decoded and unloaded again
//   by the swapper as the walk goes on) against "qpdf --check", which also
//   reads every object and decodes every stream;
// - opening and a full rewrite (PDF 1.7, object streams, compressed
//   cross-reference stream, every object under its old id) against
//   "qpdf --object-streams=generate in out".
// The files are made at start with Ghostscript (many small pages) and qpdf,
// with about 10^3, 10^4 and 10^5 objects in a classic table.
//
// Each case reports its wall time, CPU time and the peak resident memory of
// the process that did the work: for ours the high-water mark of this
// process, reset before the case (/proc/self/clear_refs, VmHWM), for qpdf
// what MeasureChild reports (getrusage of the child). qpdf's figures
// include starting the program; "qpdf --version" shows that part. A table
// of the figures is printed at the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/COS/Object.h"
#include "Folvex/IO/File.h"
#include "bench/BenchSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_ObjectCounts[] = {1000, 10000, 100000};

// The smallest typed class: keeps the COS object it was built from, as a
// typed class keeps its members.
class Held : public ADP::Memory::Swapable
{
public:
    Held(ADP::Document&, const COS::ConstObjectPtr& object)
        : Swapable(object->kind == COS::Object::Type::Stream ? PriorityStream : PriorityContainer),
          value(boost::make_shared<COS::Object>(*object))
    {
    }
    COS::ObjectPtr SaveSerialize() const override { return boost::make_shared<COS::Object>(*value); }
    COS::ObjectPtr value;
};
typedef ADP::Memory::SwapablePtr<Held> HeldPtr;

// The file with about `objects` objects in a classic table.
std::string Input(long objects)
{
    return LargeInput(objects, false);
}

std::unique_ptr<ADP::Document> OpenTyped(const std::string& path, bool writable)
{
    const auto file = boost::make_shared<IO::File>(Wide(path), false, !writable);
    return std::unique_ptr<ADP::Document>(
        new ADP::Document(file, COS::SecurityHandler::Ptr(), ADP::DocumentOptions(), nullptr));
}

// Opens the file and dereferences the handle of every object; returns the
// number of objects.
long OpenAndResolve(const std::string& path)
{
    std::unique_ptr<ADP::Document> document = OpenTyped(path, false);
    std::vector<COS::ObjID> ids;
    document->GetCOSDocument()->GetExistingIndirectObjects(ids, 0, 0);
    for (const COS::ObjID& id : ids)
    {
        HeldPtr handle(document->GetObjectPtr(id));
        benchmark::DoNotOptimize(handle->value.get());
    }
    return static_cast<long>(ids.size());
}

// Opens the file and rewrites it whole into another file.
long OpenAndRewrite(const std::string& path, const std::string& outPath)
{
    std::unique_ptr<ADP::Document> document = OpenTyped(path, false);
    boost::filesystem::remove(outPath);
    document->Rebuild();
    document->SaveTo(boost::make_shared<IO::File>(Wide(outPath), true, false), nullptr);
    std::vector<COS::ObjID> ids;
    document->GetCOSDocument()->GetExistingIndirectObjects(ids, 0, 0);
    return static_cast<long>(ids.size());
}

void Ours(benchmark::State& state, bool rewrite)
{
    StartTyped();
    const long objects = state.range(0);
    const std::string path = Input(objects);
    if (path.empty())
    {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    const std::string out = (WorkDir() / "ours-out.pdf").string();
    Figure figure;
    for (auto _ : state)
    {
        ResetPeakMemory();
        const double cpuStart = ProcessCPUSeconds();
        const auto start = std::chrono::steady_clock::now();
        try
        {
            figure.objects = rewrite ? OpenAndRewrite(path, out) : OpenAndResolve(path);
        }
        catch (const Bastra::Errors& errors)
        {
            state.SkipWithError(errors.empty() ? "failed" : errors.front().code.c_str());
            return;
        }
        figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figure.cpuSeconds = ProcessCPUSeconds() - cpuStart;
        figure.peakKB = PeakMemoryKB();
        state.SetIterationTime(figure.seconds);
    }
    if (rewrite && !Run("qpdf --check '" + out + "' >/dev/null 2>&1"))
    {
        state.SkipWithError("the rewritten file fails qpdf --check");
        return;
    }
    Record(state, std::string(rewrite ? "ours open+rewrite " : "ours open+resolve ") + std::to_string(objects),
           figure);
}

void BM_OursOpenResolve(benchmark::State& state)
{
    Ours(state, false);
}

void BM_OursOpenRewrite(benchmark::State& state)
{
    Ours(state, true);
}

void Qpdf(benchmark::State& state, bool rewrite)
{
    const long objects = state.range(0);
    const std::string path = Input(objects);
    if (path.empty())
    {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    const std::string out = (WorkDir() / "qpdf-out.pdf").string();
    Figure figure;
    figure.objects = objects;
    for (auto _ : state)
    {
        const std::string arguments =
            rewrite ? "--object-streams=generate '" + path + "' '" + out + "'" : "--check '" + path + "'";
        if (!RunQpdf(arguments, figure))
        {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state,
           std::string(rewrite ? "qpdf --object-streams=generate " : "qpdf --check ") + std::to_string(objects),
           figure);
}

void BM_QpdfStartup(benchmark::State& state)
{
    Figure figure;
    for (auto _ : state)
    {
        if (!RunQpdf("--version", figure))
        {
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
        bench->Args({objects});
    bench->ArgNames({"objects"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_OursOpenResolve)->Apply(Sizes);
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
    PrintFigures();
    ADP::UnInitialize();
    return 0;
}
