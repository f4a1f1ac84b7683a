// Flate through the library beside the zlib-flate tool on the same 100 MB
// of text-like data, and decoding in five threads at once against one
// thread and against threads inflating with zlib into buffers of their own
// (each filter works in its thread's own buffer, so the threads should
// scale as zlib's do). FlateThreads decodes the whole 100 MB stream in 1
// and in 5 threads in interleaved rounds and prints the medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <zlib.h>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/ScratchBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

const std::size_t c_Size = 100u << 20;
const std::size_t c_ThreadPieceSize = 16u << 20;

// Words and numbers with some randomness: compresses about 3:1.
std::string SemiCompressible(std::size_t n)
{
    std::string bytes;
    bytes.reserve(n + 32);
    std::uint32_t state = 12345;
    static const char* const words[] = {"stream", "endobj", "BT", "ET", "Tf", "Td", "re", "f",
                                        "q",      "Q",      "cm", "Do", "/F1", "0 0 1 rg"};
    while (bytes.size() < n) {
        state = state * 1103515245u + 12345u;
        bytes += words[(state >> 16) % 14];
        bytes += ' ';
        bytes += std::to_string((state >> 8) % 997);
        bytes += (state & 0x40) ? '\n' : ' ';
    }
    bytes.resize(n);
    return bytes;
}

void Start()
{
    static const bool started = [] {
        if (!Bastra::Initialize().empty())
            std::abort();
        COS::AllocateBuffer(COS::c_DefaultBufferSize);
        // Touch the whole standing buffer once, as a long-running process
        // has, so that the first timed run does not pay its page faults.
        std::uint8_t* buffer = COS::GetBuffer(0);
        std::memset(buffer, 0, COS::GetBufferSize(buffer));
        COS::ReleaseBuffer(buffer);
        return true;
    }();
    (void)started;
}

const std::string& Plain()
{
    static const std::string plain = SemiCompressible(c_Size);
    return plain;
}

const std::string& Packed()
{
    static const std::string packed = [] {
        Start();
        std::string data = Plain();
        COS::Filter::FlateEncode(data);
        return data;
    }();
    return packed;
}

struct TempFiles
{
    TempFiles()
    {
        const auto dir = boost::filesystem::temp_directory_path();
        plain = (dir / boost::filesystem::unique_path("flate-bench-%%%%%%%%.plain")).string();
        packed = (dir / boost::filesystem::unique_path("flate-bench-%%%%%%%%.zz")).string();
        output = (dir / boost::filesystem::unique_path("flate-bench-%%%%%%%%.out")).string();
        Write(plain, Plain());
        Write(packed, Packed());
    }
    ~TempFiles()
    {
        std::remove(plain.c_str());
        std::remove(packed.c_str());
        std::remove(output.c_str());
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            std::abort();
        std::fclose(file);
    }
    std::string plain, packed, output;
};

TempFiles& Files()
{
    static TempFiles files;
    return files;
}

void OursEncode(benchmark::State& state)
{
    Start();
    const std::string& plain = Plain();
    for (auto _ : state) {
        std::string data = plain;
        COS::Filter::FlateEncode(data);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(c_Size));
}
BENCHMARK(OursEncode)->Unit(benchmark::kMillisecond)->Iterations(3);

void OursDecode(benchmark::State& state)
{
    Start();
    const std::string& packed = Packed();
    for (auto _ : state) {
        std::string data = packed;
        COS::Filter::FlateDecode(data);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(c_Size));
}
BENCHMARK(OursDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole tool run, reading and writing files on the temp folder.
void RunTool(benchmark::State& state, const std::string& command)
{
    if (std::system("command -v zlib-flate >/dev/null 2>&1") != 0) {
        state.SkipWithError("zlib-flate not installed");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("zlib-flate failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(c_Size));
}

void ZlibFlateCompress(benchmark::State& state)
{
    TempFiles& files = Files();
    RunTool(state, "zlib-flate -compress < '" + files.plain + "' > '" + files.output + "'");
}
BENCHMARK(ZlibFlateCompress)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void ZlibFlateUncompress(benchmark::State& state)
{
    TempFiles& files = Files();
    RunTool(state, "zlib-flate -uncompress < '" + files.packed + "' > '" + files.output + "'");
}
BENCHMARK(ZlibFlateUncompress)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Pieces of 16 MB as streams of a document: each thread decodes its own.
const std::string& PackedPiece()
{
    static const std::string piece = [] {
        Start();
        std::string data = Plain().substr(0, c_ThreadPieceSize);
        COS::Filter::FlateEncode(data);
        return data;
    }();
    return piece;
}

// `threads` threads each decoding `count` pieces at once; bytes per second
// over the wall time of the whole batch.
void DecodeInThreads(benchmark::State& state, bool ownZlib)
{
    const int threads = int(state.range(0));
    const int count = 4;
    const std::string& piece = PackedPiece();
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (int k = 0; k < count; ++k) {
                    std::string data = piece;
                    if (ownZlib) {
                        // The same work in a buffer of the thread's own.
                        std::string out(c_ThreadPieceSize, '\0');
                        uLongf length = out.size();
                        uncompress(reinterpret_cast<Bytef*>(&out[0]), &length,
                                   reinterpret_cast<const Bytef*>(data.data()), data.size());
                        out.resize(length);
                        benchmark::DoNotOptimize(out.data());
                    } else {
                        COS::Filter::FlateDecode(data);
                        benchmark::DoNotOptimize(data.data());
                    }
                }
            });
        for (auto& worker : workers)
            worker.join();
    }
    state.SetBytesProcessed(state.iterations() * threads * count * std::int64_t(c_ThreadPieceSize));
}

