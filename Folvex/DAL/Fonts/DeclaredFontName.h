// The name a font dictionary declares for its font, as the dictionary holds
// it: no subset tag is removed and nothing is normalised. Font helpers take
// it as their base font name, and the system-font catalogue matches it
// against the installed fonts.
#pragma once

#include <string>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

// A simple font: its BaseFont, else its descriptor's FontName (either may be
// empty). A Type 0 font: its descendant's BaseFont, else the descendant's
// descriptor's FontName, else the Type 0 font's own BaseFont; a Type 0 font
// without a descendant, or whose descendant handle is empty, is
// ERR_PDF_RESOURCE_DAMAGED. An empty handle is ERR_WRONG_PARAM.
std::string GetDeclaredBaseFontName(ADP::Dictionary_FontPtr font);

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
