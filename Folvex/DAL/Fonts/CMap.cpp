/*
 * Supplies what the CMap classes share: entries that match codes and map them to text or CIDs, an
 * index over code ranges, the opening of a CMap by name and the parsing of its text. A name is
 * resolved to built-in text or to a file in the CMaps folder, and ReadCMapText then passes what it
 * finds in the sections to a CMapTextHandler. Codes are byte strings compared byte by byte, so a
 * range is a box with bounds for each byte, not a numeric interval. The index holds positions in
 * the list of ranges and has to be built again when that list changes.
 */
#include "Folvex/DAL/Fonts/CMap.h"

#include <algorithm>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Paths.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/IO/ConstMemBuffer.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// The single bfrange gives each two-byte code the UTF-16 unit of the same value: code 4E2D is
// 0x4E2D past the low code 0000, and that offset is added to the destination 0000.
const std::string l_AdobeIdentityUCS2 = R"(/CIDInit /ProcSet findresource begin
12 dict begin
begincmap
/CIDSystemInfo
<< /Registry (Adobe)
/Ordering (Adobe_Identity_0)
/Supplement 0
>> def
/CMapName /Adobe-Identity-UCS2 def
/CMapType 1 def
1 begincodespacerange
<0000> <FFFF>
endcodespacerange
1 beginbfrange
<0000> <FFFF> <0000>
endbfrange
endcmap
CMapName currentdict /CMap defineresource pop
end
end
)";

// The standard resource text of an Identity CMap, with its usual header
// comments.
std::string IdentityCMapText(const std::string& name, const std::string& included, const char* xuid, int wmode,
                             const std::string& body)
{
    return "%!PS-Adobe-3.0 Resource-CMap\n"
           "%%DocumentNeededResources: ProcSet (CIDInit)\n"
           "%%IncludeResource: ProcSet (CIDInit)\n" +
           included + "%%BeginResource: CMap (" + name + ")\n%%Title: (" + name +
           " Adobe Identity 0)\n%%Version: 10.003\n%%EndComments\n\n"
           "/CIDInit /ProcSet findresource begin\n\n12 dict begin\n\nbegincmap\n\n"
           "/CIDSystemInfo 3 dict dup begin\n  /Registry (Adobe) def\n  /Ordering (Identity) def\n"
           "  /Supplement 0 def\nend def\n\n/CMapName /" +
           name + " def\n/CMapVersion 10.003 def\n/CMapType 1 def\n\n/UIDOffset 0 def\n/XUID [" + xuid +
           "] def\n\n/WMode " + std::to_string(wmode) + " def\n\n" + body +
           "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n\n%%EndResource\n%%EOF\n";
}

const std::string l_IdentityH =
    IdentityCMapText("Identity-H", "", "1 10 25404 9999", 0,
                     "1 begincodespacerange\n  <0000> <FFFF>\nendcodespacerange\n\n"
                     "1 begincidrange\n<0000> <FFFF> 0\nendcidrange\n");
// This text holds no ranges. Its mappings come from Identity-H through usecmap, so a read with
// actOnUseCMap false finds none here.
const std::string l_IdentityV = IdentityCMapText("Identity-V", "%%IncludeResource: CMap (Identity-H)\n",
                                                 "1 10 25404 9991", 1, "/Identity-H usecmap\n\n");

// Plain char may be signed, in which case byte 0x80 would count as below 0x7F; the casts keep the
// order 00 to FF.
bool ByteBelow(char a, char b)
{
    return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
}

// Results of BFRange::ReverseTest, listed in the order of its checks. Zero is the match, the one
// value UnicodeMatches and Unicode2CharCode test for.
enum ReverseFailure
{
    ReverseMatches = 0,
    ReverseTooShort,
    ReverseUnitDiffers,
    ReverseHighByteDiffers,
    ReverseBeyondSpan
};

std::wstring CMapResourcePath(const std::string& name)
{
    // Bytes the locale cannot read become "?": such a name finds no file.
    return Bastra::DirAddDelimiter(L"CMaps") + Bastra::ToWStr(name, L'?');
}

IO::Stream::Ptr OpenResource(const std::wstring& path, bool askHandler)
{
    return boost::make_shared<IO::File>(COS::GetResourceFullPath(path, askHandler), false, true);
}

} // namespace

