// CID-to-Unicode CMaps: the built-in Identity collection, CMap text whose
// codes are CIDs, the collections of the data folder checked against
// poppler-data's own CID-to-Unicode table, and failures that a ToUnicode
// CMap would repair.
#include "Folvex/DAL/Fonts/CIDToUnicodeCMap.h"

#include <fstream>
#include <sstream>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/DAL/Fonts/CMapTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using Testing::Wrap;

class CIDToUnicodeCMapTest : public Testing::CMapTest
{
protected:
    CIDToUnicodeCMap::Ptr Load(const std::string& text) { return LoadMap<CIDToUnicodeCMap>(text); }
    static std::u16string Text(const CIDToUnicodeCMap& map, CID cid)
    {
        std::u16string text;
        map.CID2Unicode(cid, text);
        return text;
    }
    static CID Cid(const CIDToUnicodeCMap& map, const std::u16string& text, size_t* units = nullptr)
    {
        CID cid = 99;
        size_t used = 0;
        map.Unicode2CID(text, used, cid);
        if (units)
            *units = used;
        return cid;
    }
};

TEST_F(CIDToUnicodeCMapTest, IdentityCollectionIsBuiltIn)
{
    CIDToUnicodeCMap map;
    map.LoadStandard("Adobe", "Identity");
    EXPECT_EQ(Text(map, 0x4E2D), u"\u4E2D");
    // Only the low 16 bits of a CID take part.
    EXPECT_EQ(Text(map, 0x14E2D), u"\u4E2D");
    size_t units = 0;
    EXPECT_EQ(Cid(map, u"AB", &units), 0x41u);
    EXPECT_EQ(units, 1u);
    // The reverse range test spans only the last code byte.
    CID cid = 7;
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { map.Unicode2CID(u"\u4E2D", units, cid); })),
              Code(ERR_CANNOT_MAP_CHARACTER));
    EXPECT_EQ(cid, 0u);
    EXPECT_EQ(units, 0u);
    EXPECT_EQ(map.GetCharCodeSize("\x12\x34"), 2u);
}

TEST_F(CIDToUnicodeCMapTest, CodesAreTwoBigEndianBytes)
{
    const CIDToUnicodeCMap::Ptr map =
        Load(Wrap("1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                  "2 beginbfchar <1280> <00E9> <8140> <3000> endbfchar\n"
                  "1 beginbfrange <2000> <2002> [<00660069> <0041>] endbfrange"));
    EXPECT_EQ(Cid(*map, u"\u00E9"), 0x1280u);
    EXPECT_EQ(Cid(*map, u"\u3000"), 0x8140u);
    EXPECT_EQ(Text(*map, 0x8140), u"\u3000");
    EXPECT_EQ(Text(*map, 0x2000), u"fi");
    size_t units = 0;
    EXPECT_EQ(Cid(*map, u"fix", &units), 0x2000u);
    EXPECT_EQ(units, 2u);
    // In the code space but unmapped: no answer, whatever a base might say.
    const CIDToUnicodeCMap::Ptr identity = boost::make_shared<CIDToUnicodeCMap>();
    identity->LoadStandard("Adobe-Identity-UCS2");
    map->SetBaseCMap(identity);
    std::u16string text;
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { map->CID2Unicode(0x2002, text); })),
              Code(ERR_CANNOT_MAP_CHARACTER));
    EXPECT_TRUE(text.empty());
    // Reverse look-ups do reach the base.
    EXPECT_EQ(Cid(*map, u"A"), 0x2001u);
    EXPECT_EQ(Cid(*map, u"b"), 0x0062u);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { identity->SetBaseCMap(map); })), Code(ERR_WRONG_PARAM));
}

TEST_F(CIDToUnicodeCMapTest, FailuresAreNotRepaired)
{
    struct Row
    {
        std::string text;
        ErrorCode before; // the record before the appended damage record
    };
    const Row rows[] = {
        // A ToUnicode CMap would drop the pair.
        {Wrap("1 begincodespacerange <20> <1F> endcodespacerange"), ERR_PDF_SYNTAX},
        {"1 beginbfchar <41> <0041> endbfchar", ERR_OBJECT_NOT_FOUND},
        {"/CIDSystemInfo << /Registry (Adobe) /Ordering >> def " + Wrap("1 beginbfchar <41> <0041> endbfchar"),
         ERR_PDF_SYNTAX},
        // A usecmap ring among the resource files.
        {Wrap("/RingA usecmap"), ERR_PDF_STRUCTURE},
        {Wrap("/NoSuchCMap usecmap"), ERR_OBJECT_NOT_FOUND},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { Load(row.text); });
        ASSERT_GE(errors.size(), 2u);
        EXPECT_EQ(LastCode(errors), Code(ERR_PDF_RESOURCE_DAMAGED));
        EXPECT_TRUE(errors.Has(Code(row.before)));
    }
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { CIDToUnicodeCMap().LoadStandard("Adobe", "NoSuchOrdering"); })),
              Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { CIDToUnicodeCMap().LoadStandard(""); })), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { CIDToUnicodeCMap().LoadStandard("../CMaps", "Japan1"); })),
              Code(ERR_WRONG_PARAM));
}

// UTF-32 of UTF-16 text.
std::u32string CodePoints(const std::u16string& text)
{
    std::u32string points;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size())
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
        else
            points.push_back(unit);
    }
    return points;
}

// poppler-data's table holds one code point per CID: every CID it maps has
// text here too, and where the CMap gives one code point both agree, but
// for the few glyphs (under 1 %) where the two sources chose different
// characters (CID 95: U+0303 here, U+02DC there).
TEST_F(CIDToUnicodeCMapTest, Japan1AgreesWithPopplerData)
{
    std::ifstream table("/usr/share/poppler/cidToUnicode/Adobe-Japan1");
    if (!table)
        GTEST_SKIP() << "poppler-data missing";
    CIDToUnicodeCMap map;
    map.LoadStandard("Adobe", "Japan1");
    size_t compared = 0, mismatched = 0;
    std::string line;
    for (CID cid = 0; std::getline(table, line); ++cid)
    {
        const char32_t expected = static_cast<char32_t>(std::stoul(line, nullptr, 16));
        if (expected == 0 || cid > 0xFFFF)
            continue;
        std::u16string text;
        try
        {
            map.CID2Unicode(cid, text);
        }
        catch (const Bastra::Errors&)
        {
            ADD_FAILURE() << "CID " << cid << " unmapped";
            continue;
        }
        const std::u32string points = CodePoints(text);
        if (points.size() != 1)
            continue;
        ++compared;
        if (points[0] != expected)
            ++mismatched;
    }
    EXPECT_GT(compared, 15000u);
    EXPECT_LT(mismatched * 100, compared);
    EXPECT_EQ(Text(map, 95), u"\u0303");
    EXPECT_EQ(Text(map, 34), u"A");
    EXPECT_EQ(Text(map, 843), u"\u3042");
    // And back: the first CID read for a text.
    EXPECT_EQ(Text(map, Cid(map, u"\u3042")), u"\u3042");
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
