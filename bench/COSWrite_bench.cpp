// Writing speed of the COS object writer: objects parsed from a generated
// PDF body (page and font dictionaries, width arrays, content streams,
// binary image data, text strings) are written back to memory and to a file.
// Throughput is the size of the output per second.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/File.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

// The text of "count" groups of typical indirect objects, each framed by
// "n 0 obj" and "endobj".
std::string MakeBody(int count, bool withImages)
{
    std::string body;
    int number = 1;
    auto open = [&] { body += std::to_string(number++) + " 0 obj\n"; };
    for (int i = 0; i < count; ++i) {
        open();
        body += "<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 612 792 ] /CropBox [ 0 0 612.5 792.25 ]\n"
                "/Resources << /Font << /F1 " + std::to_string(number + 1) +
                " 0 R /F2 7 0 R >> /ProcSet [ /PDF /Text /ImageB ] /XObject << /Im1 9 0 R >> >>\n"
                "/Contents " + std::to_string(number) + " 0 R /Annots [ ] /Rotate 0 >>\nendobj\n";
        std::string content;
        for (int line = 0; line < 60; ++line)
            content += "BT /F1 11.5 Tf 72 " + std::to_string(700 - line * 11) +
                       " Td (Line with \\(parentheses\\) and text) Tj ET\n0.5 0.25 0 rg 10 10 50 50 re f\n";
        open();
        body += "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream\nendobj\n";
        open();
        body += "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF#2bSome#20Font /FirstChar 32 /LastChar 255\n"
                "/Widths [";
        for (int w = 32; w < 256; ++w)
            body += " " + std::to_string(250 + (w * 37) % 700);
        body += " ] /Encoding /WinAnsiEncoding /FontDescriptor 8 0 R >>\nendobj\n";
        open();
        body += "<< /Title (Document \\(draft\\) title) /Author <FEFF00410042> /CreationDate (D:20240101120000Z)"
                " /Keywords [ (one) (two) (three) ] >>\nendobj\n";
        if (withImages) {
            std::string pixels;
            for (int p = 0; p < 65536; ++p)
                pixels.push_back(static_cast<char>((p * 131) >> 3));
            open();
            body += "<< /Type /XObject /Subtype /Image /Width 256 /Height 256 /ColorSpace /DeviceGray"
                    " /BitsPerComponent 8 /Length " + std::to_string(pixels.size()) +
                    " >>\nstream\n" + pixels + "\nendstream\nendobj\n";
        }
    }
    return body;
}

std::vector<ObjectPtr> ParseBody(const std::string& body)
{
    std::vector<ObjectPtr> objects;
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(body), nullptr, PDF_1_7, false);
    while (ObjectPtr number = reader.TryRead(false, false)) {
        reader.Read(false, false); // generation
        reader.Read(false, false); // obj
        objects.push_back(reader.Read(false, true));
        reader.Read(false, false); // endobj
    }
    return objects;
}

struct Corpus
{
    explicit Corpus(bool withImages) : objects(ParseBody(MakeBody(400, withImages))) {}
    std::vector<ObjectPtr> objects;
};

const Corpus& GetCorpus(bool withImages)
{
    static const Corpus mixed(true);
    static const Corpus syntax(false);
    return withImages ? mixed : syntax;
}

// Arg 1: with image streams (mostly raw data); 0: syntax only.
void BM_WriteToMemory(benchmark::State& state)
{
    const Corpus& corpus = GetCorpus(state.range(0) != 0);
    std::string out;
    std::int64_t written = 0;
    for (auto _ : state) {
        out.clear();
        Writer writer(boost::make_shared<IO::StringBuffer>(out), PDF_1_7);
        for (const ObjectPtr& object : corpus.objects)
            writer.Write(*object, nullptr);
        written += writer.GetStreamPos();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(written);
    state.counters["objects"] = static_cast<double>(corpus.objects.size());
    state.counters["output_MB"] = static_cast<double>(out.size()) / 1e6;
}
BENCHMARK(BM_WriteToMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteToFile(benchmark::State& state)
{
    const Corpus& corpus = GetCorpus(state.range(0) != 0);
    const boost::filesystem::path path =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("cos-write-bench-%%%%%%%%.pdf");
    std::int64_t written = 0;
    for (auto _ : state) {
        IO::File::Ptr file = boost::make_shared<IO::File>(path.wstring(), true, false);
        Writer writer(file, PDF_1_7);
        for (const ObjectPtr& object : corpus.objects)
            writer.Write(*object, nullptr);
        written += writer.GetStreamPos();
    }
    boost::system::error_code ignored;
    boost::filesystem::remove(path, ignored);
    state.SetBytesProcessed(written);
}
BENCHMARK(BM_WriteToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The parse half over the same bytes, for comparison.
void BM_ParseBody(benchmark::State& state)
{
    const std::string body = MakeBody(400, state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseBody(body).size());
    state.SetBytesProcessed(static_cast<std::int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_ParseBody)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Number texts go through the Foundation library's "C" locale.
    if (!Bastra::Initialize().empty())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bastra::UnInitialize();
    return 0;
}
