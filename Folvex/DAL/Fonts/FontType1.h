// The font helper of Type 1 fonts (Type1 and MMType1 dictionaries, embedded
// as Type 1, CFF or OpenType programs, or not embedded at all). The
// constructor settles, once per code, the glyph name (Differences, then the
// base encoding, then the program), the glyph id (by name, through the glyph
// names' codes in every character map, or by the code itself), the width
// (Widths, MissingWidth, the program's advance, the built-in metrics) and
// the Unicode text (ToUnicode, the glyph-name tables, a "Cnnnn" name, the
// code itself). Every later query reads those tables.
#pragma once

#include <array>
#include <string>

#include "Folvex/DAL/Fonts/SimpleFont.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class FontType1 : public SimpleFont
{
public:
    // As SimpleFont, then fills the tables. A face with character maps of
    // which none can be selected is ERR_UNKNOWN; a ToUnicode CMap failing
    // for a code otherwise than with ERR_CANNOT_MAP_CHARACTER passes its
    // error on. A bad glyph name or width never fails the font.
    FontType1(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
              const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
              const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex);
    ~FontType1() override;

    // The glyph name of the first code; may be empty. Empty codes is
    // ERR_WRONG_PARAM. Does not stamp.
    std::string GetCharName(const std::string& codes) const override;

private:
    void SelectCharmap();
    void FillGlyphs();

    std::array<std::string, 256> m_GlyphNames;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
