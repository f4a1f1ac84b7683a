// The saving stage of a content pipeline that compresses inline images by
// the document's compression settings, so that the content writer after it
// writes compressed images.
#pragma once

#include <cstdint>
#include <string>

#include "Folvex/COS/Store/Compression.h"
#include "Folvex/COS/Content/ContentConsumer.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

class Encoder : public Consumer
{
public:
    // The filters that inline images name by a short name. The numbers are
    // this stage's own, not those of the document store's filter kinds.
    enum FilterType : std::int32_t
    {
        ASCIIHex = 0,
        ASCII85 = 1,
        LZW = 2,
        Flate = 3,
        RunLength = 4,
        CCITTFax = 5,
        DCT = 6
    };

    // Keeps its own copy of the settings. The next stage is not owned and
    // must outlive the encoder.
    Encoder(Folvex::PDFVersion version, const Compression& compression, Consumer& next);

    // Hands every operator but an inline image on as it is, and so an inline
    // image with no data, one with a Filter entry, and one the settings leave
    // alone. Otherwise the image's geometry is checked and a compressed copy
    // goes on: CCITT fax for 1-bit DeviceGray images (bilevelImageCompr 0),
    // JPEG for 8-bit gray, RGB and CMYK images when imageCompr asks for lossy
    // compression, else Flate (LZW before PDF 1.2) when imageCompr is 0 or
    // 1; then ASCII85 when asciiEncode is set. An image whose data already
    // carries a filter (under F) gets only Flate or LZW, never a lossy or
    // bit-level codec. Returns what the next stage returned.
    bool Consume(const Operator& op) override;

    // Applies one filter to the data of the inline image op in place and
    // names it ahead of the filters already named, under the abbreviated
    // keys F and DP (Filter, DecodeParms and DecodeParams are renamed).
    // isImage says that the data are samples of the geometry given; CCITT
    // fax and JPEG need it (else ERR_INCONSISTENCY), Flate needs PDF 1.2
    // (else ERR_PDF_UNSUPPORTED_FEATURE). Filter and parameter entries that
    // do not fit together are ERR_PDF_OBJECT_DAMAGED; then op is unchanged.
    void Encode(Operator& op, FilterType type, bool isImage, std::uint32_t width,
                std::uint32_t height, std::uint8_t bitsPerComponent,
                const std::string& colorSpace) const;

private:
    Folvex::PDFVersion version;
    Compression compression;
    Consumer& next;
};

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
