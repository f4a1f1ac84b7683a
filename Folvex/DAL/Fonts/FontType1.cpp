#include "Folvex/DAL/Fonts/FontType1.h"

#include <cstring>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/Encoding.h"
#include "Folvex/DAL/Fonts/FontMetrics.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

typedef FreeType::Face Face;

// The kinds of character map tried, in order, for the lookups by code.
std::vector<Face::Encoding> CharmapKinds(SimpleFont::BaseEncoding base, bool symbolic, bool embedded)
{
    switch (base) {
    case SimpleFont::BASE_ENC_NONE:
        if (symbolic)
            return embedded ? std::vector<Face::Encoding>{Face::ENC_ADOBE_CUSTOM, Face::ENC_UNICODE}
                            : std::vector<Face::Encoding>{Face::ENC_UNICODE};
        return {Face::ENC_ADOBE_STANDARD, Face::ENC_UNICODE};
    case SimpleFont::BASE_ENC_ZAPFDINGBATS:
        if (symbolic)
            return {Face::ENC_ADOBE_CUSTOM, Face::ENC_UNICODE};
        return {Face::ENC_ADOBE_CUSTOM, Face::ENC_UNICODE, Face::ENC_ADOBE_STANDARD};
    default:
        if (symbolic)
            return {Face::ENC_UNICODE};
        return {Face::ENC_ADOBE_STANDARD, Face::ENC_UNICODE};
    }
}

// The table asked first for the code of a glyph name in a character map,
// before the general chain; null when the chain alone is asked.
const TextEnc* FirstCodeTable(SimpleFont::BaseEncoding base, bool unicodeMap, bool embedded)
{
    switch (base) {
    case SimpleFont::BASE_ENC_PDFDOC:
        return nullptr;
    case SimpleFont::BASE_ENC_ZAPFDINGBATS:
        if (embedded)
            return unicodeMap ? &g_UniEncZapfDingbats : &g_IntEncZapfDingbats;
        return unicodeMap ? &g_ExtEncZapfDingbats : nullptr;
    default:
        return unicodeMap ? &g_UniEncAdobe : SimpleFont::BaseEncodingNames(base);
    }
}

// The code of a glyph name in a Unicode map or in any other map.
std::optional<std::uint16_t> CodeOfName(const std::string& name, SimpleFont::BaseEncoding base, bool unicodeMap,
                                        bool embedded)
{
    std::uint16_t code = 0;
    const TextEnc* first = FirstCodeTable(base, unicodeMap, embedded);
    if (first != nullptr && first->GetCode(name, code))
        return code;
    const TextEnc* const unicodeChain[] = {&g_ExtEncSymbol, embedded ? &g_UniEncZapfDingbats : nullptr,
                                           &g_UniEncAdobe, &g_UniEncLucidaMath, &g_UniEncAdditional};
    const TextEnc* const byteChain[] = {&g_IntEncSymbol,   embedded ? &g_IntEncZapfDingbats : nullptr,
                                        &g_IntEncWinAnsi,  &g_IntEncStandard,
                                        &g_IntEncMacRoman, &g_IntEncMacExpert};
    if (unicodeMap) {
        for (const TextEnc* table : unicodeChain)
            if (table != nullptr && table->GetCode(name, code))
                return code;
    } else {
        for (const TextEnc* table : byteChain)
            if (table != nullptr && table->GetCode(name, code))
                return code;
    }
    return std::nullopt;
}

