// The CCITTFaxDecode filter: Group 3 and Group 4 fax data to 1-bit image
// rows and back (Group 4), over our fax codec. Neither direction uses the
// scratch buffer: the codec builds its output in its own growable block, so
// these two filters hold no lock.
#include <limits>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/FaxCodec.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

// The codec's failure as a record of its own place, with its number and
// message.
[[noreturn]] void ThrowCodecFailure(const Fax::Exception& e)
{
    throw Bastra::Errors(Bastra::Error(
        Bastra::ErrorInfo(GetErrorCodeString(ERR_PDF_STREAM_CORRUPTED)), e.function, e.line,
        e.number, e.message));
}

// Width or Height of the image: required and positive.
std::int64_t ReadImageSize(const Object& image, const std::string& key,
                           const std::string& abbreviation, const DocPtr& document)
{
    const ConstObjectPtr value = GetImageEntry(image, key, abbreviation, document);
    if (!value)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    if (value->kind != Object::Type::Numeric)
        FOLVEX_THROW(ERR_PDF_SYNTAX, int(value->kind));
    const std::int64_t size = value->ToInt();
    if (size <= 0)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED, size);
    return size;
}

// The bits per component the image dictionary declares: 1, or 0 when it
// declares none.
int ReadBitsPerComponent(const Object& image, const DocPtr& document)
{
    int bitsPerComponent = 0;
    const ConstObjectPtr bits = GetImageEntry(image, "BitsPerComponent", "BPC", document);
    if (bits) {
        if (bits->kind != Object::Type::Numeric)
            FOLVEX_THROW(ERR_PDF_SYNTAX, int(bits->kind));
        const std::int64_t value = bits->ToInt();
        if (value != 1)
            FOLVEX_THROW(ERR_IMG_UNRECOGNIZED_FORMAT, value);
        bitsPerComponent = 1;
    }
    const ConstObjectPtr mask = GetImageEntry(image, "ImageMask", "IM", document);
    if (mask) {
        if (mask->kind != Object::Type::Boolean)
            FOLVEX_THROW(ERR_PDF_SYNTAX, int(mask->kind));
        if (mask->ToBoolean())
            bitsPerComponent = 1;
    }
    return bitsPerComponent;
}

} // namespace

void CCITTFaxEncode(std::string& data, COS::ObjectPtr& parameters, std::uint32_t width,
                    std::uint32_t height, std::uint8_t bitsPerComponent)
{
    const std::uint64_t bitsNeeded =
        SaturatedProduct(SaturatedProduct(width, bitsPerComponent), height);
    if (SaturatedProduct(data.size(), 8) < bitsNeeded)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED, width, height, bitsPerComponent, data.size());

    // A tenth of the raw image; never more than the data itself.
    const std::uint64_t rowBytes = (std::uint64_t(width) * bitsPerComponent + 7) / 8;
    const std::uint64_t capacity =
        std::min<std::uint64_t>(SaturatedProduct(height, rowBytes), data.size()) / 10;

    try {
        Fax::MemoryOutput output(std::size_t(capacity), std::numeric_limits<std::uint64_t>::max());
        const std::int32_t columns =
            std::int32_t(std::min<std::uint32_t>(width, std::numeric_limits<std::int32_t>::max()));
        Fax::G4Encoder encoder(output, columns, 65536);
        Fax::MemoryInput input(data.data(), data.size());
        Fax::Copy(input, encoder);
        encoder.Flush();
        output.Flush();

        ObjectPtr result = boost::make_shared<Object>();
        result->MakeDictionary();
        result->dictItems.Set("K", boost::make_shared<Object>(-1));
        if (width != 1728)
            result->dictItems.Set("Columns", boost::make_shared<Object>(width));
        if (height != 0)
            result->dictItems.Set("Rows", boost::make_shared<Object>(height));
        result->dictItems.Set("BlackIs1", boost::make_shared<Object>(true));
        result->dictItems.Set("EndOfBlock", boost::make_shared<Object>(true));

        output.MoveTo(data);
        parameters = result;
    } catch (const Fax::Exception& e) {
        ThrowCodecFailure(e);
    }
}

void CCITTFaxDecode(std::string& data, const COS::Object& image, COS::ConstObjectPtr parameters,
                    const COS::Document* document)
{
    const DocPtr doc(document);
    const std::int32_t k = GetInt32Parameter(parameters, "K", 0, doc);
    const bool endOfLine = GetBoolParameter(parameters, "EndOfLine", false, doc);
    const bool encodedByteAlign = GetBoolParameter(parameters, "EncodedByteAlign", false, doc);
    const std::int32_t columnsParameter = GetInt32Parameter(parameters, "Columns", 1728, doc);
    const std::int32_t rowsParameter = GetInt32Parameter(parameters, "Rows", 0, doc);
    const bool endOfBlock = GetBoolParameter(parameters, "EndOfBlock", true, doc);
    const bool blackIs1 = GetBoolParameter(parameters, "BlackIs1", false, doc);
    const std::int32_t damagedRowsBeforeError =
        GetInt32Parameter(parameters, "DamagedRowsBeforeError", 0, doc);

    const std::int64_t width = ReadImageSize(image, "Width", "W", doc);
    const std::int64_t height = ReadImageSize(image, "Height", "H", doc);
    if (ReadBitsPerComponent(image, doc) != 1)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);

    const std::int64_t columns = columnsParameter >= 0 ? columnsParameter : width;
    // Rows the codec cannot code are data it cannot decode: refused before
    // anything is reserved, as the codec would refuse them.
    if (columns < 1 || columns > Fax::MaxColumns)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, columns);
    const std::int64_t rows = std::max<std::int64_t>(rowsParameter, height);

    // The image's own size bounds the output; check it before anything is
    // reserved.
    const std::uint64_t rowBytes = (std::uint64_t(columns) + 7) / 8;
    const std::uint64_t outputSize = SaturatedProduct(std::uint64_t(rows), rowBytes);
    if (outputSize > GetDecodedSizeLimit() || rows > std::numeric_limits<std::int32_t>::max())
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, rows, columns);
    const std::uint64_t widthBytes = std::uint64_t(width) / 8 + (width % 8 != 0 ? 1 : 0);
    const std::uint64_t capacity =
        std::min(SaturatedProduct(widthBytes, std::uint64_t(height)), outputSize);

    try {
        Fax::MemoryOutput output(std::size_t(capacity), outputSize);
        const Fax::MemoryInput input(data.data(), data.size());
        Fax::Decoder decoder(input, k, endOfLine, encodedByteAlign, std::int32_t(columns),
                             std::int32_t(rows), endOfBlock, blackIs1, damagedRowsBeforeError);
        Fax::Copy(decoder, output);
        output.Flush();
        output.MoveTo(data);
    } catch (const Fax::Exception& e) {
        ThrowCodecFailure(e);
    }
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
