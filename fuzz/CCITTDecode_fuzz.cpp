// Feeds arbitrary fax data to the CCITTFaxDecode filter under every coding
// kind and option: it never crashes, never reads out of bounds, and never
// returns more rows than the image has. Some inputs are also taken as a
// bitmap, coded with Group 4 and decoded again, which must give it back.
//
// Input: byte 0 selects the options (bits 0-1: K -1, 0, 1 or 4; bit 2
// EncodedByteAlign; bit 3 BlackIs1; bit 4 EndOfLine; bit 5 EndOfBlock; bits
// 6-7 DamagedRowsBeforeError), bytes 1-2 the columns (1 to 1024), byte 3
// the rows (1 to 256), byte 4 bit 0 the round trip; the rest is the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Object.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::COS;

namespace {

ObjectPtr Number(long long value) { return boost::make_shared<Object>(value); }
ObjectPtr Flag(bool value) { return boost::make_shared<Object>(value); }

Object Image(std::uint32_t width, std::uint32_t height)
{
    Object image;
    image.MakeStream(std::string());
    image.dictItems.Set("Width", Number(width));
    image.dictItems.Set("Height", Number(height));
    image.dictItems.Set("BitsPerComponent", Number(1));
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Bastra::Initialize().empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 5)
        return 0;
    const std::uint8_t selector = bytes[0];
    static const std::int32_t ks[4] = {-1, 0, 1, 4};
    const std::uint32_t columns = ((std::uint32_t(bytes[1]) << 8 | bytes[2]) % 1024) + 1;
    const std::uint32_t rows = std::uint32_t(bytes[3]) + 1;
    const std::size_t rowBytes = (columns + 7) / 8;
    const bool roundTrip = bytes[4] & 1;
    const std::string payload(reinterpret_cast<const char*>(bytes) + 5, size - 5);

    ObjectPtr parameters = boost::make_shared<Object>();
    parameters->MakeDictionary();
    parameters->dictItems.Set("K", Number(ks[selector & 3]));
    parameters->dictItems.Set("EncodedByteAlign", Flag(selector & 4));
    parameters->dictItems.Set("BlackIs1", Flag(selector & 8));
    parameters->dictItems.Set("EndOfLine", Flag(selector & 16));
    parameters->dictItems.Set("EndOfBlock", Flag(selector & 32));
    parameters->dictItems.Set("DamagedRowsBeforeError", Number(selector >> 6));
    parameters->dictItems.Set("Columns", Number(columns));
    parameters->dictItems.Set("Rows", Number(rows));

    const Object image = Image(columns, rows);
    std::string data = payload;
    try {
        Filter::CCITTFaxDecode(data, image, parameters, nullptr);
        if (data.size() > rows * rowBytes || data.size() % rowBytes != 0)
            std::abort();
    } catch (const Bastra::Errors&) {
        if (data != payload)
            std::abort();  // a failure leaves the data as it was
    }

    if (roundTrip) {
        std::string bitmap = payload.substr(0, std::min(payload.size(), rows * rowBytes));
        bitmap.resize(bitmap.size() / rowBytes * rowBytes);
        if (bitmap.empty())
            return 0;
        const std::uint32_t height = std::uint32_t(bitmap.size() / rowBytes);
        // Padding bits do not survive coding.
        const std::uint8_t lastMask = std::uint8_t(0xFF << (rowBytes * 8 - columns));
        for (std::size_t i = rowBytes - 1; i < bitmap.size(); i += rowBytes)
            bitmap[i] = char(std::uint8_t(bitmap[i]) & lastMask);
        std::string coded = bitmap;
        ObjectPtr codedParameters;
        try {
            Filter::CCITTFaxEncode(coded, codedParameters, columns, height, 1);
            Filter::CCITTFaxDecode(coded, Image(columns, height), codedParameters, nullptr);
        } catch (const Bastra::Errors&) {
            std::abort();
        }
        if (coded != bitmap)
            std::abort();
    }
    return 0;
}
