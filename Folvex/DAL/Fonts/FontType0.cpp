#include "Folvex/DAL/Fonts/FontType0.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/CMaps.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// A text holding U+0000 is no text: the code shows nothing readable.
void DropIfNul(std::u16string& text)
{
    if (text.find(u'\0') != std::u16string::npos)
        text.clear();
}

// One UTF-16 unit to look a text up by in a charmap: the text itself when it
// is one unit, its ligature character when it spells one, else its first
// unit.
std::uint16_t SingleUnit(const std::u16string& text)
{
    if (text.size() == 1)
        return text.front();
    std::uint16_t ligature = 0;
    if (BasicFont::UnicodeMultipleToSingle(text, ligature))
        return ligature;
    return text.front();
}

} // namespace

FontType0::FontType0(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
                     const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
                     const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex)
    : BasicFont(timeStampCounter, cmaps, font, library, mappedName, fontFilePath, metricsIndex)
{
    const ADP::Memory::AutoLockPtr pin(m_Font);
    if (m_Font->DescendantFonts.size() != 1 || m_Font->DescendantFonts.front().IsEmpty())
        FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED);
    m_DescendantFont = m_Font->DescendantFonts.front();
    m_EncodingCMap = cmaps.CreateEncodingCMaps(m_Font);
    m_CIDToUnicodeCMap = cmaps.CreateCIDToUnicodeCMaps(m_Font, m_EncodingCMap);

    const ADP::Memory::AutoLockPtr descendantPin(m_DescendantFont);
    m_TrueType = m_DescendantFont->Subtype == ADP::Dictionary_CID_Font::Subtype::CIDFontType2;
    m_Widths.reset(new ADP::CIDWidths(*m_DescendantFont));
    const ADP::StreamPtr& map = m_DescendantFont->CIDToGIDMap_Stream;
    if (!map.IsEmpty()) {
        const ADP::Memory::AutoLockPtr mapPin(map);
        // Bytes still under a filter the reader could not undo are no map;
        // glyphs then go by CID, as beyond the end of a short map.
        if (!map->keptEntries.Get("Filter")) {
            m_HasGIDMap = true;
            m_GIDMap = map->data;
        }
    }
}

FontType0::~FontType0()
{
    m_Widths.reset();
    m_CIDToUnicodeCMap.reset();
    m_EncodingCMap.reset();
}

