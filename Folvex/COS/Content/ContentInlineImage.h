// Rules shared by the content reader and writer about how an inline image's
// data sits between ID and EI.
#pragma once

#include <cstdint>
#include <string>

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

// The separators around inline-image data: white space, but never NUL,
// which binary data holds too often to mark an end.
bool IsInlineDataSeparator(char c);

// ASCII data (ASCIIHex or ASCII85) as it is written between ID and EI: up
// to its end-of-data marker (> or ~>) and the white space the reader keeps
// after it, or with the marker added where the data lack one (data read up
// to the end of a content stream that cut them off). Decoders stop at the
// marker, so the image is the same; but only data that end this way are
// ended by the EI written after them, and a stray EI among bytes after the
// marker can never end them early. Other data come back unchanged.
std::string ClosedInlineData(InlineDataKind kind, const std::string& data);

// The number of data bytes an unfiltered inline image needs, from W/Width,
// H/Height, IM/ImageMask, BPC/BitsPerComponent and CS/ColorSpace, or -1 when
// it cannot be known (unknown colour space, or a size beyond 63 bits).
// Missing or mistyped entries fail with ERR_PDF_SYNTAX. Products are formed
// wide enough never to wrap.
std::int64_t GetInlineExpectedLength(const Dictionary& imageDict);

// How many bytes unfiltered data of the given size lack of the image's
// size (a damaged content ended them early), when they are to be padded
// with zeros: the reader takes at least the image's size before it looks
// for EI, so short data written as they are would read on over the EI
// written after them and swallow the operators that follow. Drawing pads
// short data with zeros too, so the image stays the same. 0 for filtered
// data, data of their size or longer, an unknown size, or a gap above
// c_MaxInlinePadding, which stays as it is.
std::uint64_t MissingInlineBytes(const Dictionary& imageDict, std::size_t size);

// The most zero bytes short unfiltered samples are padded with: the size
// inline images are meant to stay within. A larger gap is left as it is
// (refused by the typed image), so that a small hostile content of many
// images naming huge sizes cannot make each of them take that memory.
const std::uint64_t c_MaxInlinePadding = 4096;

// Whether an unfiltered image whose size GetInlineExpectedLength cannot
// tell (it throws) still has the numbers a lenient reader needs to end its
// data at the EI after them: a width and a height, a mask flag only as a
// boolean, and only the depth or the colour space missing (as an image
// whose filters were taken off may lack them).
bool HasInlineSizeOnly(const Dictionary& imageDict);

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
