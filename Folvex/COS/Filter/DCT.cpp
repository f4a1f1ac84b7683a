// The DCT filter pair: 8-bit image samples to baseline JPEG and back, through
// libjpeg. The decoder checks the JPEG against the image's own dictionary.
#include <cstdint>
#include <cstring>

#include "Filter.h"
#include "FilterCommon.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "JpegCodec.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

JpegCompressor::ColorSpace ColorSpaceFromName(const std::string& name)
{
    if (name == "DeviceGray" || name == "G" || name == "CalGray")
        return JpegCompressor::ColorSpace::Gray;
    if (name == "DeviceRGB" || name == "RGB" || name == "CalRGB")
        return JpegCompressor::ColorSpace::RGB;
    // CalCMYK has no defined meaning and is no JPEG colour space.
    if (name == "DeviceCMYK" || name == "CMYK")
        return JpegCompressor::ColorSpace::CMYK;
    FOLVEX_THROW(ERR_INCONSISTENCY);
}

int ComponentCount(JpegCompressor::ColorSpace colorSpace)
{
    switch (colorSpace) {
    case JpegCompressor::ColorSpace::Gray:
        return 1;
    case JpegCompressor::ColorSpace::RGB:
        return 3;
    case JpegCompressor::ColorSpace::CMYK:
        return 4;
    }
    return 0;
}

// What the image dictionary says the JPEG must be.
struct ImageDescription
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    int depth = 0;
    // ColorTransform of the decode parameters: -1 absent (the codec decides
    // from the JPEG's own markers), else 0 or 1.
    int colorTransform = -1;
};

ImageDescription ReadDescription(const Object& image, const ConstObjectPtr& parameters,
                                 const DocPtr& document)
{
    ImageDescription description;
    description.width = GetImageSize(image, "Width", "W", document, ERR_PDF_OBJECT_DAMAGED);
    description.height = GetImageSize(image, "Height", "H", document, ERR_PDF_OBJECT_DAMAGED);

    ConstObjectPtr bits = GetImageEntry(image, "BitsPerComponent", "BPC", document);
    if (bits) {
        if (bits->kind != Object::Type::Numeric)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        std::int64_t value = bits->ToInt();
        if (value != 8)
            FOLVEX_THROW(ERR_IMG_UNRECOGNIZED_FORMAT);
        description.depth = 8;
    }
    ConstObjectPtr mask = GetImageEntry(image, "ImageMask", "IM", document);
    if (mask) {
        if (mask->kind != Object::Type::Boolean)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        // A mask has one bit a sample, which no JPEG this codec reads has.
        if (mask->ToBoolean())
            description.depth = 1;
    }

    ConstObjectPtr transform = GetParameter(parameters, "ColorTransform", document);
    if (transform) {
        if (transform->kind != Object::Type::Numeric)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        std::int64_t value = transform->ToInt();
        // Other values are not defined; the JPEG's markers decide then.
        if (value == 0 || value == 1)
            description.colorTransform = static_cast<int>(value);
    }
    return description;
}

} // namespace

void DCTEncode(std::string& data, COS::ObjectPtr& /*parameters*/, std::uint32_t width,
               std::uint32_t height, std::uint8_t bitsPerComponent, const std::string& colorSpace,
               COS::Compression::CMImageComprQuality quality)
{
    try {
        JpegCompressor::ColorSpace space = ColorSpaceFromName(colorSpace);
        // libjpeg takes one byte a sample; other depths would be read as
        // bytes past the data's end.
        if (bitsPerComponent != 8)
            FOLVEX_THROW(ERR_IMG_UNRECOGNIZED_FORMAT);
        const std::uint64_t needed =
            std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(ComponentCount(space));
        if (data.size() < needed)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);

        Buffer buffer(0);
        JpegCompressor compressor;
        if (!compressor.Compress(reinterpret_cast<const std::uint8_t*>(data.data()), width, height,
                                 space, quality, buffer.Data(), buffer.Size()))
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        data.assign(reinterpret_cast<const char*>(compressor.GetOutput()), compressor.GetOutputSize());
    }
    FOLVEX_CATCH_ALL()
}

void DCTDecodeReduced(std::string& data, const COS::Object& image, COS::ConstObjectPtr parameters,
                      const COS::Document* document, unsigned denominator, std::uint32_t& width,
                      std::uint32_t& height)
{
    try {
        if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8)
            FOLVEX_THROW(ERR_WRONG_PARAM, denominator);
        const ImageDescription description = ReadDescription(image, parameters, DocPtr(document));

        JpegDecompressor decompressor;
        if (!decompressor.Create())
            FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
        if (!decompressor.ReadHeader(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()))
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        // The JPEG's own header describes its samples, as other readers take
        // it: a dictionary without /BitsPerComponent, or with a size that
        // differs from the JPEG's, still gives the JPEG's samples (the image's
        // reader then holds them to the dictionary's size). Only a depth the
        // dictionary does give must agree, so an image mask never decodes.
        if (decompressor.GetPrecision() != 8
            || (description.depth != 0 && decompressor.GetPrecision() != description.depth))
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);

        // The samples' size from the header, in 64 bits, within the cap before
        // the codec or the buffer reserve anything for them.
        const std::uint64_t fullSize = std::uint64_t(decompressor.GetWidth())
                                       * std::uint64_t(decompressor.GetHeight())
                                       * std::uint64_t(decompressor.GetComponents());
        if (fullSize > GetDecodedSizeLimit() || fullSize > GetBufferSizeLimit())
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        // Whole-image buffers of progressive data take about two bytes a
        // sample; anything far beyond that is hostile.
        const std::uint64_t memory = fullSize * 4 + (std::uint64_t(64) << 20);
        decompressor.SetMemoryLimit(memory / 4 == fullSize ? static_cast<std::size_t>(memory) : SIZE_MAX);

        // A transform recorded in the JPEG's Adobe marker holds whatever the
        // parameters say, as PDF readers do; without one the parameter decides.
        if (description.colorTransform >= 0 && !decompressor.HasAdobeMarker())
            decompressor.SetColorTransform(description.colorTransform == 1);
        decompressor.SetScale(denominator);
        if (!decompressor.Start())
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        const std::uint64_t rowSize = decompressor.GetRowSize();
        const std::uint64_t rows = decompressor.GetRows();
        const std::uint64_t components = std::uint64_t(decompressor.GetComponents());
        if (rowSize * rows > fullSize || rowSize % components != 0
            || (denominator == 1 && rowSize * rows != fullSize))
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);

        // Decoded straight into the string that replaces the data: the
        // samples are never held twice.
        std::string samples(static_cast<std::size_t>(rowSize * rows), '\0');
        if (!decompressor.ReadRows(reinterpret_cast<std::uint8_t*>(&samples[0])))
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        data.swap(samples);
        width = static_cast<std::uint32_t>(rowSize / components);
        height = static_cast<std::uint32_t>(rows);
    }
    FOLVEX_CATCH_ALL()
}

void DCTDecode(std::string& data, const COS::Object& image, COS::ConstObjectPtr parameters,
               const COS::Document* document)
{
    std::uint32_t width = 0, height = 0;
    DCTDecodeReduced(data, image, parameters, document, 1, width, height);
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
