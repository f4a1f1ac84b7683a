/*
 * Loads the CMap that splits text into character codes, and answers look-ups from code to CID and
 * back. Every load ends in LoadChained, which empties the entry lists, lets EncodingTextReader
 * fill them from the text, and then has IndexEntries rebuild the indices. Those indices hold
 * positions in the entry lists, so a list changed in any other way needs IndexEntries again before
 * the next look-up. A look-up asks the map's own entries first and follows m_BaseCMap only when
 * they know nothing of the code or CID.
 */
#include "Folvex/DAL/Fonts/EncodingCMap.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// Kept in 64 bits so that sums of a CID and a span are compared before they could wrap.
const std::uint64_t c_MaxCID = std::numeric_limits<CID>::max();

// A CID of the text: a number that fits 32 bits unsigned. Anything else is
// refused rather than cut down to a CID it never named.
CID ReadCID(const COS::Object& object)
{
    const std::int64_t value = object.ToInt();
    if (value < 0 || static_cast<std::uint64_t>(value) > c_MaxCID)
        FOLVEX_THROW(ERR_WRONG_FORMAT, object.valueText);
    return static_cast<CID>(value);
}

// A range whose CIDs would run past the largest CID would give codes CIDs
// of the start of the numbering: refused.
CIDRange CheckedRange(const std::string& low, const std::string& high, CID first)
{
    // low and high must be equally long, since m_High is indexed by the length of m_Low;
    // ReadRanges checks this before it calls.
    CIDRange range(low, high, first);
    std::uint64_t span = 0;
    for (size_t i = 0; i < range.m_Low.size(); ++i)
    {
        // The distance from low to high, taken byte by byte as a number in base 256: from 81 40 to
        // 9F FC it is 30 * 256 + 188 = 7868.
        span = (span << 8) + static_cast<std::uint8_t>(range.m_High[i] - range.m_Low[i]);
        // Tested at each byte, so span is at most 32 bits wide before the next shift and long
        // codes cannot overflow the 64 bits.
        if (span > c_MaxCID)
            FOLVEX_THROW(ERR_WRONG_FORMAT, low, high);
    }
    // A first CID of 4294967290 with a span of 5 ends exactly on the largest CID and passes; a
    // span of 6 is refused.
    if (first + span > c_MaxCID)
        FOLVEX_THROW(ERR_WRONG_FORMAT, low, high);
    return range;
}

// The CID of the code at the start of codes in a range that holds it.
CID CIDInRange(const CIDRange& range, const std::string& codes)
{
    // The same base-256 distance as in CheckedRange, from the low bound to the code. With low 81
    // 40 and first CID 633, the code 81 42 has offset 2 and gives CID 635. Bytes of codes beyond
    // the length of the low bound are not looked at.
    std::uint32_t offset = 0;
    for (size_t i = 0; i < range.m_Low.size(); ++i)
        offset = (offset << 8) + static_cast<std::uint8_t>(codes[i] - range.m_Low[i]);
    return range.m_FirstCID + offset;
}

} // namespace

// Reads the words only an encoding CMap acts on; the common words are read
// by ReadCMapText.
class EncodingTextReader : public CMapTextHandler
{
public:
    EncodingTextReader(EncodingCMap& map, const std::vector<std::string>& names)
        : m_Map(map), m_Names(names)
    {
    }

    void UseCMap(const std::string& name) override
    {
        // The chain is extended before the old base is replaced, so a name refused here leaves the
        // previous base in place. The new base is a fresh map because the old one may be shared
        // with other holders.
        const std::vector<std::string> chain = ExtendCMapChain(m_Names, name);
        m_Map.m_BaseCMap = boost::make_shared<EncodingCMap>();
        m_Map.m_BaseCMap->LoadStandardChained(name, chain);
    }
    void CodeSpace(const std::string& low, const std::string& high) override
    {
        m_Map.m_CSRanges.emplace_back(low, high);
    }
    // Entries of the bf sections give text for codes, not CIDs, so nothing of them is kept.
    void BFCharEntry(const std::string&, const std::string&) override {}
    void BFRangeEntry(const std::string&, const std::string&, const std::string&) override {}
    bool ReadsBFSections() const override { return false; }

