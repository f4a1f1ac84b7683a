// PDFDocEncoding: the one-byte encoding of PDF text strings that carry no
// byte-order mark. The codes 0x00-0x08, 0x0B, 0x0C, 0x0E-0x17, 0x7F, 0x9F
// and 0xAD stand for no character.
#pragma once

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Sets u to the UTF-16 code unit of b (0 for an undefined code) and returns
// whether b is defined.
bool PDFDocEncodingDecode(unsigned char b, unsigned short& u);

// For u = 0 sets b to 0 and returns false. Otherwise stores the byte of u in b
// and returns true, or returns false and leaves b alone when PDFDocEncoding
// has no byte for u.
bool PDFDocEncodingEncode(unsigned short u, unsigned char& b);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
