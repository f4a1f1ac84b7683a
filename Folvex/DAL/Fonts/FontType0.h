// The helper of a composite font: a Type 0 font dictionary with one
// descendant CIDFont. Codes of one or more bytes go to CIDs and back through
// the encoding CMap; widths come from the CIDFont's W/DW (or W2/DW2 in
// vertical writing); glyph ids from the CIDToGIDMap or, for a system font
// standing in, from the Unicode of the CID; Unicode text from the font's
// ToUnicode CMap, else the CID-to-Unicode CMap of its character collection,
// else the CID itself. The CMaps are the document's, shared with its other
// fonts.
//
// The width ranges are indexed and the glyph map copied once, when the
// helper is built, so that a query never scans W nor touches the CIDFont.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "Folvex/ADP/Fonts/CIDWidths.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/CIDToUnicodeCMap.h"
#include "Folvex/DAL/Fonts/EncodingCMap.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class FontType0 : public BasicFont
{
public:
    // As BasicFont; then the encoding CMap and the CID-to-Unicode CMap from
    // cmaps, whose failures end the construction. A font without exactly one
    // non-empty descendant is ERR_PDF_RESOURCE_DAMAGED.
    FontType0(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
              const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
              const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex);
    ~FontType0() override;

    // The length the encoding CMap gives the first code.
    std::size_t GetCharCodeSize(const std::string& codes) const override;
    // Never fails in the Unicode CMaps: falls back down to the CID as one
    // unit. A code the encoding CMap does not map is
    // ERR_CANNOT_MAP_CHARACTER; empty codes ERR_WRONG_PARAM.
    std::size_t GetU16Code(const std::string& codes, std::u16string& text) const override;
    // Every CMap failure passes on; a code of width 0 is
    // ERR_CANNOT_MAP_CHARACTER with code left empty.
    std::size_t GetCharCode(const std::u16string& text, std::string& code) const override;
    // W (or W2 in vertical writing) of the first code's CID, else DW (the
    // w1y of DW2), divided by 1000.
    double GetWidth(const std::string& codes) const override;
    // The encoding CMap's own writing mode.
    bool IsHorWriteMode() const override;
    FreeType::Face::Ptr GetFace() const override;
    // 0 without a face.
    FreeType::GID GetGID(const std::string& codes) const override;

    const ADP::Dictionary_CID_FontPtr& GetDescendantFont() const { return m_DescendantFont; }
    const EncodingCMap::Ptr& GetEncodingCMap() const { return m_EncodingCMap; }
    const CIDToUnicodeCMap::Ptr& GetCIDToUnicodeCMap() const { return m_CIDToUnicodeCMap; }

protected:
    ADP::Dictionary_CID_FontPtr m_DescendantFont;
    EncodingCMap::Ptr m_EncodingCMap;
    // Empty when the collection has no predefined CMap.
    CIDToUnicodeCMap::Ptr m_CIDToUnicodeCMap;

private:
    CID CIDOf(const std::string& codes) const;
    // The GID of a CID in a face that is not the font's own program.
    FreeType::GID StandInGID(const std::string& codes, CID cid, bool trueType) const;

    bool m_TrueType = false;
    // The CIDToGIDMap's decoded bytes; false when it is no stream.
    bool m_HasGIDMap = false;
    std::string m_GIDMap;
    std::unique_ptr<const ADP::CIDWidths> m_Widths;
    // The text of each CID already looked up in the collection's map (the
    // map never changes once built), so that decoding long CJK text pays
    // for each distinct glyph once. Bounded: past the limit the map is asked.
    static const std::size_t c_MaxRememberedCIDs = 65536;
    mutable std::unordered_map<CID, std::u16string> m_TextOfCID;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
