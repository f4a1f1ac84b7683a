/*
 * Builds the 256 glyph records of a single-byte TrueType font once, in the constructor. One
 * character map of the face is selected first, because the way a code finds its glyph depends on
 * the map chosen. Each code then gets a glyph name, a glyph id, a width and a text, in that order,
 * since later values fall back on earlier ones. Without a face the glyph ids stay 0, but names,
 * widths and text are still filled in.
 */
#include "Folvex/DAL/Fonts/FontTrueType.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/Encoding.h"
#include "Folvex/DAL/Fonts/FontMetrics.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// Glyph lookups in the face with the selected charmap. A glyph id the face
// does not have (a damaged map or name table) counts as no glyph, so that no
// width or outline is taken from some other glyph.
class GlyphFinder
{
public:
    // The glyph count is read once and the face is only referenced, so the face must outlive the
    // finder.
    explicit GlyphFinder(const FreeType::Face& face)
        : m_Face(face), m_GlyphCount(face.GetHandle()->num_glyphs)
    {
    }

    FreeType::GID ByValue(unsigned long value) const { return Checked(m_Face.GetGID(value)); }
    FreeType::GID ByName(const std::string& name) const { return Checked(m_Face.GetGID(name)); }

    // The order of the values is their priority: the first one with a usable glyph wins, and 0
    // means none had one.
    FreeType::GID FirstOf(std::initializer_list<unsigned long> values) const
    {
        for (const unsigned long value : values)
            if (const FreeType::GID gid = ByValue(value))
                return gid;
        return 0;
    }

    // The code itself or its forms in the Microsoft symbol area.
    FreeType::GID SymbolArea(unsigned long code) const
    {
        // For code 0x41 this tries 0x41, 0xF041, 0xF141 and 0xF241.
        return FirstOf({code, code + 0xF000, code + 0xF100, code + 0xF200});
    }

    // A table's value of the glyph name, else the name itself in the font.
    FreeType::GID ThroughTable(const TextEnc& table, const std::string& name) const
    {
        std::uint16_t value = 0;
        // A name the table knows is settled by the character map alone: if the map has no glyph
        // for its value the result is 0, and the font's own names are not searched.
        if (table.GetCode(name, value))
            return ByValue(value);
        return name.empty() ? 0 : ByName(name);
    }

private:
    FreeType::GID Checked(FreeType::GID gid) const
    {
        return m_GlyphCount > 0 && static_cast<FT_Long>(gid) < m_GlyphCount ? gid : 0;
    }

    const FreeType::Face& m_Face;
    FT_Long m_GlyphCount;
};

// The one UTF-16 unit the glyph-name lists give a name; empty when none.
std::u16string UnicodeOfName(const std::string& name, bool zapfDingbats)
{
    // The first list that knows the name wins; the ZapfDingbats list is asked only for such fonts,
    // and before the general ones.
    std::uint16_t value = 0;
    if (zapfDingbats && g_UniEncZapfDingbats.GetCode(name, value))
        return std::u16string(1, static_cast<char16_t>(value));
    for (const TextEnc* table : {&g_UniEncAdobe, &g_UniEncLucidaMath, &g_UniEncAdditional})
        if (table->GetCode(name, value))
            return std::u16string(1, static_cast<char16_t>(value));
    return std::u16string();
}

} // namespace

FontTrueType::FontTrueType(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
                           const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
                           const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex)
    : SimpleFont(timeStampCounter, cmaps, font, library, mappedName, fontFilePath, metricsIndex)
{
    // Held for the whole constructor body: FillGlyphs reads m_Font without pinning it itself.
    const ADP::Memory::AutoLockPtr pin(m_Font);
    const bool hasEncoding = !m_Font->Encoding_Name.empty() || !m_Font->Encoding_Dictionary.IsEmpty();
    const bool symbolic = IsFlagSet(ADP::Dictionary_FontDescriptor::Symbolic);
    if (m_Face)
        SelectCharmap(hasEncoding, symbolic);
    FillGlyphs(hasEncoding, symbolic);
}

FontTrueType::~FontTrueType() = default;

void FontTrueType::SelectCharmap(bool hasEncoding, bool symbolic)
{
    FreeType::Face& face = *m_Face;
    // Without an encoding there are no declared names to go through, so the font is treated like a
    // symbolic one and a map keyed by raw codes is preferred.
    if (symbolic || !hasEncoding) {
        if (face.SetCharmap(FreeType::Face::ENC_WIN_SYMBOL) || face.SetCharmap(FreeType::Face::ENC_MAC_ROMAN))
            return;
    } else if (m_BaseEncoding == BASE_ENC_MACROMAN || m_BaseEncoding == BASE_ENC_WINANSI) {
        if (face.SetCharmap(FreeType::Face::ENC_WIN_UNICODE) || face.SetCharmap(FreeType::Face::ENC_MAC_ROMAN))
            return;
    }
    // Reached when no preferred map exists, or at once for an encoding with another base; any map
    // will then do, but there must be one.
    if (face.GetCharmapsNum() <= 0)
        FOLVEX_THROW(ERR_UNKNOWN, m_BaseFontName);
    face.SetCharmap(FreeType::Face::ENC_ANY);
}

