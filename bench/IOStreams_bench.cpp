// Reading and searching through the I/O streams: single-byte reads through
// a file's read window, block reads, and searches for a missing pattern
// (the worst case of a /Length repair) in memory and in a file.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/File.h"

using namespace Vantrelle::Folvex::IO;

namespace {

// Times reads and searches over one fixed 32 MiB text, held in memory and copied to a temporary
// file. Content and ContentFile build their data on first use and keep it for the process, and the
// benchmarks call them before their timed loops, so the set-up is not measured. Byte rates are
// computed from c_Size, which holds only while each iteration covers the whole text.
const size_t c_Size = 32 << 20;

const std::string& Content()
{
    static const std::string content = [] {
        std::string bytes(c_Size, 'a');
        // Cycles through all 14 characters, as 9 (7919 mod 14) and 14 share no factor. None is an
        // m, so "endstream" cannot occur, and a partial match ends after "en".
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = "endstrea \n0123"[(i * 7919) % 14];
        return bytes;
    }();
    return content;
}

// The content in a file, written once per process.
const std::wstring& ContentFile()
{
    static const std::wstring path = [] {
        const boost::filesystem::path file =
            boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("folvex-bench-%%%%%%%%.bin");
        File out(file.wstring(), true, false);
        out.PutChars(0, Content());
        // Closed before the path is returned, so that the benchmarks open a completely written
        // file.
        out.Close();
        // Static because atexit takes a plain function, whose lambda can capture nothing. It is
        // constructed before the handler is registered, so it is destroyed only after the handler
        // has run.
        static const std::string narrow = file.string();
        std::atexit([] { std::remove(narrow.c_str()); });
        return file.wstring();
    }();
    return path;
}

void FileGetChar(benchmark::State& state)
{
    File file(ContentFile(), false, true);
    for (auto _ : state) {
        unsigned sum = 0;
        for (std::int64_t pos = 0; pos < file.GetLength(); ++pos)
            sum += static_cast<unsigned char>(file.GetChar(pos));
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c_Size));
}
BENCHMARK(FileGetChar)->Unit(benchmark::kMillisecond);

void FileBlockRead(benchmark::State& state)
{
    File file(ContentFile(), false, true);
    std::string block(static_cast<size_t>(state.range(0)), '\0');
    for (auto _ : state) {
        // Advances by the count actually read, so a short read is continued from where it stopped;
        // full blocks take 8192 calls at 4096 bytes and 512 at 65536.
        for (std::int64_t pos = 0; pos < file.GetLength();)
            pos += static_cast<std::int64_t>(file.GetAvailableChars(pos, block.size(), &block[0]));
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c_Size));
}
BENCHMARK(FileBlockRead)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

// The pattern must stay absent from the stream: a match would end the search early and inflate the
// byte rate.
void FindMissing(benchmark::State& state, const InputStream& stream, InputStream::Direction direction)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(stream.FindString("endstream", 0, -1, direction));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c_Size));
}

void MemoryFindForward(benchmark::State& state)
{
    FindMissing(state, ConstStringBuffer(Content()), InputStream::Forward);
}
BENCHMARK(MemoryFindForward)->Unit(benchmark::kMillisecond);

void MemoryFindBackward(benchmark::State& state)
{
    FindMissing(state, ConstStringBuffer(Content()), InputStream::Backward);
}
BENCHMARK(MemoryFindBackward)->Unit(benchmark::kMillisecond);

void FileFindForward(benchmark::State& state)
{
    FindMissing(state, File(ContentFile(), false, true), InputStream::Forward);
}
BENCHMARK(FileFindForward)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
