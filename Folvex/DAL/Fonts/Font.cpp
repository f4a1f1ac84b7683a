/*
 * Answers questions about a font along one of two paths, chosen by whether m_Font is empty.
 * Several answers for a standard font are fixed or come from the standard font table, without
 * building a helper; the bounding box and the system font match go through GetHelper for both
 * kinds. Comparison and the test for a standard font go by object identity, not by font name.
 */
#include "Folvex/DAL/Fonts/Font.h"

#include <tuple>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/CoreFonts.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Font::Font(Core::Ptr core, ADP::Dictionary_FontPtr font) : m_Core(core), m_Font(font)
{
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_Font.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // IsStandard and operator== identify a dictionary as an object of the document, so a direct
    // one is refused here.
    if (!m_Font.IsIndirect())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Font::Font(Core::Ptr core, StandardFont stdFont) : m_Core(core), m_StdFont(stdFont)
{
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Font::~Font() = default;

bool Font::operator==(const Font& other) const
{
    if (m_Core != other.m_Core)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // One dictionary is enough to enter this branch. The second test makes a standard font on the
    // left unequal to a dictionary on the right, whatever IsSameObject says of an empty handle.
    if (!m_Font.IsEmpty() || !other.m_Font.IsEmpty())
        return m_Font.IsSameObject(other.m_Font) && !m_Font.IsEmpty();
    return m_StdFont == other.m_StdFont;
}

bool Font::operator!=(const Font& other) const
{
    return !(*this == other);
}

Helpers::BasicFont::Ptr Font::GetHelper() const
{
    if (!m_Font.IsEmpty())
        return m_Core->m_Fonts.CacheFont(m_Font);
    // A standard font's handle answers from a dictionary made for the call
    // alone, so the cache builds its helper anew each time.
    return m_Core->m_Fonts.CacheFont(m_Core->CreateStdFontADP(m_StdFont, true));
}

enum ADP::Dictionary_Font::Subtype Font::GetFontType() const
{
    if (m_Font.IsEmpty())
        return ADP::Dictionary_Font::Subtype::Type1;
    return GetHelper()->GetFontType();
}

std::string Font::GetBaseFontName() const
{
    // Taken from the table entry, so no temporary dictionary is needed for the name.
    if (m_Font.IsEmpty())
        return std::get<1>(GetStdFontSpecByType(m_StdFont));
    return GetHelper()->GetBaseFontName();
}

bool Font::GetBoundingBox(RectAltTS& box) const
{
    return GetHelper()->GetBoundingBox(box);
}

void Font::GetSystemFontMatch(std::string& mappedName, std::wstring& fontFilePath, std::size_t& metricsIndex) const
{
    GetHelper()->GetSystemFontMatch(mappedName, fontFilePath, metricsIndex);
}

bool Font::IsEmbedded() const
{
    if (m_Font.IsEmpty())
        return false;
    return GetHelper()->IsEmbedded();
}

bool Font::IsStandard() const
{
    if (m_Font.IsEmpty())
        return true;
    const ADP::Dictionary_VorixStdFontsPtr fonts = m_Core->m_Catalog->vorixStdFonts;
    if (fonts.IsEmpty())
        return false;
    // Held until the function returns, because the array below stores pointers to fields inside
    // this dictionary.
    const ADP::Memory::AutoLockPtr pin(fonts);
    const ADP::Dictionary_FontPtr* entries[] = {
        &fonts->TimesRoman,     &fonts->TimesBold,        &fonts->TimesItalic,      &fonts->TimesBoldItalic,
        &fonts->Helvetica,      &fonts->HelveticaBold,    &fonts->HelveticaOblique, &fonts->HelveticaBoldOblique,
        &fonts->Courier,        &fonts->CourierBold,      &fonts->CourierOblique,   &fonts->CourierBoldOblique,
        &fonts->Symbol,         &fonts->ZapfDingbats};
    // Unset entries are skipped. A font merely named Helvetica does not count: it must be the same
    // object as one of these entries.
    for (const ADP::Dictionary_FontPtr* entry : entries)
        if (!entry->IsEmpty() && entry->IsSameObject(m_Font))
            return true;
    return false;
}

std::int64_t Font::GetRefCount() const
{
    if (m_Font.IsEmpty())
        return 0;
    return GetSysFontRefCount(*m_Core, m_Font);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
