// The base of the single-byte font helpers (Type 1, TrueType, Type 3): every
// code is one byte, so the font is a table of 256 glyph records, filled once
// by the subclass constructor from the font program, the encoding and the
// widths, and read by every per-code query. This class also decides the
// base encoding the subclasses start from.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/Encoding.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class SimpleFont : public BasicFont
{
public:
    enum BaseEncoding : std::int32_t
    {
        BASE_ENC_NONE = 0, // the font program's own encoding
        BASE_ENC_STANDARD = 1,
        BASE_ENC_MACROMAN = 2,
        BASE_ENC_WINANSI = 3,
        BASE_ENC_MACEXPERT = 4,
        BASE_ENC_PDFDOC = 5,
        BASE_ENC_ZAPFDINGBATS = 6
    };

    struct GlyphRecord
    {
        // 0: no glyph in the helper's face.
        FreeType::GID m_GID = 0;
        // May be empty or hold several units.
        std::u16string m_Unicode;
        // Text-space units at size 1.
        double m_Width = 0;
    };

    // As BasicFont, then decides the base encoding; the records stay empty.
    // An Encoding name or a BaseEncoding name the helpers do not know is
    // reported as an ERR_PDF_SYNTAX warning and the font is read as if it
    // named no encoding.
    SimpleFont(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
               const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
               const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex);
    ~SimpleFont() override;

    // 1, whatever codes holds.
    std::size_t GetCharCodeSize(const std::string& codes) const override;
    // Empty codes is ERR_WRONG_PARAM.
    std::size_t GetU16Code(const std::string& codes, std::u16string& text) const override;
    // The lowest code whose Unicode starts text (not the longest match);
    // ERR_CANNOT_MAP_CHARACTER when there is none or that code has no width.
    // Empty text is ERR_WRONG_PARAM.
    std::size_t GetCharCode(const std::u16string& text, std::string& code) const override;
    // Empty codes is ERR_WRONG_PARAM.
    double GetWidth(const std::string& codes) const override;
    bool IsHorWriteMode() const override;
    FreeType::Face::Ptr GetFace() const override;
    // Empty codes is ERR_WRONG_PARAM.
    FreeType::GID GetGID(const std::string& codes) const override;

    BaseEncoding GetBaseEncoding() const { return m_BaseEncoding; }
    // The glyph names of a base encoding, null for none. A PDFDoc font names
    // its codes by the PDFDoc table: without names its codes 0x18..0x1F and
    // 0x80..0xA0 would read as the wrong characters and reach the wrong
    // glyphs of a program.
    static const TextEnc* BaseEncodingNames(BaseEncoding encoding);

protected:
    // The text the font's ToUnicode CMap gives the one-byte code; empty when
    // there is no CMap, the CMap does not map the code or maps it to text
    // holding a NUL. Other failures of the CMap are thrown.
    std::u16string ToUnicodeOfCode(unsigned char code) const;

    BaseEncoding m_BaseEncoding = BASE_ENC_NONE;
    std::array<GlyphRecord, 256> m_Glyphs;

private:
    void DecideBaseEncoding();
    const GlyphRecord& RecordOf(const std::string& codes) const;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
