/*
 * Tests how encoding CMaps are loaded, by standard name or from text, and how they answer in both
 * directions between character codes and CIDs. The fixture's helpers build a map, run one lookup
 * or collect the codes of a failure, so that a test reads as a list of expected answers. Those
 * answers come from small CMap texts written in place or from a separate scan of the data folder's
 * files. A failure is compared as a chain of codes, with the cause at the front and the outermost
 * context at the back.
 */
#include "Folvex/DAL/Fonts/EncodingCMap.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/DAL/Fonts/CMapTesting.h"
#include "Folvex/DAL/Fonts/EncodingCMapTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using Testing::ScannedCMap;

// Every error code of a failure, first to last.
std::vector<std::string> Codes(const Bastra::Errors& errors)
{
    std::vector<std::string> codes;
    for (const auto& error : errors)
        codes.push_back(error.code);
    return codes;
}

// CMap text of an encoding CMap around the given sections.
std::string Encoding(const std::string& sections)
{
    // The header names the collection Test, Sample, 2, which the tests look for, and sets no
    // /WMode. The sections stand before endcmap, so a usecmap given by a test lies within the
    // map's body.
    return "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo 3 dict dup begin\n  /Registry (Test) def\n  /Ordering (Sample) def\n"
           "  /Supplement 2 def\nend def\n/CMapName /Test-H def\n/CMapType 1 def\n" +
           sections + "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

class EncodingCMapTest : public Testing::CMapTest
{
protected:
    EncodingCMap::Ptr Standard(const std::string& name)
    {
        auto map = boost::make_shared<EncodingCMap>();
        map->LoadStandard(name);
        return map;
    }
    // Needs no file for the text itself, but a usecmap in it still names a base that has to be
    // found by name. A failing Load throws out of here, for FailureOf to catch.
    EncodingCMap::Ptr FromText(const std::string& text)
    {
        auto map = boost::make_shared<EncodingCMap>();
        map->Load(Stream(text));
        return map;
    }
    // The codes of the failure of action.
    template <typename Action>
    std::vector<std::string> FailureOf(Action action)
    {
        // Only Bastra::Errors counts as the failure looked for. Any other exception passes through
        // and fails the test by itself.
        try
        {
            action();
        }
        catch (const Bastra::Errors& errors)
        {
            return Codes(errors);
        }
        ADD_FAILURE() << "no failure";
        return {};
    }
    // The string may hold more bytes than one code: the map decides how many it takes, and
    // expectedSize checks that number. A wrong size is recorded and the CID still returned, so one
    // run shows both mismatches.
    CID CIDOf(const EncodingCMap& map, const std::string& codes, size_t expectedSize)
    {
        size_t size = 0;
        CID cid = 0;
        map.CharCode2CID(codes, size, cid);
        EXPECT_EQ(expectedSize, size);
        return cid;
    }
    std::string CodeOf(const EncodingCMap& map, CID cid)
    {
        std::string code;
        map.CID2CharCode(cid, code);
        return code;
    }
};

TEST_F(EncodingCMapTest, IdentityMapsTwoByteCodesWithoutFiles)
{
    const EncodingCMap::Ptr h = Standard("Identity-H");
    EXPECT_TRUE(h->IsHorWriteMode());
    EXPECT_EQ("Adobe", h->m_Registry);
    EXPECT_EQ("Identity", h->m_Ordering);
    EXPECT_EQ(0x4E2Du, CIDOf(*h, "\x4E\x2D", 2));
    EXPECT_EQ(std::string("\x4E\x2D"), CodeOf(*h, 0x4E2D));
    // The length is given because a plain literal would end at the leading zero byte. The code
    // <0041> takes two of the three bytes and the trailing 0x42 is left alone.
    EXPECT_EQ(0x41u, CIDOf(*h, std::string("\x00\x41\x42", 3), 2));
    EXPECT_EQ(0u, CIDOf(*h, std::string(2, '\0'), 2));
    EXPECT_EQ(Code(ERR_OBJECT_NOT_FOUND), FailureOf([&] { h->GetCharCodeSize("A"); }).back());
    // 7 and 9 are marks: finding them unchanged shows that a failed lookup wrote neither output.
    size_t size = 7;
    CID cid = 9;
    EXPECT_EQ(Code(ERR_CANNOT_MAP_CHARACTER), FailureOf([&] { h->CharCode2CID("A", size, cid); }).back());
    EXPECT_EQ(7u, size);
    EXPECT_EQ(9u, cid);
    EXPECT_EQ(Code(ERR_WRONG_PARAM), FailureOf([&] { h->CharCode2CID("", size, cid); }).back());
    // The two directions differ at 0: the code <0000> gives CID 0, but asking for a code of CID 0
    // is refused.
    EXPECT_EQ(Code(ERR_WRONG_PARAM), FailureOf([&] { CodeOf(*h, 0); }).back());

    const EncodingCMap::Ptr v = Standard("Identity-V");
    EXPECT_FALSE(v->IsHorWriteMode());
    EXPECT_EQ("Adobe", v->m_Registry);
    EXPECT_EQ("Identity", v->m_Ordering);
    // The vertical map has no code space of its own, so the answers below have to come through its
    // horizontal base.
    EXPECT_TRUE(v->GetCSRanges().empty());
    ASSERT_TRUE(v->m_BaseCMap);
    EXPECT_TRUE(v->m_BaseCMap->IsHorWriteMode());
    EXPECT_EQ(0x4E2Du, CIDOf(*v, "\x4E\x2D", 2));
    EXPECT_EQ(std::string("\x4E\x2D"), CodeOf(*v, 0x4E2D));
}

// The predefined CMaps of the data folder against a plain scan of the same
// files: the bounds and a middle code of every entry map to the CID the
// first entry in read order gives, through the base for a -V map.
TEST_F(EncodingCMapTest, PredefinedMapsAnswerAsTheirTextSays)
{
    const std::string folder = std::string(VANTRELLE_DATA_DIR) + "/CMaps";
    struct Row
    {
        const char* name;
        const char* ordering;
        bool vertical;
    };
    for (const Row& row : {Row{"UniJIS-UCS2-H", "Japan1", false}, Row{"90ms-RKSJ-H", "Japan1", false},
                           Row{"90ms-RKSJ-V", "Japan1", true}, Row{"GBK-EUC-H", "GB1", false},
                           Row{"UniJIS-UCS2-V", "Japan1", true}})
    {
        SCOPED_TRACE(row.name);
        const EncodingCMap::Ptr map = Standard(row.name);
        const auto scanned = ScannedCMap::Scan(folder, row.name);
        EXPECT_EQ(row.vertical, !map->IsHorWriteMode());
        EXPECT_EQ(row.vertical, scanned->m_Vertical);
        EXPECT_EQ("Adobe", map->m_Registry);
        EXPECT_EQ(row.ordering, map->m_Ordering);
        EXPECT_EQ(row.vertical, static_cast<bool>(map->m_BaseCMap));
        std::vector<std::string> samples = scanned->Samples();
        if (scanned->m_Base)
        {
            const std::vector<std::string> more = scanned->m_Base->Samples();
            samples.insert(samples.end(), more.begin(), more.end());
        }
        ASSERT_GT(samples.size(), 100u);
        // A spread of some hundreds of codes keeps the sanitizers' run short.
        const size_t stride = samples.size() / 400 + 1;
        // With 1000 samples the stride is 1000 / 400 + 1 = 3, so 334 codes are checked; the count
        // never goes above 400.
        size_t checked = 0;
        for (size_t at = 0; at < samples.size(); at += stride)
        {
            const std::string& code = samples[at];
            CID expected = 0;
            ASSERT_TRUE(scanned->Lookup(code, expected));
            size_t size = 0;
            CID cid = 0;
            // The extra 0xFF shows that the map finds the end of the code by itself and does not
            // take the whole string as the code.
            map->CharCode2CID(code + "\xFF", size, cid);
            ASSERT_EQ(expected, cid) << "code of " << code.size() << " bytes, entry " << checked;
            ASSERT_EQ(code.size(), size);
            ASSERT_EQ(code.size(), map->GetCharCodeSize(code + "\xFF"));
            // Back to a code of the same CID (another code may come first).
            if (cid != 0)
            {
                // CID 0 has to stay out of this branch, since CID2CharCode refuses it with
                // ERR_WRONG_PARAM.
                const std::string back = CodeOf(*map, cid);
                CID again = 0;
                map->CharCode2CID(back, size, again);
                ASSERT_EQ(cid, again);
            }
            ++checked;
        }
    }
}

TEST_F(EncodingCMapTest, RangesCountUpAndStepBack)
{
    const EncodingCMap::Ptr map = FromText(Encoding(
        "2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange\n"
        "1 beginnotdefrange <00> <1F> 1 endnotdefrange\n"
        "2 begincidrange <8140> <817E> 633 <8140> <84BE> 100 endcidrange\n"
        "1 begincidchar <03> 500 endcidchar\n"
        "/WMode 1 def\n"));
    EXPECT_FALSE(map->IsHorWriteMode());
    EXPECT_EQ("Test", map->m_Registry);
    EXPECT_EQ("Sample", map->m_Ordering);
    EXPECT_EQ(2u, map->m_Supplement);
    // 633 + (0x45 - 0x40) = 638. The second range holds <8145> too and would give 105, so the
    // range read first wins.
    EXPECT_EQ(638u, CIDOf(*map, "\x81\x45", 2));
    // CID 638 also lies in the second range, at <835A>, but again the first range answers.
    EXPECT_EQ(std::string("\x81\x45"), CodeOf(*map, 638));
    ASSERT_EQ(2u, map->GetCIDRanges().size());
    // 0x84BE - 0x8140 = 0x037E, so the last CID is 100 + 894 = 994, counted over the code as one
    // number.
    EXPECT_EQ(100u + 0x037Eu, map->GetCIDRanges()[1].m_LastCID);
    // Not in the first box: the second one, counting its byte differences.
    EXPECT_EQ(100u + 0x0100u + 0x3Fu, CIDOf(*map, "\x82\x7F", 2));
    EXPECT_EQ(6u, CIDOf(*map, "\x05", 1));     // notdef ranges count up
    // The notdef range alone would give <03> the CID 1 + 3 = 4.
    EXPECT_EQ(500u, CIDOf(*map, "\x03", 1));   // a cidchar comes first
    EXPECT_EQ(std::string("\x05"), CodeOf(*map, 6));
    // In a code-space range, unmapped: the size is told.
    size_t size = 0;
    CID cid = 0;
    EXPECT_EQ(Code(ERR_CANNOT_MAP_CHARACTER), FailureOf([&] { map->CharCode2CID("\x50", size, cid); }).back());
    // The size is written although the lookup throws, so a caller can step over the unmapped code
    // and go on. With Identity-H, a code cut short leaves the size untouched.
    EXPECT_EQ(1u, size);
    EXPECT_EQ(1u, map->GetCharCodeSize("\x50"));
    EXPECT_EQ(Code(ERR_CANNOT_MAP_CHARACTER), FailureOf([&] { CodeOf(*map, 5000); }).back());
}

TEST_F(EncodingCMapTest, CIDCharPrefixWinsAndUnmappedCodeSkipsTheBase)
{
    const EncodingCMap::Ptr map = FromText(Encoding(
        "/Identity-H usecmap\n1 begincodespacerange <A0> <AF> endcodespacerange\n"
        "1 begincidrange <4100> <41FF> 10 endcidrange\n2 begincidchar <41> 7 <4142> 8 endcidchar\n"));
    // The one-byte cidchar <41> is taken although <4142> is a cidchar too, with CID 8, and the
    // range would give 10 + 0x42 = 76.
    EXPECT_EQ(7u, CIDOf(*map, "\x41\x42", 1));
    EXPECT_EQ(std::string("\x41"), CodeOf(*map, 7));
    EXPECT_EQ(std::string("\x41\x42"), CodeOf(*map, 8));
    size_t size = 0;
    CID cid = 0;
    // 0xA5 lies in the map's own code space but has no entry, which ends the lookup with an error
    // instead of passing the code on to the base.
    EXPECT_EQ(Code(ERR_CANNOT_MAP_CHARACTER),
              FailureOf([&] { map->CharCode2CID("\xA5\x00", size, cid); }).back());
    EXPECT_EQ(1u, size);
    // Outside every range of its own: the base answers.
    EXPECT_EQ(0x3000u, CIDOf(*map, std::string("\x30\x00", 2), 2));
    // No entry here gives 0x4E2D, as the range ends at 10 + 255 = 265, so the base is asked for
    // the code.
    EXPECT_EQ(std::string("\x4E\x2D"), CodeOf(*map, 0x4E2D));
    // The text's own writing mode, not the base's.
    EXPECT_TRUE(FromText(Encoding("/Identity-V usecmap\n"))->IsHorWriteMode());
}

TEST_F(EncodingCMapTest, CollectionInDoubleAngleBracketsIsRead)
{
    for (const char* form : {"/CIDSystemInfo << /Registry (Adobe) /Ordering (Korea1) /Supplement 1 >> def",
                             "/CIDSystemInfo [ << /Registry (Adobe) /Ordering (Korea1) /Supplement 1 >> ] def"})
    {
        SCOPED_TRACE(form);
        const EncodingCMap::Ptr map = FromText(std::string("/CIDInit /ProcSet findresource begin 12 dict begin "
                                                           "begincmap ") +
                                               form + " 1 begincidrange <00> <FF> 5 endcidrange endcmap end end");
        EXPECT_EQ("Adobe", map->m_Registry);
        EXPECT_EQ("Korea1", map->m_Ordering);
        EXPECT_EQ(1u, map->m_Supplement);
        // 5 + 1 = 6. The text declares no code space, so the one-byte length has to come from the
        // cidrange.
        EXPECT_EQ(6u, CIDOf(*map, "\x01", 1));
    }

    // The "end" that closes the standard form stands at top level again: a
    // "usecmap" right after it has no name before it and names no base.
    const EncodingCMap::Ptr map =
        FromText("/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def /Ordering (Japan1) def /Supplement 6 def "
                 "end usecmap 1 begincidrange <00> <FF> 5 endcidrange endcmap");
    EXPECT_EQ("Japan1", map->m_Ordering);
    EXPECT_EQ(6u, map->m_Supplement);
    EXPECT_FALSE(map->m_BaseCMap);
    EXPECT_EQ(6u, CIDOf(*map, "\x01", 1));
}

TEST_F(EncodingCMapTest, DamagedTextFails)
{
    const std::string damaged = Code(ERR_PDF_RESOURCE_DAMAGED);
    struct Row
    {
        const char* what;
        std::string text;
        std::string cause;
    };
    // The numeric rows go past a limit: 4294967296 is one more than 32 bits hold, 4294967200 + 255
    // = 4294967455 runs over only at the end of its range, and <0100000000> lies 2^32 above its
    // low code. In a PDF name #2F stands for a slash, so the last row asks for ../Secret and must
    // have the same cause as asking for that name directly.
    const std::vector<Row> rows = {
        {"cidchar CID 0", Encoding("1 begincidchar <01> 0 endcidchar"), Code(ERR_WRONG_PARAM)},
        {"CID no number", Encoding("1 begincidchar <01> /x endcidchar"), Code(ERR_WRONG_FORMAT)},
        {"CID beyond 32 bits", Encoding("1 begincidchar <01> 4294967296 endcidchar"), Code(ERR_WRONG_FORMAT)},
        {"negative CID", Encoding("1 begincidrange <00> <10> -1 endcidrange"), Code(ERR_WRONG_FORMAT)},
        {"range past the last CID", Encoding("1 begincidrange <0000> <00FF> 4294967200 endcidrange"),
         Code(ERR_WRONG_FORMAT)},
        {"span beyond 32 bits", Encoding("1 begincidrange <0000000000> <0100000000> 1 endcidrange"),
         Code(ERR_WRONG_FORMAT)},
        {"high below low", Encoding("1 begincidrange <20> <1F> 1 endcidrange"), Code(ERR_PDF_SYNTAX)},
        {"code space high below low", Encoding("1 begincodespacerange <20> <1F> endcodespacerange"),
         Code(ERR_PDF_SYNTAX)},
        {"no endcmap", "1 begincidrange <00> <FF> 1 endcidrange", Code(ERR_OBJECT_NOT_FOUND)},
        {"empty", "", ""},
        {"missing base", Encoding("/No-Such-CMap usecmap"), Code(ERR_OBJECT_NOT_FOUND)},
        {"base outside the folder", Encoding("/..#2FSecret usecmap"), Code(ERR_WRONG_PARAM)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::vector<std::string> codes = FailureOf([&] { FromText(row.text); });
        // The cause and the damaged-resource code on top of it make at least two. Stopping here
        // also keeps front() and back() off an empty vector.
        ASSERT_GE(codes.size(), 2u);
        if (!row.cause.empty())
            EXPECT_EQ(row.cause, codes.front());
        EXPECT_EQ(damaged, codes.back());
    }
    // Accepted: a range starting at CID 0, a last CID of exactly the largest.
    EXPECT_EQ(0u, CIDOf(*FromText(Encoding("1 begincidrange <00> <10> 0 endcidrange")), std::string(1, '\0'), 1));
    EXPECT_EQ(4294967295u,
              CIDOf(*FromText(Encoding("1 begincidrange <00> <FF> 4294967040 endcidrange")), "\xFF", 1));
}

TEST_F(EncodingCMapTest, NamesStayInsideTheCMapsFolder)
{
    // A file beside the CMaps folder that a name must never reach.
    std::ofstream((s_Folder / "Secret").string()) << Encoding("1 begincidrange <00> <FF> 1 endcidrange");
    WriteCMap("Plain-H", Encoding("1 begincidrange <00> <FF> 1 endcidrange"));
    // Shows that loading from this folder works, so the failures below come from the names and not
    // from an unreadable folder.
    EXPECT_EQ(2u, CIDOf(*Standard("Plain-H"), "\x01", 1));
    // The Unicode maps' built-in text is no encoding CMap, and the data
    // folder holds no file of that name.
    EXPECT_EQ(std::vector<std::string>{Code(ERR_OBJECT_NOT_FOUND)}, FailureOf([&] { Standard("Adobe-Identity-UCS2"); }));
    // A name that could lead outside the folder is refused as a wrong
    // argument; any other name is looked for, and found or not.
    for (const std::string& name : std::vector<std::string>{"../Secret", "..", ".", "/etc/passwd", "a/../../Secret", "./Plain-H",
                                   std::string("Plain-H\0x", 9)})
    {
        // A file call that takes a C string would cut the name with the zero byte to Plain-H,
        // which exists, so the name has to be refused before that.
        SCOPED_TRACE(name);
        EXPECT_EQ(std::vector<std::string>{Code(ERR_WRONG_PARAM)}, FailureOf([&] { Standard(name); }));
    }
    for (const char* name : {"Foo Bar", "Fo\xE9o", "CMaps/Plain-H", "Plain-H/", ".hidden", "Plain..H"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::vector<std::string>{Code(ERR_OBJECT_NOT_FOUND)}, FailureOf([&] { Standard(name); }));
    }
    EXPECT_EQ(std::vector<std::string>{Code(ERR_WRONG_PARAM)}, FailureOf([&] { Standard(""); }));
}

TEST_F(EncodingCMapTest, UseCMapRingsAreRefused)
{
    WriteCMap("EncRingA", Encoding("/EncRingB usecmap"));
    WriteCMap("EncRingB", Encoding("/EncRingA usecmap"));
    WriteCMap("EncSelf", Encoding("/EncSelf usecmap"));
    for (const char* name : {"EncRingA", "EncSelf"})
    {
        SCOPED_TRACE(name);
        const std::vector<std::string> codes = FailureOf([&] { Standard(name); });
        // The ring shows up below the outermost load, so its code is looked for anywhere in the
        // chain and not at a fixed place.
        EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), Code(ERR_PDF_STRUCTURE)));
        EXPECT_EQ(Code(ERR_PDF_RESOURCE_DAMAGED), codes.back());
    }
    // A base set from outside may not close a ring either.
    const EncodingCMap::Ptr a = FromText(Encoding(""));
    const EncodingCMap::Ptr b = FromText(Encoding(""));
    // This link is allowed; the one from b back to a would close the ring.
    a->SetBaseCMap(b);
    EXPECT_EQ(std::vector<std::string>{Code(ERR_WRONG_PARAM)}, FailureOf([&] { b->SetBaseCMap(a); }));
    EXPECT_EQ(std::vector<std::string>{Code(ERR_WRONG_PARAM)}, FailureOf([&] { a->SetBaseCMap(a); }));
    // The refused call must leave b without a base.
    EXPECT_FALSE(b->m_BaseCMap);
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
