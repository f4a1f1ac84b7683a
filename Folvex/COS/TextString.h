// PDF text strings: either PDFDocEncoding bytes, or the UTF-16BE mark FE FF
// followed by UTF-16BE code units (with optional language escapes).
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Decodes src into UTF-16 code units in dst. Without the FE FF mark every
// byte is one PDFDocEncoding character, an undefined one becoming a space;
// this always succeeds. With the mark, language escapes (ESC, language code,
// optional country code, ESC) are dropped and every other unit is kept as it
// is, surrogates included; an odd length or a cut-short escape makes the
// string malformed: dst is left empty and
// the result is false, or, with strict, ERR_PDF_SYNTAX is thrown.
bool TextStringDecode(const std::string& src, std::u16string& dst, bool strict);

// Encodes text as PDFDocEncoding when every unit has a byte there (and none
// is U+0000) and the text does not begin with U+00FE U+00FF, whose bytes
// would read as the mark; else as FE FF and UTF-16BE, unit by unit (unpaired
// surrogates too). Only text with U+001B (the language-escape mark) is
// ERR_WRONG_PARAM: it would write a string that no reader decodes back to it.
std::string TextStringEncode(const std::u16string& text);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
