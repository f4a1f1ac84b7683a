// The PDF stream filters. Each function turns one byte string into its
// encoded or decoded form in place and reports failure by throwing a
// Bastra::Errors list of one record (codes from Folvex/COS/ErrorCodes.h).
// On failure the byte string keeps its input, except where noted.
//
// All of them but the CCITT fax pair, PredictorEncode, the TIFF predictor
// and the two PNG row encoders work in the calling thread's filter buffer
// (Buffer in FilterCommon.h), so filters on different threads run at once.
// A decoder reads indirect parameter values through the document (null for
// inline images: an indirect value then fails with ERR_PDF_SYNTAX) before
// it takes the buffer.
//
// The decoders do not apply predictors: after FlateDecode or LZWDecode the
// caller runs PredictorDecode with the same parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Folvex/COS/Store/Compression.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class Document;

namespace Filter {

// Two lowercase hexadecimal digits a byte, nothing else (no ">").
void ASCIIHexEncode(std::string& data);
// Hexadecimal text to bytes: white space is skipped, ">" ends the data (a
// lone last digit d then gives d0), any other byte is
// ERR_PDF_STREAM_CORRUPTED with the byte as a signed number.
void ASCIIHexDecode(std::string& data);

// Base-85 text, "z" for a group of four zero bytes, ending with "~>"; empty
// data stays empty.
void ASCII85Encode(std::string& data);
// Base-85 text to bytes; malformed text is ERR_PDF_STREAM_CORRUPTED.
void ASCII85Decode(std::string& data);

// The PDF run-length format, ending with the byte 128.
void RunLengthEncode(std::string& data);
// Run-length records to bytes; a record cut short is
// ERR_PDF_STREAM_CORRUPTED, data without the end byte is accepted.
void RunLengthDecode(std::string& data);

// zlib format at zlib's default level.
void FlateEncode(std::string& data);
// zlib-format data to bytes. Data cut short gives what inflated before the
// end; broken data, and output beyond the decoded-size limit
// (GetDecodedSizeLimit in FilterCommon.h), are ERR_PDF_STREAM_CORRUPTED.
void FlateDecode(std::string& data);
// The same with the caller's own cap on the output (for data whose size is
// known, such as an image's samples); the smaller of it and the
// decoded-size limit holds.
void FlateDecode(std::string& data, std::size_t outputLimit);
// The same, the output handed to the sink chunk by chunk, in order, instead
// of collected (for data read once, such as an image reduced while it
// decodes); failures are the same, and a sink's failure passes on.
void FlateDecode(const std::string& data, std::size_t outputLimit,
                 const std::function<void(const std::uint8_t*, std::size_t)>& sink);

// Leaves data and parameters unchanged: data the library encodes is not
// predicted.
void PredictorEncode(std::string& data, COS::ObjectPtr& parameters, std::uint32_t width,
                     std::uint32_t height, std::uint8_t bitsPerComponent);
// Undoes the TIFF (2) or PNG (10 to 15) predictor the parameters declare;
// no parameters or Predictor 1 leave the data unchanged. Parameters outside
// their values are ERR_PDF_STREAM_CORRUPTED.
void PredictorDecode(std::string& data, COS::ConstObjectPtr parameters,
                     const COS::Document* document);
// The PNG Sub and Up filters over the data bytes of one row (no tag byte),
// in place. Up needs the row above as it was before it was filtered.
void PNGSubEncode(std::uint8_t* row, std::size_t length, std::size_t bytesPerPixel);
void PNGUpEncode(std::uint8_t* row, const std::uint8_t* previousRow, std::size_t length);

// LZW in the form LZWDecode reads with the default EarlyChange.
void LZWEncode(std::string& data);
// LZW codes to bytes, honouring EarlyChange of the parameters. Output beyond
// the decoded-size limit is ERR_PDF_STREAM_CORRUPTED.
void LZWDecode(std::string& data, COS::ConstObjectPtr parameters, const COS::Document* document);
// The same with the caller's own cap on the output; the smaller of it and
// the decoded-size limit holds.
void LZWDecode(std::string& data, COS::ConstObjectPtr parameters, const COS::Document* document,
               std::size_t outputLimit);

// JPEG of 8-bit samples, rows of width × components bytes; the colour-space
// name gives the components. The parameters are left untouched.
void DCTEncode(std::string& data, COS::ObjectPtr& parameters, std::uint32_t width,
               std::uint32_t height, std::uint8_t bitsPerComponent, const std::string& colorSpace,
               COS::Compression::CMImageComprQuality quality);
// JPEG to samples; image is the stream (or inline image dictionary) whose
// dictionary describes the image.
void DCTDecode(std::string& data, const COS::Object& image, COS::ConstObjectPtr parameters,
               const COS::Document* document);
// As DCTDecode, at 1/denominator of the size (1, 2, 4 or 8; each sample
// stands for a square of that many samples a side, the last row and column
// of squares cut by the edges): for an image drawn that much smaller, whose
// full samples would only be averaged down. width and height receive the
// size of the samples.
void DCTDecodeReduced(std::string& data, const COS::Object& image, COS::ConstObjectPtr parameters,
                      const COS::Document* document, unsigned denominator, std::uint32_t& width,
                      std::uint32_t& height);

// 1-bit samples to Group 4 data; parameters become the decode parameters
// the data needs.
void CCITTFaxEncode(std::string& data, COS::ObjectPtr& parameters, std::uint32_t width,
                    std::uint32_t height, std::uint8_t bitsPerComponent);
// Group 3 or Group 4 data to 1-bit samples.
void CCITTFaxDecode(std::string& data, const COS::Object& image, COS::ConstObjectPtr parameters,
                    const COS::Document* document);

// 1-bit samples (0 black, rows padded to whole bytes) to a single-page
// JBIG2 stream without global segments: a lossless generic region. The
// parameters are left untouched; bits per component only enters the check
// that the data is long enough (ERR_PDF_OBJECT_DAMAGED).
void JBIG2Encode(std::string& data, COS::ObjectPtr& parameters, std::uint32_t width,
                 std::uint32_t height, std::uint8_t bitsPerComponent);
// A single-page JBIG2 stream to 1-bit samples (0 black), with the decoded
// data of the JBIG2Globals stream (which must be an indirect reference to a
// stream, else ERR_PDF_STRUCTURE) in front of its own segments. A page
// beyond the decoded-size limit is ERR_PDF_STREAM_CORRUPTED.
void JBIG2Decode(std::string& data, COS::ConstObjectPtr parameters, const COS::Document* document);
// A JP2 file (which PDF accepts as JPX data) of the samples of a grey, RGB
// or CMYK image (the colour-space name gives the components; another name
// is ERR_INCONSISTENCY), packed at their depth as PDF packs them (samples
// of fewer than 8 bits are coded as 8-bit samples of the same values).
// Quality 100 codes without loss, lower qualities lose more as they fall.
// Samples shorter than the image are ERR_PDF_OBJECT_DAMAGED; a zero size, a
// depth outside 1 to 38 or a quality outside 1 to 100 is ERR_WRONG_PARAM; a
// failure of the codec library is ERR_UNKNOWN. The image is not read.
void JPXEncode(std::string& data, COS::Object& image, std::uint32_t width, std::uint32_t height,
               std::uint8_t bitsPerComponent, const std::string& colorSpace,
               COS::Compression::CMImageComprQuality quality);
// A JP2 or JPX file or a bare JPEG 2000 code-stream to samples packed as PDF
// packs them. image is the stream whose dictionary describes the image: its
// Width and Height must match the data's, and unless it is an image mask it
// gets the delivered BitsPerComponent, and a ColorSpace named after the
// data's when it has none. Opacity channels are left out, and so, when the
// data's colour space is to be named, are channels it does not need.
void JPXDecode(std::string& data, COS::Object& image, const COS::Document* document);

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
