// Opening a large file as a document core and listing its pages, beside
// "qpdf --show-npages" (which opens the file and walks the page tree to count
// the pages). Ours: the core opened read-only (catalog, information, colour
// manager, every page of the tree collected in order), then each page of the
// list touched through its handle. The file: 10,000 small pages made by
// Ghostscript, in a classic table and with object streams. Figures per
// case: wall time, CPU time, peak memory, pages; the table is printed at the
// end.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/CoreSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_Pages = 10000;

// Two objects a page once qpdf has made the lengths direct.
std::string Input(bool objectStreams)
{
    return LargeInput(2 * c_Pages, objectStreams);
}

const char* Shape(bool objectStreams)
{
    return objectStreams ? " objstm" : " table";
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
    const bool objectStreams = state.range(0) != 0;
    const std::string path = Input(objectStreams);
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
    Record(state, std::string("ours core open + pages") + Shape(objectStreams), figure);
}

void BM_QpdfShowNPages(benchmark::State& state)
{
    const bool objectStreams = state.range(0) != 0;
    const std::string path = Input(objectStreams);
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
    Record(state, std::string("qpdf --show-npages") + Shape(objectStreams), figure);
}

void Shapes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(0)->Arg(1)->ArgName("objstm")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_OursCoreOpen)->Apply(Shapes);
BENCHMARK(BM_QpdfShowNPages)->Apply(Shapes);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintFigures(argc, argv);
}