CID FontType0::CIDOf(const std::string& codes) const
{
    if (codes.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::size_t size = 0;
    CID cid = 0;
    m_EncodingCMap->CharCode2CID(codes, size, cid);
    return cid;
}

std::size_t FontType0::GetCharCodeSize(const std::string& codes) const
{
    UpdateTimeStamp();
    return m_EncodingCMap->GetCharCodeSize(codes);
}

std::size_t FontType0::GetU16Code(const std::string& codes, std::u16string& text) const
{
    text.clear();
    UpdateTimeStamp();
    if (codes.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_ToUnicodeCMap) {
        try {
            std::size_t size = 0;
            m_ToUnicodeCMap->CharCode2Unicode(codes, size, text);
            // A length outside the codes would stall or overrun the caller's
            // walk through the string.
            if (size > 0 && size <= codes.size()) {
                DropIfNul(text);
                return size;
            }
        } catch (const Bastra::Errors&) {
        }
        text.clear();
    }

    std::size_t size = 0;
    CID cid = 0;
    m_EncodingCMap->CharCode2CID(codes, size, cid);

    if (m_ToUnicodeCMap) {
        // A ToUnicode CMap of shorter codes than the encoding's: the code
        // may be the short one behind leading zero bytes.
        const std::size_t common = m_ToUnicodeCMap->GetCommonCharCodeSize();
        if (common != 0 && size > common && codes.find_first_not_of('\0') >= size - common) {
            try {
                std::size_t shortSize = 0;
                m_ToUnicodeCMap->CharCode2Unicode(codes.substr(size - common), shortSize, text);
                DropIfNul(text);
                return size;
            } catch (const Bastra::Errors&) {
            }
            text.clear();
        }
    }

    const auto remembered = m_TextOfCID.find(cid);
    if (remembered != m_TextOfCID.end()) {
        text = remembered->second;
        return size;
    }
    bool mapped = false;
    if (m_CIDToUnicodeCMap) {
        try {
            m_CIDToUnicodeCMap->CID2Unicode(cid, text);
            DropIfNul(text);
            mapped = true;
        } catch (const Bastra::Errors&) {
            text.clear();
        }
    }
    if (!mapped)
        text.assign(1, static_cast<char16_t>(cid & 0xFFFF));
    if (m_TextOfCID.size() < c_MaxRememberedCIDs)
        m_TextOfCID.emplace(cid, text);
    return size;
}

std::size_t FontType0::GetCharCode(const std::u16string& text, std::string& code) const
{
    code.clear();
    UpdateTimeStamp();
    if (text.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::size_t units = 0;
    if (m_ToUnicodeCMap) {
        m_ToUnicodeCMap->Unicode2CharCode(text, units, code);
    } else {
        CID cid = 0;
        if (m_CIDToUnicodeCMap) {
            m_CIDToUnicodeCMap->Unicode2CID(text, units, cid);
        } else {
            cid = text.front();
            units = 1;
        }
        m_EncodingCMap->CID2CharCode(cid, code);
    }
    // No code, or none of the text used, would stall the caller's walk.
    if (code.empty() || units == 0 || GetWidth(code) == 0) {
        code.clear();
        FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
    }
    return units;
}

double FontType0::GetWidth(const std::string& codes) const
{
    UpdateTimeStamp();
    const CID cid = CIDOf(codes);
    if (IsHorWriteMode())
        return m_Widths->Width(cid) / 1000;
    return m_Widths->VerticalMetrics(cid).W1y / 1000;
}

bool FontType0::IsHorWriteMode() const
{
    UpdateTimeStamp();
    return m_EncodingCMap->IsHorWriteMode();
}

FreeType::Face::Ptr FontType0::GetFace() const
{
    UpdateTimeStamp();
    if (!m_Face)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return m_Face;
}

FreeType::GID FontType0::GetGID(const std::string& codes) const
{
    UpdateTimeStamp();
    if (codes.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!m_Face)
        return 0;
    const CID cid = CIDOf(codes);
    if (!m_FaceFromProgram)
        return StandInGID(codes, cid, m_TrueType);
    if (!m_TrueType || !m_HasGIDMap)
        return cid;
    // A CID is 32 bits: its position in the map needs 64.
    const std::uint64_t at = 2 * static_cast<std::uint64_t>(cid);
    if (m_GIDMap.size() < at + 2)
        return cid;
    const std::size_t position = static_cast<std::size_t>(at);
    return (static_cast<FreeType::GID>(static_cast<unsigned char>(m_GIDMap[position])) << 8) |
           static_cast<unsigned char>(m_GIDMap[position + 1]);
}

FreeType::GID FontType0::StandInGID(const std::string& codes, CID cid, bool trueType) const
{
    std::u16string text;
    if (m_CIDToUnicodeCMap) {
        m_CIDToUnicodeCMap->CID2Unicode(cid, text);
        // An empty text names no character to look up: the CID stands in,
        // as it does when the ToUnicode CMap gives none.
        if (!text.empty())
            return m_Face->GetGID(static_cast<unsigned long>(SingleUnit(text)));
    } else if (m_ToUnicodeCMap) {
        try {
            std::size_t size = 0;
            m_ToUnicodeCMap->CharCode2Unicode(codes, size, text);
            if (!text.empty())
                return m_Face->GetGID(static_cast<unsigned long>(SingleUnit(text)));
        } catch (const Bastra::Errors&) {
        }
    }
    return trueType ? cid : m_Face->GetGID(static_cast<unsigned long>(cid));
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
