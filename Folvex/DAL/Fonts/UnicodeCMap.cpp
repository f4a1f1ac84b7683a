/*
 * Turns character codes into Unicode text and back for one map's own entries, and writes those
 * entries out as CMap text. Loading appends to three arrays (code-space ranges, bfchars,
 * bfranges), and IndexEntries then rebuilds the indices from them. The indices hold positions in
 * the arrays, so after a change to an array IndexEntries has to run before the next look-up. In
 * both directions a matching bfchar is taken before any bfrange is tried. When the own entries
 * give no answer, the chain walks in the header go on to the base map.
 */
#include "Folvex/DAL/Fonts/UnicodeCMap.h"

#include <algorithm>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// The key of a bfrange's text in the reverse index: every unit but the last,
// then the high byte of the last; a text it answers for has the same key.
std::u16string RangeTextKey(const std::u16string& text, size_t units)
{
    // Needs units of at least 1, as back() has no last unit otherwise. The text 0041 0305 with
    // units 2 gives the key 0041 0300.
    std::u16string key = text.substr(0, units);
    key.back() = static_cast<char16_t>(key.back() & 0xFF00u);
    return key;
}

// Passes what ReadCMapText parses straight into the map's arrays. It leaves the indices alone, so
// they are out of step until IndexEntries runs, and it keeps references only, so the map and the
// callback must outlive it.
class EntryReader : public CMapTextHandler
{
public:
    EntryReader(UnicodeCMap& map, bool forgiveCodeSpace, const std::function<void(const std::string&)>& useCMap)
        : m_Map(map), m_ForgiveCodeSpace(forgiveCodeSpace), m_UseCMap(useCMap)
    {
    }

    void UseCMap(const std::string& name) override { m_UseCMap(name); }

    void CodeSpace(const std::string& low, const std::string& high) override
    {
        // The entry's constructor checks the pair, and when it throws, emplace_back has added
        // nothing. Only a last record of ERR_PDF_SYNTAX is forgiven; any other error ends the load
        // even with m_ForgiveCodeSpace set.
        try
        {
            m_Map.m_CSRanges.emplace_back(low, high);
        }
        catch (const Bastra::Errors& errors)
        {
            // A pair whose high code lies below its low code is dropped.
            if (!m_ForgiveCodeSpace || errors.empty() ||
                errors.back().code != GetErrorCodeString(ERR_PDF_SYNTAX))
                throw;
        }
    }

    void BFCharEntry(const std::string& code, const std::string& dst) override
    {
        m_Map.m_BFChars.emplace_back(code, dst);
    }

    void BFRangeEntry(const std::string& low, const std::string& high, const std::string& dst) override
    {
        m_Map.m_BFRanges.emplace_back(low, high, dst);
    }

private:
    UnicodeCMap& m_Map;
    bool m_ForgiveCodeSpace;
    const std::function<void(const std::string&)>& m_UseCMap;
};

const char l_HexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, const std::string& bytes)
{
    out += '<';
    for (const char byte : bytes)
    {
        // The cast keeps a byte above 0x7F from becoming a negative index where char is signed:
        // 0x9C gives "9" and then "C".
        out += l_HexDigits[static_cast<std::uint8_t>(byte) >> 4];
        out += l_HexDigits[static_cast<std::uint8_t>(byte) & 0xF];
    }
    out += '>';
}

void AppendHex(std::string& out, const std::u16string& text)
{
    std::string bytes;
    for (const char16_t unit : text)
    {
        // The high byte goes first, as CMap text holds UTF-16 in big-endian order: U+0041 comes
        // out as <0041>.
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    AppendHex(out, bytes);
}

// Sections of at most 100 entries, the most a CMap section may hold.
template <typename Entry, typename AppendEntry>
void AppendSections(std::string& out, const std::vector<Entry>& entries, const char* word, AppendEntry append)
{
    const size_t maxPerSection = 100;
    // 250 entries make sections of 100, 100 and 50; an empty array writes no section at all.
    for (size_t start = 0; start < entries.size(); start += maxPerSection)
    {
        const size_t count = std::min(maxPerSection, entries.size() - start);
        out += std::to_string(count) + " begin" + word + "\n";
        for (size_t i = start; i < start + count; ++i)
        {
            append(entries[i]);
            out += '\n';
        }
        out += std::string("end") + word + "\n";
    }
}

} // namespace

