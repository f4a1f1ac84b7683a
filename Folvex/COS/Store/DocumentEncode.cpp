// Stream encoding on write: which filters a stream gets from the document's
// compression settings and PDF version, and the checks before one filter is
// added in front of the stream's /Filter and /DecodeParms.
#include "Folvex/COS/Store/Document.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/StreamEncoding.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Filters that work on raw image samples.
bool IsImageFilter(Document::FilterType filter)
{
    return filter == Document::FILTER_CCITT_FAX || filter == Document::FILTER_JBIG2 ||
           filter == Document::FILTER_DCT || filter == Document::FILTER_JPX;
}

} // namespace

bool Document::EncodeIndirectObjectInternal(Object& object, FilterType filter, bool isImage, std::uint32_t width,
                                            std::uint32_t height, std::uint8_t bitsPerComponent,
                                            const std::string& colorSpaceName) const
{
    // Preconditions, all before the data changes.
    if (!ReadyToEncode(object, IsImageFilter(filter), isImage))
        return false;
    const std::string name = EncodeFilterName(filter);
    const PDFVersion version = format.version;
    if ((filter == FILTER_FLATE && version < PDF_1_2) || (filter == FILTER_JBIG2 && version < PDF_1_4) ||
        (filter == FILTER_JPX && version < PDF_1_5))
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (filter == FILTER_CRYPT && (version < PDF_1_5 || !securityHandler || cryptV != 4))
        FOLVEX_THROW(ERR_INCONSISTENCY);

    std::string data = object.valueText;
    ObjectPtr parameters;
    if (filter == FILTER_CRYPT) {
        parameters = boost::make_shared<Object>();
        parameters->MakeDictionary();
        parameters->dictItems.Set("Name", boost::make_shared<Object>("Identity", true));
    } else {
        RunEncoder(filter, object, data, parameters, isImage, width, height, bitsPerComponent, colorSpaceName,
                   compression.imageComprQuality);
    }
    PutFilterInFront(object, data, name, parameters);
    return true;
}

bool Document::EncodeIndirectObject(Object& object, const ObjectSource* source, bool identityCrypt) const
{
    // An object without data (a dictionary, an array) is skipped like an
    // empty stream; any other that is no stream is refused by the first
    // filter added to it.
    if (object.valueText.empty() || object.dictItems.Get("Filter"))
        return false;
    const ObjectSource& objects = source ? *source : static_cast<const ObjectSource&>(*this);
    const PDFVersion version = format.version;

    bool compressed = false;
    const FilterType lossless = version >= PDF_1_2 ? FILTER_FLATE : FILTER_LZW;
    auto add = [&](FilterType filter, bool image, const ImageAttributes& a) {
        compressed = EncodeIndirectObjectInternal(object, filter, image, a.width, a.height,
                                                  a.bitsPerComponent, a.colorSpace);
    };

    if (!IsImageXObject(object, objects)) {
        if (compression.streamCompr == Compression::STREAM_COMPR_COMPRESS)
            add(lossless, false, ImageAttributes());
    } else {
        const ImageAttributes image =
            ReadImageAttributes(object, objects, strict, version >= PDF_1_5, ERR_PDF_UNSUPPORTED_FEATURE);
        if (image.IsBilevel()) {
            if (compression.bilevelImageCompr == Compression::BILEVEL_IMAGE_COMPR_COMPRESS)
                add(version >= PDF_1_4 ? FILTER_JBIG2 : FILTER_CCITT_FAX, true, image);
        } else if (compression.imageCompr == Compression::IMAGE_COMPR_LOSSLESS) {
            add(lossless, true, image);
        } else if (compression.imageCompr == Compression::IMAGE_COMPR_LOSSY) {
            // JPEG 2000 takes 4, 8 and 16 bits unless the data is to be
            // ASCII text; DCT only 8 bits.
            const std::uint8_t bits = image.bitsPerComponent;
            const bool family = image.IsDeviceFamily();
            if (family && version >= PDF_1_5 && !compression.asciiEncode && (bits == 4 || bits == 8 || bits == 16))
                add(FILTER_JPX, true, image);
            else if (bits == 8 && family)
                add(FILTER_DCT, true, image);
            else
                add(lossless, true, image);
        }
    }

    if (compression.asciiEncode) {
        const bool result = EncodeIndirectObjectInternal(object, FILTER_ASCII_85, false, 0, 0, 0, std::string());
        compressed = compressed && result;
    }
    if (securityHandler && cryptV == 4 && identityCrypt) {
        const bool result = EncodeIndirectObjectInternal(object, FILTER_CRYPT, false, 0, 0, 0, std::string());
        compressed = compressed && result;
    }
    return compressed;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