CSRange::CSRange(const std::string& low, const std::string& high)
    : m_Low(low), m_High(high)
{
    // Equal lengths come first because the loop below indexes both strings with one counter.
    if (low.empty() || high.empty() || low.size() != high.size())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Each high byte must reach its low byte, not just the code as a whole: 8140 to 9F30 is
    // refused because 30 is below 40. Later code relies on this when it subtracts low bytes from
    // high bytes without a borrow.
    for (size_t i = 0; i < low.size(); ++i)
        if (ByteBelow(high[i], low[i]))
            FOLVEX_THROW(ERR_PDF_SYNTAX);
}

bool CSRange::Matches(const std::string& codes) const
{
    if (codes.size() < m_Low.size())
        return false;
    // Each byte has to lie within its own bounds. With 8140 to 9FFC, the code 8230 fails although
    // it lies between the two as a number, since 30 is below 40. Bytes after the range's length
    // are not looked at.
    for (size_t i = 0; i < m_Low.size(); ++i)
        if (ByteBelow(codes[i], m_Low[i]) || ByteBelow(m_High[i], codes[i]))
            return false;
    return true;
}

CSChar::CSChar(const std::string& code)
    : m_Code(code)
{
    if (code.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// Tests whether codes begins with this code. A size of 0 accepts a code of any length, another
// size must equal the length of this one; codes that are too short compare unequal.
bool CSChar::CharCodeMatches(const std::string& codes, size_t size) const
{
    if (size != 0 && size != m_Code.size())
        return false;
    return codes.compare(0, m_Code.size(), m_Code) == 0;
}

// Reads dst as big-endian UTF-16. An odd last byte becomes a unit by itself, so the single byte 41
// gives U+0041 and the bytes 00 66 41 give "fA". Non-empty input therefore yields at least one
// unit.
std::u16string DecodeDestination(const std::string& dst)
{
    std::u16string text;
    text.reserve((dst.size() + 1) / 2);
    for (size_t i = 0; i + 1 < dst.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(dst[i]) * 256u +
                                             static_cast<unsigned char>(dst[i + 1])));
    if (dst.size() % 2 != 0)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(dst.back())));
    return text;
}

