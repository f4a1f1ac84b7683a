// Encrypting a whole PDF file through the document store beside qpdf on the
// same file: the store opens the file, and every object of it is written
// into a new document protected by the standard security handler (user
// password "U", owner password "O", 128-bit key), once with RC4 and once
// with AES, which is then finalized. qpdf does the same with
// "qpdf --encrypt U O 128 [--use-aes=y] -- in out".
//
// The file is made at start with the store itself: pages that each hold a
// Flate-encoded content stream, an image of incompressible samples (also
// Flate-encoded, so that qpdf keeps every stream as it is) and a text
// annotation whose contents are a string; about 40 MB and 4,000 objects.
// Everything lives in a temporary folder that is removed at exit; with
// KEEP_BENCH_FILES set in the environment it is kept and its path printed,
// for checking the written files with other tools.
//
// Each case reports its wall time, the input's megabytes per second and the
// size of the file written; qpdf's figures include starting the program,
// which "qpdf --version" shows alone. A table of the figures is printed at
// the end.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/COS/TempFolder.h"
#include "Folvex/IO/File.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

const int c_Pages = 1000;
const std::uint32_t c_ImageWidth = 128;
const std::uint32_t c_ImageHeight = 96;
const char* const c_Ciphers[] = {"RC4-128", "AES-128"};

bool KeepFiles()
{
    return std::getenv("KEEP_BENCH_FILES") != nullptr;
}

void RemoveWorkDir();

// The folder of the generated files, removed at exit unless kept.
const boost::filesystem::path& WorkDir()
{
    static const boost::filesystem::path dir = [] {
        const boost::filesystem::path d = boost::filesystem::temp_directory_path() /
                                          boost::filesystem::unique_path("folvex-encrypt-bench-%%%%-%%%%");
        boost::filesystem::create_directories(d);
        return d;
    }();
    // Registered once the path exists, so that it runs before the path is
    // destroyed.
    static const int registered = std::atexit(RemoveWorkDir);
    (void)registered;
    return dir;
}

void RemoveWorkDir()
{
    if (KeepFiles()) {
        std::printf("files kept in %s\n", WorkDir().string().c_str());
        return;
    }
    boost::system::error_code error;
    boost::filesystem::remove_all(WorkDir(), error);
}

std::string InWorkDir(const std::string& name)
{
    return (WorkDir() / name).string();
}

std::wstring Wide(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}

void Start()
{
    static const bool started = [] {
        if (!Bastra::Initialize().empty())
            std::abort();
        InitFileSystem(L"");
        AllocateBuffer(c_DefaultBufferSize);
        return true;
    }();
    (void)started;
}

ObjectPtr Name(const std::string& name)
{
    return boost::make_shared<Object>(name, true);
}

ObjectPtr String(const std::string& bytes)
{
    return boost::make_shared<Object>(bytes, false);
}

ObjectPtr Integer(long value)
{
    return boost::make_shared<Object>(value);
}

ObjectPtr Reference(const ObjID& id)
{
    ObjectPtr reference = boost::make_shared<Object>();
    reference->MakeReference(id);
    return reference;
}

ObjectPtr Rectangle(long x0, long y0, long x1, long y1)
{
    ObjectPtr array = boost::make_shared<Object>();
    array->MakeArray();
    for (long value : {x0, y0, x1, y1})
        array->arrayItems.PushBack(Integer(value));
    return array;
}

ObjectPtr FlateStream(std::string data)
{
    Filter::FlateEncode(data);
    ObjectPtr stream = boost::make_shared<Object>();
    stream->MakeStream(data);
    stream->dictItems.Set("Filter", Name("FlateDecode"));
    return stream;
}

// Samples with no pattern to compress.
std::string Samples(std::uint32_t& state)
{
    std::string samples(static_cast<std::size_t>(c_ImageWidth) * c_ImageHeight * 3, '\0');
    for (char& c : samples) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state);
    }
    return samples;
}

