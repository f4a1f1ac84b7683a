// ToUnicode CMaps: the entries read from CMap text (bfchar, bfrange with
// text and with arrays, ligatures, surrogate pairs), look-ups both ways and
// through base maps, the repair of damaged text, hostile text, the CMaps of
// the data folder, text written and read back, and the ToUnicode CMaps of
// Ghostscript's files decoded as pdftotext decodes them.
#include "Folvex/DAL/Fonts/ToUnicodeCMap.h"

#include <cstdio>
#include <fstream>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Fonts/CMapTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using Testing::Wrap;

class ToUnicodeCMapTest : public Testing::CMapTest
{
protected:
    ToUnicodeCMap::Ptr Load(const std::string& text) { return LoadMap<ToUnicodeCMap>(text); }
    Bastra::Errors LoadFails(const std::string& text)
    {
        return Bastra::ExpectErrors([&] { Load(text); });
    }

    // The text of the code at the start of codes, and the code length.
    static std::u16string Map(const ToUnicodeCMap& map, const std::string& codes, size_t size = 0,
                              size_t* used = nullptr)
    {
        std::u16string text;
        map.CharCode2Unicode(codes, size, text);
        if (used)
            *used = size;
        return text;
    }
    static std::string Reverse(const ToUnicodeCMap& map, const std::u16string& text, size_t* units = nullptr)
    {
        std::string code;
        size_t used = 0;
        map.Unicode2CharCode(text, used, code);
        if (units)
            *units = used;
        return code;
    }
};

TEST_F(ToUnicodeCMapTest, BuiltInIdentityMapsTwoByteCodesToTheirUnit)
{
    ToUnicodeCMap map;
    map.LoadStandard("Adobe-Identity-UCS2");
    size_t size = 0;
    EXPECT_EQ(Map(map, "\x4E\x2D", 0, &size), u"\u4E2D");
    EXPECT_EQ(size, 2u);
    size_t units = 0;
    EXPECT_EQ(Reverse(map, u"A", &units), std::string("\0A", 2));
    EXPECT_EQ(units, 1u);
    // The reverse test of a bfrange spans only the last code byte.
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Reverse(map, u"\u4E2D"); })), Code(ERR_CANNOT_MAP_CHARACTER));
    EXPECT_EQ(map.GetCommonCharCodeSize(), 2u);
    EXPECT_EQ(map.GetCharCodeSize("\x01\x02\x03"), 2u);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { map.LoadStandard(""); })), Code(ERR_WRONG_PARAM));
}

TEST_F(ToUnicodeCMapTest, BfrangeRaisesOnlyTheLastUnit)
{
    const ToUnicodeCMap::Ptr map = Load(Wrap("1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                                             "2 beginbfrange <0000> <00FF> <D83DDC00>\n"
                                             "<0100> <0105> <0041FFFF> endbfrange"));
    EXPECT_EQ(Map(*map, std::string("\0\x05", 2)), u"\xD83D\xDC05");
    EXPECT_EQ(Map(*map, std::string("\0\xFF", 2)), u"\xD83D\xDCFF");
    // FFFF + 2 wraps to 0001 without a carry into the unit before.
    EXPECT_EQ(Map(*map, std::string("\x01\x02", 2)), u"\x0041\x0001");
    // Surrogate pair back to its code.
    size_t units = 0;
    EXPECT_EQ(Reverse(*map, u"\xD83D\xDC07 tail", &units), std::string("\0\x07", 2));
    EXPECT_EQ(units, 2u);
}

TEST_F(ToUnicodeCMapTest, ArrayDestinationsBecomeOneEntryPerCode)
{
    struct Row
    {
        const char* elements;
        size_t entries;
    };
    for (const Row& row : {Row{"<0041> <0042> <0043> <0044>", 4}, Row{"<0041> <0042> <0043> <0044> <0045> <0046>", 4},
                           Row{"<0041> <0042>", 2}})
    {
        SCOPED_TRACE(row.elements);
        const ToUnicodeCMap::Ptr map =
            Load(Wrap(std::string("1 beginbfrange <00FE> <0101> [") + row.elements + "] endbfrange"));
        ASSERT_EQ(map->GetBFChars().size(), row.entries);
        const char* const codes[] = {"\x00\xFE", "\x00\xFF", "\x01\x00", "\x01\x01"};
        for (size_t i = 0; i < row.entries; ++i)
            EXPECT_EQ(Map(*map, std::string(codes[i], 2)), std::u16string(1, static_cast<char16_t>(u'A' + i)));
        EXPECT_TRUE(map->GetBFRanges().empty());
    }
}

