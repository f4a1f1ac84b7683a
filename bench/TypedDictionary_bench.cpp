// The cost of the typed dictionary tables: parsing a COS dictionary into a
// typed class and writing it back, beside the floor of one deep copy of the
// same dictionary (what any reader that keeps every entry must pay).
//
// Arguments: the number of entries the class does not model (kept and
// written back), beside two it models.
#include <string>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document/Dictionary_BoxStyle.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/Object.h"

using namespace Vantrelle::Folvex;

namespace {

COS::ObjectPtr MakeDictionary(int extra)
{
    COS::ObjectPtr dictionary = boost::make_shared<COS::Object>();
    dictionary->MakeDictionary();
    dictionary->dictItems.Set("W", boost::make_shared<COS::Object>(2.5));
    dictionary->dictItems.Set("S", boost::make_shared<COS::Object>(std::string("D"), true));
    for (int i = 0; i < extra; ++i)
        dictionary->dictItems.Set("K" + std::to_string(i), boost::make_shared<COS::Object>(i));
    return dictionary;
}

ADP::Document& TheDocument()
{
    static ADP::Document document{ADP::DocumentOptions()};
    return document;
}

void BM_TypedParseAndWrite(benchmark::State& state)
{
    const COS::ObjectPtr dictionary = MakeDictionary(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ADP::Dictionary_BoxStyle style(TheDocument(), dictionary);
        benchmark::DoNotOptimize(style.SaveSerialize());
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 2));
}

void BM_DeepCopyFloor(benchmark::State& state)
{
    const COS::ObjectPtr dictionary = MakeDictionary(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::make_shared<COS::Object>(*dictionary));
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 2));
}

BENCHMARK(BM_TypedParseAndWrite)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(20000);
BENCHMARK(BM_DeepCopyFloor)->Arg(0)->Arg(10)->Arg(100)->Arg(10000);

} // namespace

int main(int argc, char** argv)
{
    if (!ADP::Initialize({L"/tmp"}, L"", nullptr, nullptr).empty())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