// Writes the unencrypted input file.
void MakeInput(const std::string& path)
{
    const auto file = boost::make_shared<IO::File>(Wide(path), true, false);
    {
        PDFFormat format;
        format.version = PDF_1_6;
        Document document(file, false, format, SecurityHandler::Ptr(), ObjID(), ObjID(), std::string(),
                          std::string(), Options());
        const ObjID pagesID = document.CreateIndirectObject();
        ObjectPtr kids = boost::make_shared<Object>();
        kids->MakeArray();
        std::uint32_t state = 2463534242u;
        for (int n = 1; n <= c_Pages; ++n) {
            const ObjID pageID = document.CreateIndirectObject();
            const ObjID contentID = document.CreateIndirectObject();
            const ObjID imageID = document.CreateIndirectObject();
            const ObjID annotID = document.CreateIndirectObject();
            kids->arrayItems.PushBack(Reference(pageID));

            const std::string text = "Page " + std::to_string(n);
            std::string content = "q 400 0 0 300 100 400 cm /Im0 Do Q\nBT /F1 24 Tf 100 300 Td (" + text + ") Tj ET\n";
            for (int line = 0; line < 40; ++line)
                content += "BT /F1 10 Tf 72 " + std::to_string(700 - 12 * line) + " Td (Line " +
                           std::to_string(line) + " of " + text + ") Tj ET\n";
            document.WriteIndirectObject(contentID, *FlateStream(content));

            ObjectPtr image = FlateStream(Samples(state));
            image->dictItems.Set("Type", Name("XObject"));
            image->dictItems.Set("Subtype", Name("Image"));
            image->dictItems.Set("Width", Integer(c_ImageWidth));
            image->dictItems.Set("Height", Integer(c_ImageHeight));
            image->dictItems.Set("ColorSpace", Name("DeviceRGB"));
            image->dictItems.Set("BitsPerComponent", Integer(8));
            document.WriteIndirectObject(imageID, *image);

            Object annot;
            annot.MakeDictionary();
            annot.dictItems.Set("Type", Name("Annot"));
            annot.dictItems.Set("Subtype", Name("Text"));
            annot.dictItems.Set("Rect", Rectangle(50, 50, 70, 70));
            annot.dictItems.Set("Contents", String("A note on " + text + ", kept as a string of the file."));
            document.WriteIndirectObject(annotID, annot);

            ObjectPtr font = boost::make_shared<Object>();
            font->MakeDictionary();
            font->dictItems.Set("Type", Name("Font"));
            font->dictItems.Set("Subtype", Name("Type1"));
            font->dictItems.Set("BaseFont", Name("Helvetica"));
            ObjectPtr fonts = boost::make_shared<Object>();
            fonts->MakeDictionary();
            fonts->dictItems.Set("F1", font);
            ObjectPtr images = boost::make_shared<Object>();
            images->MakeDictionary();
            images->dictItems.Set("Im0", Reference(imageID));
            ObjectPtr resources = boost::make_shared<Object>();
            resources->MakeDictionary();
            resources->dictItems.Set("Font", fonts);
            resources->dictItems.Set("XObject", images);
            ObjectPtr annots = boost::make_shared<Object>();
            annots->MakeArray();
            annots->arrayItems.PushBack(Reference(annotID));

            Object page;
            page.MakeDictionary();
            page.dictItems.Set("Type", Name("Page"));
            page.dictItems.Set("Parent", Reference(pagesID));
            page.dictItems.Set("MediaBox", Rectangle(0, 0, 612, 792));
            page.dictItems.Set("Resources", resources);
            page.dictItems.Set("Contents", Reference(contentID));
            page.dictItems.Set("Annots", annots);
            document.WriteIndirectObject(pageID, page);
        }
        Object pages;
        pages.MakeDictionary();
        pages.dictItems.Set("Type", Name("Pages"));
        pages.dictItems.Set("Kids", kids);
        pages.dictItems.Set("Count", Integer(c_Pages));
        document.WriteIndirectObject(pagesID, pages);

        Object catalog;
        catalog.MakeDictionary();
        catalog.dictItems.Set("Type", Name("Catalog"));
        catalog.dictItems.Set("Pages", Reference(pagesID));
        document.WriteIndirectObject(document.GetCatalogObjID(), catalog);

        Object info;
        info.MakeDictionary();
        info.dictItems.Set("Title", String("Encryption benchmark input"));
        document.WriteIndirectObject(document.GetDocInfoObjID(), info);

        if (!document.Finalize(nullptr))
            FOLVEX_THROW(ERR_INCONSISTENCY);
    }
    file->Close();
}

// The input file, made on first use; empty when making it failed.
const std::string& Input()
{
    static const std::string path = [] {
        Start();
        const std::string made = InWorkDir("input.pdf");
        try {
            MakeInput(made);
        } catch (const Bastra::Errors& errors) {
            std::fprintf(stderr, "making the input failed: %s\n",
                         errors.empty() ? "?" : errors.front().code.c_str());
            return std::string();
        }
        return made;
    }();
    return path;
}

double FileMB(const std::string& path)
{
    boost::system::error_code error;
    const auto size = boost::filesystem::file_size(path, error);
    return error ? 0.0 : static_cast<double>(size) / 1e6;
}

struct Figure
{
    double seconds = 0;
    double outputMB = 0;
    long objects = 0;
};

// Case name -> figures of the last run, for the table at the end.
std::map<std::string, Figure>& Figures()
{
    static std::map<std::string, Figure> figures;
    return figures;
}

void Record(benchmark::State& state, const std::string& name, const Figure& figure)
{
    const double inputMB = FileMB(Input());
    state.counters["input_MB/s"] = figure.seconds > 0 ? inputMB / figure.seconds : 0.0;
    state.counters["output_MB"] = figure.outputMB;
    if (figure.objects > 0)
        state.counters["objects"] = static_cast<double>(figure.objects);
    Figures()[name] = figure;
}

