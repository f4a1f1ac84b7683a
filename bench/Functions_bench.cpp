// Evaluations per second of PDF functions: a calculator (type 4) ramp, sampled
// functions (type 0) of one to three inputs, an exponential (type 2) and a
// stitching function (type 3), each over 10^6 inputs in batches of 1024 as a
// renderer's ramps ask for them; and the calculator's formula written
// directly in C++ as the floor.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Folvex/ADP/Initialization.h"
#include "Folvex/DAL/Functions/Functions.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

// Builds a function object of each type in code, without a PDF, and times its evaluation through a
// DAL::Functions object. The builders hand their function to Evaluate, which sizes its buffers
// from the function's input and output counts and runs batches over fixed, scattered inputs.
// DirectFormula repeats that loop with the calculator's arithmetic written inline, so its batch
// size, inputs and item count must stay equal to Evaluate's for the rates to compare. main
// initializes the ADP library before the benchmarks run and releases it after them.
typedef enum ADP::Function::FunctionType Kind;

const size_t c_Inputs = 1000000;
// Does not divide c_Inputs: the loops run 977 whole batches, 1,000,448 inputs, and the item counts
// are rounded up to match.
const size_t c_Batch = 1024;

ADP::FunctionPtr Calculator()
{
    ADP::FunctionPtr f(new ADP::Function(Kind::PostScriptCalculator));
    f->Domain = {0, 1};
    f->Range = {0, 1, 0, 1, 0, 1};
    // Leaves t squared, a tent that peaks at t = 0.5, and the constant 0.3: t = 0.75 gives 0.5625,
    // 0.5, 0.3. DirectFormula computes the same values and has to change along with this program.
    f->StreamData = "{ dup dup mul exch dup 0.5 gt { 1 exch sub } if 2 mul 0.3 }";
    return f;
}

ADP::FunctionPtr Sampled(size_t m)
{
    ADP::FunctionPtr f(new ADP::Function(Kind::Sampled));
    f->Range = {0, 1, 0, 1, 0, 1};
    f->Decode = f->Range;
    f->BitsPerSample = 8;
    // Three output bytes for each grid point, with 16 points along each input: 48, 768 or 12,288
    // bytes for one, two or three inputs.
    size_t samples = 3;
    for (size_t i = 0; i < m; ++i) {
        f->Domain.insert(f->Domain.end(), {0, 1});
        f->Size.push_back(16);
        f->Encode_Sampled.insert(f->Encode_Sampled.end(), {0, 15});
        samples *= 16;
    }
    for (size_t i = 0; i < samples; ++i)
        f->StreamData.push_back(static_cast<char>((i * 37) & 0xFF));
    return f;
}

// Each output is C0 + x^N * (C1 - C0), so c0 and c1 need the same length. With Type2Exponential's
// values, x = 0.25 gives x^1.5 = 0.125 and the outputs 0.125, 0.2375, 0.875.
ADP::FunctionPtr Exponential(std::vector<double> c0, std::vector<double> c1, double n)
{
    ADP::FunctionPtr f(new ADP::Function(Kind::Exponential));
    f->Domain = {0, 1};
    f->C0 = c0;
    f->C1 = c1;
    f->N = n;
    return f;
}

ADP::FunctionPtr Stitching()
{
    ADP::FunctionPtr f(new ADP::Function(Kind::Stitching));
    f->Domain = {0, 1};
    f->Functions.push_back(Exponential({1, 0, 0}, {0, 0, 1}, 1));
    f->Functions.push_back(Exponential({0, 1, 0}, {1, 1, 0}, 2));
    f->Bounds = {0.4};
    // One pair for each piece; the second is reversed, so 0.4 enters it as 1 and 1 enters it as 0.
    // Input 0.7 becomes 0.5, squared 0.25, and the outputs are 0.25, 1, 0.
    f->Encode_Stitching = {0, 1, 1, 0};
    return f;
}

void Evaluate(benchmark::State& state, const ADP::FunctionPtr& function)
{
    DAL::Functions functions;
    const size_t m = DAL::Functions::GetFuncM(function);
    const size_t n = DAL::Functions::GetFuncN(function);
    std::vector<double> inputs(c_Batch * m);
    // 7919 shares no factor with 1000, so 1000 entries in a row take each value from 0 to 1 in
    // steps of 1/999 once, in scattered order: 0, 0.920, 0.839 and so on.
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = static_cast<double>((i * 7919) % 1000) / 999;
    std::vector<double> outputs(c_Batch * n);
    for (auto _ : state) {
        for (size_t done = 0; done < c_Inputs; done += c_Batch)
            functions.Execute(function, inputs.data(), inputs.size(), outputs.data(), outputs.size());
        benchmark::DoNotOptimize(outputs.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ((c_Inputs + c_Batch - 1) / c_Batch) *
                                                      c_Batch));
}

void Type4Calculator(benchmark::State& state)
{
    Evaluate(state, Calculator());
}
BENCHMARK(Type4Calculator)->Unit(benchmark::kMillisecond);

void Type0Sampled(benchmark::State& state)
{
    Evaluate(state, Sampled(static_cast<size_t>(state.range(0))));
}
BENCHMARK(Type0Sampled)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void Type2Exponential(benchmark::State& state)
{
    Evaluate(state, Exponential({0, 0.2, 1}, {1, 0.5, 0}, 1.5));
}
BENCHMARK(Type2Exponential)->Unit(benchmark::kMillisecond);

void Type3Stitching(benchmark::State& state)
{
    Evaluate(state, Stitching());
}
BENCHMARK(Type3Stitching)->Unit(benchmark::kMillisecond);

// The calculator's program as plain C++: what evaluation cannot beat.
void DirectFormula(benchmark::State& state)
{
    std::vector<double> inputs(c_Batch);
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = static_cast<double>((i * 7919) % 1000) / 999;
    std::vector<double> outputs(c_Batch * 3);
    for (auto _ : state) {
        for (size_t done = 0; done < c_Inputs; done += c_Batch) {
            for (size_t i = 0; i < c_Batch; ++i) {
                // The clamps stand for the calculator's Domain here and its Range below, so both
                // sides do the same work.
                const double t = std::min(std::max(inputs[i], 0.0), 1.0);
                outputs[3 * i] = std::min(std::max(t * t, 0.0), 1.0);
                outputs[3 * i + 1] = std::min(std::max(2 * (t > 0.5 ? 1 - t : t), 0.0), 1.0);
                outputs[3 * i + 2] = 0.3;
            }
            // Makes the compiler treat the outputs as read after each batch; otherwise it could
            // merge the identical batches into one.
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(outputs.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ((c_Inputs + c_Batch - 1) / c_Batch) *
                                                      c_Batch));
}
BENCHMARK(DirectFormula)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string data = VANTRELLE_DATA_DIR;
    if (!ADP::Initialize({std::wstring(data.begin(), data.end())}, L"", nullptr, nullptr).empty())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ADP::UnInitialize();
    return 0;
}
