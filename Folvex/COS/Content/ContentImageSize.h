// The size of an inline image's samples as its dictionary describes them,
// which bounds what its data may decode to.
#pragma once

#include <cstdint>
#include <limits>

#include "Folvex/COS/Dictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

// A size the dictionary does not tell.
const std::uint64_t c_UnknownImageSize = std::numeric_limits<std::uint64_t>::max();

// Height × rows of width × components × bits per component, each row
// starting on a byte, from the full or abbreviated entries W, H, IM, BPC
// and CS, in 64 bits. c_UnknownImageSize when an entry is missing or of the
// wrong kind, the colour space needs a resource (a name of the page's
// colour spaces, ICCBased), or the product does not fit 64 bits. Never
// fails.
std::uint64_t GetInlineImageSize(const Dictionary& imageDict);

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
