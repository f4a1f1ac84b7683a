// Stream encoding on write for FDF files: the document store's choice with a
// smaller set of filters. There is no version to check, so Flate is always
// allowed; there is no JBIG2, JPEG 2000, LZW choice or Crypt; images of 16
// bits per component are refused.
#include "Folvex/COS/Store/Forms.h"

#include "Folvex/COS/Store/StreamEncoding.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// The document store's kind of each of ours, in our numbering.
const Document::FilterType l_DocumentFilters[] = {
    Document::FILTER_ASCII_HEX, Document::FILTER_ASCII_85,  Document::FILTER_LZW, Document::FILTER_FLATE,
    Document::FILTER_RUN_LENGTH, Document::FILTER_CCITT_FAX, Document::FILTER_DCT};

} // namespace

bool Forms::EncodeIndirectObjectInternal(Object& object, FilterType filter, bool isImage, std::uint32_t width,
                                         std::uint32_t height, std::uint8_t bitsPerComponent,
                                         const std::string& colorSpaceName) const
{
    if (!ReadyToEncode(object, filter == FILTER_CCITT_FAX || filter == FILTER_DCT, isImage))
        return false;
    if (filter < FILTER_ASCII_HEX || filter > FILTER_DCT)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(filter));
    const Document::FilterType kind = l_DocumentFilters[filter];
    std::string data = object.valueText;
    ObjectPtr parameters;
    RunEncoder(kind, object, data, parameters, isImage, width, height, bitsPerComponent, colorSpaceName,
               compression.imageComprQuality);
    PutFilterInFront(object, data, EncodeFilterName(kind), parameters);
    return true;
}

bool Forms::EncodeIndirectObject(Object& object, const ObjectSource* source) const
{
    // An object without data (a dictionary, an array) is skipped like an
    // empty stream; any other that is no stream is refused by the first
    // filter added to it.
    if (object.valueText.empty() || object.dictItems.Get("Filter"))
        return false;
    const ObjectSource& objects = source ? *source : static_cast<const ObjectSource&>(*this);

    bool compressed = false;
    auto add = [&](FilterType filter, const ImageAttributes* image) {
        compressed = image ? EncodeIndirectObjectInternal(object, filter, true, image->width, image->height,
                                                          image->bitsPerComponent, image->colorSpace)
                           : EncodeIndirectObjectInternal(object, filter, false, 0, 0, 0, std::string());
    };
    if (!IsImageXObject(object, objects)) {
        if (compression.streamCompr == Compression::STREAM_COMPR_COMPRESS)
            add(FILTER_FLATE, nullptr);
    } else {
        const ImageAttributes image = ReadImageAttributes(object, objects, strict, false, ERR_PDF_OBJECT_DAMAGED);
        if (image.IsBilevel()) {
            if (compression.bilevelImageCompr == Compression::BILEVEL_IMAGE_COMPR_COMPRESS)
                add(FILTER_CCITT_FAX, &image);
        } else if (compression.imageCompr == Compression::IMAGE_COMPR_LOSSLESS) {
            add(FILTER_FLATE, &image);
        } else if (compression.imageCompr == Compression::IMAGE_COMPR_LOSSY) {
            add(image.bitsPerComponent == 8 && image.IsDeviceFamily() ? FILTER_DCT : FILTER_FLATE, &image);
        }
    }
    if (compression.asciiEncode) {
        const bool result = EncodeIndirectObjectInternal(object, FILTER_ASCII_85, false, 0, 0, 0, std::string());
        compressed = compressed && result;
    }
    return compressed;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
