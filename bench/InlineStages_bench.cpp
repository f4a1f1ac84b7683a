// The inline-image stages on the load and save road of a page: what they
// cost on operators they only hand on, a page of small images loaded and
// saved against the reader and writer alone, and how quickly a small image
// whose data inflate to half a gigabyte is refused.
#include <cstdlib>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Content/ContentDecoder.h"
#include "Folvex/COS/Content/ContentEncoder.h"
#include "Folvex/COS/Content/ContentReader.h"
#include "Folvex/COS/Content/ContentWriter.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

void Start()
{
    static const bool started = [] {
        if (!Bastra::Initialize().empty())
            std::abort();
        AllocateBuffer(c_DefaultBufferSize);
        std::uint8_t* buffer = GetBuffer(0);
        std::memset(buffer, 0, GetBufferSize(buffer));
        ReleaseBuffer(buffer);
        return true;
    }();
    (void)started;
}

class Sink : public Content::Consumer
{
public:
    bool Consume(const Content::Operator&) override { return true; }
};

Compression Lossless(bool ascii)
{
    Compression settings;
    settings.imageCompr = Compression::IMAGE_COMPR_LOSSLESS;
    settings.bilevelImageCompr = Compression::BILEVEL_IMAGE_COMPR_COMPRESS;
    settings.asciiEncode = ascii;
    return settings;
}

// Text operators only: both stages hand each one on as it is.
void BM_HandOnText(benchmark::State& state)
{
    Start();
    Content::Operator op;
    op.Make_Tj("Hello, world");
    Sink sink;
    Content::Encoder encoder(PDF_1_7, Lossless(false), sink);
    Content::Decoder decoder(PDF_1_7, false, encoder);
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.Consume(op));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandOnText);

// 500 RGB images of 32 × 32 under Flate, with text between them.
const std::string& PageOfImages()
{
    static const std::string content = [] {
        Start();
        std::string samples(32 * 32 * 3, '\0');
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<char>((i * 13 + i / 96) & 0xff);
        Filter::FlateEncode(samples);
        std::string page;
        for (int k = 0; k < 500; ++k)
            page += "BT /F1 12 Tf 10 10 Td (label) Tj ET q 32 0 0 32 0 0 cm BI /W 32 /H 32 /CS /RGB /BPC 8 "
                    "/F /Fl ID " + samples + " EI Q\n";
        return page;
    }();
    return content;
}

void LoadAndSave(benchmark::State& state, bool stages, bool ascii)
{
    const std::string& page = PageOfImages();
    for (auto _ : state) {
        std::string out;
        Content::Writer writer(boost::make_shared<IO::StringBuffer>(out), PDF_1_7);
        Content::Encoder encoder(PDF_1_7, Lossless(ascii), writer);
        Content::Decoder decoder(PDF_1_7, false, encoder);
        Content::Reader reader(boost::make_shared<IO::ConstStringBuffer>(page), PDF_1_7, false);
        if (stages)
            reader.Enumerate(decoder);
        else
            reader.Enumerate(writer);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(page.size()));
    state.counters["images/s"] = benchmark::Counter(500.0 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PageReaderWriterOnly(benchmark::State& state) { LoadAndSave(state, false, false); }
void BM_PageDecodeEncodeFlate(benchmark::State& state) { LoadAndSave(state, true, false); }
void BM_PageDecodeEncodeFlateA85(benchmark::State& state) { LoadAndSave(state, true, true); }
BENCHMARK(BM_PageReaderWriterOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDecodeEncodeFlate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDecodeEncodeFlateA85)->Unit(benchmark::kMillisecond);

// An 8 × 8 image whose 500 KB of data inflate to 512 MB: refused at the
// image's 192 bytes, not at the filters' 1 GiB limit.
void BM_RefuseFlateBomb(benchmark::State& state)
{
    Start();
    static const Content::Operator bomb = [] {
        std::string data(512u << 20, '\0');
        Filter::FlateEncode(data);
        const std::string content = "BI /W 8 /H 8 /CS /RGB /BPC 8 /F /Fl ID " + data + " EI";
        Content::Operator op;
        struct Keep : Content::Consumer
        {
            Content::Operator* target;
            bool Consume(const Content::Operator& o) override
            {
                *target = o;
                return true;
            }
        } keep;
        keep.target = &op;
        Content::Reader(boost::make_shared<IO::ConstStringBuffer>(content), PDF_1_7, false).Enumerate(keep);
        return op;
    }();
    Sink sink;
    Content::Decoder decoder(PDF_1_7, false, sink);
    for (auto _ : state) {
        try {
            decoder.Consume(bomb);
            state.SkipWithError("the bomb was accepted");
        } catch (const Bastra::Errors&) {
        }
    }
}
BENCHMARK(BM_RefuseFlateBomb)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
