// Feeds arbitrary content streams through the inline-image stages as a page
// is loaded and saved: read and decoded, encoded by the settings, written,
// read and decoded again. Nothing crashes or reads out of bounds; what the
// encoder writes the decoder reads; and without JPEG the samples come back
// as they were (the unused bits at the end of each row aside).
//
// Input: byte 0 selects the settings (bits 0-1 imageCompr 0, 1 or 2; bit 2
// bilevelImageCompr; bit 3 asciiEncode; bits 4-5 PDF 1.1, 1.4 or 1.7; bit 6
// strict); the rest is the content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/Content/ContentDecoder.h"
#include "Folvex/COS/Content/ContentEncoder.h"
#include "Folvex/COS/Content/ContentInlineImage.h"
#include "Folvex/COS/Content/ContentReader.h"
#include "Folvex/COS/Content/ContentWriter.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

const std::size_t c_FuzzBufferSize = 64 * 1024;
// Far below the default, so that bombs stop quickly.
const std::size_t c_FuzzDecodedSizeLimit = 32 * 1024 * 1024;

class Collector : public Content::Consumer
{
public:
    bool Consume(const Content::Operator& op) override
    {
        if (op.IsInlineImage())
            images.push_back(op);
        return true;
    }
    std::vector<Content::Operator> images;
};

// The decoded inline images of a content; false when reading or decoding
// fails.
bool DecodedImages(const std::string& content, PDFVersion version, bool strict,
                   std::vector<Content::Operator>& images)
{
    try {
        Content::Reader reader(boost::make_shared<IO::ConstStringBuffer>(content), version, strict);
        Collector collector;
        Content::Decoder decoder(version, strict, collector);
        reader.Enumerate(decoder);
        images = std::move(collector.images);
        return true;
    } catch (const Bastra::Errors&) {
        return false;
    }
}

// The bits of one row of samples, or -1 when the dictionary does not tell.
std::int64_t RowBits(const Dictionary& dict)
{
    const ConstObjectPtr width = dict.GetAny("W", "Width", "");
    const ConstObjectPtr mask = dict.GetAny("IM", "ImageMask", "");
    const ConstObjectPtr bits = dict.GetAny("BPC", "BitsPerComponent", "");
    if (!width || (mask && mask->kind != Object::Type::Boolean))
        return -1;
    if (mask && mask->ToBoolean())
        return width->ToInt() * (bits ? bits->ToInt() : 1);
    ConstObjectPtr space = dict.GetAny("CS", "ColorSpace", "");
    if (space && space->kind == Object::Type::Array && !space->arrayItems.Empty())
        space = space->arrayItems[0];
    if (!space || space->kind != Object::Type::Name || !bits)
        return -1;
    int components = 0;
    if (IsCSNameDeviceGray(space->valueText, true) || IsCSNameIndexed(space->valueText, true))
        components = 1;
    else if (IsCSNameDeviceRGB(space->valueText, true))
        components = 3;
    else if (IsCSNameDeviceCMYK(space->valueText, true))
        components = 4;
    else
        return -1;
    // A hostile width or depth must not overflow the product: such a row
    // tells nothing.
    std::int64_t rowBits = 0;
    if (__builtin_mul_overflow(width->ToInt(), bits->ToInt(), &rowBits) ||
        __builtin_mul_overflow(rowBits, static_cast<std::int64_t>(components), &rowBits))
        return -1;
    return rowBits;
}

// The samples of a and b equal, but for the unused bits at the end of each
// row, which the fax codec does not keep. Only images whose data have the
// size their dictionary gives are compared, and only decoded ones: a damaged
// image the decoder kept as it came still holds its encoded data under its
// filters, which the encoder then codes once more.
bool SameSamples(const Content::Operator& image, const std::string& a, const std::string& b)
{
    if (image.operands[0]->dictItems.GetAny("F", "Filter", ""))
        return true;
    std::int64_t expected = -1;
    std::int64_t rowBits = -1;
    std::int64_t height = 0;
    try {
        const Dictionary& dict = image.operands[0]->dictItems;
        expected = Content::GetInlineExpectedLength(dict);
        rowBits = RowBits(dict);
        height = dict.GetAny("H", "Height", "")->ToInt();
    } catch (const Bastra::Errors&) {
        return true;
    }
    if (expected < 0 || rowBits < 0 || a.size() != std::size_t(expected))
        return true;
    if (b.size() != a.size())
        return false;
    if (height <= 0 || a.empty())
        return a == b;
    const std::size_t rowBytes = a.size() / std::size_t(height);
    const std::size_t wholeBytes = std::size_t(rowBits / 8);
    const unsigned char lastMask = static_cast<unsigned char>(0xff00 >> (rowBits % 8));
    for (std::size_t row = 0; row < std::size_t(height); ++row) {
        const std::size_t at = row * rowBytes;
        if (a.compare(at, wholeBytes, b, at, wholeBytes) != 0)
            return false;
        if (wholeBytes < rowBytes
            && ((static_cast<unsigned char>(a[at + wholeBytes]) ^ static_cast<unsigned char>(b[at + wholeBytes]))
                & lastMask) != 0)
            return false;
    }
    return true;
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
    if (size < 1)
        return 0;
    const std::uint8_t selector = bytes[0];
    Compression settings;
    settings.imageCompr = static_cast<Compression::CMImageCompr>(selector % 4 == 3 ? 0 : selector % 4);
    settings.imageComprQuality = 75;
    settings.bilevelImageCompr = static_cast<Compression::CMBilevelImageCompr>((selector >> 2) & 1);
    settings.asciiEncode = (selector >> 3) & 1;
    static const PDFVersion versions[4] = {PDF_1_1, PDF_1_4, PDF_1_7, PDF_1_7};
    const PDFVersion version = versions[(selector >> 4) & 3];
    const bool strict = (selector >> 6) & 1;
    const std::string content(reinterpret_cast<const char*>(bytes) + 1, size - 1);

    std::vector<Content::Operator> images;
    if (!DecodedImages(content, version, strict, images))
        return 0;
    for (const Content::Operator& image : images) {
        // Only images that the content writer and reader carry as they are:
        // this target is about the stages, not about the tokenizer.
        std::string plain;
        std::vector<Content::Operator> plainBack;
        try {
            Content::Writer writer(boost::make_shared<IO::StringBuffer>(plain), version);
            writer.Consume(image);
        } catch (const Bastra::Errors&) {
            continue;
        }
        if (!DecodedImages(plain, version, strict, plainBack) || plainBack.size() != 1)
            continue;
        std::string written;
        try {
            Content::Writer writer(boost::make_shared<IO::StringBuffer>(written), version);
            Content::Encoder encoder(version, settings, writer);
            encoder.Consume(image);
        } catch (const Bastra::Errors&) {
            continue; // an image the encoder cannot describe
        }
        std::vector<Content::Operator> again;
        if (!DecodedImages(written, version, strict, again) || again.size() != 1)
            std::abort(); // what the encoder writes must read back
        const bool jpeg = written.find("/DCT") != std::string::npos;
        if (!jpeg && !SameSamples(image, image.operands[1]->valueText, again[0].operands[1]->valueText))
            std::abort();
    }
    return 0;
}
