// JBIG2 on an A4 page at 300 dpi (2480 × 3508): our decoding beside the
// jbig2dec tool on the same stream, and our generic-region encoder beside
// our Group 4 encoder on the same page, time and coded size (the "bytes"
// counter).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "Bastra/Initialization.h"
#include "BenchSupport.h"
#include "Folvex/COS/Filter/FaxTesting.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ScratchBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::COS;

namespace {

constexpr std::uint32_t Width = 2480;
constexpr std::uint32_t Height = 3508;

// The page as PDF samples (0 = black).
const std::string& Page()
{
    static const std::string page =
        Filter::FaxTesting::Inverted(Filter::FaxTesting::MakeBitmap(Width, Height, 7), Width);
    return page;
}

const std::string& PageJbig2()
{
    static const std::string coded = [] {
        std::string data = Page();
        ObjectPtr parameters;
        Filter::JBIG2Encode(data, parameters, Width, Height, 1);
        return data;
    }();
    return coded;
}

const std::string& StreamFile()
{
    static const std::string path = [] {
        const std::string file = (BenchSupport::WorkDir() / "page.jb2").string();
        std::ofstream(file, std::ios::binary) << PageJbig2();
        return file;
    }();
    return path;
}

using Encoder = void (*)(std::string&, ObjectPtr&, std::uint32_t, std::uint32_t, std::uint8_t);

void Encode(benchmark::State& state, Encoder encoder)
{
    std::size_t size = 0;
    for (auto _ : state) {
        std::string data = Page();
        ObjectPtr parameters;
        encoder(data, parameters, Width, Height, 1);
        size = data.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = double(size);
    state.SetBytesProcessed(std::int64_t(state.iterations() * Page().size()));
}

void OurJbig2Encode(benchmark::State& state)
{
    Encode(state, Filter::JBIG2Encode);
}

void OurG4Encode(benchmark::State& state)
{
    Encode(state, Filter::CCITTFaxEncode);
}

void OurJbig2Decode(benchmark::State& state)
{
    for (auto _ : state) {
        std::string data = PageJbig2();
        Filter::JBIG2Decode(data, ConstObjectPtr(), nullptr);
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = double(PageJbig2().size());
    state.SetBytesProcessed(std::int64_t(state.iterations() * Page().size()));
}

// The tool decodes the same stream and writes the page as PBM to
// /dev/null; its process start is part of the time.
void Jbig2decTool(benchmark::State& state)
{
    const std::string command = "jbig2dec -q -e -t pbm -o /dev/null '" + StreamFile() + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!BenchSupport::Run(command)) {
            state.SkipWithError("jbig2dec failed or is not installed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["bytes"] = double(PageJbig2().size());
    state.SetBytesProcessed(std::int64_t(state.iterations() * Page().size()));
}

} // namespace

BENCHMARK(OurJbig2Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(OurG4Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(OurJbig2Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(Jbig2decTool)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    Bastra::Initialize();
    AllocateBuffer(c_DefaultBufferSize);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    FreeBuffer();
    Bastra::UnInitialize();
    return 0;
}