TEST_F(ToUnicodeCMapTest, LigaturesAndOddDestinationsMapBothWays)
{
    const ToUnicodeCMap::Ptr map = Load(Wrap("1 begincodespacerange <00> <FF> endcodespacerange\n"
                                             "4 beginbfchar <01> <00660069>\n<02> <006600660069>\n"
                                             "<03> <004142>\n<41> (\\000A) endbfchar\n"
                                             "1 beginbfrange <10> <12> [<00660066> (\\000f\\000l) <00730074>] "
                                             "endbfrange"));
    EXPECT_EQ(Map(*map, "\x01"), u"fi");
    EXPECT_EQ(Map(*map, "\x02"), u"ffi");
    // Three bytes: one pair and an odd byte of its own.
    EXPECT_EQ(Map(*map, "\x03"), u"\x0041\x0042");
    EXPECT_EQ(Map(*map, "\x11"), u"fl");
    size_t units = 0;
    EXPECT_EQ(Reverse(*map, u"ffix", &units), "\x02");
    EXPECT_EQ(units, 3u);
    EXPECT_EQ(Reverse(*map, u"st", &units), "\x12");
    EXPECT_EQ(units, 2u);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Reverse(*map, u"zz"); })), Code(ERR_CANNOT_MAP_CHARACTER));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Reverse(*map, u""); })), Code(ERR_WRONG_PARAM));
}

TEST_F(ToUnicodeCMapTest, TheFirstEntryReadWinsAmongOverlappingEntries)
{
    // The later range has the lower low code; the earlier one still wins
    // where both hold a code, and boxes hold only codes byte by byte.
    const ToUnicodeCMap::Ptr map = Load(Wrap("3 beginbfrange <10> <20> <0061> <00> <FF> <0100> <0110> <0220> "
                                             "<0300> endbfrange\n"
                                             "2 beginbfchar <41> <0058> <4142> <0059> endbfchar"));
    EXPECT_EQ(Map(*map, "\x15"), u"f");
    EXPECT_EQ(Map(*map, "\x05"), u"\x0105");
    // Array-form and bfchar entries come before every bfrange.
    EXPECT_EQ(Map(*map, "AB"), u"X");
    size_t size = 2;
    std::u16string text;
    map->CharCode2Unicode("AB", size, text);
    EXPECT_EQ(text, u"Y");
    EXPECT_EQ(size, 2u);
    // 01 30 lies between 0110 and 0220 as a number but outside the box.
    const ToUnicodeCMap::Ptr box = Load(Wrap("1 beginbfrange <0110> <0220> <0300> endbfrange"));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { Map(*box, "\x01\x30"); })), Code(ERR_CANNOT_MAP_CHARACTER));
    EXPECT_EQ(Map(*box, "\x02\x15"), u"\x0405");
}

TEST_F(ToUnicodeCMapTest, CodesInACodeSpaceRangeButUnmappedReportTheirSize)
{
    const ToUnicodeCMap::Ptr map = Load(Wrap("/Latin usecmap\n1 begincodespacerange <8000> <FFFF> "
                                             "endcodespacerange\n1 beginbfchar <8080> <00E9> endbfchar"));
    ASSERT_TRUE(map->m_BaseCMap);
    EXPECT_EQ(Map(*map, "\x80\x80"), u"\u00E9");
    // Asked of the base only outside every code-space range of the map.
    EXPECT_EQ(Map(*map, "A"), u"A");
    size_t size = 0;
    std::u16string text;
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { map->CharCode2Unicode("\x90\x41", size, text); })),
              Code(ERR_CANNOT_MAP_CHARACTER));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(Reverse(*map, u"B"), "B");
    EXPECT_EQ(map->GetCharCodeSize("\x90\x41"), 2u);
    EXPECT_EQ(map->GetCharCodeSize("Ax"), 1u);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { map->GetCharCodeSize("\xFF"); })), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { map->GetCharCodeSize(""); })), Code(ERR_WRONG_PARAM));
    // One-byte entries in the base, two-byte ones here.
    EXPECT_EQ(map->GetCommonCharCodeSize(), 0u);
}