// Opens the input and writes every object of it into a new encrypted
// document at outPath; returns the number of objects.
long EncryptWithStore(const std::string& inPath, const std::string& outPath, bool aes)
{
    const auto file = boost::make_shared<IO::File>(Wide(inPath), false, true);
    Document opened(file, false, SecurityHandler::Ptr(), Options(), nullptr);
    std::string id0, id1;
    opened.GetID(id0, id1);
    PDFFormat format;
    format.version = PDF_1_6;
    // The handler writes AES crypt filters only when strings or streams are
    // left in the clear; streams are most of the file, so strings stay
    // plain in the AES case.
    const auto handler = boost::make_shared<StandardSecurityHandler>("U", "O", PermissionAll, !aes, true, true,
                                                                     SecurityHandler::KeyLength128);
    boost::filesystem::remove(outPath);
    const auto out = boost::make_shared<IO::File>(Wide(outPath), true, false);
    long count = 0;
    {
        Document encrypted(out, false, format, handler, opened.GetCatalogObjID(), opened.GetDocInfoObjID(), id0,
                           id1, Options());
        std::vector<ObjID> ids;
        opened.GetExistingIndirectObjects(ids, 0, 0);
        count = static_cast<long>(ids.size());
        for (const ObjID& id : ids)
            if (id != opened.GetCatalogObjID() && id != opened.GetDocInfoObjID())
                encrypted.CreateIndirectObject(id);
        for (const ObjID& id : ids)
            encrypted.WriteIndirectObject(id, *opened.ReadIndirectObject(id));
        if (!encrypted.Finalize(nullptr))
            FOLVEX_THROW(ERR_INCONSISTENCY);
    }
    out->Close();
    return count;
}

void BM_OursEncrypt(benchmark::State& state)
{
    Start();
    const bool aes = state.range(0) != 0;
    const std::string& input = Input();
    if (input.empty()) {
        state.SkipWithError("making the input failed");
        return;
    }
    const std::string output = InWorkDir(std::string("ours-") + (aes ? "aes" : "rc4") + ".pdf");
    Figure figure;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        try {
            figure.objects = EncryptWithStore(input, output, aes);
        } catch (const Bastra::Errors& errors) {
            state.SkipWithError(errors.empty() ? "failed" : errors.front().code.c_str());
            return;
        }
        figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(figure.seconds);
    }
    figure.outputMB = FileMB(output);
    Record(state, std::string("ours ") + c_Ciphers[aes ? 1 : 0], figure);
}

// Runs qpdf with the arguments; the wall time in seconds, or a negative
// value when it failed.
double RunQpdf(const std::string& arguments)
{
    const auto start = std::chrono::steady_clock::now();
    // Exit status 3 means warnings only; the file is still written.
    const int status = std::system(("qpdf " + arguments + " >/dev/null 2>&1").c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (status == 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 3)) ? seconds : -1.0;
}

bool HaveQpdf(benchmark::State& state)
{
    if (std::system("command -v qpdf >/dev/null 2>&1") != 0) {
        state.SkipWithError("qpdf not installed");
        return false;
    }
    return true;
}

void BM_QpdfEncrypt(benchmark::State& state)
{
    const bool aes = state.range(0) != 0;
    const std::string& input = Input();
    if (input.empty()) {
        state.SkipWithError("making the input failed");
        return;
    }
    if (!HaveQpdf(state))
        return;
    const std::string output = InWorkDir(std::string("qpdf-") + (aes ? "aes" : "rc4") + ".pdf");
    // qpdf refuses to write RC4 unless told that a weak cipher is wanted.
    const std::string arguments = std::string(aes ? "" : "--allow-weak-crypto ") + "--encrypt U O 128 " +
                                  (aes ? "--use-aes=y " : "") + "-- '" + input + "' '" + output + "'";
    Figure figure;
    for (auto _ : state) {
        figure.seconds = RunQpdf(arguments);
        if (figure.seconds < 0) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    figure.outputMB = FileMB(output);
    Record(state, std::string("qpdf ") + c_Ciphers[aes ? 1 : 0], figure);
}

// Starting qpdf alone, part of each of its figures.
void BM_QpdfStartup(benchmark::State& state)
{
    if (!HaveQpdf(state))
        return;
    Figure figure;
    for (auto _ : state) {
        figure.seconds = RunQpdf("--version");
        if (figure.seconds < 0) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Figures()["qpdf --version (start only)"] = figure;
}

void Ciphers(benchmark::internal::Benchmark* bench)
{
    bench->Arg(0)->Arg(1)->ArgName("aes")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_OursEncrypt)->Apply(Ciphers);
BENCHMARK(BM_QpdfEncrypt)->Apply(Ciphers);
BENCHMARK(BM_QpdfStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double inputMB = Input().empty() ? 0.0 : FileMB(Input());
    std::printf("\ninput: %d pages, %.1f MB\n", c_Pages, inputMB);
    std::printf("%-30s %10s %12s %12s\n", "case", "wall s", "input MB/s", "output MB");
    for (const auto& entry : Figures()) {
        const Figure& figure = entry.second;
        if (figure.outputMB > 0)
            std::printf("%-30s %10.3f %12.1f %12.1f\n", entry.first.c_str(), figure.seconds,
                        figure.seconds > 0 ? inputMB / figure.seconds : 0.0, figure.outputMB);
        else
            std::printf("%-30s %10.3f %12s %12s\n", entry.first.c_str(), figure.seconds, "-", "-");
    }
    return 0;
}
