// Feeds arbitrary bytes to the LZW and DCT decoders. The first byte selects:
//   0, 1  LZW with EarlyChange 0 or 1; the rest is the code stream;
//   2     DCT: the next two bytes are the image's width and height less one
//         (1 to 256 each), the third says whether ColorTransform is given
//         (bit 0) and its value (bit 1); the rest is the JPEG data;
//   3     LZW round trip: the rest is encoded and must decode back unchanged.
// A decoder may fail only with an error list; it never crashes, and it always
// gives the scratch buffer back. Decoded DCT samples are the JPEG's own: one
// to four bytes for each of its pixels, whatever size the dictionary gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "FilterFuzzing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

COS::ObjectPtr Number(int value)
{
    return COS::ObjectPtr(new COS::Object(value));
}

void CheckBufferFree()
{
    std::uint8_t* buffer = COS::GetBuffer(0);
    COS::ReleaseBuffer(buffer);
    COS::Fuzzing::CheckFilterBufferGivenBack();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Bastra::Initialize().empty())
        std::abort();
    COS::AllocateBuffer(1 << 16);
    // Bombs are found quickly; huge outputs only slow the search down.
    COS::Filter::SetDecodedSizeLimit(std::size_t(64) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int selector = data[0] % 4;
    try {
        if (selector <= 1) {
            std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
            COS::ObjectPtr parameters(new COS::Object());
            parameters->MakeDictionary();
            parameters->dictItems.Set("EarlyChange", Number(selector));
            COS::Filter::LZWDecode(bytes, parameters, nullptr);
        } else if (selector == 2) {
            if (size < 4)
                return 0;
            const int width = data[1] + 1, height = data[2] + 1;
            COS::Object image;
            image.MakeStream(std::string());
            image.dictItems.Set("Width", Number(width));
            image.dictItems.Set("Height", Number(height));
            image.dictItems.Set("BitsPerComponent", Number(8));
            COS::ObjectPtr parameters;
            if (data[3] & 1) {
                parameters.reset(new COS::Object());
                parameters->MakeDictionary();
                parameters->dictItems.Set("ColorTransform", Number((data[3] >> 1) & 1));
            }
            std::string bytes(reinterpret_cast<const char*>(data + 4), size - 4);
            COS::Filter::DCTDecode(bytes, image, parameters, nullptr);
            if (bytes.empty())
                std::abort();
        } else {
            const std::string original(reinterpret_cast<const char*>(data + 1), size - 1);
            if (original.empty())
                return 0;
            std::string bytes = original;
            COS::Filter::LZWEncode(bytes);
            COS::Filter::LZWDecode(bytes, COS::ConstObjectPtr(), nullptr);
            if (bytes != original)
                std::abort();
        }
    } catch (const Bastra::Errors&) {
        if (selector == 3)
            std::abort();
    }
    CheckBufferFree();
    return 0;
}
