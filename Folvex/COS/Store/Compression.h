// The compression settings a document store applies to the streams it
// writes. A plain value, copied whole into every store.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace COS {

struct Compression
{
    // Images that are not bilevel.
    enum CMImageCompr : std::int32_t
    {
        IMAGE_COMPR_LOSSLESS = 0, // Flate (LZW before PDF 1.2)
        IMAGE_COMPR_LOSSY = 1     // JPX or DCT where the image allows it, else lossless
        // any other value: not compressed
    };
    // Bilevel images (1 bit, DeviceGray).
    enum CMBilevelImageCompr : std::int32_t
    {
        BILEVEL_IMAGE_COMPR_COMPRESS = 0 // JBIG2 from PDF 1.4, CCITT fax before
        // any other value: not compressed
    };
    // Every stream that is not an image.
    enum CMStreamCompr : std::int32_t
    {
        STREAM_COMPR_COMPRESS = 0 // Flate (LZW before PDF 1.2)
        // any other value: not compressed
    };
    // Quality of lossy image compression, 1 to 100, 100 best.
    typedef std::int32_t CMImageComprQuality;

    // Lossless unless the caller asks for lossy: a save must never degrade
    // the images it writes (a full rewrite writes every image that has no
    // filter) without being told to.
    CMImageCompr imageCompr = IMAGE_COMPR_LOSSLESS;
    CMImageComprQuality imageComprQuality = 100;
    CMBilevelImageCompr bilevelImageCompr = BILEVEL_IMAGE_COMPR_COMPRESS;
    CMStreamCompr streamCompr = STREAM_COMPR_COMPRESS;
    // ASCII85 on top of the encoded data of every stream.
    bool asciiEncode = false;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
