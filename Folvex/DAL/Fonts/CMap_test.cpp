// The CMap model: entry records and their checks, stepping codes, the index
// of boxes against a plain scan in read order, and the Identity CMaps built
// into the program as the reader sees them.
#include "Folvex/DAL/Fonts/CMap.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/DAL/Fonts/CMapTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

class CMapModelTest : public Testing::CMapTest
{
};

TEST_F(CMapModelTest, EntryRecordsCheckTheirBounds)
{
    struct Row
    {
        std::string low, high;
        ErrorCode code;
    };
    for (const Row& row : {Row{"", "", ERR_WRONG_PARAM}, Row{"\x01", "\x01\x02", ERR_WRONG_PARAM},
                           Row{"\x10\x10", "\x20\x0F", ERR_PDF_SYNTAX}})
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { CSRange(row.low, row.high); })), Code(row.code));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { CSChar(""); })), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { BFChar("A", ""); })), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { CIDChar("A", 0); })), Code(ERR_WRONG_PARAM));
    // The span is the number of the byte differences.
    EXPECT_EQ(CIDRange(std::string("\x01\x00", 2), "\x02\x10", 100).m_LastCID, 100u + 0x110u);
    const CSChar ab("AB");
    EXPECT_TRUE(ab.CharCodeMatches("ABC", 0));
    EXPECT_TRUE(ab.CharCodeMatches("ABC", 2));
    EXPECT_FALSE(ab.CharCodeMatches("ABC", 1));
    EXPECT_FALSE(ab.CharCodeMatches("A", 0));
}

TEST_F(CMapModelTest, AdjustCodeCarriesAcrossBytes)
{
    struct Row
    {
        std::string code;
        std::uint32_t n;
        std::string stepped;
    };
    for (const Row& row : {Row{std::string("\x00\xFF", 2), 1, std::string("\x01\x00", 2)},
                           Row{"\xFF\xFF", 2, std::string("\x00\x01", 2)}, Row{"", 5, ""},
                           Row{"\x01\x02\x03\x04\x05\x06\x07\x08", 0x100, "\x01\x02\x03\x04\x05\x06\x08\x08"}})
    {
        std::string code = row.code;
        AdjustCode(code, row.n);
        EXPECT_EQ(code, row.stepped);
    }
    std::string nine(9, '\0');
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { AdjustCode(nine, 1); });
    EXPECT_EQ(LastCode(errors), Code(ERR_NOT_IMPLEMENTED));
    ASSERT_EQ(errors.back().data.size(), 1u);
    EXPECT_EQ(errors.back().data.front(), L"9");
}

// The index answers as a scan in read order would, for overlapping boxes
// of mixed lengths.
TEST_F(CMapModelTest, RangeIndexFindsTheFirstBoxInReadOrder)
{
    std::mt19937 random(17);
    auto byte = [&random](int low, int high) {
        return static_cast<char>(std::uniform_int_distribution<int>(low, high)(random));
    };
    // Small byte values crowd the boxes together; the full byte range and
    // codes of up to five bytes take both the numeric and the byte-string
    // search, high bytes (signed chars) included.
    const struct
    {
        int maxByte;
        int lengths;
    } shapes[] = {{15, 2}, {255, 5}, {0x81, 4}};
    for (const auto& shape : shapes)
    for (int round = 0; round < 20; ++round)
    {
        std::vector<CSRange> boxes;
        for (int i = 0; i < 60; ++i)
        {
            std::string low, high;
            const int length = 1 + i % shape.lengths;
            for (int b = 0; b < length; ++b)
            {
                const char a = byte(0, shape.maxByte), c = byte(0, shape.maxByte);
                low += static_cast<unsigned char>(a) < static_cast<unsigned char>(c) ? a : c;
                high += static_cast<unsigned char>(a) < static_cast<unsigned char>(c) ? c : a;
            }
            boxes.emplace_back(low, high);
        }
        RangeIndex index;
        index.Build(boxes);
        auto firstMatch = [&boxes](const std::string& codes) {
            for (size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].Matches(codes))
                    return i;
            return RangeIndex::NoEntry;
        };
        for (int q = 0; q < 300; ++q)
        {
            std::string codes;
            for (int b = 0; b < shape.lengths; ++b)
                codes += byte(0, std::min(shape.maxByte + 1, 255));
            for (size_t size = 1; size <= codes.size(); ++size)
                ASSERT_EQ(index.Find(boxes, codes.substr(0, size)), firstMatch(codes.substr(0, size)))
                    << shape.maxByte << " " << round << " " << q << " " << size;
        }
    }
}

// What a loader of encoding CMaps sees of the built-in Identity texts.
class Recorder : public CMapTextHandler
{
public:
    void UseCMap(const std::string& name) override { words.push_back("usecmap " + name); }
    void CodeSpace(const std::string& low, const std::string& high) override
    {
        words.push_back("space " + COS::Testing::Hex(low) + " " + COS::Testing::Hex(high));
    }
    void BFCharEntry(const std::string&, const std::string&) override { words.push_back("bfchar"); }
    void BFRangeEntry(const std::string&, const std::string&, const std::string&) override
    {
        words.push_back("bfrange");
    }
    bool ReadsBFSections() const override { return false; }
    COS::ObjectPtr Other(const COS::Object& previous, const COS::Object& object, COS::Reader&) override
    {
        if (object.valueText == "begincidrange" || (previous.valueText == "WMode" && !object.valueText.empty()))
            words.push_back(object.valueText);
        return COS::ObjectPtr();
    }
    std::vector<std::string> words;
};

TEST_F(CMapModelTest, BuiltInIdentityTextsRead)
{
    struct Row
    {
        const char* name;
        BuiltInCMaps kind;
        std::vector<std::string> words;
    };
    for (const Row& row : {Row{"Identity-H", BuiltInCMaps::Encoding, {"0", "space 0000 ffff", "begincidrange"}},
                           Row{"Identity-V", BuiltInCMaps::Encoding, {"1", "usecmap Identity-H"}},
                           Row{"Adobe-Identity-UCS2", BuiltInCMaps::Unicode, {"space 0000 ffff"}}})
    {
        const std::string* text = FindBuiltInCMap(row.name, row.kind);
        ASSERT_NE(text, nullptr);
        Recorder recorder;
        const COS::Reader::Ptr reader = MakeCMapReader(OpenStandardCMap(row.name, row.kind));
        ReadCMapText(*reader, recorder, true);
        EXPECT_EQ(recorder.words, row.words) << row.name;
        // Each text is built in for its own class of maps only.
        const BuiltInCMaps other =
            row.kind == BuiltInCMaps::Unicode ? BuiltInCMaps::Encoding : BuiltInCMaps::Unicode;
        EXPECT_EQ(FindBuiltInCMap(row.name, other), nullptr) << row.name;
    }
    EXPECT_EQ(FindBuiltInCMap("Identity", BuiltInCMaps::Encoding), nullptr);
    // Only what could lead outside the CMaps folder is refused.
    for (const char* name : {"UniJIS-UCS2-H", "a/b", "a b", "x\\y", ".profile", "a..b"})
        EXPECT_TRUE(IsSafeCMapName(name)) << name;
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "../x", "a/..", "a/./b", "/x", std::string("a\0b", 3)})
        EXPECT_FALSE(IsSafeCMapName(name)) << name;
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