TEST_F(ToUnicodeCMapTest, CommonCharCodeSize)
{
    EXPECT_EQ(Load(Wrap(""))->GetCommonCharCodeSize(), 0u);
    EXPECT_EQ(Load(Wrap("2 beginbfchar <01> <0041> <0102> <0042> endbfchar"))->GetCommonCharCodeSize(), 0u);
    EXPECT_EQ(Load(Wrap("/Latin usecmap 1 beginbfchar <01> <0041> endbfchar"))->GetCommonCharCodeSize(), 1u);
    // A base that cannot be found stays attached, empty.
    const ToUnicodeCMap::Ptr missing = Load(Wrap("/NoSuchCMap usecmap 1 beginbfchar <01> <0041> endbfchar"));
    ASSERT_TRUE(missing->m_BaseCMap);
    EXPECT_EQ(missing->GetBFChars().size(), 1u);
    EXPECT_EQ(missing->GetCommonCharCodeSize(), 0u);
    EXPECT_EQ(Map(*missing, "\x01"), u"A");
}

TEST_F(ToUnicodeCMapTest, DamagedTextIsRepairedOrRefused)
{
    // A reversed code-space pair is dropped; the rest loads.
    const ToUnicodeCMap::Ptr dropped = Load(Wrap("2 begincodespacerange <20> <1F> <00> <FF> endcodespacerange\n"
                                                 "1 beginbfchar <41> <0041> endbfchar"));
    ASSERT_EQ(dropped->GetCSRanges().size(), 1u);
    EXPECT_EQ(dropped->GetCSRanges()[0].m_Low, std::string(1, '\0'));
    // The same pair as a bfrange fails, in the repair too.
    const Bastra::Errors reversed = LoadFails(Wrap("1 beginbfrange <20> <1F> <0041> endbfrange"));
    ASSERT_GE(reversed.size(), 2u);
    EXPECT_EQ(reversed[reversed.size() - 2].code, Code(ERR_PDF_SYNTAX));
    EXPECT_EQ(LastCode(reversed), Code(ERR_PDF_RESOURCE_DAMAGED));
    // A header the reader cannot parse is skipped by the repair.
    const std::string damagedHeader = "/CIDSystemInfo << /Registry (Adobe) /Ordering >> def\n";
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] {
                  COS::Reader reader(Stream(damagedHeader), nullptr, PDF_1_7, false);
                  reader.Read(false, false);
                  reader.Read(false, false);
              })),
              Code(ERR_PDF_SYNTAX));
    const ToUnicodeCMap::Ptr header = Load(damagedHeader + Wrap("1 beginbfchar <41> <0061> endbfchar"));
    EXPECT_EQ(Map(*header, "A"), u"a");
    // A code-space pair of unequal lengths ends the section; what follows
    // is read at top level and ignored.
    const ToUnicodeCMap::Ptr unequal = Load(Wrap("3 begincodespacerange <00> <80> <0000> <FF> <10> <20> "
                                                 "endcodespacerange"));
    ASSERT_EQ(unequal->GetCSRanges().size(), 1u);
    // No endcmap, no text, no section at all.
    for (const std::string& text :
         {std::string("1 beginbfchar <41> <0061> endbfchar"), std::string(), std::string("/CMapName /X def")})
        EXPECT_EQ(LastCode(LoadFails(text)), Code(ERR_PDF_RESOURCE_DAMAGED)) << text;
}

