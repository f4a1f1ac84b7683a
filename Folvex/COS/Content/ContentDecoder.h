// The loading stage of a content pipeline that undoes the filters of inline
// images, so that the stages after it see raw samples and an image
// dictionary without filter entries.
#pragma once

#include "Folvex/COS/Content/ContentConsumer.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

class Decoder : public Consumer
{
public:
    // The next stage is not owned and must outlive the decoder. With strict
    // set, Flate data in a document older than PDF 1.2 is refused.
    Decoder(Folvex::PDFVersion version, bool strict, Consumer& next);

    // Hands every operator but an inline image, and an inline image with no
    // data or no filter, on as it is. An inline image with filters is
    // decoded in a copy whose dictionary has lost its F, Filter, DP,
    // DecodeParms and DecodeParams entries; the copy goes on instead.
    // Returns what the next stage returned. The decoded data may not be
    // larger than the image's own samples (its width, height, components
    // and depth) where the dictionary tells them: more is
    // ERR_PDF_STREAM_CORRUPTED; a width, height, depth or mask entry of
    // the wrong kind is ERR_PDF_SYNTAX, since the reader finds the end of
    // unfiltered data by their size. Strict, a failure to decode fails the call
    // and the next stage is not called; lenient, an image whose data is
    // damaged goes on as it came, its filters kept, and the damage is a
    // warning (other failures, such as a lack of memory, still fail).
    bool Consume(const Operator& op) override;

private:
    // Decodes the image's data into copy; false (copy untouched) when there
    // is nothing to decode.
    bool Decode(const Operator& op, Operator& copy) const;

    bool strict;
    Folvex::PDFVersion version;
    Consumer& next;
};

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