BFChar::BFChar(const std::string& code, const std::string& dst)
    : CSChar(code)
{
    if (dst.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Unicode = DecodeDestination(dst);
}

BFRange::BFRange(const std::string& low, const std::string& high, const std::string& dst)
    : CSRange(low, high)
{
    // Guarantees at least one unit in m_Unicode, which the back() in CharCode2Unicode and the k -
    // 1 in ReverseTest depend on.
    if (dst.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Unicode = DecodeDestination(dst);
}

size_t BFRange::CharCode2Unicode(const std::string& codes, std::u16string& text) const
{
    // Only the last two byte differences count: the offset is kept to 16 bits.
    std::uint32_t offset = 0;
    // Differences are taken byte by byte and joined big-endian. For low 8140 and code 8242 they
    // are 01 and 02, which makes the offset 0x0102.
    for (size_t i = 0; i < m_Low.size() && i < codes.size(); ++i)
        offset = ((offset << 8) + static_cast<std::uint8_t>(codes[i] - m_Low[i])) & 0xFFFFu;
    text = m_Unicode;
    // Only the last unit moves, and it wraps at 16 bits with no carry into the unit before it:
    // FFFF plus 1 gives 0000.
    text.back() = static_cast<char16_t>((text.back() + offset) & 0xFFFFu);
    return text.size();
}

int BFRange::ReverseTest(const std::u16string& text, unsigned& delta) const
{
    delta = 0;
    const size_t k = m_Unicode.size();
    if (text.size() < k)
        return ReverseTooShort;
    // All units but the last have to be equal, because CharCode2Unicode changes the last one
    // alone. Text beyond the first k units plays no part.
    if (text.compare(0, k - 1, m_Unicode, 0, k - 1) != 0)
        return ReverseUnitDiffers;
    const char16_t unit = text[k - 1];
    const char16_t own = m_Unicode[k - 1];
    if ((unit >> 8) != (own >> 8))
        return ReverseHighByteDiffers;
    // The span comes from the last code byte alone. For codes 20 to 7E with destination 0041, the
    // span is 5E; the unit 0043 gives delta 2 and matches, while 00A0 gives 5F and lies beyond it.
    const unsigned span = static_cast<std::uint8_t>(m_High.back() - m_Low.back());
    delta = static_cast<std::uint8_t>(unit - own);
    return delta <= span ? ReverseMatches : ReverseBeyondSpan;
}

bool BFRange::UnicodeMatches(const std::u16string& text) const
{
    unsigned delta = 0;
    return ReverseTest(text, delta) == ReverseMatches;
}

void BFRange::Unicode2CharCode(const std::u16string& text, std::string& code) const
{
    code.clear();
    unsigned delta = 0;
    if (ReverseTest(text, delta) != ReverseMatches)
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    // The delta is at most the distance between the last bytes of low and high, so adding it
    // changes only the last byte: low 1220 with delta 2 gives 1222.
    code = m_Low;
    AdjustCode(code, delta);
}

CIDChar::CIDChar(const std::string& code, CID cid)
    : CSChar(code), m_CID(cid)
{
    // CID 0 is refused for a single code, whereas a CIDRange may start at 0, as the one in
    // Identity-H does.
    if (cid == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

CIDRange::CIDRange(const std::string& low, const std::string& high, CID first)
    : CSRange(low, high), m_FirstCID(first)
{
    std::uint32_t span = 0;
    // The byte differences are joined big-endian, as in BFRange::CharCode2Unicode. Codes 8140 to
    // 82FC give 01 and BC, a span of 0x1BC, so a first CID of 100 makes the last one 544.
    for (size_t i = 0; i < m_Low.size(); ++i)
        span = (span << 8) + static_cast<std::uint8_t>(m_High[i] - m_Low[i]);
    m_LastCID = m_FirstCID + span;
}

// Adds n to the code as a big-endian number and keeps its length. A carry moves to the byte
// before, so 01FF plus 1 is 0200; a carry out of the first byte is lost, so FF plus 1 is 00. The
// limit of eight bytes is what fits the 64-bit sum.
void AdjustCode(std::string& code, std::uint32_t n)
{
    if (code.size() > 8)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, static_cast<std::uint64_t>(code.size()));
    std::uint64_t value = 0;
    for (const char byte : code)
        value = (value << 8) | static_cast<std::uint8_t>(byte);
    value += n;
    for (size_t i = code.size(); i-- > 0;)
    {
        code[i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
}

void RangeIndex::BuildFrom(const std::vector<const CSRange*>& boxes)
{
    m_Groups.clear();
    // Positions are sorted instead of the boxes, so the caller's list keeps its order and the
    // index refers to it by number.
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // By length, then low code, then read order.
    std::stable_sort(order.begin(), order.end(), [&boxes](size_t a, size_t b) {
        const std::string& lowA = boxes[a]->m_Low;
        const std::string& lowB = boxes[b]->m_Low;
        return lowA.size() != lowB.size() ? lowA.size() < lowB.size() : lowA < lowB;
    });
    for (const size_t box : order)
    {
        // Sorting by length has put equal lengths side by side, so a new group starts just where
        // the length changes.
        if (m_Groups.empty() || m_Groups.back().length != boxes[box]->m_Low.size())
        {
            m_Groups.emplace_back();
            m_Groups.back().length = boxes[box]->m_Low.size();
        }
        Group& group = m_Groups.back();
        size_t highest = box;
        // maxHigh[p] is the box with the greatest high code among the first p + 1 of the group.
        // With 20 to 7E followed by 30 to 40, both places name the first box. Where that high is
        // below a code, no box up to p can hold the code.
        if (!group.maxHigh.empty() && boxes[group.maxHigh.back()]->m_High > boxes[box]->m_High)
            highest = group.maxHigh.back();
        group.byLow.push_back(box);
        group.maxHigh.push_back(highest);
    }
    for (Group& group : m_Groups)
    {
        // Keys are made only for codes of one to four bytes. Other groups keep empty key lists, so
        // their boxes have to be compared through byLow and maxHigh.
        if (group.length > 4 || group.length == 0)
            continue;
        bool even = true;
        // KeyOf is given group.length for the high codes too, so one high of another length leaves
        // the whole group without keys.
        for (const size_t box : group.byLow)
            even = even && boxes[box]->m_High.size() == group.length;
        if (!even)
            continue;
        group.lowKeys.reserve(group.byLow.size());
        group.maxHighKeys.reserve(group.byLow.size());
        for (size_t p = 0; p < group.byLow.size(); ++p)
        {
            group.lowKeys.push_back(KeyOf(boxes[group.byLow[p]]->m_Low, group.length));
            group.maxHighKeys.push_back(KeyOf(boxes[group.maxHigh[p]]->m_High, group.length));
        }
    }
}

// The result points into m_CSRanges and is good only while that element stays in place. The search
// goes through the index, so IndexCSRanges has to run after ranges are added.
const CSRange* BasicCMap::FindCSRange(const std::string& codes) const
{
    const size_t found = m_CSRangeIndex.Find(m_CSRanges, codes);
    return found == RangeIndex::NoEntry ? nullptr : &m_CSRanges[found];
}

void BasicCMap::IndexCSRanges()
{
    m_CSRangeIndex.Build(m_CSRanges);
}

// Slashes inside a name are allowed, but each component between them is compared with "." and
// "..". "../CMaps-Japan1-UCS2" is refused for its first component, while "a..b" passes because the
// dots are only part of one.
bool IsSafeCMapName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return false;
    for (std::size_t start = 0; start <= name.size();) {
        // find returns npos for the last component; min turns that into the end of the name, and
        // start then passes the size and ends the loop.
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string component = name.substr(start, end - start);
        if (component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// The kind decides which names count: Identity-H is built in for other kinds but gives null for
// Unicode. The pointer refers to a string with static lifetime, so the caller doesn't own it.
const std::string* FindBuiltInCMap(const std::string& name, BuiltInCMaps kind)
{
    if (kind == BuiltInCMaps::Unicode)
        return name == "Adobe-Identity-UCS2" ? &l_AdobeIdentityUCS2 : nullptr;
    if (name == "Identity-H")
        return &l_IdentityH;
    if (name == "Identity-V")
        return &l_IdentityV;
    return nullptr;
}

// Its records, and those of OpenStandardCMap, name these helpers, which
// every class's LoadStandard and the loads of base maps share.
IO::Stream::Ptr OpenCMapResource(const std::string& name)
{
    // A name from a file must never lead outside the CMaps folder: such a
    // name is refused as a wrong argument, not looked for. Any other name is
    // looked for, the missing-resource handler asked, and not found.
    if (!IsSafeCMapName(name))
        FOLVEX_THROW(ERR_WRONG_PARAM, name);
    const std::wstring path = CMapResourcePath(name);
    try
    {
        return OpenResource(path, false);
    }
    catch (const Bastra::Errors&)
    {
    }
    // The handler is asked only once the plain attempt has failed. Errors from both attempts are
    // dropped, so the caller gets ERR_OBJECT_NOT_FOUND whatever the cause.
    try
    {
        return OpenResource(path, true);
    }
    catch (const Bastra::Errors&)
    {
    }
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

IO::Stream::Ptr OpenStandardCMap(const std::string& name, BuiltInCMaps kind)
{
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Built-in text comes first, so a file of the same name in the CMaps folder is not opened.
    if (const std::string* text = FindBuiltInCMap(name, kind))
        return boost::make_shared<IO::ConstMemBuffer>(text->data(), text->size());
    return OpenCMapResource(name);
}

// Returns the chain with name added, or throws if name is already in it or the chain has reached
// MaxCMapChain. If RingA uses RingB and RingB uses RingA, the chain RingA, RingB refuses the
// second RingA. The caller's list stays unchanged.
std::vector<std::string> ExtendCMapChain(const std::vector<std::string>& names, const std::string& name)
{
    if (names.size() >= MaxCMapChain || std::find(names.begin(), names.end(), name) != names.end())
        FOLVEX_THROW(ERR_PDF_STRUCTURE, name);
    std::vector<std::string> extended = names;
    extended.push_back(name);
    return extended;
}

COS::Reader::Ptr MakeCMapReader(const IO::InputStream::ConstPtr& stream)
{
    const COS::Reader::Ptr reader = boost::make_shared<COS::Reader>(stream, nullptr, PDF_1_7, false);
    // CMap text holds no stream objects.
    reader->SetStreamsAllowed(false);
    return reader;
}

namespace {

void ReadCodeSpaceSection(COS::Reader& reader, CMapTextHandler& handler)
{
    for (;;)
    {
        const COS::ObjectPtr low = reader.Read(false, false);
        if (low->valueText == "endcodespacerange")
            return;
        const COS::ObjectPtr high = reader.Read(false, false);
        // A pair of unequal lengths ends the section without an entry; ReadCMapText goes on with
        // the object after the pair.
        if (low->valueText.size() != high->valueText.size())
            return;
        handler.CodeSpace(low->valueText, high->valueText);
    }
}

void ReadBFCharSection(COS::Reader& reader, CMapTextHandler& handler)
{
    for (;;)
    {
        const COS::ObjectPtr code = reader.Read(false, false);
        // The end word can only stand where a code is expected, so it is looked for before the
        // destination is read.
        if (code->valueText == "endbfchar")
            return;
        const COS::ObjectPtr dst = reader.Read(false, false);
        handler.BFCharEntry(code->valueText, dst->valueText);
    }
}

// Each element of the array names the text of one code, from low upwards,
// until high has its text or the elements run out.
void ExpandBFRangeArray(const std::string& low, const std::string& high, const COS::Array& elements,
                        CMapTextHandler& handler)
{
    std::string code = low;
    for (size_t i = 0; i < elements.Size(); ++i)
    {
        handler.BFCharEntry(code, elements[i]->valueText);
        // Tested after the entry, so that high gets its text too, and before the step, so that
        // surplus elements are ignored: codes 20 to 21 with three elements use the first two.
        if (code == high)
            return;
        AdjustCode(code, 1);
    }
}

void ReadBFRangeSection(COS::Reader& reader, CMapTextHandler& handler)
{
    for (;;)
    {
        const COS::ObjectPtr low = reader.Read(false, false);
        if (low->valueText == "endbfrange")
            return;
        const COS::ObjectPtr high = reader.Read(false, false);
        const COS::ObjectPtr dst = reader.Read(false, false);
        // Tested only after the destination is read, so that a refused entry is consumed whole
        // before the section ends.
        if (low->valueText.size() != high->valueText.size())
            return;
        if (dst->kind == COS::Object::Type::Array)
            ExpandBFRangeArray(low->valueText, high->valueText, dst->arrayItems, handler);
        else
            handler.BFRangeEntry(low->valueText, high->valueText, dst->valueText);
    }
}

} // namespace

// Reads objects until endcmap; short of an exception there is no other way out. A bf section is
// read here only if the handler wants it, otherwise its opening word goes to Other like any
// unknown object.
void ReadCMapText(COS::Reader& reader, CMapTextHandler& handler, bool actOnUseCMap)
{
    // An empty object stands in before the first read, so that previous can be dereferenced from
    // the start.
    COS::ObjectPtr previous = boost::make_shared<COS::Object>();
    for (;;)
    {
        const COS::ObjectPtr object = reader.Read(false, false);
        const std::string& text = object->valueText;
        if (text == "usecmap")
        {
            // The operator follows its operand, as in "/Identity-H usecmap", so the name is the
            // object read just before. Without a name there, or with actOnUseCMap false, the word
            // has no effect.
            if (actOnUseCMap && previous->kind == COS::Object::Type::Name)
                handler.UseCMap(previous->valueText);
        }
        else if (text == "endcmap")
            return;
        else if (text == "begincodespacerange")
            ReadCodeSpaceSection(reader, handler);
        else if (text == "beginbfchar" && handler.ReadsBFSections())
            ReadBFCharSection(reader, handler);
        else if (text == "beginbfrange" && handler.ReadsBFSections())
            ReadBFRangeSection(reader, handler);
        else if (const COS::ObjectPtr last = handler.Other(*previous, *object, reader))
        {
            // Other may have read further objects from the reader; the one it returns takes the
            // place of the current object as the operand for the next word.
            previous = last;
            continue;
        }
        previous = object;
    }
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
