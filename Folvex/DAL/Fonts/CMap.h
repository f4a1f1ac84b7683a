// What the CMaps of the font machinery share: the entry records, the base
// class with its code-space ranges, the reading of CMap text, the CMaps built
// into the program and the look-up of named CMaps among the resource files.
//
// A code is a byte string; "codes" is a byte string that begins with the
// code in question and may go on with further codes. Text is UTF-16.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Folvex/COS/Object.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Folvex {

// A character identifier of a character collection.
typedef std::uint32_t CID;

namespace DAL {
namespace Helpers {

// A box of codes of one length: a code lies in it when it has at least as
// many bytes as the bounds and each of those bytes lies between the bytes of
// the bounds at the same place.
class CSRange
{
public:
    // Empty bounds or bounds of different lengths: ERR_WRONG_PARAM; a byte of
    // high below the same byte of low: ERR_PDF_SYNTAX.
    CSRange(const std::string& low, const std::string& high);
    virtual ~CSRange() = default;
    CSRange(const CSRange&) = default;
    CSRange& operator=(const CSRange&) = default;

    // Whether codes begins with a code of the box.
    bool Matches(const std::string& codes) const;

    std::string m_Low;
    std::string m_High;
};

class CSChar
{
public:
    // An empty code: ERR_WRONG_PARAM.
    explicit CSChar(const std::string& code);
    virtual ~CSChar() = default;
    CSChar(const CSChar&) = default;
    CSChar& operator=(const CSChar&) = default;

    // codes begins with the code, which has the length size unless size is 0.
    bool CharCodeMatches(const std::string& codes, size_t size) const;

    std::string m_Code;
};

// The text of one code.
class BFChar : public CSChar
{
public:
    // dst: the text as UTF-16 big-endian bytes (an odd last byte is a unit of
    // its own); empty: ERR_WRONG_PARAM.
    BFChar(const std::string& code, const std::string& dst);

    std::u16string m_Unicode;
};

// Codes whose text follows from the text of the low code: the last unit
// grows with the code.
class BFRange : public CSRange
{
public:
    BFRange(const std::string& low, const std::string& high, const std::string& dst);

    // The text of the code at the start of codes, which lies in the range;
    // returns the number of units.
    size_t CharCode2Unicode(const std::string& codes, std::u16string& text) const;
    // Whether text begins with the text of a code of the range (decided on
    // the last code byte only).
    bool UnicodeMatches(const std::u16string& text) const;
    // The code whose text begins text; ERR_OUT_OF_RANGE when there is none.
    void Unicode2CharCode(const std::u16string& text, std::string& code) const;

    std::u16string m_Unicode;

private:
    // 0 when text matches, else the reason (for the failure of the reverse
    // look-up); delta is the code step from the low code.
    int ReverseTest(const std::u16string& text, unsigned& delta) const;
};

class CIDChar : public CSChar
{
public:
    // A CID of 0: ERR_WRONG_PARAM.
    CIDChar(const std::string& code, CID cid);

    CID m_CID;
};

class CIDRange : public CSRange
{
public:
    CIDRange(const std::string& low, const std::string& high, CID first);

    CID m_FirstCID;
    CID m_LastCID;
};

// Steps a code of at most eight bytes forward by n as a big-endian number;
// a carry out of the first byte is lost. A longer code: ERR_NOT_IMPLEMENTED.
void AdjustCode(std::string& code, std::uint32_t n);
// UTF-16 big-endian bytes as units; an odd last byte is a unit of its own.
std::u16string DecodeDestination(const std::string& dst);

// Looks up the first entry, in read order, whose key is a prefix of a text:
// keys are grouped by length and found by hashing, one probe per length.
template <typename StringT>
class PrefixIndex
{
public:
    static constexpr size_t NoEntry = static_cast<size_t>(-1);

