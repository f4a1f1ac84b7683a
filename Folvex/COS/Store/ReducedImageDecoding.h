// Decoding an image for a drawing so much smaller than its samples that
// they would only be averaged down: a JPEG-coded image at a fraction of its
// size, so that the codec never produces (nor holds) the full samples, and
// a Flate-coded one chunk by chunk, so that whoever averages them never
// holds them whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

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

// When the stream's data is not encoded, or its only filter is FlateDecode
// (as DecodeReducedImage reads the chain) without a predictor (no
// parameters, or Predictor 1), hands the decoded bytes to the sink chunk
// by chunk, in order, as Filter::FlateDecode decodes them (within the
// decoded-size limit; data cut short ends early, with a warning where it
// was damaged), and is true. False, with nothing handed on, for any other
// filter chain; failures of the decoder and of the sink pass on.
bool DecodeImageSamples(const Document* document, const Object& stream,
                        const std::function<void(const std::uint8_t*, std::size_t)>& sink);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
