// Feeds arbitrary bytes to the JPXDecode filter, and arbitrary samples
// through JPXEncode and back. A call may fail only with an error list that
// leaves the data as it was; it never crashes, never decodes beyond the
// image's own size, and always gives the scratch buffer back. Quality 100
// gives every sample back within a step or two.
//
// Input: byte 0 selects.
//   bit 0 clear: decoding. Bytes 1-2 and 3-4 are the image dictionary's
//     Width and Height (big-endian); bit 1 gives it a ColorSpace, bit 2
//     makes it an image mask; the rest is the JPEG 2000 data.
//   bit 0 set: a round trip. Bits 1-3 choose the depth (1, 2, 4, 8 or 16
//     bits), bits 4-5 the colour space (grey, RGB or CMYK), bits 6-7 the
//     quality (100, 90, 50 or 1); bytes 1 and 2 are the width and height
//     less one; the rest, repeated, are the samples.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/Filter/PackedSamples.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "FilterFuzzing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

const std::size_t c_DecodedSizeLimit = std::size_t(64) << 20;

COS::ObjectPtr Number(long long value)
{
    return boost::make_shared<COS::Object>(value);
}

void CheckBufferFree()
{
    std::uint8_t* buffer = COS::GetBuffer(0);
    COS::ReleaseBuffer(buffer);
    COS::Fuzzing::CheckFilterBufferGivenBack();
}

void Decode(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 5)
        return;
    const std::uint32_t width = std::uint32_t(bytes[1]) << 8 | bytes[2];
    const std::uint32_t height = std::uint32_t(bytes[3]) << 8 | bytes[4];
    COS::Object image;
    image.MakeStream(std::string());
    image.dictItems.Set("Width", Number(width));
    image.dictItems.Set("Height", Number(height));
    if (bytes[0] & 2)
        image.dictItems.Set("ColorSpace", boost::make_shared<COS::Object>("DeviceCMYK", true));
    if (bytes[0] & 4)
        image.dictItems.Set("ImageMask", boost::make_shared<COS::Object>(true));
    const std::string input(reinterpret_cast<const char*>(bytes) + 5, size - 5);
    std::string data = input;
    try {
        COS::Filter::JPXDecode(data, image, nullptr);
    } catch (const Bastra::Errors&) {
        if (data != input)
            std::abort();
        return;
    }
    // At most 16 bits for each of the code-stream's 16,384 components, in
    // whole rows, and never beyond the limit.
    if (height == 0 || data.size() % height != 0 || data.size() > c_DecodedSizeLimit ||
        data.size() / height > COS::Filter::PackedRowBytes(width, 16384, 16))
        std::abort();
    if (!(bytes[0] & 4)) {
        const COS::ConstObjectPtr bits = image.dictItems.Get("BitsPerComponent");
        const std::int64_t depth = bits ? bits->ToInt() : 0;
        if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
            std::abort();
        if (!image.dictItems.Get("ColorSpace"))
            std::abort();
    }
}

void RoundTrip(const std::uint8_t* bytes, std::size_t size)
{
    static const unsigned depths[8] = {1, 2, 4, 8, 16, 8, 4, 16};
    static const unsigned components[4] = {1, 3, 4, 1};
    static const char* const spaces[4] = {"DeviceGray", "DeviceRGB", "DeviceCMYK", "G"};
    static const int qualities[4] = {100, 90, 50, 1};
    if (size < 4)
        return;
    const unsigned bits = depths[(bytes[0] >> 1) & 7];
    const unsigned count = components[(bytes[0] >> 4) & 3];
    const int quality = qualities[bytes[0] >> 6];
    const std::uint32_t width = std::uint32_t(bytes[1]) + 1, height = std::uint32_t(bytes[2]) + 1;
    const std::uint64_t rowBytes = COS::Filter::PackedRowBytes(width, count, bits);
    std::string samples(rowBytes * height, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = char(bytes[3 + i % (size - 3)]);
    // Padding bits are not coded.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint64_t s = std::uint64_t(width) * count; s * bits < rowBytes * 8; ++s)
            if (bits < 8)
                COS::Filter::SetPackedSample(reinterpret_cast<std::uint8_t*>(&samples[y * rowBytes]), s, bits, 0);

    std::string data = samples;
    COS::Object image;
    try {
        COS::Filter::JPXEncode(data, image, width, height, std::uint8_t(bits), spaces[(bytes[0] >> 4) & 3],
                               quality);
        image.MakeStream(std::string());
        image.dictItems.Set("Width", Number(width));
        image.dictItems.Set("Height", Number(height));
        COS::Filter::JPXDecode(data, image, nullptr);
    } catch (const Bastra::Errors&) {
        std::abort(); // our own files always decode
    }
    const unsigned delivered = bits < 8 ? 8 : bits;
    if (data.size() != COS::Filter::PackedRowBytes(width, count, delivered) * height ||
        image.dictItems.Get("BitsPerComponent")->ToInt() != delivered)
        std::abort();
    if (quality != 100)
        return;
    // Every coding pass is kept, but the irreversible wavelet moves samples
    // by a step or two: in 8-bit and in 16-bit units.
    const std::uint32_t c_Nearly = 4, c_Nearly16 = 16;
    const std::uint32_t maximum = (1u << bits) - 1;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint64_t s = 0; s < std::uint64_t(width) * count; ++s) {
            const std::uint32_t value = COS::Filter::GetPackedSample(
                reinterpret_cast<const std::uint8_t*>(samples.data()) + y * rowBytes, s, bits);
            const std::uint32_t decoded = COS::Filter::GetPackedSample(
                reinterpret_cast<const std::uint8_t*>(data.data()) + y * (data.size() / height), s, delivered);
            const std::uint32_t expected = bits < 8 ? value * 255 / maximum : value;
            const std::uint32_t difference = decoded > expected ? decoded - expected : expected - decoded;
            if (difference > (delivered > 8 ? c_Nearly16 : c_Nearly))
                std::abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Bastra::Initialize().empty())
        std::abort();
    COS::AllocateBuffer(1 << 16);
    // Bombs are found quickly; huge outputs only slow the search down.
    COS::Filter::SetDecodedSizeLimit(c_DecodedSizeLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1)
        RoundTrip(data, size);
    else
        Decode(data, size);
    CheckBufferFree();
    return 0;
}
