// A simple font made from a scalable face: the font dictionary with WinAnsi
// encoding, its descriptor with metrics and style flags, the widths of all
// 256 codes, and optionally the font program embedded the way its format
// asks for:
//   TrueType outlines (also inside .otf)  FontFile2
//   OpenType with CFF outlines            FontFile3, Subtype OpenType
//   a bare CFF program                    FontFile3, Subtype Type1C
//   Type 1 (PFB or PFA, .t1)              FontFile with Length1 to Length3
// Every font file carries Length1, the length of its data (for Type 1 the
// clear part). A Type 42 or PFR face, and a WOFF container, serve a font
// that is not embedded; embedding them, a collection or a CID-keyed
// program, or a face of any other format is refused rather than embedded
// wrongly.
#pragma once

#include <cstdint>
#include <string>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The objects of a new font, none of them registered with a document yet.
struct NewFont
{
    ADP::Dictionary_FontPtr font;
    ADP::Dictionary_FontDescriptorPtr descriptor;
    // Empty when the program is not embedded.
    ADP::Stream_FontFilePtr fontFile;
};

// The font of the face. program holds the face's bytes to embed, or is null
// for a font that is not embedded. A face without PostScript name is
// ERR_RESOURCE_DAMAGED (carrying source when it is not empty), as is one
// without a glyph for "X" or "l"; a FreeType glyph load error is ERR_UNKNOWN
// with FreeType's code; a format that cannot be a simple font, or bytes that
// cannot be embedded as the format asks, ERR_OBJ_NOT_SUPPORTED_OPERATION.
NewFont MakeFontFromFace(FreeType::Face& face, const std::string* program, const std::wstring& source);

// A Type 1 program (PFB segments, or PFA text with a binary or hexadecimal
// encrypted part) as PDF embeds it: clear text, binary encrypted part and
// trailer one after the other, with their three lengths. False when the
// bytes have no such structure.
bool SplitType1Program(const std::string& bytes, std::string& program, std::int64_t lengths[3]);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
