// Damaged files beside qpdf on the same files: opening (which rebuilds the
// cross-reference table from a scan) and reading every object, against
// "qpdf --check". The files are the damaged file of the store's tests
// (DamagedFileTesting.h: a broken object stream and direct objects whose
// strings are never closed, over binary data full of unbalanced
// parentheses) at a few sizes, and the shared damaged sample
// slow-damaged-objstm.pdf when it can be found (see SharedSample); and
// files whose dictionaries and arrays are never closed (MakeUnclosedFile),
// with their cross-reference stream and with a lost one that the repair
// scan stands in for; and an object stream whose data does not decode,
// whose members all fail alike.
//
// Reading costs the file's size once, not its size for every object: the
// figures should grow with the file, as qpdf's do. Each case reports its
// wall time (the benchmark's time), its CPU time and its peak memory as
// DocumentStore_bench does; a table of the figures is printed at the end.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/COS/Store/DamagedFileTesting.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/IO/File.h"
#include "bench/BenchSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::BenchSupport;

namespace {

// Members of the object stream of the generated files; a quarter as many
// direct objects and 500 bytes of binary data per member come with them.
// (qpdf's own time grows faster than the file on these.)
const long c_Members[] = {250, 1000, 4000};

// Direct objects of the files with unclosed dictionaries and arrays; a
// quarter as many members of an object stream come with them. qpdf reads
// each unclosed object on through many of the objects after it (or, in an
// object stream, through the rest of the stream), so its time grows with
// the square of the file on these: it is run on the smaller sizes only
// (about 15 s at 1,000 objects, 90 s at 4,000 with qpdf 11.3).
const long c_UnclosedObjects[] = {250, 1000, 4000, 16000};
const long c_UnclosedObjectsForQpdf = 1000;

const char* const c_SharedSample = "shared/fixtures/slow-damaged-objstm.pdf";

// The shared sample: in the folder FOLVEX_DAMAGED_SAMPLES names, else in a
// "shared/fixtures" folder beside the source tree or one of its parents;
// empty when there is none.
std::string SharedSample()
{
    if (const char* folder = std::getenv("FOLVEX_DAMAGED_SAMPLES")) {
        const boost::filesystem::path path =
            boost::filesystem::path(folder) / boost::filesystem::path(c_SharedSample).filename();
        return boost::filesystem::exists(path) ? path.string() : std::string();
    }
    boost::system::error_code error;
    for (boost::filesystem::path dir = boost::filesystem::absolute(__FILE__).parent_path(); !dir.empty();
         dir = dir.parent_path()) {
        const boost::filesystem::path path = dir / c_SharedSample;
        if (boost::filesystem::exists(path, error))
            return path.string();
        if (dir == dir.root_path())
            break;
    }
    return std::string();
}

// The generated file of that many members, written on first use; 0 stands
// for the shared sample (empty when it is absent).
std::string Input(long members)
{
    if (members == 0)
        return SharedSample();
    const std::string path = (WorkDir() / ("damaged-" + std::to_string(members) + ".pdf")).string();
    if (!boost::filesystem::exists(path)) {
        const Testing::DamagedFile file = Testing::MakeDamagedFile(
            static_cast<std::size_t>(members), static_cast<std::size_t>(members / 4), static_cast<std::size_t>(members) * 500);
        std::ofstream(path, std::ios::binary) << file.bytes;
    }
    return path;
}

std::string CaseName(long members)
{
    return members == 0 ? std::string("slow-damaged-objstm.pdf") : "damaged " + std::to_string(members) + " members";
}

// The input of the case, or empty after telling the benchmark why.
std::string InputOf(benchmark::State& state)
{
    const std::string path = Input(state.range(0));
    if (path.empty())
        state.SkipWithError("the shared sample is absent");
    return path;
}

// Opens the file and reads every object it lists, as far as each reads,
// as a rewrite does (a damaged object fails on its own, its failure
// returned rather than thrown); returns the number of objects.
long OpenAndReadAll(const std::string& path)
{
    const auto file = boost::make_shared<IO::File>(Wide(path), false, true);
    Document document(file, false, SecurityHandler::Ptr(), Options(), nullptr);
    std::vector<ObjID> ids;
    document.GetExistingIndirectObjects(ids, 0, 0);
    ObjectPtr object;
    for (const ObjID& id : ids) {
        benchmark::DoNotOptimize(document.TryReadIndirectObject(id, object).size());
        benchmark::DoNotOptimize(object.get());
    }
    return static_cast<long>(ids.size());
}

// Ours on path: open and read every object, recorded under "ours open+read
// <name>".
void OursOpenRead(benchmark::State& state, const std::string& path, const std::string& name)
{
    StartStore();
    if (path.empty())
        return;
    Figure figure;
    if (MeasureOurs(state, figure, [&] { return OpenAndReadAll(path); }))
        Record(state, "ours open+read " + name, figure);
}

// qpdf --check on path, recorded under "qpdf --check <name>". qpdf gives
// up on some damaged files (the shared sample has no trailer it can find);
// the time it took still counts.
void QpdfCheck(benchmark::State& state, const std::string& path, const std::string& name)
{
    if (path.empty())
        return;
    Figure figure;
    for (auto _ : state) {
        RunQpdf("--check '" + path + "'", figure);
        state.SetIterationTime(figure.seconds);
    }
    Record(state, "qpdf --check " + name, figure);
}

void BM_OursOpenReadDamaged(benchmark::State& state)
{
    OursOpenRead(state, InputOf(state), CaseName(state.range(0)));
}

void BM_QpdfCheckDamaged(benchmark::State& state)
{
    QpdfCheck(state, InputOf(state), CaseName(state.range(0)));
}

// The file of unclosed objects of that many direct objects, with its
// cross-reference stream (table 1) or without (0), written on first use.
std::string UnclosedInput(long objects, long table)
{
    const std::string path =
        (WorkDir() / ("unclosed-" + std::to_string(objects) + (table ? "-table" : "-lost") + ".pdf")).string();
    if (!boost::filesystem::exists(path))
        std::ofstream(path, std::ios::binary)
            << Testing::MakeUnclosedFile(static_cast<std::size_t>(objects), static_cast<std::size_t>(objects / 4),
                                         table != 0)
                   .bytes;
    return path;
}

std::string UnclosedCaseName(const benchmark::State& state)
{
    return "unclosed " + std::to_string(state.range(0)) + (state.range(1) ? " table" : " lost table");
}

void BM_OursOpenReadUnclosed(benchmark::State& state)
{
    OursOpenRead(state, UnclosedInput(state.range(0), state.range(1)), UnclosedCaseName(state));
}

void BM_QpdfCheckUnclosed(benchmark::State& state)
{
    QpdfCheck(state, UnclosedInput(state.range(0), state.range(1)), UnclosedCaseName(state));
}

// The file of an object stream of that many members whose data does not
// decode, and a few direct objects, written on first use.
std::string UndecodableInput(long members)
{
    const std::string path = (WorkDir() / ("undecodable-" + std::to_string(members) + ".pdf")).string();
    if (!boost::filesystem::exists(path))
        std::ofstream(path, std::ios::binary)
            << Testing::MakeUnclosedFile(10, static_cast<std::size_t>(members), true, true).bytes;
    return path;
}

void BM_OursOpenReadUndecodable(benchmark::State& state)
{
    OursOpenRead(state, UndecodableInput(state.range(0)), "undecodable " + std::to_string(state.range(0)));
}

void BM_QpdfCheckUndecodable(benchmark::State& state)
{
    QpdfCheck(state, UndecodableInput(state.range(0)), "undecodable " + std::to_string(state.range(0)));
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(0);
    for (long members : c_Members)
        bench->Arg(members);
    bench->ArgNames({"members"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

void UndecodableSizes(benchmark::internal::Benchmark* bench)
{
    for (long members : c_UnclosedObjects)
        bench->Arg(members);
    bench->ArgNames({"members"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

void UnclosedSizes(benchmark::internal::Benchmark* bench, long largest)
{
    for (long table : {1, 0})
        for (long objects : c_UnclosedObjects)
            if (objects <= largest)
                bench->Args({objects, table});
    bench->ArgNames({"objects", "table"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

void UnclosedSizesOurs(benchmark::internal::Benchmark* bench)
{
    UnclosedSizes(bench, c_UnclosedObjects[sizeof c_UnclosedObjects / sizeof c_UnclosedObjects[0] - 1]);
}

void UnclosedSizesQpdf(benchmark::internal::Benchmark* bench)
{
    UnclosedSizes(bench, c_UnclosedObjectsForQpdf);
}

BENCHMARK(BM_OursOpenReadDamaged)->Apply(Sizes);
BENCHMARK(BM_QpdfCheckDamaged)->Apply(Sizes);
BENCHMARK(BM_OursOpenReadUnclosed)->Apply(UnclosedSizesOurs);
BENCHMARK(BM_QpdfCheckUnclosed)->Apply(UnclosedSizesQpdf);
BENCHMARK(BM_OursOpenReadUndecodable)->Apply(UndecodableSizes);
BENCHMARK(BM_QpdfCheckUndecodable)->Apply(UndecodableSizes);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintFigures(argc, argv);
}
