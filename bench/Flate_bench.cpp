// Flate through the scratch buffer beside the zlib-flate tool on the same
// 100 MB of text-like data, and the cost of the shared buffer when five
// threads decode at once (each filter holds the buffer's lock while it
// works) against one thread and against threads inflating on their own.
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
                        // The same work without the shared buffer.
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

} // namespace

BENCHMARK_MAIN();
