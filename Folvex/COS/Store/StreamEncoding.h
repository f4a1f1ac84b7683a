// Encoding stream data on write: the pieces the document store and the FDF
// store share. Which filters a stream gets is each store's own choice.
#pragma once

#include <cstdint>
#include <string>

#include "Folvex/COS/Store/Compression.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ObjectSource.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The full filter name of a filter kind; a value outside the enumeration:
// ERR_WRONG_PARAM.
const char* EncodeFilterName(Document::FilterType filter);

// The checks before one filter is added: a stream is required
// (ERR_OBJ_NOT_SUPPORTED_OPERATION), and empty data gives false. A filter
// that reads raw image samples needs isImage, and data that carries no
// filter yet, which it would take for samples and lose (ERR_INCONSISTENCY).
bool ReadyToEncode(const Object& stream, bool imageFilter, bool isImage);

// Runs the encoder of ASCIIHex, ASCII85, LZW, Flate, RunLength, CCITTFax,
// JBIG2, DCT or JPX over the data (taken from stream) in place. The image
// arguments count where isImage is set (LZW and Flate then go through the
// predictor stage). parameters receives the decode parameters the encoded
// data needs, or stays null. Any other kind: ERR_WRONG_PARAM.
void RunEncoder(Document::FilterType filter, Object& stream, std::string& data, ObjectPtr& parameters, bool isImage,
                std::uint32_t width, std::uint32_t height, std::uint8_t bitsPerComponent,
                const std::string& colorSpaceName, Compression::CMImageComprQuality quality);

// Puts a filter in front of the stream's chain: its name and parameters go
// first in /Filter and /DecodeParms (a single filter becomes a pair of
// arrays), and the stream takes the encoded data. Parameters that are not a
// dictionary: ERR_INCONSISTENCY. A /Filter that is neither name nor array,
// or a /DecodeParms that does not match it: ERR_PDF_OBJECT_DAMAGED. Either
// failure leaves the stream as it was.
void PutFilterInFront(Object& stream, std::string& encoded, const std::string& name, const ObjectPtr& parameters);

// The image attributes an encoder needs.
struct ImageAttributes
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitsPerComponent = 0;
    std::string colorSpace;
    bool imageMask = false;

    // 1 bit per component in DeviceGray.
    bool IsBilevel() const;
    // A colour space of the gray, RGB or CMYK family.
    bool IsDeviceFamily() const;
};

// Whether the stream is an image XObject (/Type /XObject and /Subtype
// /Image). References are resolved through objects; a value that cannot be
// read counts as absent.
bool IsImageXObject(const Object& stream, const ObjectSource& objects);

// Reads and checks the attributes of an image stream, under their full
// names or their inline abbreviations, references resolved through objects.
// Every violation is ERR_PDF_OBJECT_DAMAGED, except 16 bits per component
// where sixteenBits is false, which throws refusal, and a width or height
// beyond 32 bits, which is ERR_WRONG_FORMAT. An image mask with a
// DeviceGray colour space loses /ColorSpace and /CS and counts as "G"
// (outside strict mode; any other colour space on a mask is damage).
ImageAttributes ReadImageAttributes(Object& stream, const ObjectSource& objects, bool strict, bool sixteenBits,
                                    ErrorCode refusal);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
