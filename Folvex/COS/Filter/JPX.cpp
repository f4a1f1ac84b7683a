// The JPXDecode filter pair: image samples to a JP2 file and back, through
// the JPEG 2000 adapter. The decoder checks the image against its own
// dictionary and brings the dictionary's colour space and depth in line.
#include <boost/make_shared.hpp>

#include "Filter.h"
#include "FilterCommon.h"
#include "Folvex/COS/ErrorCodes.h"
#include "JpxStream.h"
#include "PackedSamples.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

// What the image dictionary says before decoding.
struct ImageDescription
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool imageMask = false;
};

ImageDescription ReadDescription(const Object& image, const DocPtr& document)
{
    ImageDescription description;
    description.width = GetImageSize(image, "Width", "W", document, ERR_IMG_UNRECOGNIZED_FORMAT);
    description.height = GetImageSize(image, "Height", "H", document, ERR_IMG_UNRECOGNIZED_FORMAT);
    if (const ConstObjectPtr mask = GetImageEntry(image, "ImageMask", "IM", document)) {
        if (mask->kind != Object::Type::Boolean)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        description.imageMask = mask->ToBoolean();
    }
    // Only the presence of a soft mask counts; it is not read.
    const bool softMask = static_cast<bool>(image.dictItems.Get("SMask"));
    std::int64_t smaskInData = 0;
    if (const ConstObjectPtr inData = ResolveParameter(image.dictItems.Get("SMaskInData"), document)) {
        if (inData->kind != Object::Type::Numeric)
            FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
        smaskInData = inData->ToInt();
        if (smaskInData < 0 || smaskInData > 2)
            FOLVEX_THROW(ERR_IMG_UNRECOGNIZED_FORMAT);
    }
    if (softMask && smaskInData != 0)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    return description;
}

} // namespace

void JPXEncode(std::string& data, COS::Object& /*image*/, std::uint32_t width, std::uint32_t height,
               std::uint8_t bitsPerComponent, const std::string& colorSpace,
               COS::Compression::CMImageComprQuality quality)
{
    try {
        const std::uint64_t components = JpxStream::ComponentsOf(colorSpace);
        if (components == 0)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        // Rows are padded to whole bytes, so the samples take whole rows.
        if (data.size() < SaturatedProduct(PackedRowBytes(width, components, bitsPerComponent), height))
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);

        Buffer buffer(0);
        JpxStream stream(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), buffer);
        stream.SetSamplesPerPixel(colorSpace);
        stream.CompressStart();
        stream.SetWidth(width);
        stream.SetHeight(height);
        stream.SetBitsPerSample(bitsPerComponent);
        stream.SetColorSpace();
        stream.SetQuality(quality);
        stream.SetProperties();
        stream.CompressImage();
        stream.CompressEnd();
        data.assign(reinterpret_cast<const char*>(buffer.Data()), std::size_t(stream.GetOutLength()));
    }
    FOLVEX_CATCH_ALL()
}

void JPXDecode(std::string& data, COS::Object& image, const COS::Document* document)
{
    try {
        const ImageDescription description = ReadDescription(image, DocPtr(document));

        Buffer buffer(0);
        JpxStream stream(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), buffer);
        stream.DecompressStart();
        stream.SetDecompProperties();
        stream.GetProperties();
        if (stream.GetWidth() != std::uint64_t(description.width) ||
            stream.GetHeight() != std::uint64_t(description.height))
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        Dictionary& dictionary = image.dictItems;
        const bool nameNeeded = !description.imageMask && !dictionary.GetAny("ColorSpace", "CS");
        stream.SetColorSpaceGiven(!nameNeeded);
        stream.DecompressImage();
        stream.DecompressEnd();

        std::string colorSpace;
        if (nameNeeded)
            colorSpace = stream.GetColorSpace();
        data.assign(reinterpret_cast<const char*>(buffer.Data()), std::size_t(stream.GetOutLength()));
        if (!description.imageMask) {
            if (!colorSpace.empty())
                dictionary.Set("ColorSpace", boost::make_shared<Object>(colorSpace, true));
            dictionary.Set("BitsPerComponent",
                           boost::make_shared<Object>(static_cast<long long>(stream.GetBitsPerSample())));
        }
    }
    FOLVEX_CATCH_ALL()
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