    // Acts on one word and takes its operands from the same reader, up to the end of the section.
    // The result is empty except after CIDSystemInfo, where it is the last object read.
    COS::ObjectPtr Other(const COS::Object& previous, const COS::Object& object, COS::Reader& reader) override
    {
        (void)previous;
        const std::string& text = object.valueText;
        if (object.kind == COS::Object::Type::Name && text == "CIDSystemInfo")
            return ReadSystemInfo(reader);
        if (text == "WMode")
        {
            const COS::ObjectPtr value = reader.Read(false, false);
            std::int64_t mode = 0;
            // Zero is horizontal and any other integer vertical; a value that is no integer is
            // consumed but leaves the mode as it was.
            if (COS::IntegerOf(*value, mode))
                m_Map.m_HorWriteMode = mode == 0;
        }
        else if (text == "begincidchar")
            ReadCIDChars(reader);
        else if (text == "begincidrange")
            ReadRanges(reader, "endcidrange", m_Map.m_CIDRanges);
        else if (text == "beginnotdefrange")
            ReadRanges(reader, "endnotdefrange", m_Map.m_NotDefRanges);
        return COS::ObjectPtr();
    }

private:
    // Reads pairs of code and CID. The end word is looked for only where a code may stand, and
    // pairs stored before a refused CID stay in the list.
    void ReadCIDChars(COS::Reader& reader)
    {
        for (;;)
        {
            const COS::ObjectPtr code = reader.Read(false, false);
            if (code->valueText == "endcidchar")
                return;
            const COS::ObjectPtr cid = reader.Read(false, false);
            m_Map.m_CIDChars.emplace_back(code->valueText, ReadCID(*cid));
        }
    }

    // Reads triples of low bound, high bound and first CID into the list given, which serves both
    // the cid and the notdef sections.
    static void ReadRanges(COS::Reader& reader, const char* endWord, std::vector<CIDRange>& ranges)
    {
        for (;;)
        {
            const COS::ObjectPtr low = reader.Read(false, false);
            if (low->valueText == endWord)
                return;
            const COS::ObjectPtr high = reader.Read(false, false);
            const COS::ObjectPtr cid = reader.Read(false, false);
            // Bounds of unequal length end the section without an error: the ranges before them
            // are kept, this one is dropped.
            if (low->valueText.size() != high->valueText.size())
                return;
            ranges.push_back(CheckedRange(low->valueText, high->valueText, ReadCID(*cid)));
        }
    }

    // One name and value pair of the character collection; a value of
    // another kind is skipped.
    void SystemInfoEntry(const std::string& key, const COS::Object& value)
    {
        if (value.kind == COS::Object::Type::String && key == "Registry")
            m_Map.m_Registry = value.valueText;
        else if (value.kind == COS::Object::Type::String && key == "Ordering")
            m_Map.m_Ordering = value.valueText;
        else if (key == "Supplement")
        {
            // A supplement outside 32 bits unsigned names no supplement:
            // skipped as a value of another kind, never wrapped.
            std::int64_t supplement = 0;
            if (COS::IntegerOf(value, supplement) && supplement >= 0 &&
                static_cast<std::uint64_t>(supplement) <= c_MaxCID)
                m_Map.m_Supplement = static_cast<std::uint32_t>(supplement);
        }
    }

    void ReadSystemInfoDictionary(const COS::Dictionary& entries)
    {
        // A key the dictionary lacks leaves the map's present value alone.
        for (const char* key : {"Registry", "Ordering", "Supplement"})
            if (const COS::ConstObjectPtr value = entries.Get(key))
                SystemInfoEntry(key, *value);
    }

    // The collection as standard CMap resources write it (the name, then
    // "3 dict dup begin", the pairs each followed by "def", then "end def"),
    // or as embedded CMaps often do, a dictionary in double angle brackets
    // (or an array holding one) whose entries are read and after which
    // reading goes on at top level. Returns the last object read, which
    // stands at top level: the closing "end", or the dictionary.
    COS::ObjectPtr ReadSystemInfo(COS::Reader& reader)
    {
        COS::ObjectPtr object = reader.Read(false, false);
        if (object->kind == COS::Object::Type::Dictionary)
        {
            ReadSystemInfoDictionary(object->dictItems);
            return object;
        }
        if (object->kind == COS::Object::Type::Array)
        {
            // Only the first dictionary of the array counts; an array without one changes nothing.
            for (size_t i = 0; i < object->arrayItems.Size(); ++i)
                if (object->arrayItems[i]->kind == COS::Object::Type::Dictionary)
                {
                    ReadSystemInfoDictionary(object->arrayItems[i]->dictItems);
                    break;
                }
            return object;
        }
        // Objects that are no names are stepped over, which passes "3 dict dup begin" and each
        // "def"; a name takes the next object as its value.
        for (; object->valueText != "end"; object = reader.Read(false, false))
        {
            if (object->kind != COS::Object::Type::Name)
                continue;
            const std::string key = object->valueText;
            object = reader.Read(false, false);
            // A name directly before "end" has no value. Without this test the loop would read on
            // past the closing word and take in whatever follows the collection.
            if (object->valueText == "end")
                return object;
            SystemInfoEntry(key, *object);
        }
        return object;
    }

    EncodingCMap& m_Map;
    const std::vector<std::string>& m_Names;
};

