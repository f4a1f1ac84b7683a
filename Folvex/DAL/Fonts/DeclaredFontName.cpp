/*
 * Finds the base font name that a font declares, looking in its dictionary before its descriptor.
 * A Type0 font is asked through its first descendant, and its own BaseFont is only the last
 * resort. The result is empty when none of these places has a name.
 */
#include "Folvex/DAL/Fonts/DeclaredFontName.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// The descriptor's FontName; "" when there is no descriptor.
std::string DescriptorFontName(ADP::Dictionary_FontDescriptorPtr descriptor)
{
    return descriptor.IsEmpty() ? std::string() : descriptor->FontName;
}

} // namespace

std::string GetDeclaredBaseFontName(ADP::Dictionary_FontPtr font)
{
    if (font.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (font->Subtype != ADP::Dictionary_Font::Subtype::Type0) {
        if (!font->BaseFont.empty())
            return font->BaseFont;
        return DescriptorFontName(font->FontDescriptor);
    }
    // A Type0 font without a first descendant is an error even when its own BaseFont is set.
    if (font->DescendantFonts.empty() || font->DescendantFonts.front().IsEmpty())
        FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED);
    ADP::Dictionary_CID_FontPtr descendant = font->DescendantFonts.front();
    std::string name = descendant->BaseFont;
    if (name.empty())
        name = DescriptorFontName(descendant->FontDescriptor);
    if (name.empty())
        name = font->BaseFont;
    return name;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
