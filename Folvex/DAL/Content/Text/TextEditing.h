// Small pieces the text token and the text block share when they read and
// edit TJ items: code lengths that cannot run off a string, the width of a
// space (the document's stand-in for fonts without one), the number of spaces a gap
// stands for, and the divisor that turns a distance into an adjustment.
#pragma once

#include <cstddef>
#include <string>

#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace TextEditing {

// A gap never stands for more spaces than this, however wide it is.
constexpr std::size_t MaxSpacesPerGap = 1000;

// The length of the code at byte at of bytes (BasicFont::CodeLengthAt):
// what the font says of the few bytes a code can take, but at least 1 and
// never more than is left, so that a damaged code map can neither stall a
// walk nor make it read past the string, and a long string costs linear
// time.
std::size_t CodeLength(const Helpers::BasicFont& font, const std::string& bytes, std::size_t at);

// The code of U+0020 (empty when the font has none) and its width at size
// 1; fallback (the document's fallback space width, a factor of the font
// size) when the font cannot show a space. Other failures of the font pass
// on.
double SpaceWidth(const Helpers::BasicFont& font, double fallback, std::string& spaceCode);

// How many spaces a gap of the width stands for with spaces of space wide:
// none unless the space is a finite width above 0 and the gap at least one
// space, and never more than MaxSpacesPerGap.
std::size_t SpacesIn(double gap, double space);

// The adjustment that moves the text by distance with the size and scaling:
// a product that is 0 or a result that is not finite cannot be written,
// ERR_WRONG_PARAM carrying the distance, size and scaling.
double Adjustment(double distance, double size, double scaling);

} // namespace TextEditing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