    void Clear()
    {
        m_Entries.clear();
        m_Lengths.clear();
    }
    // Entries are added in read order.
    void Add(const StringT& key, size_t entry)
    {
        std::vector<size_t>& list = m_Entries[key];
        if (list.empty())
            InsertLength(key.size());
        list.push_back(entry);
    }
    // The entries of a key, in read order; null when there are none.
    const std::vector<size_t>* Find(const StringT& key) const
    {
        const auto found = m_Entries.find(key);
        return found == m_Entries.end() ? nullptr : &found->second;
    }
    const std::vector<size_t>& Lengths() const { return m_Lengths; }

private:
    void InsertLength(size_t length)
    {
        auto at = m_Lengths.begin();
        while (at != m_Lengths.end() && *at < length)
            ++at;
        if (at == m_Lengths.end() || *at != length)
            m_Lengths.insert(at, length);
    }

    std::unordered_map<StringT, std::vector<size_t>> m_Entries;
    std::vector<size_t> m_Lengths; // ascending
};

// Finds the first box, in read order, that holds a code. Boxes of one
// length are sorted by their low code; a box lies inside the interval of its
// bounds, so only boxes whose low code is at most the code and whose high
// code (the running maximum) is at least the code are tested.
class RangeIndex
{
public:
    static constexpr size_t NoEntry = static_cast<size_t>(-1);

    template <typename Range>
    void Build(const std::vector<Range>& ranges)
    {
        std::vector<const CSRange*> boxes;
        boxes.reserve(ranges.size());
        for (const Range& range : ranges)
            boxes.push_back(&range);
        BuildFrom(boxes);
    }
    // The index of the first box holding the code at the start of codes.
    template <typename Range>
    size_t Find(const std::vector<Range>& ranges, const std::string& codes) const
    {
        return FindIn(codes, [&ranges](size_t i) -> const CSRange& { return ranges[i]; });
    }

private:
    struct Group
    {
        size_t length = 0;
        std::vector<size_t> byLow;   // box indices sorted by low code
        std::vector<size_t> maxHigh; // index of the highest high code up to here
        // For codes of up to four bytes (every box's high code as long as
        // its low one): the same bounds as big-endian numbers, so that a
        // search compares integers instead of byte strings.
        std::vector<std::uint32_t> lowKeys;
        std::vector<std::uint32_t> maxHighKeys;
    };

    // The first length bytes of codes (at most four) as a big-endian number.
    static std::uint32_t KeyOf(const std::string& codes, size_t length)
    {
        std::uint32_t key = 0;
        for (size_t i = 0; i < length; ++i)
            key = (key << 8) | static_cast<unsigned char>(codes[i]);
        return key;
    }

    void BuildFrom(const std::vector<const CSRange*>& boxes);
    template <typename At>
    size_t FindIn(const std::string& codes, At at) const;

    std::vector<Group> m_Groups; // ascending by length
};

template <typename At>
size_t RangeIndex::FindIn(const std::string& codes, At at) const
{
    size_t best = NoEntry;
    for (const Group& group : m_Groups)
    {
        if (group.length > codes.size())
            break;
        const size_t n = group.length;
        if (!group.lowKeys.empty())
        {
            const std::uint32_t key = KeyOf(codes, n);
            const auto above = std::upper_bound(group.lowKeys.begin(), group.lowKeys.end(), key);
            for (size_t p = static_cast<size_t>(above - group.lowKeys.begin()); p-- > 0;)
            {
                if (key > group.maxHighKeys[p])
                    break;
                const size_t box = group.byLow[p];
                if (box < best && at(box).Matches(codes))
                    best = box;
            }
            continue;
        }
        // The first box whose low code lies above the code.
        const auto above = std::upper_bound(group.byLow.begin(), group.byLow.end(), codes,
                                            [&at, n](const std::string& key, size_t box) {
                                                return key.compare(0, n, at(box).m_Low) < 0;
                                            });
        for (size_t p = static_cast<size_t>(above - group.byLow.begin()); p-- > 0;)
        {
            if (codes.compare(0, n, at(group.maxHigh[p]).m_High) > 0)
                break;
            const size_t box = group.byLow[p];
            if (box < best && at(box).Matches(codes))
                best = box;
        }
    }
    return best;
}

// The common part of every CMap: the code-space ranges and the character
// collection.
class BasicCMap
{
public:
    BasicCMap() = default;
    virtual ~BasicCMap() = default;
    BasicCMap(const BasicCMap&) = delete;
    BasicCMap& operator=(const BasicCMap&) = delete;

