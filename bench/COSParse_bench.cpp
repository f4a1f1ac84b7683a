// Object parser speed on a large uncompressed PDF, beside qpdf on the same
// file. The file is made at start: Ghostscript prints 5,000 pages of text
// and graphics without compressing them, and qpdf rewrites that in its QDF
// form (a clean cross-reference table, no object streams).
//
// Each benchmark function takes the shared file from GetSampleFile(); the
// write side of the object layer adds its own function beside ParseAll.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Initialization.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/IO/File.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

const int Pages = 5000;

struct SampleFile
{
    boost::filesystem::path folder;
    std::string qdfPath;        // the file every benchmark reads
    std::int64_t size = 0;      // its size in bytes
    double qpdfSeconds = 0;     // qpdf --qdf --object-streams=disable on it
    bool ok = false;

    ~SampleFile()
    {
        boost::system::error_code ignored;
        if (!folder.empty())
            boost::filesystem::remove_all(folder, ignored);
    }
};

double SecondsOf(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (!Testing::RunCommand(command))
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

SampleFile MakeSampleFile()
{
    SampleFile file;
    if (!Testing::HaveTool("gs") || !Testing::HaveTool("qpdf"))
        return file;
    file.folder = boost::filesystem::temp_directory_path()
                  / boost::filesystem::unique_path("cosparse-bench-%%%%-%%%%");
    boost::filesystem::create_directories(file.folder);
    const std::string ps = (file.folder / "pages.ps").string();
    const std::string gsPdf = (file.folder / "gs.pdf").string();
    file.qdfPath = (file.folder / "qdf.pdf").string();
    if (FILE* f = std::fopen(ps.c_str(), "w")) {
        std::fprintf(f,
                     "/Helvetica findfont 9 scalefont setfont\n"
                     "1 1 %d {\n"
                     "  /n exch def\n"
                     "  [/Title (Page) /OUT pdfmark\n"
                     "  1 1 60 { /l exch def 40 800 l 12 mul sub moveto\n"
                     "    (Line ) show l 10 string cvs show ( of page ) show n 10 string cvs show\n"
                     "    ( with some more words to make it a realistic line of text.) show } for\n"
                     "  n 100 mod 100 div setgray 300 100 n 7 mod 20 mul 50 rectfill\n"
                     "  showpage\n"
                     "} for\n",
                     Pages);
        std::fclose(f);
    }
    if (!Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dCompressPages=false -o '"
                             + gsPdf + "' '" + ps + "' >/dev/null 2>&1")
        || !Testing::RunCommand("qpdf --qdf --object-streams=disable '" + gsPdf + "' '" + file.qdfPath + "'"))
        return file;
    file.size = static_cast<std::int64_t>(boost::filesystem::file_size(file.qdfPath));
    // qpdf reads every object and writes the file again; the best of three.
    const std::string out = (file.folder / "qpdf-out.pdf").string();
    file.qpdfSeconds = 1e9;
    for (int i = 0; i < 3; ++i)
        file.qpdfSeconds = std::min(file.qpdfSeconds, SecondsOf("qpdf --qdf --object-streams=disable '"
                                                                + file.qdfPath + "' '" + out + "'"));
    file.ok = file.qpdfSeconds > 0;
    return file;
}

const SampleFile& GetSampleFile()
{
    static const SampleFile file = MakeSampleFile();
    return file;
}

void AddQpdfCounters(benchmark::State& state, const SampleFile& file)
{
    state.counters["file_MB"] = static_cast<double>(file.size) / 1e6;
    state.counters["qpdf_s"] = file.qpdfSeconds;
    state.counters["qpdf_MB/s"] = static_cast<double>(file.size) / 1e6 / file.qpdfSeconds;
}

// Opens the file, reads its cross-reference table and parses every indirect
// object, stream data included, each with a reader of its own as a document
// store does.
void ParseAll(benchmark::State& state)
{
    const SampleFile& file = GetSampleFile();
    if (!file.ok) {
        state.SkipWithError("gs or qpdf missing or failed");
        return;
    }
    const std::wstring path = Bastra::ToWStr(Bastra::U8String(file.qdfPath.begin(), file.qdfPath.end()));
    size_t objects = 0;
    for (auto _ : state) {
        auto stream = boost::make_shared<IO::File>(path, false, true);
        Testing::XrefTableDocument document(stream);
        objects = 0;
        for (const auto& entry : document.offsets) {
            ObjectPtr object = document.ReadIndirectObject(entry.first);
            benchmark::DoNotOptimize(object);
            ++objects;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.size);
    state.counters["objects"] = static_cast<double>(objects);
    AddQpdfCounters(state, file);
}

} // namespace

BENCHMARK(ParseAll)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Number conversions use the library's "C" locale.
    Bastra::Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bastra::UnInitialize();
    return 0;
}