void FontTrueType::FillGlyphs(bool hasEncoding, bool symbolic)
{
    std::optional<double> missingWidth;
    if (!m_FontDescriptor.IsEmpty()) {
        const ADP::Memory::AutoLockPtr descriptorPin(m_FontDescriptor);
        if (!m_FontDescriptor->MissingWidth.IsEmpty()) {
            const double value = m_FontDescriptor->MissingWidth->GetAsDouble();
            if (std::isfinite(value))
                missingWidth = value;
        }
    }
    // Copied, so the names stay usable after the pins below are released.
    std::map<unsigned char, std::string> differences;
    if (!m_Font->Encoding_Dictionary.IsEmpty()) {
        const ADP::Memory::AutoLockPtr encodingPin(m_Font->Encoding_Dictionary);
        const ADP::Array_Font_Encoding_DifferencesPtr& array = m_Font->Encoding_Dictionary->Differences;
        if (!array.IsEmpty()) {
            const ADP::Memory::AutoLockPtr differencesPin(array);
            differences = array->GlyphNames;
        }
    }
    // Searched as a substring, so a subset name such as ABCDEF+Wingdings matches too.
    const bool zapfDingbats = m_BaseFontName.find("ZapfDingbats") != std::string::npos;
    const bool wingdings = m_BaseFontName.find("Wingdings") != std::string::npos;
    const TextEnc* const baseTable = BaseEncodingNames(m_BaseEncoding);
    const TextEnc& macTable = m_BaseFontName == "Symbol" ? g_IntEncSymbol : g_IntEncMacOS;
    std::optional<GlyphFinder> finder;
    if (m_Face)
        finder.emplace(*m_Face);

    for (unsigned j = 0; j < 256; ++j) {
        const unsigned char code = static_cast<unsigned char>(j);

        // The name comes from Differences, then the base encoding, then the WinAnsi bullet, then
        // the standard encoding. Under WinAnsi an unnamed 0x81 becomes a bullet, while 0x1F is not
        // above 32 and does not.
        std::string name;
        const auto difference = differences.find(code);
        if (difference != differences.end())
            name = difference->second;
        if (name.empty() && baseTable != nullptr)
            baseTable->GetName(static_cast<std::uint16_t>(j), name);
        if (name.empty() && j > 32 && m_BaseEncoding == BASE_ENC_WINANSI)
            name = "bullet";
        if (name.empty() && hasEncoding)
            g_IntEncStandard.GetName(static_cast<std::uint16_t>(j), name);

        FreeType::GID gid = 0;
        if (finder && symbolic) {
            gid = m_Face->CharmapEncodingIs(FreeType::Face::ENC_WIN_SYMBOL) ? finder->SymbolArea(j)
                                                                            : finder->ByValue(j);
            // A code without a glyph is shown by the one at 0xB7 and gets no name here, so its
            // text does not turn into that of a glyph it lacks. A found glyph may take the
            // MacRoman name; this affects only the text, as the glyph id is already settled.
            if (gid == 0)
                gid = finder->SymbolArea(0xB7);
            else if (!hasEncoding && name.empty() && m_BaseEncoding != BASE_ENC_ZAPFDINGBATS && !wingdings)
                g_IntEncMacRoman.GetName(static_cast<std::uint16_t>(j), name);
        } else if (finder) {
            // The names are translated into whatever the selected map is keyed by; with no
            // encoding, or another kind of map, the raw code is looked up.
            if (hasEncoding && m_Face->CharmapEncodingIs(FreeType::Face::ENC_WIN_UNICODE))
                gid = finder->ThroughTable(g_UniEncAdobe, name);
            else if (hasEncoding && m_Face->CharmapEncodingIs(FreeType::Face::ENC_MAC_ROMAN))
                gid = finder->ThroughTable(macTable, name);
            else
                gid = finder->ByValue(j);
        }

        // Glyph-space units. A width the file gives wins; an unreadable one
        // (not finite) is passed over like a missing one.
        double width = 0;
        // Set only when there is no face and the file gives no width. The metrics are keyed by
        // character, so that lookup has to wait until the text is known. A face that merely lacks
        // the glyph leaves the width at 0.
        bool builtInWidth = false;
        const std::optional<double> given = m_Font->WidthOf(code);
        if (given && std::isfinite(*given))
            width = *given;
        else if (missingWidth)
            width = *missingWidth;
        else if (gid != 0)
            width = m_Face->GetGlyphHorAdvance(gid, FT_LOAD_NO_SCALE) * 1000;
        else
            builtInWidth = !m_Face;

        // ToUnicode comes first, then the glyph name, then the code itself. Code 0x62 named
        // uni2654, which the lists lack, reads as "b"; .notdef without a ToUnicode entry leaves
        // the text empty.
        std::u16string unicode = ToUnicodeOfCode(static_cast<unsigned char>(code));
        if (unicode.empty() && !name.empty() && name != ".notdef")
            unicode = UnicodeOfName(name, zapfDingbats);
        if (unicode.empty() && name != ".notdef")
            unicode.assign(1, static_cast<char16_t>(j));

        // Only a metrics row the catalogue named gives a width here; a
        // metrics index past the table leaves it 0.
        if (builtInWidth && unicode.size() == 1 && m_MetricsIndex < GetFontMetricsNum())
            width = GetFontMetricCharWidth(m_MetricsIndex, unicode[0]);

        GlyphRecord& record = m_Glyphs[j];
        record.m_GID = gid;
        record.m_Unicode = unicode;
        // Stored as a fraction of the em: a width of 700 becomes 0.7.
        record.m_Width = width * 0.001;
    }
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