void OursDecodeThreads(benchmark::State& state)
{
    DecodeInThreads(state, false);
}
BENCHMARK(OursDecodeThreads)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void OwnBufferDecodeThreads(benchmark::State& state)
{
    DecodeInThreads(state, true);
}
BENCHMARK(OwnBufferDecodeThreads)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Inflates the 100 MB stream with zlib into a buffer of the caller's own,
// its size known in advance.
void ZlibDecodeWhole(const std::string& packed, std::string& out)
{
    out.assign(c_Size, '\0');
    uLongf length = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size()) != Z_OK)
        std::abort();
    out.resize(length);
}

// The wall time of `threads` threads each decoding its own copy of the
// whole stream at once; every output is checked against the plain data.
double DecodeWholeInThreads(int threads, bool zlib)
{
    const std::string& packed = Packed();
    std::vector<std::string> data(threads, packed);
    std::vector<std::string> out(threads);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            if (zlib)
                ZlibDecodeWhole(data[t], out[t]);
            else
                COS::Filter::FlateDecode(data[t]);
        });
    for (auto& worker : workers)
        worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int t = 0; t < threads; ++t)
        if ((zlib ? out[t] : data[t]) != Plain())
            std::abort();
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One 100 MB stream decoded through the library's decode call in 1 and in 5
// threads at once, beside zlib inflating into private buffers; the four
// cases run in turn in each round, in an order that rotates, and the
// medians over the rounds are reported. The goal: 5 threads decode at least
// 4 times the bytes per second of one.
void FlateThreads(benchmark::State& state)
{
    Start();
    Packed();
    const int rounds = int(state.range(0));
    struct Case
    {
        const char* name;
        int threads;
        bool zlib;
        std::vector<double> seconds;
    } cases[] = {{"ours, 1 thread", 1, false, {}},
                 {"zlib, 1 thread", 1, true, {}},
                 {"ours, 5 threads", 5, false, {}},
                 {"zlib, 5 threads", 5, true, {}}};
    const int count = int(sizeof cases / sizeof cases[0]);
    for (auto _ : state) {
        double total = 0;
        for (int round = 0; round < rounds; ++round)
            for (int k = 0; k < count; ++k) {
                Case& c = cases[(round + k) % count];
                c.seconds.push_back(DecodeWholeInThreads(c.threads, c.zlib));
                total += c.seconds.back();
            }
        state.SetIterationTime(total);
    }
    std::printf("\nFlate decoding of one %zu MB stream, medians of %d interleaved rounds\n", c_Size >> 20,
                rounds);
    std::printf("%-18s %10s %12s\n", "case", "wall s", "MB/s");
    double medians[4];
    for (int k = 0; k < count; ++k) {
        medians[k] = Median(cases[k].seconds);
        const double megabytes = double(cases[k].threads) * double(c_Size >> 20);
        std::printf("%-18s %10.3f %12.1f\n", cases[k].name, medians[k], megabytes / medians[k]);
    }
    // Throughput of 5 threads over that of one: 5 x t(1) / t(5).
    const double ours = 5 * medians[0] / medians[2];
    const double zlib = 5 * medians[1] / medians[3];
    std::printf("5 threads against 1: ours %.2fx, zlib %.2fx (goal for ours: 4x or more)\n\n", ours, zlib);
    state.counters["ours_5_vs_1"] = ours;
    state.counters["zlib_5_vs_1"] = zlib;
}
BENCHMARK(FlateThreads)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