// A name "C" followed by four characters that read as a decimal integer
// (leading blanks and a sign allowed, every character used): the low 16
// bits of that integer. Other names give nothing; they fall back to the
// code like any unknown name rather than fail the font.
std::optional<char16_t> NumericNameUnit(const std::string& name)
{
    if (name.size() != 5 || name[0] != 'C')
        return std::nullopt;
    std::size_t at = 1;
    // The C locale's blanks, whatever locale the process runs in.
    while (at < name.size() && std::strchr(" \t\n\v\f\r", name[at]) != nullptr && name[at] != '\0')
        ++at;
    bool negative = false;
    if (at < name.size() && (name[at] == '+' || name[at] == '-'))
        negative = name[at++] == '-';
    if (at == name.size())
        return std::nullopt;
    int value = 0;
    for (; at < name.size(); ++at) {
        if (name[at] < '0' || name[at] > '9')
            return std::nullopt;
        value = value * 10 + (name[at] - '0');
    }
    return static_cast<char16_t>(static_cast<std::uint16_t>(negative ? -value : value));
}

// Unicode of a glyph name from the tables; nothing for an unknown name.
std::optional<char16_t> UnitOfName(const std::string& name, bool zapfDingbats)
{
    std::uint16_t unit = 0;
    if (zapfDingbats && g_UniEncZapfDingbats.GetCode(name, unit))
        return static_cast<char16_t>(unit);
    for (const TextEnc* table : {&g_UniEncAdobe, &g_UniEncLucidaMath, &g_UniEncAdditional})
        if (table->GetCode(name, unit))
            return static_cast<char16_t>(unit);
    return NumericNameUnit(name);
}

class GlyphSearch
{
public:
    GlyphSearch(Face& face, SimpleFont::BaseEncoding base, bool embedded)
        : m_Face(face), m_Base(base), m_Embedded(embedded), m_Current(face.GetCharmapNo()),
          m_Maps(face.GetCharmapsNum())
    {
    }

    // The glyph of a name: by the name itself, else by the name's code in
    // each character map; 0 when neither finds one.
    FreeType::GID ByName(const std::string& name)
    {
        // FreeType finds a name's glyph whatever map is selected, so one
        // query stands for the same query in every map.
        FreeType::GID gid = m_Face.GetGID(name);
        if (gid != 0)
            return gid;
        const std::optional<std::uint16_t> unicodeCode = CodeOfName(name, m_Base, true, m_Embedded);
        const std::optional<std::uint16_t> byteCode = CodeOfName(name, m_Base, false, m_Embedded);
        if (!unicodeCode && !byteCode)
            return 0;
        for (std::int32_t map = 0; map < m_Maps && gid == 0; ++map) {
            if (!m_Face.SetCharmapNo(map))
                continue;
            const std::optional<std::uint16_t>& code =
                m_Face.CharmapEncodingIs(Face::ENC_UNICODE) ? unicodeCode : byteCode;
            if (code)
                gid = m_Face.GetGID(static_cast<unsigned long>(*code));
        }
        Restore();
        return gid;
    }

    // The glyph of the code itself in the selected map, else in the first
    // map that has one; 0 when none does.
    FreeType::GID ByCode(unsigned code)
    {
        FreeType::GID gid = m_Face.GetGID(static_cast<unsigned long>(code));
        for (std::int32_t map = 0; map < m_Maps && gid == 0; ++map)
            if (m_Face.SetCharmapNo(map))
                gid = m_Face.GetGID(static_cast<unsigned long>(code));
        Restore();
        return gid;
    }

private:
    void Restore() { m_Face.SetCharmapNo(m_Current); }

    Face& m_Face;
    const SimpleFont::BaseEncoding m_Base;
    const bool m_Embedded;
    const std::int32_t m_Current;
    const std::int32_t m_Maps;
};

} // namespace

FontType1::FontType1(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
                     const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
                     const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex)
    : SimpleFont(timeStampCounter, cmaps, font, library, mappedName, fontFilePath, metricsIndex)
{
    const ADP::Memory::AutoLockPtr pin(m_Font);
    SelectCharmap();
    FillGlyphs();
}

FontType1::~FontType1() = default;

void FontType1::SelectCharmap()
{
    const bool symbolic = IsFlagSet(ADP::Dictionary_FontDescriptor::Symbolic);
    if (!m_Face)
        return;
    for (Face::Encoding kind : CharmapKinds(m_BaseEncoding, symbolic, m_FaceFromProgram))
        if (m_Face->SetCharmap(kind))
            return;
    if (m_Face->GetCharmapsNum() > 0 && !m_Face->SetCharmap(Face::ENC_ANY))
        FOLVEX_THROW(ERR_UNKNOWN);
}

