// Feeds arbitrary bytes to the text, run-length, Flate and predictor
// decoders: every input either decodes or fails with an error list, with no
// crash, hang or runaway memory, and the scratch and filter buffers are free
// afterwards.
// The first byte chooses the decoder; for the predictor the next bytes give
// its parameters. Inputs that choose an encoder check the round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "FilterFuzzing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

const std::size_t c_FuzzBufferSize = 64 * 1024;
// Far below the default, so that bombs stop quickly.
const std::size_t c_FuzzDecodedSizeLimit = 32 * 1024 * 1024;

ObjectPtr Num(long long value)
{
    return boost::make_shared<Object>(value);
}

// Predictor parameters from four bytes, reaching both valid and invalid
// values of each entry. The fourth byte gives /Columns: 0x80 leaves it out
// (its default is 1), 0x81 gives 1, other values with the top bit set give
// negative numbers, the rest multiples of 3.
ObjectPtr PredictorParameters(const std::uint8_t* bytes)
{
    static const int predictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 3, 0};
    static const int depths[] = {1, 2, 4, 8, 16, 8, 0, 12};
    ObjectPtr params = boost::make_shared<Object>();
    params->MakeDictionary();
    params->dictItems.Set("Predictor", Num(predictors[bytes[0] % 10]));
    params->dictItems.Set("Colors", Num(int(bytes[1] % 40) - 2));
    params->dictItems.Set("BitsPerComponent", Num(depths[bytes[2] % 8]));
    if (bytes[3] != 0x80)
        params->dictItems.Set("Columns", Num(bytes[3] == 0x81 ? 1 : bytes[3] & 0x80 ? -int(bytes[3]) : int(bytes[3]) * 3));
    return params;
}

void Decode(std::uint8_t selector, std::string& data, const ObjectPtr& params)
{
    switch (selector % 6) {
    case 0: Filter::ASCIIHexDecode(data); break;
    case 1: Filter::ASCII85Decode(data); break;
    case 2: Filter::RunLengthDecode(data); break;
    case 3: Filter::FlateDecode(data); break;
    case 4:
        Filter::FlateDecode(data);
        Filter::PredictorDecode(data, params, nullptr);
        break;
    default: Filter::PredictorDecode(data, params, nullptr); break;
    }
}

void RoundTrip(std::uint8_t selector, const std::string& input)
{
    static void (*const encoders[])(std::string&) = {Filter::ASCIIHexEncode, Filter::ASCII85Encode,
                                                     Filter::RunLengthEncode, Filter::FlateEncode};
    static void (*const decoders[])(std::string&) = {Filter::ASCIIHexDecode, Filter::ASCII85Decode,
                                                     Filter::RunLengthDecode, Filter::FlateDecode};
    std::string data = input;
    encoders[selector % 4](data);
    decoders[selector % 4](data);
    if (data != input)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Bastra::Initialize().empty())
        std::abort();
    AllocateBuffer(c_FuzzBufferSize);
    Filter::SetDecodedSizeLimit(c_FuzzDecodedSizeLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 5)
        return 0;
    const std::uint8_t selector = bytes[0];
    const ObjectPtr params = PredictorParameters(bytes + 1);
    std::string data(reinterpret_cast<const char*>(bytes + 5), size - 5);
    try {
        if (selector >= 0xf0)
            RoundTrip(selector, data);
        else
            Decode(selector, data, params);
    } catch (const Bastra::Errors&) {
    }
    // Whatever happened, the buffer is free and back at its standing size.
    std::uint8_t* buffer = GetBuffer(0);
    if (GetBufferSize(buffer) != c_FuzzBufferSize)
        std::abort();
    ReleaseBuffer(buffer);
    Fuzzing::CheckFilterBufferGivenBack();
    return 0;
}