// The record names this helper, shared by every lookup; its code is the
// lookups' own.
void RefuseEmptyCodes(bool empty)
{
    if (empty)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

void UnicodeCMap::ClearEntries()
{
    m_CSRanges.clear();
    m_BFChars.clear();
    m_BFRanges.clear();
    // Indexing the emptied arrays drops the old positions, which would otherwise point past the
    // end of the arrays.
    IndexEntries();
}

void UnicodeCMap::IndexEntries()
{
    IndexCSRanges();
    m_CodeIndex.Clear();
    m_TextIndex.Clear();
    // Positions are added in rising order, and the look-ups rely on it: they take front() as the
    // earliest entry for a key.
    for (size_t i = 0; i < m_BFChars.size(); ++i)
    {
        m_CodeIndex.Add(m_BFChars[i].m_Code, i);
        m_TextIndex.Add(m_BFChars[i].m_Unicode, i);
    }
    m_RangeIndex.Build(m_BFRanges);
    m_RangeTextIndex.Clear();
    for (size_t i = 0; i < m_BFRanges.size(); ++i)
        m_RangeTextIndex.Add(RangeTextKey(m_BFRanges[i].m_Unicode, m_BFRanges[i].m_Unicode.size()), i);
}

void UnicodeCMap::ReadEntries(COS::Reader& reader, bool forgiveCodeSpace,
                              const std::function<void(const std::string&)>& useCMap)
{
    EntryReader handler(*this, forgiveCodeSpace, useCMap);
    // An empty callback cannot be called, so the last argument tells the parser whether "usecmap"
    // may reach the handler.
    ReadCMapText(reader, handler, static_cast<bool>(useCMap));
}

void UnicodeCMap::ReadEntries(const IO::Stream::Ptr& stream, bool forgiveCodeSpace,
                              const std::function<void(const std::string&)>& useCMap)
{
    const COS::Reader::Ptr reader = MakeCMapReader(stream);
    reader->SetStreamPos(0);
    ReadEntries(*reader, forgiveCodeSpace, useCMap);
}

// Shared by every load: the appended record names this helper, with the
// code and data of the load's own record.
void UnicodeCMap::FailLoad(Bastra::Errors& errors)
{
    // Entries read before the failure stay in the arrays, so they are indexed like those of a
    // complete load. The record is only appended here; throwing is up to the caller.
    IndexEntries();
    errors.push_back(FOLVEX_ERROR(ERR_PDF_RESOURCE_DAMAGED));
}

// A size other than 0 on entry limits the bfchar step to codes of that length. Found sets size and
// text, Unmapped sets size alone, and NotHere changes neither, so the chain walk can hand the same
// request to the base.
UnicodeCMap::Answer UnicodeCMap::OwnCharCode2Unicode(const std::string& codes, size_t& size,
                                                     std::u16string& text) const
{
    // The first bfchar in read order whose code (of the asked length) begins
    // codes.
    size_t first = PrefixIndex<std::string>::NoEntry;
    // Lengths must come shortest first for the break below to be right. Every fitting length is
    // tried, because a longer code may have been read earlier: with <01> at position 5 and <0102>
    // at position 2, the codes 01 02 are answered by position 2 and size becomes 2.
    for (const size_t length : m_CodeIndex.Lengths())
    {
        if (length > codes.size())
            break;
        if (size != 0 && length != size)
            continue;
        const std::vector<size_t>* entries = m_CodeIndex.Find(codes.substr(0, length));
        if (entries != nullptr)
            first = std::min(first, entries->front());
    }
    if (first != PrefixIndex<std::string>::NoEntry)
    {
        size = m_BFChars[first].m_Code.size();
        text = m_BFChars[first].m_Unicode;
        return Answer::Found;
    }
    // Reached only when no bfchar matched, so a bfchar wins even over a bfrange that was read
    // before it.
    const size_t range = m_RangeIndex.Find(m_BFRanges, codes);
    if (range != RangeIndex::NoEntry)
    {
        size = m_BFRanges[range].m_Low.size();
        m_BFRanges[range].CharCode2Unicode(codes, text);
        return Answer::Found;
    }
    // The code has a known length but no text. Unmapped ends the chain walk with an error, so a
    // base map is not asked about codes inside this map's code space.
    if (const CSRange* space = FindCSRange(codes))
    {
        size = space->m_Low.size();
        return Answer::Unmapped;
    }
    return Answer::NotHere;
}

// Finds the code for the start of text; units tells how many UTF-16 units of it the code covers.
// Without a match both outputs stay as they were.
bool UnicodeCMap::OwnUnicode2CharCode(const std::u16string& text, size_t& units, std::string& code) const
{
    size_t first = PrefixIndex<std::u16string>::NoEntry;
    for (const size_t length : m_TextIndex.Lengths())
    {
        if (length > text.size())
            break;
        const std::vector<size_t>* entries = m_TextIndex.Find(text.substr(0, length));
        if (entries != nullptr)
            first = std::min(first, entries->front());
    }
    if (first != PrefixIndex<std::u16string>::NoEntry)
    {
        code = m_BFChars[first].m_Code;
        units = m_BFChars[first].m_Unicode.size();
        return true;
    }
    size_t range = RangeIndex::NoEntry;
    for (const size_t length : m_RangeTextIndex.Lengths())
    {
        if (length > text.size())
            break;
        // The key leaves out the low byte of the last unit, so it only narrows the search. A
        // bfrange starting at 0041 has the key 0000, which the text 0045 shares and 0145 does not;
        // UnicodeMatches then decides.
        const std::vector<size_t>* entries = m_RangeTextIndex.Find(RangeTextKey(text, length));
        if (entries == nullptr)
            continue;
        for (const size_t entry : *entries)
        {
            // The list runs in read order, so from here on no entry could come before the match
            // already held.
            if (entry >= range)
                break;
            if (m_BFRanges[entry].UnicodeMatches(text))
                range = entry;
        }
    }
    if (range == RangeIndex::NoEntry)
        return false;
    m_BFRanges[range].Unicode2CharCode(text, code);
    units = m_BFRanges[range].m_Unicode.size();
    return true;
}

bool UnicodeCMap::OwnCharCodeSize(const std::string& codes, size_t& size) const
{
    // The same order as the forward look-up: any bfchar, a bfrange, a
    // code-space range.
    std::u16string text;
    // Zero asks for any code length. Unmapped counts as success too, since a code-space range is
    // enough to know the size.
    size_t found = 0;
    if (OwnCharCode2Unicode(codes, found, text) == Answer::NotHere)
        return false;
    size = found;
    return true;
}

bool UnicodeCMap::OwnCommonSize(size_t& size) const
{
    size = 0;
    // The first length seen becomes the common one and later ones must equal it: lengths 2, 2, 1
    // fail at the third. After a failure size still holds the first length and means nothing.
    auto agree = [&size](size_t length) {
        if (size == 0)
            size = length;
        return size == length;
    };
    for (const BFChar& entry : m_BFChars)
        if (!agree(entry.m_Code.size()))
            return false;
    for (const BFRange& entry : m_BFRanges)
        if (!agree(entry.m_Low.size()))
            return false;
    for (const CSRange& entry : m_CSRanges)
        if (!agree(entry.m_Low.size()))
            return false;
    return true;
}

// Works from the arrays alone and writes each in its stored order, so that overlapping entries are
// still won by the same one after reading back.
std::string UnicodeCMap::Write(const std::string& cmapName) const
{
    std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n/CMapName /" +
                      cmapName + " def\n/CMapType 2 def\n";
    AppendSections(out, m_CSRanges, "codespacerange", [&out](const CSRange& range) {
        AppendHex(out, range.m_Low);
        out += ' ';
        AppendHex(out, range.m_High);
    });
    AppendSections(out, m_BFChars, "bfchar", [&out](const BFChar& entry) {
        AppendHex(out, entry.m_Code);
        out += ' ';
        AppendHex(out, entry.m_Unicode);
    });
    // Each range holds one starting text, so it is written with a single destination string and
    // not with an array.
    AppendSections(out, m_BFRanges, "bfrange", [&out](const BFRange& range) {
        AppendHex(out, range.m_Low);
        out += ' ';
        AppendHex(out, range.m_High);
        out += ' ';
        AppendHex(out, range.m_Unicode);
    });
    // The two "end" words close the two dictionaries opened by "begin" at the top, the inner one
    // first.
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
