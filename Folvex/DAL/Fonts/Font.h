// The public handle of one font of an open document: a font dictionary of
// the document, or one of the 14 standard fonts by value. The handle holds
// no font data; every question goes to the helper the document's font cache
// keeps for the dictionary (a standard font is asked through a temporary
// dictionary that stays out of the document). A handle never changes after
// it is made, and it keeps its document core alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/CoordinateSpaces.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/StandardFonts.h"
#include "Folvex/DAL/Fonts/BasicFont.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Font
{
public:
    typedef boost::shared_ptr<Font> Ptr;
    typedef boost::shared_ptr<const Font> ConstPtr;

    // An empty core, an empty handle or a direct dictionary is
    // ERR_WRONG_PARAM.
    Font(Core::Ptr core, ADP::Dictionary_FontPtr font);
    // Adds nothing to the document; a value outside the table is taken,
    // and the questions that need the font then fail with ERR_WRONG_PARAM.
    Font(Core::Ptr core, StandardFont stdFont);
    virtual ~Font();

    // Handles of two documents are not compared:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION. A dictionary is never equal to a
    // standard font, even the document's own resource for it.
    bool operator==(const Font& other) const;
    bool operator!=(const Font& other) const;

    // The Subtype as the typed dictionary stores it; 0 (Type1) for a
    // standard font.
    enum ADP::Dictionary_Font::Subtype GetFontType() const;
    std::string GetBaseFontName() const;
    bool GetBoundingBox(RectAltTS& box) const;
    void GetSystemFontMatch(std::string& mappedName, std::wstring& fontFilePath, std::size_t& metricsIndex) const;
    bool IsEmbedded() const;
    // Whether the dictionary is one of the document's own standard fonts.
    bool IsStandard() const;
    // The use count recorded for a font made from a font file; -1 for any
    // other dictionary, 0 for a standard font.
    std::int64_t GetRefCount() const;

    Core::Ptr m_Core;
    // Empty for a standard font.
    ADP::Dictionary_FontPtr m_Font;
    // Meaningful only when m_Font is empty.
    StandardFont m_StdFont = StandardFont_TimesRoman;

private:
    // The cache's helper of the dictionary, or of a new temporary
    // dictionary of the standard font.
    Helpers::BasicFont::Ptr GetHelper() const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
