// JPEG 2000 decoding of one file by our JPXDecode filter, beside
// opj_decompress on the same file (a whole process: start-up, reading the
// file and writing raw samples included) and beside the OpenJPEG library
// called directly in this process, which shows what our adapter adds.
// Coding by JPXEncode is measured as well. The files are an RGB image of
// 2000 × 1500 smooth samples with some noise, coded lossy (quality 90) and
// lossless (quality 100), and a 16-bit grey image, all made by our encoder.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <openjpeg.h>

#include "BenchSupport.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ScratchBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

const std::uint32_t c_Width = 2000, c_Height = 1500;

struct Case
{
    const char* name;
    unsigned components;
    unsigned bits;
    int quality;
};
const Case c_Cases[] = {{"rgb8-q90", 3, 8, 90}, {"rgb8-lossless", 3, 8, 100}, {"gray16-q90", 1, 16, 90}};

const std::string& Samples(const Case& c)
{
    static std::map<std::string, std::string> made;
    std::string& samples = made[c.name];
    if (samples.empty()) {
        unsigned state = 12345;
        const unsigned bytes = c.bits / 8;
        for (std::uint32_t y = 0; y < c_Height; ++y)
            for (std::uint32_t x = 0; x < c_Width; ++x)
                for (unsigned k = 0; k < c.components; ++k) {
                    state = state * 1103515245u + 12345u;
                    const unsigned value = unsigned(32768 + 24000 * std::sin(0.004 * x * (k + 1) + 0.006 * y) +
                                                    (state >> 16) % 2048);
                    if (bytes == 2)
                        samples += char(value >> 8);
                    samples += char(bytes == 2 ? value : value >> 8);
                }
    }
    return samples;
}

const char* Space(const Case& c)
{
    return c.components == 1 ? "DeviceGray" : "DeviceRGB";
}

const std::string& Coded(const Case& c)
{
    static std::map<std::string, std::string> made;
    std::string& coded = made[c.name];
    if (coded.empty()) {
        coded = Samples(c);
        COS::Object image;
        COS::Filter::JPXEncode(coded, image, c_Width, c_Height, std::uint8_t(c.bits), Space(c), c.quality);
    }
    return coded;
}

// The coded file on disk, for opj_decompress.
std::string CodedFile(const Case& c)
{
    const std::string path = (BenchSupport::WorkDir() / (std::string(c.name) + ".jp2")).string();
    if (!boost::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        out.write(Coded(c).data(), std::streamsize(Coded(c).size()));
    }
    return path;
}

COS::Object ImageDictionary()
{
    COS::Object image;
    image.MakeStream(std::string());
    image.dictItems.Set("Width", boost::make_shared<COS::Object>(c_Width));
    image.dictItems.Set("Height", boost::make_shared<COS::Object>(c_Height));
    return image;
}

void BM_JPXDecode(benchmark::State& state, const Case& c)
{
    const std::string& coded = Coded(c);
    for (auto _ : state) {
        std::string data = coded;
        COS::Object image = ImageDictionary();
        COS::Filter::JPXDecode(data, image, nullptr);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * Samples(c).size()));
    state.counters["coded_MB"] = double(coded.size()) / 1e6;
}

void BM_OpjDecompressPeer(benchmark::State& state, const Case& c)
{
    const std::string input = CodedFile(c);
    const std::string output = (BenchSupport::WorkDir() / "out.raw").string();
    const std::string command = "opj_decompress -quiet -i '" + input + "' -o '" + output + "' >/dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!BenchSupport::Run(command)) {
            state.SkipWithError("opj_decompress failed (is libopenjp2-tools installed?)");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * Samples(c).size()));
}

// The library over a memory stream, decoding into its own image, with no
// packing of the samples.
struct Memory
{
    const std::string* data;
    std::size_t position;
};

OPJ_SIZE_T MemoryRead(void* buffer, OPJ_SIZE_T length, void* context)
{
    Memory& memory = *static_cast<Memory*>(context);
    if (memory.position >= memory.data->size())
        return OPJ_SIZE_T(-1);
    const std::size_t count = std::min(length, memory.data->size() - memory.position);
    std::memcpy(buffer, memory.data->data() + memory.position, count);
    memory.position += count;
    return count;
}

OPJ_OFF_T MemorySkip(OPJ_OFF_T length, void* context)
{
    static_cast<Memory*>(context)->position += std::size_t(length);
    return length;
}

OPJ_BOOL MemorySeek(OPJ_OFF_T position, void* context)
{
    static_cast<Memory*>(context)->position = std::size_t(position);
    return OPJ_TRUE;
}

void BM_OpenJpegLibraryPeer(benchmark::State& state, const Case& c)
{
    const std::string& coded = Coded(c);
    for (auto _ : state) {
        Memory memory{&coded, 0};
        opj_stream_t* stream = opj_stream_create(1 << 20, OPJ_TRUE);
        opj_stream_set_user_data(stream, &memory, nullptr);
        opj_stream_set_user_data_length(stream, coded.size());
        opj_stream_set_read_function(stream, MemoryRead);
        opj_stream_set_skip_function(stream, MemorySkip);
        opj_stream_set_seek_function(stream, MemorySeek);
        opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        opj_setup_decoder(codec, &parameters);
        opj_image_t* image = nullptr;
        if (!opj_read_header(stream, codec, &image) || !opj_decode(codec, stream, image))
            state.SkipWithError("the library failed");
        benchmark::DoNotOptimize(image);
        opj_image_destroy(image);
        opj_destroy_codec(codec);
        opj_stream_destroy(stream);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * Samples(c).size()));
}

void BM_JPXEncode(benchmark::State& state, const Case& c)
{
    const std::string& samples = Samples(c);
    for (auto _ : state) {
        std::string data = samples;
        COS::Object image;
        COS::Filter::JPXEncode(data, image, c_Width, c_Height, std::uint8_t(c.bits), Space(c), c.quality);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * samples.size()));
}

} // namespace

int main(int argc, char** argv)
{
    Bastra::Initialize();
    COS::AllocateBuffer(COS::c_DefaultBufferSize);
    for (const Case& c : c_Cases) {
        benchmark::RegisterBenchmark((std::string("BM_JPXDecode/") + c.name).c_str(), BM_JPXDecode, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_OpenJpegLibraryPeer/") + c.name).c_str(),
                                     BM_OpenJpegLibraryPeer, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_OpjDecompressPeer/") + c.name).c_str(), BM_OpjDecompressPeer,
                                     c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_JPXEncode/") + c.name).c_str(), BM_JPXEncode, c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    COS::FreeBuffer();
    Bastra::UnInitialize();
    return 0;
}
