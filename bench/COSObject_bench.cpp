// Building, reading, copying and comparing COS dictionaries and numbers.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Object.h"

using namespace Vantrelle::Folvex::COS;

namespace {

// Measures COS dictionaries at several sizes, and the conversion of numbers on its own. The
// dictionary cases draw their input from the same two helpers, which make distinct keys and map
// each to its index, so 4 keys give Key0 to Key3 with values 0 to 3. Keys are made before the
// timed loop, and results go through DoNotOptimize so the work is not dropped. The rates count
// keys, not dictionaries, which lets sizes be compared.
std::vector<std::string> MakeKeys(std::size_t count)
{
    std::vector<std::string> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        keys.push_back("Key" + std::to_string(i));
    return keys;
}

Object MakeDictionary(const std::vector<std::string>& keys)
{
    Object dict;
    dict.MakeDictionary();
    for (std::size_t i = 0; i < keys.size(); ++i)
        dict.dictItems.Set(keys[i], boost::make_shared<Object>(i));
    return dict;
}

void DictionarySet(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeKeys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Building includes allocating one value object per key, and the dictionary is destroyed
        // within the iteration too, so both are in the figure.
        Object dict = MakeDictionary(keys);
        benchmark::DoNotOptimize(dict.dictItems.Size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DictionarySet)->Arg(4)->Arg(1000)->Arg(10000)->Arg(100000);

void DictionaryGet(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeKeys(static_cast<std::size_t>(state.range(0)));
    const Object dict = MakeDictionary(keys);
    for (auto _ : state) {
        // Every lookup hits, since the dictionary was built from these same keys.
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(dict.dictItems.Get(key));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DictionaryGet)->Arg(4)->Arg(1000)->Arg(10000)->Arg(100000);

void DictionaryCopyAndCompare(benchmark::State& state)
{
    const Object dict = MakeDictionary(MakeKeys(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        // The copy is compared with its source, so the two are equal and no early difference can
        // cut the comparison short.
        Object copy(dict);
        benchmark::DoNotOptimize(copy.IsEqual(dict));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DictionaryCopyAndCompare)->Arg(1000)->Arg(100000);

void IsWellConstructed(benchmark::State& state)
{
    const Object dict = MakeDictionary(MakeKeys(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        // Starts empty in each iteration, so no pass sees objects noted by an earlier one.
        std::vector<const Object*> visited;
        benchmark::DoNotOptimize(dict.IsWellConstructed(visited));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(IsWellConstructed)->Arg(1000)->Arg(100000);

void NumberTexts(benchmark::State& state)
{
    double value = 0.1;
    for (auto _ : state) {
        Object number(value);
        benchmark::DoNotOptimize(number.ToDouble());
        // Gives each iteration another number: 0.1, 1.35, 2.6 and so on.
        value += 1.25;
    }
}
BENCHMARK(NumberTexts);

} // namespace

int main(int argc, char** argv)
{
    // The library is started before any case creates an object and stopped after the last, whose
    // objects are all local to the benchmark functions.
    Vantrelle::Bastra::Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Vantrelle::Bastra::UnInitialize();
    return 0;
}