void FontType1::FillGlyphs()
{
    std::optional<double> missingWidth;
    if (!m_FontDescriptor.IsEmpty()) {
        const ADP::Memory::AutoLockPtr descriptorPin(m_FontDescriptor);
        if (!m_FontDescriptor->MissingWidth.IsEmpty())
            missingWidth = m_FontDescriptor->MissingWidth->GetAsDouble();
    }
    std::map<unsigned char, std::string> differences;
    const ADP::Dictionary_EncodingPtr& encoding = m_Font->Encoding_Dictionary;
    if (!encoding.IsEmpty()) {
        const ADP::Memory::AutoLockPtr encodingPin(encoding);
        if (!encoding->Differences.IsEmpty()) {
            const ADP::Memory::AutoLockPtr differencesPin(encoding->Differences);
            differences = encoding->Differences->GlyphNames;
        }
    }
    const bool zapfDingbats = m_BaseFontName.find("ZapfDingbats") != std::string::npos;
    const TextEnc* const baseNames = BaseEncodingNames(m_BaseEncoding);
    const bool hasMetrics = m_MetricsIndex < GetFontMetricsNum();
    std::optional<GlyphSearch> search;
    if (m_Face)
        search.emplace(*m_Face, m_BaseEncoding, m_FaceFromProgram);
    const FT_Long glyphCount = m_Face ? m_Face->GetHandle()->num_glyphs : 0;

    for (unsigned c = 0; c < 256; ++c) {
        const unsigned char code = static_cast<unsigned char>(c);
        std::string name;
        const auto difference = differences.find(code);
        if (difference != differences.end())
            name = difference->second;
        else if (baseNames != nullptr)
            baseNames->GetName(static_cast<std::uint16_t>(c), name);
        if (name.empty() && c >= 33 && m_BaseEncoding == BASE_ENC_WINANSI)
            name = "bullet";

        FreeType::GID gid = 0;
        if (search && name != ".notdef") {
            if (!name.empty())
                gid = search->ByName(name);
            if (gid == 0) {
                gid = search->ByCode(c);
                if (gid != 0 && name.empty())
                    name = m_Face->GetGlyphName(gid);
                // The code as the glyph id, when the face has that glyph:
                // past the glyph count there is nothing to draw or measure.
                if (gid == 0 && static_cast<FT_Long>(c) < glyphCount)
                    gid = c;
            }
        }

        double width = 0;
        bool widthUnknown = false;
        if (const std::optional<double> declared = m_Font->WidthOf(code))
            width = *declared;
        else if (missingWidth)
            width = *missingWidth;
        else if (gid != 0)
            width = 1000 * m_Face->GetGlyphHorAdvance(gid, FT_LOAD_NO_SCALE);
        else
            widthUnknown = !m_Face;

        std::u16string unicode = ToUnicodeOfCode(static_cast<unsigned char>(code));
        if (unicode.empty() && !name.empty() && name != ".notdef")
            if (const std::optional<char16_t> unit = UnitOfName(name, zapfDingbats))
                unicode.assign(1, *unit);
        if (unicode.empty() && name != ".notdef")
            unicode.assign(1, static_cast<char16_t>(c));

        if (widthUnknown && hasMetrics && unicode.size() == 1)
            width = GetFontMetricCharWidth(m_MetricsIndex, unicode[0]);

        GlyphRecord& record = m_Glyphs[c];
        record.m_GID = gid;
        record.m_Width = width * 0.001;
        record.m_Unicode = unicode;
        m_GlyphNames[c] = name;
    }
}

std::string FontType1::GetCharName(const std::string& codes) const
{
    if (codes.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return m_GlyphNames[static_cast<unsigned char>(codes.front())];
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