// Must run again whenever ranges changes, and Find must be given that same list, since only
// positions in it are stored.
void CIDSpanIndex::Build(const std::vector<CIDRange>& ranges)
{
    m_ByFirst.resize(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i)
        m_ByFirst[i] = i;
    std::stable_sort(m_ByFirst.begin(), m_ByFirst.end(),
                     [&ranges](size_t a, size_t b) { return ranges[a].m_FirstCID < ranges[b].m_FirstCID; });
    m_MaxLast.resize(ranges.size());
    // Last CIDs of 100, 10 and 30, in order of first CID, give running maxima of 100, 100 and 100:
    // the long first range stays visible from every later position.
    for (size_t p = 0; p < m_ByFirst.size(); ++p)
        m_MaxLast[p] = std::max(p == 0 ? CID(0) : m_MaxLast[p - 1], ranges[m_ByFirst[p]].m_LastCID);
}

size_t CIDSpanIndex::Find(const std::vector<CIDRange>& ranges, CID cid) const
{
    // Only ranges starting at or below cid, back while some of them still
    // reach up to it.
    const auto above = std::upper_bound(m_ByFirst.begin(), m_ByFirst.end(), cid,
                                        [&ranges](CID key, size_t range) { return key < ranges[range].m_FirstCID; });
    // NoEntry is the largest size_t, so the first range that holds cid always replaces it.
    size_t best = NoEntry;
    // Take ranges 50..60, 1..100 and 20..30 in read order. For CID 25 the walk starts at 20..30
    // (index 2), which holds it, and goes on to 1..100 (index 1), which holds it too and wins by
    // its lower index. When no range starts at or below cid, the loop does not run.
    for (size_t p = static_cast<size_t>(above - m_ByFirst.begin()); p-- > 0;)
    {
        // The maxima never fall from left to right, so once one is below cid no earlier range can
        // reach it.
        if (m_MaxLast[p] < cid)
            break;
        const size_t range = m_ByFirst[p];
        if (range < best && ranges[range].m_LastCID >= cid)
            best = range;
    }
    return best;
}

void EncodingCMap::Load(const IO::Stream::Ptr& stream)
{
    LoadChained(stream, std::vector<std::string>());
}

// Load and the named loads come here: their records name this function,
// with the codes and data of the load.
void EncodingCMap::LoadChained(const IO::Stream::Ptr& stream, const std::vector<std::string>& names)
{
    // The old entries go before anything is read, so a failed load does not bring them back.
    m_CSRanges.clear();
    m_CIDChars.clear();
    m_CIDRanges.clear();
    m_NotDefRanges.clear();
    try
    {
        const COS::Reader::Ptr reader = MakeCMapReader(stream);
        reader->SetStreamPos(0);
        EncodingTextReader handler(*this, names);
        ReadCMapText(*reader, handler, true);
    }
    catch (Bastra::Errors& errors)
    {
        // Entries read before the failure stay, and are indexed here too; otherwise the indices
        // would still hold positions from before the lists were emptied.
        IndexEntries();
        errors.push_back(FOLVEX_ERROR(ERR_PDF_RESOURCE_DAMAGED));
        throw;
    }
    IndexEntries();
}

void EncodingCMap::LoadStandard(const std::string& name)
{
    // The chain starts with the map's own name, so a "usecmap" that leads back to it is
    // recognised.
    LoadStandardChained(name, std::vector<std::string>(1, name));
}

void EncodingCMap::LoadStandardChained(const std::string& name, const std::vector<std::string>& names)
{
    LoadChained(OpenStandardCMap(name, BuiltInCMaps::Encoding), names);
}

void EncodingCMap::LoadEmbedded(const ADP::Stream_CMapPtr& stream)
{
    // Held until Load returns, so it covers the whole reading of stream->data.
    const ADP::Memory::AutoLockPtr pin(stream);
    Load(boost::make_shared<IO::ConstStringBuffer>(stream->data));
}

void EncodingCMap::IndexEntries()
{
    IndexCSRanges();
    m_CodeIndex.Clear();
    m_CIDCharByCID.clear();
    for (size_t i = 0; i < m_CIDChars.size(); ++i)
    {
        m_CodeIndex.Add(m_CIDChars[i].m_Code, i);
        // emplace keeps an existing key, so of two codes with the same CID the one read first
        // answers for it.
        m_CIDCharByCID.emplace(m_CIDChars[i].m_CID, i);
    }
    m_RangeIndex.Build(m_CIDRanges);
    m_NotDefIndex.Build(m_NotDefRanges);
    m_RangeCIDIndex.Build(m_CIDRanges);
    m_NotDefCIDIndex.Build(m_NotDefRanges);
}

