// The CMap a composite font names as its encoding: it splits a string into
// character codes of one or more bytes and maps each code to a CID, and
// back. It also carries the writing mode and the character collection of
// its CIDSystemInfo.
//
// Look-ups give the results of a scan in read order (the first matching
// entry wins) through indices: cidchar codes hashed per length, ranges
// sorted by their low code and by their first CID.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Fonts/Stream_CMap.h"
#include "Folvex/DAL/Fonts/CMap.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

// Finds the first range, in read order, whose CIDs hold a CID: ranges are
// sorted by their first CID, with the running maximum of their last CIDs.
class CIDSpanIndex
{
public:
    static constexpr size_t NoEntry = static_cast<size_t>(-1);

    void Build(const std::vector<CIDRange>& ranges);
    size_t Find(const std::vector<CIDRange>& ranges, CID cid) const;

private:
    std::vector<size_t> m_ByFirst; // range indices sorted by first CID
    std::vector<CID> m_MaxLast;    // the highest last CID up to here
};

class EncodingCMap : public BasicCMap
{
public:
    typedef boost::shared_ptr<EncodingCMap> Ptr;
    typedef boost::shared_ptr<const EncodingCMap> ConstPtr;

    EncodingCMap() = default;
    ~EncodingCMap() override = default;

    // Reads CMap text; there is no repair: a failure is the reading's errors
    // with ERR_PDF_RESOURCE_DAMAGED appended. The base, the writing mode and
    // the character collection keep what they had unless the text sets them.
    void Load(const IO::Stream::Ptr& stream);
    // "Identity-H" and "Identity-V" built in, any other name from the CMaps
    // folder of the data folders (ERR_OBJECT_NOT_FOUND when it is not there,
    // the missing-resource handler asked); an empty name, or one that could
    // lead outside that folder (IsSafeCMapName), is ERR_WRONG_PARAM.
    void LoadStandard(const std::string& name);
    // The CMap program of an embedded CMap stream; the entries of the stream
    // dictionary are the factory's business.
    void LoadEmbedded(const ADP::Stream_CMapPtr& stream);

    // The length of the code at the start of codes; ERR_OBJECT_NOT_FOUND
    // when no map of the chain knows it.
    size_t GetCharCodeSize(const std::string& codes) const;
    // The CID of the code at the start of codes and that code's length. A
    // code in a code-space range of a map but unmapped there fails with
    // ERR_CANNOT_MAP_CHARACTER with size set, without asking the base.
    void CharCode2CID(const std::string& codes, size_t& size, CID& cid) const;
    // The code of a CID; CID 0 is ERR_WRONG_PARAM.
    void CID2CharCode(CID cid, std::string& code) const;
    // This map's own writing mode; the base is not asked.
    bool IsHorWriteMode() const { return m_HorWriteMode; }
    // A base that has this map in its own chain would make a ring:
    // ERR_WRONG_PARAM, nothing changed. An empty pointer removes the base.
    void SetBaseCMap(const Ptr& base);

    const std::vector<CIDChar>& GetCIDChars() const { return m_CIDChars; }
    const std::vector<CIDRange>& GetCIDRanges() const { return m_CIDRanges; }
    const std::vector<CIDRange>& GetNotDefRanges() const { return m_NotDefRanges; }

    bool m_HorWriteMode = true;
    std::vector<CIDChar> m_CIDChars;
    std::vector<CIDRange> m_CIDRanges;
    std::vector<CIDRange> m_NotDefRanges;
    Ptr m_BaseCMap;

private:
    friend class EncodingTextReader;

    enum class Answer
    {
        Found,
        Unmapped, // in a code-space range, but in no entry
        NotHere   // ask the base
    };

    // names: the CMaps whose loading led here, to refuse a "usecmap" ring.
    void LoadChained(const IO::Stream::Ptr& stream, const std::vector<std::string>& names);
    void LoadStandardChained(const std::string& name, const std::vector<std::string>& names);
    // Makes the indices of what the arrays hold.
    void IndexEntries();

    Answer OwnCharCode2CID(const std::string& codes, size_t& size, CID& cid) const;
    bool OwnCID2CharCode(CID cid, std::string& code) const;

    PrefixIndex<std::string> m_CodeIndex;
    std::unordered_map<CID, size_t> m_CIDCharByCID; // the first cidchar of each CID
    RangeIndex m_RangeIndex;
    RangeIndex m_NotDefIndex;
    CIDSpanIndex m_RangeCIDIndex;
    CIDSpanIndex m_NotDefCIDIndex;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