TEST_F(ToUnicodeCMapTest, HostileTextNeverCrashesNorHangs)
{
    // A range over every four-byte code costs one entry.
    const ToUnicodeCMap::Ptr huge = Load(Wrap("1 beginbfrange <00000000> <FFFFFFFF> <0041> endbfrange"));
    EXPECT_EQ(Map(*huge, "\x12\x34\x56\x78"), u"\u56B9");
    // Array expansion of codes longer than eight bytes is refused.
    EXPECT_EQ(LastCode(LoadFails(Wrap("1 beginbfrange <000000000000000000> <000000000000000001> [<41> <42>] "
                                      "endbfrange"))),
              Code(ERR_PDF_RESOURCE_DAMAGED));
    // usecmap rings among resource files end; every map keeps its entries.
    const ToUnicodeCMap::Ptr ring = Load(Wrap("/RingA usecmap"));
    EXPECT_EQ(Map(*ring, "\x01"), u"A");
    EXPECT_EQ(Map(*ring, "\x02"), u"B");
    const ToUnicodeCMap::Ptr self = Load(Wrap("/SelfLoop usecmap"));
    EXPECT_EQ(Map(*self, "\x03"), u"C");
    // A base that would close a ring is refused.
    const ToUnicodeCMap::Ptr a = Load(Wrap("")), b = Load(Wrap(""));
    a->SetBaseCMap(b);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { b->SetBaseCMap(a); })), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { a->SetBaseCMap(a); })), Code(ERR_WRONG_PARAM));
    // Names from the text never reach outside the CMaps folder; others are
    // looked for.
    for (const char* name : {"../CMaps/Latin", "/etc/passwd", "..", "a/./b"})
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { ToUnicodeCMap().LoadStandard(name); })),
                  Code(ERR_WRONG_PARAM))
            << name;
    for (const char* name : {".hidden", "a/b", "Latin\\x", "Foo Bar"})
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { ToUnicodeCMap().LoadStandard(name); })),
                  Code(ERR_OBJECT_NOT_FOUND))
            << name;
    // Every prefix of a real CMap either loads or fails cleanly.
    const std::string text = Wrap("2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange\n"
                                  "2 beginbfchar <41> <0041> <8141> <00660069> endbfchar\n"
                                  "2 beginbfrange <20> <30> <0020> <8200> <8210> [<0061> <0062>] endbfrange");
    for (size_t length = 0; length <= text.size(); ++length)
    {
        ToUnicodeCMap map;
        try
        {
            map.Load(Stream(text.substr(0, length)));
        }
        catch (const Bastra::Errors& errors)
        {
            EXPECT_EQ(LastCode(errors), Code(ERR_PDF_RESOURCE_DAMAGED));
        }
    }
}

TEST_F(ToUnicodeCMapTest, WrittenTextReadsBackEqual)
{
    std::string sections = "3 begincodespacerange <00> <7F> <8000> <FFFF> <20> <1F> endcodespacerange\n"
                           "1 beginbfrange <8100> <8103> [<0061> <00660069> <D83DDE00>] endbfrange\n";
    // More entries than one section may hold.
    sections += "150 beginbfchar\n";
    for (int i = 0; i < 150; ++i)
    {
        char entry[32];
        std::snprintf(entry, sizeof entry, "<90%02X> <%04X>\n", i, 0x3000 + i);
        sections += entry;
    }
    sections += "endbfchar\n2 beginbfrange <20> <7E> <0020> <A000> <A0FF> <00410300> endbfrange";
    const ToUnicodeCMap::Ptr original = Load(Wrap(sections));
    const ToUnicodeCMap::Ptr back = Load(original->Write("Adobe-Identity-UCS"));
    ASSERT_EQ(back->GetCSRanges().size(), original->GetCSRanges().size());
    for (size_t i = 0; i < back->GetCSRanges().size(); ++i)
    {
        EXPECT_EQ(back->GetCSRanges()[i].m_Low, original->GetCSRanges()[i].m_Low);
        EXPECT_EQ(back->GetCSRanges()[i].m_High, original->GetCSRanges()[i].m_High);
    }
    ASSERT_EQ(back->GetBFChars().size(), 153u);
    for (size_t i = 0; i < back->GetBFChars().size(); ++i)
    {
        EXPECT_EQ(back->GetBFChars()[i].m_Code, original->GetBFChars()[i].m_Code);
        EXPECT_EQ(back->GetBFChars()[i].m_Unicode, original->GetBFChars()[i].m_Unicode);
    }
    ASSERT_EQ(back->GetBFRanges().size(), 2u);
    for (size_t i = 0; i < back->GetBFRanges().size(); ++i)
    {
        EXPECT_EQ(back->GetBFRanges()[i].m_Low, original->GetBFRanges()[i].m_Low);
        EXPECT_EQ(back->GetBFRanges()[i].m_High, original->GetBFRanges()[i].m_High);
        EXPECT_EQ(back->GetBFRanges()[i].m_Unicode, original->GetBFRanges()[i].m_Unicode);
    }
    EXPECT_EQ(Map(*back, "\xA0\x05"), u"\x0041\x0305");
}