// Found sets size and cid, Unmapped sets size alone, and NotHere leaves both untouched.
EncodingCMap::Answer EncodingCMap::OwnCharCode2CID(const std::string& codes, size_t& size, CID& cid) const
{
    // The first cidchar in read order whose code begins codes.
    size_t first = PrefixIndex<std::string>::NoEntry;
    for (const size_t length : m_CodeIndex.Lengths())
    {
        // Stopping here relies on Lengths() running from short to long.
        if (length > codes.size())
            break;
        const std::vector<size_t>* entries = m_CodeIndex.Find(codes.substr(0, length));
        // Read order decides, not length: if 81 was read before 81 40, a text starting with 81 40
        // yields the one-byte code 81.
        if (entries != nullptr)
            first = std::min(first, entries->front());
    }
    if (first != PrefixIndex<std::string>::NoEntry)
    {
        size = m_CIDChars[first].m_Code.size();
        cid = m_CIDChars[first].m_CID;
        return Answer::Found;
    }
    // Notdef ranges only after every cid range.
    const std::pair<const std::vector<CIDRange>*, const RangeIndex*> kinds[] = {{&m_CIDRanges, &m_RangeIndex},
                                                                                 {&m_NotDefRanges, &m_NotDefIndex}};
    for (const auto& kind : kinds)
    {
        const size_t found = kind.second->Find(*kind.first, codes);
        if (found != RangeIndex::NoEntry)
        {
            const CIDRange& range = (*kind.first)[found];
            size = range.m_Low.size();
            cid = CIDInRange(range, codes);
            return Answer::Found;
        }
    }
    // Asked only after all entries have failed. The code has no CID, but its length is known, so a
    // caller can still step over it.
    if (const CSRange* space = FindCSRange(codes))
    {
        size = space->m_Low.size();
        return Answer::Unmapped;
    }
    return Answer::NotHere;
}

// Mirrors OwnCharCode2CID: cidchars first, then cid ranges, then notdef ranges. On a miss code is
// left unchanged.
bool EncodingCMap::OwnCID2CharCode(CID cid, std::string& code) const
{
    const auto found = m_CIDCharByCID.find(cid);
    if (found != m_CIDCharByCID.end())
    {
        code = m_CIDChars[found->second].m_Code;
        return true;
    }
    const std::pair<const std::vector<CIDRange>*, const CIDSpanIndex*> kinds[] = {
        {&m_CIDRanges, &m_RangeCIDIndex}, {&m_NotDefRanges, &m_NotDefCIDIndex}};
    for (const auto& kind : kinds)
    {
        const size_t found = kind.second->Find(*kind.first, cid);
        if (found != CIDSpanIndex::NoEntry)
        {
            const CIDRange& range = (*kind.first)[found];
            // Stepped on a copy, so code is written only once the result is complete. CID 635 in a
            // range from 81 40 with first CID 633 lies 2 steps above the low bound.
            std::string stepped = range.m_Low;
            AdjustCode(stepped, cid - range.m_FirstCID);
            code = stepped;
            return true;
        }
    }
    return false;
}

size_t EncodingCMap::GetCharCodeSize(const std::string& codes) const
{
    if (codes.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const EncodingCMap* map = this; map != nullptr; map = map->m_BaseCMap.get())
    {
        size_t size = 0;
        CID cid = 0;
        // Unmapped counts as known here: a code that lies in a code-space range has a length even
        // without a CID.
        if (map->OwnCharCode2CID(codes, size, cid) != Answer::NotHere)
            return size;
    }
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

void EncodingCMap::CharCode2CID(const std::string& codes, size_t& size, CID& cid) const
{
    if (codes.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const EncodingCMap* map = this; map != nullptr; map = map->m_BaseCMap.get())
    {
        switch (map->OwnCharCode2CID(codes, size, cid))
        {
        case Answer::Found:
            return;
        // OwnCharCode2CID has set size by now, while cid still holds what the caller passed in.
        case Answer::Unmapped:
            FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
        case Answer::NotHere:
            // Leaves only the switch; the loop goes on to the base.
            break;
        }
    }
    FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
}

void EncodingCMap::CID2CharCode(CID cid, std::string& code) const
{
    // CID 0 stands for the undefined character, which many codes may share, so no one code would
    // answer for it.
    if (cid == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const EncodingCMap* map = this; map != nullptr; map = map->m_BaseCMap.get())
        if (map->OwnCID2CharCode(cid, code))
            return;
    FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
}

void EncodingCMap::SetBaseCMap(const Ptr& base)
{
    // The walk starts at base itself, so a map given as its own base is caught as well. Look-ups
    // run until a map has no base, so in a ring an unknown code would keep them going for ever,
    // and the shared pointers would keep the maps alive.
    for (const EncodingCMap* map = base.get(); map != nullptr; map = map->m_BaseCMap.get())
        if (map == this)
            FOLVEX_THROW(ERR_WRONG_PARAM);
    m_BaseCMap = base;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
