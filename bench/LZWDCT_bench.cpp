// LZW and DCT filter throughput on generated data, in bytes of decoded data
// per second. Peers: zlib on the same LZW input (the lossless filter PDF
// files use instead), and libjpeg called directly on the same JPEG, which
// shows what the filter layer adds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ScratchBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

void Initialize()
{
    static const bool done = [] {
        Bastra::Initialize();
        COS::AllocateBuffer(COS::c_DefaultBufferSize);
        return true;
    }();
    (void)done;
}

// Content-stream-like text: operators, numbers and repeated phrases.
const std::string& Text()
{
    static const std::string text = [] {
        std::string bytes;
        unsigned state = 12345;
        while (bytes.size() < (8u << 20)) {
            state = state * 1103515245u + 12345u;
            char line[96];
            std::snprintf(line, sizeof line, "%u.%02u %u Td (Page text %u) Tj %s\n", state % 600,
                          (state >> 8) % 100, (state >> 12) % 800, (state >> 16) % 97,
                          (state & 1) ? "ET BT" : "0 g");
            bytes += line;
        }
        return bytes;
    }();
    return text;
}

const std::uint32_t c_Width = 1600, c_Height = 1200;

// A smooth RGB photograph-like image.
const std::string& Pixels()
{
    static const std::string pixels = [] {
        std::string samples;
        samples.reserve(std::size_t(c_Width) * c_Height * 3);
        for (std::uint32_t y = 0; y < c_Height; ++y)
            for (std::uint32_t x = 0; x < c_Width; ++x)
                for (int c = 0; c < 3; ++c)
                    samples.push_back(static_cast<char>(static_cast<std::uint8_t>(
                        128 + 90 * std::sin(0.013 * x * (c + 1) + 0.021 * y) + (x * y + c) % 17)));
        return samples;
    }();
    return pixels;
}

const std::string& Jpeg()
{
    static const std::string jpeg = [] {
        Initialize();
        std::string data = Pixels();
        COS::ObjectPtr parameters;
        COS::Filter::DCTEncode(data, parameters, c_Width, c_Height, 8, "DeviceRGB", 90);
        return data;
    }();
    return jpeg;
}

const std::string& LZWText()
{
    static const std::string lzw = [] {
        Initialize();
        std::string data = Text();
        COS::Filter::LZWEncode(data);
        return data;
    }();
    return lzw;
}

void BM_LZWDecode(benchmark::State& state)
{
    const std::string& encoded = LZWText();
    for (auto _ : state) {
        std::string data = encoded;
        COS::Filter::LZWDecode(data, COS::ConstObjectPtr(), nullptr);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * Text().size());
    state.counters["ratio"] = double(encoded.size()) / Text().size();
}
BENCHMARK(BM_LZWDecode)->Unit(benchmark::kMillisecond);

void BM_LZWEncode(benchmark::State& state)
{
    Initialize();
    for (auto _ : state) {
        std::string data = Text();
        COS::Filter::LZWEncode(data);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * Text().size());
}
BENCHMARK(BM_LZWEncode)->Unit(benchmark::kMillisecond);

void BM_ZlibInflatePeer(benchmark::State& state)
{
    const std::string& text = Text();
    uLongf size = compressBound(text.size());
    std::string deflated(size, 0);
    compress(reinterpret_cast<Bytef*>(&deflated[0]), &size,
             reinterpret_cast<const Bytef*>(text.data()), text.size());
    deflated.resize(size);
    std::string output(text.size(), 0);
    for (auto _ : state) {
        uLongf length = output.size();
        uncompress(reinterpret_cast<Bytef*>(&output[0]), &length,
                   reinterpret_cast<const Bytef*>(deflated.data()), deflated.size());
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["ratio"] = double(deflated.size()) / text.size();
}
BENCHMARK(BM_ZlibInflatePeer)->Unit(benchmark::kMillisecond);

void BM_ZlibDeflatePeer(benchmark::State& state)
{
    const std::string& text = Text();
    std::string deflated(compressBound(text.size()), 0);
    for (auto _ : state) {
        uLongf size = deflated.size();
        compress(reinterpret_cast<Bytef*>(&deflated[0]), &size,
                 reinterpret_cast<const Bytef*>(text.data()), text.size());
        benchmark::DoNotOptimize(deflated.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ZlibDeflatePeer)->Unit(benchmark::kMillisecond);

void BM_DCTDecode(benchmark::State& state)
{
    const std::string& jpeg = Jpeg();
    COS::Object image;
    image.MakeStream(std::string());
    image.dictItems.Set("Width", COS::ObjectPtr(new COS::Object(int(c_Width))));
    image.dictItems.Set("Height", COS::ObjectPtr(new COS::Object(int(c_Height))));
    image.dictItems.Set("BitsPerComponent", COS::ObjectPtr(new COS::Object(8)));
    for (auto _ : state) {
        std::string data = jpeg;
        COS::Filter::DCTDecode(data, image, COS::ConstObjectPtr(), nullptr);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * Pixels().size());
}
BENCHMARK(BM_DCTDecode)->Unit(benchmark::kMillisecond);

void BM_DCTEncode(benchmark::State& state)
{
    Initialize();
    for (auto _ : state) {
        std::string data = Pixels();
        COS::ObjectPtr parameters;
        COS::Filter::DCTEncode(data, parameters, c_Width, c_Height, 8, "DeviceRGB", 90);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * Pixels().size());
}
BENCHMARK(BM_DCTEncode)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecodePeer(benchmark::State& state)
{
    const std::string& jpeg = Jpeg();
    std::string output(Pixels().size(), 0);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(&output[0])
                           + std::size_t(info.output_scanline) * c_Width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(state.iterations() * Pixels().size());
}
BENCHMARK(BM_LibjpegDecodePeer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
