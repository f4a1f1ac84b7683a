// Shared pieces of the benchmarks that measure whole files beside qpdf:
// large input files made with Ghostscript (in its own object order, or
// rewritten by qpdf), a work folder removed at exit, the time, CPU time and
// peak memory of a case (ours in this process, or as a child process of
// its own, and qpdf's through a small measuring program), the table of figures printed
// at the end, and the start of the library and a main for the store's and the
// typed document's benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/COS/TempFolder.h"

namespace Vantrelle {
namespace BenchSupport {

inline bool Run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// Test paths are ASCII.
inline std::wstring Wide(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}

// The folder of the generated files, removed at exit.
inline const boost::filesystem::path& WorkDir()
{
    static const boost::filesystem::path dir = [] {
        const boost::filesystem::path d =
            boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("folvex-bench-%%%%-%%%%");
        boost::filesystem::create_directories(d);
        return d;
    }();
    // Registered once the path exists, so the clean-up runs before the path
    // is destroyed at exit.
    static const bool cleanup = [] {
        std::atexit([] {
            boost::system::error_code error;
            boost::filesystem::remove_all(dir, error);
        });
        return true;
    }();
    (void)cleanup;
    return dir;
}

// The PostScript of `pages` small pages, each with a line and a filled
// square.
inline std::string SmallPages(long pages)
{
    std::ostringstream ps;
    ps << "1 1 " << pages
       << " { /n exch def newpath 100 100 moveto n 300 mod 200 add 250 lineto stroke "
          "10 10 n 100 mod 20 add 50 rectfill showpage } for";
    return ps.str();
}

// The PostScript of `pages` pages in the manner of a printed text page:
// twenty lines of text in two fonts, a rule under each, a framed box and a
// grey fill, about 150 content operators a page.
inline std::string TextPages(long pages)
{
    std::ostringstream ps;
    ps << "1 1 " << pages
       << " { /n exch def 0 1 19 { /r exch def r 2 mod 0 eq { /Helvetica } { /Times-Roman } ifelse "
          "findfont 11 scalefont setfont 72 740 r 30 mul sub moveto (Line of page text, number ) show "
          "n 10 string cvs show 0.5 setlinewidth 72 736 r 30 mul sub moveto 540 736 r 30 mul sub lineto "
          "stroke } for 0.8 setgray 400 60 100 50 rectfill 0 setgray 400 60 100 50 rectstroke showpage } for";
    return ps.str();
}

// Reads the file once, so that no case pays for bringing it into the page
// cache.
inline void WarmUp(const std::string& path)
{
    std::ifstream warm(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    while (warm.read(block.data(), static_cast<std::streamsize>(block.size())) || warm.gcount() > 0) {
    }
}

// The file Ghostscript's pdfwrite makes of the PostScript `ps`, named
// `name`, exactly as Ghostscript wrote it: its objects are not stored in
// number order, as in every file the printer gets. Made on first use; empty
// when Ghostscript fails.
inline std::string GhostscriptFile(const std::string& name, const std::string& ps)
{
    static std::map<std::string, std::string> made;
    const auto found = made.find(name);
    if (found != made.end())
        return found->second;
    const std::string path = (WorkDir() / ("gs-" + name + ".pdf")).string();
    if (!boost::filesystem::exists(path)) {
        if (!Run("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o '" + path + "' -c '" + ps + "'"))
            return std::string();
    }
    WarmUp(path);
    made[name] = path;
    return path;
}

// The Ghostscript file of the PostScript `ps`, named `name`, rewritten by
// qpdf with a classic cross-reference table or with object streams and a
// cross-reference stream; made on first use and read once so that no case
// pays for bringing it into the page cache. Empty when Ghostscript or qpdf
// fails.
inline std::string GhostscriptInput(const std::string& name, const std::string& ps, bool objectStreams)
{
    static std::map<std::pair<std::string, bool>, std::string> made;
    const auto key = std::make_pair(name, objectStreams);
    const auto found = made.find(key);
    if (found != made.end())
        return found->second;
    const std::string base = GhostscriptFile(name, ps);
    if (base.empty())
        return std::string();
    const std::string path = (WorkDir() / (name + (objectStreams ? "-objstm" : "-table") + ".pdf")).string();
    if (!Run(std::string("qpdf --object-streams=") + (objectStreams ? "generate" : "disable") + " '" + base +
             "' '" + path + "'"))
        return std::string();
    WarmUp(path);
    made[key] = path;
    return path;
}

// A file of about `objects` objects (many small pages), with a classic
// cross-reference table or with object streams and a cross-reference
// stream.
inline std::string LargeInput(long objects, bool objectStreams)
{
    // Per page a page object and a content stream remain once qpdf has made
    // the stream lengths direct.
    return GhostscriptInput(std::to_string(objects), SmallPages(objects / 2), objectStreams);
}

// A PDF file of the objects given, numbered from 1, object 1 the catalog,
// with its cross-reference table.
inline std::string PdfOfObjects(const std::vector<std::string>& objects)
{
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Writes (once) a one-page PDF that shows only an 8-bit image, one point per
// pixel, in the colour space given as PDF text; object 6 is the extra object
// the space may refer to ("null" when none).
inline std::string ImagePagePDF(const std::string& name, long width, long height, const std::string& space,
                                const std::vector<std::uint8_t>& samples, const std::string& object6)
{
    const std::string path = (WorkDir() / name).string();
    if (boost::filesystem::exists(path))
        return path;
    const std::string size = std::to_string(width) + " " + std::to_string(height);
    const std::string content = "q " + std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm /Im0 Do Q";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size +
            "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
            " /ColorSpace " + space + " /BitsPerComponent 8 /Length " + std::to_string(samples.size()) +
            " >>\nstream\n" + std::string(samples.begin(), samples.end()) + "\nendstream",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        object6.empty() ? "null" : object6};
    std::ofstream(path, std::ios::binary) << PdfOfObjects(objects);
    return path;
}

// Sets the high-water mark of resident memory back to the current size.
inline void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// VmHWM of this process in kB.
inline long PeakMemoryKB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

inline double ProcessCPUSeconds()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figure
{
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKB = 0;
    long objects = 0;
};

// Case name -> figures of the last run, for the table at the end.
inline std::map<std::string, Figure>& Figures()
{
    static std::map<std::string, Figure> figures;
    return figures;
}

inline void Record(benchmark::State& state, const std::string& name, const Figure& figure)
{
    state.counters["peak_MB"] = static_cast<double>(figure.peakKB) / 1024.0;
    state.counters["cpu_s"] = figure.cpuSeconds;
    state.counters["objects"] = static_cast<double>(figure.objects);
    Figures()[name] = figure;
}

// Runs work (which returns the number of objects it saw) once and fills in
// its figures; false after telling the benchmark of the error list work
// failed with.
template <typename Work>
bool MeasureOnce(benchmark::State& state, Figure& figure, Work work)
{
    ResetPeakMemory();
    const double cpuStart = ProcessCPUSeconds();
    const auto start = std::chrono::steady_clock::now();
    try {
        figure.objects = work();
    } catch (const Bastra::Errors& errors) {
        state.SkipWithError(errors.empty() ? "failed" : errors.front().code.c_str());
        return false;
    }
    figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figure.cpuSeconds = ProcessCPUSeconds() - cpuStart;
    figure.peakKB = PeakMemoryKB();
    return true;
}

// Runs work once per iteration and keeps the figures of the last one; false
// after telling the benchmark of the error list work failed with.
template <typename Work>
bool MeasureOurs(benchmark::State& state, Figure& figure, Work work)
{
    for (auto _ : state) {
        if (!MeasureOnce(state, figure, work))
            return false;
        state.SetIterationTime(figure.seconds);
    }
    return true;
}

// The program measuring a child, beside the benchmark; /usr/bin/time where
// it is missing.
inline std::string MeasuringCommand(const std::string& measured)
{
    const boost::filesystem::path beside =
        boost::filesystem::read_symlink("/proc/self/exe").parent_path() / "MeasureChild";
    if (boost::filesystem::exists(beside))
        return "'" + beside.string() + "' '" + measured + "' ";
    return "/usr/bin/time -f '%U %S %M' -o '" + measured + "' ";
}

// Runs a program (its name and arguments as for the shell: an outside one,
// or a benchmark running itself as a child) under MeasureChild; false when
// it failed. The peak memory is the program's own: MeasureChild is small,
// whereas a child started straight from a benchmark would count the
// benchmark's resident memory as its own. Its CPU time is to the
// microsecond, where /usr/bin/time gives steps of 10 ms, as large as a
// first page's whole difference from a peer.
inline bool RunMeasured(const std::string& command, Figure& figure, int allowedStatus = 0)
{
    const std::string measured = (WorkDir() / "time.txt").string();
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system((MeasuringCommand(measured) + command + " >/dev/null 2>&1").c_str());
    figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(measured);
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            last = line;
    double user = 0, system = 0;
    long peak = 0;
    std::istringstream(last) >> user >> system >> peak;
    figure.cpuSeconds = user + system;
    figure.peakKB = peak;
    return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == allowedStatus);
}

// Runs qpdf, measured; false when it failed. qpdf exits with 3 for
// warnings only; that still counts.
inline bool RunQpdf(const std::string& arguments, Figure& figure)
{
    return RunMeasured("qpdf " + arguments, figure, 3);
}

// The figures of the middle run by wall time, and the middle CPU time and
// peak memory on their own, of runs made in turn with another program's.
inline Figure Median(std::vector<Figure> runs)
{
    Figure middle;
    if (runs.empty())
        return middle;
    const std::size_t half = runs.size() / 2;
    auto by = [&](auto member) {
        std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(half), runs.end(),
                         [&](const Figure& a, const Figure& b) { return a.*member < b.*member; });
        return runs[half].*member;
    };
    middle.seconds = by(&Figure::seconds);
    middle.cpuSeconds = by(&Figure::cpuSeconds);
    middle.peakKB = by(&Figure::peakKB);
    middle.objects = runs.front().objects;
    return middle;
}

// Starts the foundation and the object layer (temporary folder, scratch
// buffer) once, for benchmarks of the document store.
inline void StartStore()
{
    static const bool started = [] {
        if (!Bastra::Initialize().empty())
            std::abort();
        Folvex::InitFileSystem(L"");
        Folvex::COS::AllocateBuffer(Folvex::COS::c_DefaultBufferSize);
        return true;
    }();
    (void)started;
}

// Starts the typed object model (and below it the store) once, for
// benchmarks of typed documents.
inline void StartTyped()
{
    static const bool started = [] {
        if (!Folvex::ADP::Initialize({L"/tmp"}, L"", nullptr, nullptr).empty())
            std::abort();
        return true;
    }();
    (void)started;
}

// The table of every case's figures.
inline void PrintFigures()
{
    std::printf("\n%-40s %8s %10s %10s %10s\n", "case (target objects)", "objects", "wall s", "cpu s", "peak MB");
    for (const auto& entry : Figures())
        std::printf("%-40s %8ld %10.3f %10.3f %10.1f\n", entry.first.c_str(), entry.second.objects,
                    entry.second.seconds, entry.second.cpuSeconds, static_cast<double>(entry.second.peakKB) / 1024.0);
}

// Takes "--rounds=N" (at least 1) out of the arguments into rounds, before
// the benchmark library sees them.
inline void TakeRoundsOption(int& argc, char** argv, int& rounds)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
}

// A benchmark program's main: the cases, then the table of figures.
inline int RunAndPrintFigures(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFigures();
    return 0;
}

} // namespace BenchSupport
} // namespace Vantrelle
