// Decoding a JPEG-coded image at a fraction of its size, for an image drawn
// so much smaller that its full samples would only be averaged down: the
// codec then never produces (nor holds) the full samples.
#pragma once

#include <cstdint>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class Document;

// When the stream's only filter is DCTDecode (its name given directly or
// as the one element of an array, its parameters a dictionary, one element
// of an array or absent, references read through document), replaces its
// data by the samples at 1/denominator of the size (1, 2, 4 or 8; see
// Filter::DCTDecodeReduced), takes the filter entries off and gives the
// samples' size. False, with the stream untouched, for any other filter
// chain; failures of the codec pass on.
bool DecodeReducedImage(const Document* document, Object& stream, unsigned denominator, std::uint32_t& width,
                        std::uint32_t& height);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