    const std::vector<CSRange>& GetCSRanges() const { return m_CSRanges; }

    std::vector<CSRange> m_CSRanges;
    std::string m_Registry;
    std::string m_Ordering;
    std::uint32_t m_Supplement = 0;

protected:
    // The first code-space range holding the code at the start of codes, or
    // null. Valid after IndexCSRanges.
    const CSRange* FindCSRange(const std::string& codes) const;
    void IndexCSRanges();

private:
    RangeIndex m_CSRangeIndex;
};

// How many maps a chain of base maps may hold, counting the first.
constexpr size_t MaxCMapChain = 32;

// The name of a CMap becomes a path in the CMaps folder of the data folder:
// a name that is empty, holds a zero byte, starts with "/" or has a "." or
// ".." component could lead elsewhere and is not allowed; every other name
// is.
bool IsSafeCMapName(const std::string& name);
// Which CMaps a class of maps finds compiled into the program: the Unicode
// maps (ToUnicode, CID to Unicode) "Adobe-Identity-UCS2", the encoding maps
// "Identity-H" and "Identity-V". Every other name is a file of the data
// folder, also where the data folder holds the same text.
enum class BuiltInCMaps
{
    Unicode,
    Encoding
};

// The CMap text compiled into the program under that name for that class of
// maps, or null.
const std::string* FindBuiltInCMap(const std::string& name, BuiltInCMaps kind);
// The file of a named CMap of the data folder, opened for reading: first
// without, then with the missing-resource handler. ERR_OBJECT_NOT_FOUND when
// it cannot be had; a name IsSafeCMapName refuses is ERR_WRONG_PARAM
// carrying it, and nothing is looked for.
IO::Stream::Ptr OpenCMapResource(const std::string& name);

// The text of a named CMap: built in for that class of maps, or the file of
// the data folder. An empty name: ERR_WRONG_PARAM; no such CMap:
// ERR_OBJECT_NOT_FOUND.
IO::Stream::Ptr OpenStandardCMap(const std::string& name, BuiltInCMaps kind);
// The names of a "usecmap" chain with name added; a name already in it, or
// a chain of MaxCMapChain maps already, is a ring or hostile depth:
// ERR_PDF_STRUCTURE.
std::vector<std::string> ExtendCMapChain(const std::vector<std::string>& names, const std::string& name);

// What a loader does with the entries and words of CMap text.
class CMapTextHandler
{
public:
    virtual ~CMapTextHandler() = default;
    // "usecmap" after a name (only when usecmap is acted on).
    virtual void UseCMap(const std::string& name) = 0;
    virtual void CodeSpace(const std::string& low, const std::string& high) = 0;
    virtual void BFCharEntry(const std::string& code, const std::string& dst) = 0;
    virtual void BFRangeEntry(const std::string& low, const std::string& high, const std::string& dst) = 0;
    // Whether "beginbfchar" and "beginbfrange" start sections; without,
    // their entries are read at top level and go to Other.
    virtual bool ReadsBFSections() const { return true; }
    // Any other top-level object; previous is the top-level object read
    // before it. May read further objects from reader; returns the last of
    // them when that one stands at top level again (it is then the object
    // read before the next), else null.
    virtual COS::ObjectPtr Other(const COS::Object& previous, const COS::Object& object, COS::Reader& reader)
    {
        (void)previous;
        (void)object;
        (void)reader;
        return COS::ObjectPtr();
    }
};

// Reads CMap text from the reader's position until "endcmap", handing each
// entry to handler. Array destinations of bfranges become bfchar entries.
// Running out of data before "endcmap" is the reader's ERR_OBJECT_NOT_FOUND.
void ReadCMapText(COS::Reader& reader, CMapTextHandler& handler, bool actOnUseCMap);
// The reader for CMap text over a stream.
COS::Reader::Ptr MakeCMapReader(const IO::InputStream::ConstPtr& stream);

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
