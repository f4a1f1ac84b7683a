// Rules shared by the content reader and writer about how an inline image's
// data sits between ID and EI.
#pragma once

#include <cstdint>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

enum class InlineDataKind
{
    Binary,   // no filter, or a first filter that is not an ASCII one
    ASCIIHex, // first filter ASCIIHexDecode / AHx
    ASCII85,  // first filter ASCII85Decode / A85
};

// The kind of data an inline image carries, from its first filter: the
// value of the first F or Filter entry of the image dictionary (a name, or
// an array whose first element decides). A filter entry of another kind
// fails with ERR_PDF_SYNTAX.
InlineDataKind GetInlineDataKind(const Dictionary& imageDict);

// Whether the image dictionary has an F or Filter entry at all.
bool HasInlineFilter(const Dictionary& imageDict);

// The number of data bytes an unfiltered inline image needs, from W/Width,
// H/Height, IM/ImageMask, BPC/BitsPerComponent and CS/ColorSpace, or -1 when
// it cannot be known (unknown colour space, or a size beyond 63 bits).
// Missing or mistyped entries fail with ERR_PDF_SYNTAX. Products are formed
// wide enough never to wrap.
std::int64_t GetInlineExpectedLength(const Dictionary& imageDict);

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
