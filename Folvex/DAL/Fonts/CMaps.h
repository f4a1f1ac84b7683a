// The CMaps of one document: every CMap the fonts of the document need is
// made and loaded once, kept for the life of the document and shared by all
// fonts that refer to the same CMap stream, predefined name or character
// collection. CMaps built on other CMaps through UseCMap are linked to them.
//
// Streams match by identity (the same object of the document), never by
// content; names, registries and orderings as exact byte strings. Records
// are only ever appended.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Fonts/Stream_CMap.h"
#include "Folvex/ADP/Fonts/Stream_Font_ToUnicode.h"
#include "Folvex/DAL/Fonts/CIDToUnicodeCMap.h"
#include "Folvex/DAL/Fonts/EncodingCMap.h"
#include "Folvex/DAL/Fonts/ToUnicodeCMap.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class CMaps
{
public:
    struct ToUnicodeCMapRecord
    {
        std::string m_Name;                     // empty for a stream
        ADP::Stream_Font_ToUnicodePtr m_Stream; // empty for a name
        ToUnicodeCMap::Ptr m_CMap;
    };
    struct EncodingCMapRecord
    {
        std::string m_Name;
        ADP::Stream_CMapPtr m_Stream;
        EncodingCMap::Ptr m_CMap;
    };
    struct CIDToUnicodeCMapRecord
    {
        std::string m_Registry;
        std::string m_Ordering;
        CIDToUnicodeCMap::Ptr m_CMap;
    };

    // How many CMaps a chain linked here may hold, counting the first.
    static constexpr size_t MaxLinkedChain = 64;

    CMaps() = default;
    CMaps(const CMaps&) = delete;
    CMaps& operator=(const CMaps&) = delete;

    // The ToUnicode CMap of a font with its UseCMap chain linked; empty when
    // the font has none or the chain cannot be read (the CMaps read before
    // the failure stay). An empty font handle: ERR_WRONG_PARAM.
    ToUnicodeCMap::Ptr CreateToUnicodeCMaps(const ADP::Dictionary_FontPtr& font);
    ToUnicodeCMap::Ptr CreateToUnicodeCMap(const ADP::Stream_Font_ToUnicodePtr& stream);
    ToUnicodeCMap::Ptr CreateToUnicodeCMap(const std::string& name);

    // The encoding CMap of a Type 0 font (ERR_WRONG_PARAM for another font)
    // with its UseCMap chain linked; neither a name nor a CMap stream as
    // encoding is ERR_PDF_RESOURCE_DAMAGED.
    EncodingCMap::Ptr CreateEncodingCMaps(const ADP::Dictionary_FontPtr& font);
    EncodingCMap::Ptr CreateEncodingCMap(const std::string& name);
    EncodingCMap::Ptr CreateEncodingCMap(const ADP::Stream_CMapPtr& stream);

    // The CID-to-Unicode CMap of a Type 0 font: the collection of its
    // CIDFont, else the one its language names, else the one of its
    // encoding CMap; empty when none of them has a predefined CMap. A CIDFont
    // without (usable) CIDSystemInfo is reported as an ERR_PDF_SYNTAX warning
    // and tried by its language and encoding; a font without CIDFont is
    // ERR_PDF_SYNTAX.
    CIDToUnicodeCMap::Ptr CreateCIDToUnicodeCMaps(const ADP::Dictionary_FontPtr& font,
                                                  const EncodingCMap::ConstPtr& encoding);
    CIDToUnicodeCMap::Ptr CreateCIDToUnicodeCMap(const std::string& registry, const std::string& ordering);

    const std::vector<ToUnicodeCMapRecord>& GetToUnicodeCMaps() const { return m_ToUnicodeCMaps; }
    const std::vector<CIDToUnicodeCMapRecord>& GetCIDToUnicodeCMaps() const { return m_CIDToUnicodeCMaps; }
    const std::vector<EncodingCMapRecord>& GetEncodingCMaps() const { return m_EncodingCMaps; }

private:
    // The CID-to-Unicode CMap of a collection, or empty when it has no
    // predefined CMap.
    CIDToUnicodeCMap::Ptr TryCIDToUnicodeCMap(const std::string& registry, const std::string& ordering);

    std::vector<ToUnicodeCMapRecord> m_ToUnicodeCMaps;
    std::vector<CIDToUnicodeCMapRecord> m_CIDToUnicodeCMaps;
    std::vector<EncodingCMapRecord> m_EncodingCMaps;

    // Record positions by key.
    std::unordered_map<std::string, size_t> m_ToUnicodeByName;
    std::unordered_map<const void*, size_t> m_ToUnicodeByStream;
    std::unordered_map<std::string, size_t> m_EncodingByName;
    std::unordered_map<const void*, size_t> m_EncodingByStream;
    std::map<std::pair<std::string, std::string>, size_t> m_CIDToUnicodeByCollection;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