TEST_F(ToUnicodeCMapTest, ResourceCMapsOfTheDataFolderLoad)
{
    ToUnicodeCMap map;
    map.LoadStandard("UniJIS-UCS2-H");
    EXPECT_FALSE(map.GetCSRanges().empty());
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { ToUnicodeCMap().LoadStandard("NoSuchCMap"); })),
              Code(ERR_OBJECT_NOT_FOUND));

    // Only "Adobe-Identity-UCS2" is built into the Unicode maps: the Identity
    // encodings are files of the data folder for them (this one is found in
    // the test folder first).
    WriteCMap("Identity-V", "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <41> <0042> "
                            "endbfchar endcmap");
    ToUnicodeCMap identity;
    identity.LoadStandard("Identity-V");
    EXPECT_EQ(Map(identity, "A"), u"B");
}

// Ghostscript writes a ToUnicode CMap for a TrueType font; the text of the
// page decoded through it is the text pdftotext finds.
TEST_F(ToUnicodeCMapTest, GhostscriptToUnicodeDecodesAsPdftotextDoes)
{
    if (!COS::Testing::HaveTool("gs") || !COS::Testing::HaveTool("pdftotext") || !COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "gs, pdftotext or qpdf missing";
    const std::string ps = (s_Folder / "page.ps").string(), pdf = (s_Folder / "page.pdf").string(),
                      qdf = (s_Folder / "page-qdf.pdf").string();
    std::ofstream(ps) << "%!PS\n/DejaVuSans findfont 20 scalefont setfont 72 650 moveto\n"
                         "(Mapped \\(text\\) caf\\351 & more) show showpage\n";
    ASSERT_TRUE(COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf + "' '" + ps +
                                         "' >/dev/null 2>&1"));
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf --qdf --object-streams=disable '" + pdf + "' '" + qdf + "'"));
    std::string expected = COS::Testing::CommandOutput("pdftotext -raw '" + pdf + "' -");
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\f'))
        expected.pop_back();

    ADP::Document document(boost::make_shared<IO::File>(COS::Testing::Wide(qdf), false, true),
                           COS::SecurityHandler::Ptr(), ADP::DocumentOptions(), nullptr);
    const COS::Document& cos = *document.GetCOSDocument();
    std::vector<COS::ObjID> ids;
    cos.GetExistingIndirectObjects(ids, 0, 0);
    ToUnicodeCMap map;
    std::string shown;
    for (const COS::ObjID& id : ids)
    {
        const COS::ObjectPtr object = cos.ReadIndirectObject(id);
        if (object->kind == COS::Object::Type::Dictionary && object->dictItems.Get("ToUnicode"))
            map.LoadEmbedded(ADP::Dictionary_Font::Create(document, boost::make_shared<COS::Object>(id), true)
                                 ->ToUnicode);
        // The page content: the string shown by Tj.
        if (object->kind == COS::Object::Type::Stream && object->valueText.find("Tj") != std::string::npos)
        {
            COS::Reader reader(boost::make_shared<IO::ConstStringBuffer>(object->valueText), nullptr, PDF_1_7, false);
            reader.SetStreamsAllowed(false);
            for (COS::ObjectPtr item; (item = reader.TryRead(false, false));)
                if (item->kind == COS::Object::Type::String)
                    shown += item->valueText;
        }
    }
    ASSERT_FALSE(shown.empty());
    std::u16string decoded;
    for (size_t at = 0; at < shown.size();)
    {
        size_t size = 0;
        std::u16string text;
        map.CharCode2Unicode(shown.substr(at), size, text);
        decoded += text;
        at += size;
    }
    EXPECT_EQ(COS::Testing::ToUtf8(decoded), expected);
    EXPECT_EQ(map.GetCommonCharCodeSize(), 1u);
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
