// The glyph-name tables: known names and codes of every table both ways,
// misses, and comparisons with outside sources (the URW fonts' metrics,
// Python's code pages, the library's own PDFDocEncoding decoder).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>
#include <cstdio>

#include "Folvex/COS/PDFDocEncoding.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Fonts/Encoding.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

// Pairs a table with a label that serves in failure messages and as the key into expectedCounts.
struct Table
{
    const char* label;
    const TextEnc* enc;
};

// The tests for misses and for .notdef run over this list, so a table left out of it is not
// covered by them. Only addresses are kept, so the list does not depend on the tables being
// constructed first.
const Table g_Tables[] = {
    {"IntEncStandard", &g_IntEncStandard},     {"IntEncMacRoman", &g_IntEncMacRoman},
    {"IntEncWinAnsi", &g_IntEncWinAnsi},       {"IntEncMacExpert", &g_IntEncMacExpert},
    {"IntEncPDF", &g_IntEncPDF},               {"IntEncSymbol", &g_IntEncSymbol},
    {"IntEncZapfDingbats", &g_IntEncZapfDingbats}, {"IntEncMacOS", &g_IntEncMacOS},
    {"ExtEncSymbol", &g_ExtEncSymbol},         {"ExtEncZapfDingbats", &g_ExtEncZapfDingbats},
    {"UniEncAdobe", &g_UniEncAdobe},           {"UniEncZapfDingbats", &g_UniEncZapfDingbats},
    {"UniEncLucidaMath", &g_UniEncLucidaMath}, {"UniEncAdditional", &g_UniEncAdditional},
};

// The code of name, or -1 when the table has no such name.
int CodeOf(const TextEnc& enc, const std::string& name)
{
    // 0xBEEF is a mark: a miss has to leave 0, which shows that GetCode wrote the output. The -1
    // returned for a miss lies outside the 16-bit codes, so it cannot be confused with .notdef,
    // whose code is 0.
    std::uint16_t code = 0xBEEF;
    const bool found = enc.GetCode(name, code);
    if (!found) {
        EXPECT_EQ(code, 0) << name;
        return -1;
    }
    return code;
}

// The name of code, or "<none>" when no row has it.
std::string NameOf(const TextEnc& enc, std::uint16_t code)
{
    // Unlike GetCode, GetName must leave its output alone on a miss, and a hit must replace the
    // mark.
    std::string name = "<none>";
    const bool found = enc.GetName(code, name);
    EXPECT_EQ(found, name != "<none>") << code;
    return name;
}

TEST(GlyphNameTables, KnownNamesAndCodes)
{
    // code -1: the table has no row of that name. byName: the code's first
    // row carries this name, so GetName must give it back.
    struct Row
    {
        const TextEnc& enc;
        std::string name;
        int code;
        // Must stay false where code is -1, as the cast would turn that into 0xFFFF. It is also
        // false for a later name of a shared code: g_UniEncAdobe has SF040000 and rightanglese at
        // 0x2518, and GetName gives SF040000.
        bool byName;
    };
    // Some rows pin codes at which similar tables differ: 0xDB is currency in g_IntEncMacRoman but
    // Euro in g_IntEncMacOS, and 0x27 is quoteright in g_IntEncStandard but quotesingle in
    // g_IntEncWinAnsi.
    const Row rows[] = {
        {g_IntEncStandard, "space", 0x20, true},
        {g_IntEncStandard, "quoteright", 0x27, true},
        {g_IntEncStandard, "quoteleft", 0x60, true},
        {g_IntEncStandard, "quotesingle", 0xA9, true},
        {g_IntEncStandard, "bullet", 0xB7, true},
        {g_IntEncStandard, "fi", 0xAE, true},
        {g_IntEncStandard, "germandbls", 0xFB, true},
        {g_IntEncStandard, "Euro", -1, false},
        {g_IntEncStandard, "grave", 0xC1, true},
        {g_IntEncWinAnsi, "space", 0x20, true},
        {g_IntEncWinAnsi, "nbspace", 0xA0, true},
        {g_IntEncWinAnsi, "hyphen", 0x2D, true},
        {g_IntEncWinAnsi, "softhyphen", 0xAD, true},
        {g_IntEncWinAnsi, "quotesingle", 0x27, true},
        {g_IntEncWinAnsi, "quoteright", 0x92, true},
        {g_IntEncWinAnsi, "grave", 0x60, true},
        {g_IntEncWinAnsi, "bullet", 0x95, true},
        {g_IntEncWinAnsi, "Euro", 0x80, true},
        {g_IntEncWinAnsi, "Zcaron", 0x8E, true},
        {g_IntEncWinAnsi, "zcaron", 0x9E, true},
        {g_IntEncWinAnsi, "ydieresis", 0xFF, true},
        {g_IntEncMacRoman, "space", 0x20, true},
        {g_IntEncMacRoman, "nbspace", 0xCA, true},
        {g_IntEncMacRoman, "quotesingle", 0x27, true},
        {g_IntEncMacRoman, "bullet", 0xA5, true},
        {g_IntEncMacRoman, "currency", 0xDB, true},
        {g_IntEncMacRoman, "Euro", -1, false},
        {g_IntEncMacRoman, "notequal", -1, false},
        {g_IntEncMacOS, "Euro", 0xDB, true},
        {g_IntEncMacOS, "currency", -1, false},
        {g_IntEncMacOS, "nbspace", -1, false},
        {g_IntEncMacOS, "apple", 0xF0, true},
        {g_IntEncMacOS, "Delta", 0xC6, true},
        {g_IntEncMacOS, "notequal", 0xAD, true},
        {g_IntEncMacOS, "lozenge", 0xD7, true},
        {g_IntEncMacOS, "bullet", 0xA5, true},
        {g_IntEncMacExpert, "Acutesmall", 0x27, true},
        {g_IntEncMacExpert, "AEsmall", 0xBE, true},
        {g_IntEncMacExpert, "space", 0x20, true},
        {g_IntEncPDF, "Euro", 0xA0, true},
        {g_IntEncPDF, "breve", 0x18, true},
        {g_IntEncPDF, "tilde", 0x1F, true},
        {g_IntEncPDF, "bullet", 0x80, true},
        {g_IntEncPDF, "zcaron", 0x9E, true},
        {g_IntEncPDF, "quotesingle", 0x27, true},
        {g_IntEncSymbol, "alpha", 0x61, true},
        {g_IntEncSymbol, "Alpha", 0x41, true},
        {g_IntEncSymbol, "Euro", 0xA0, true},
        {g_IntEncSymbol, "space", 0x20, true},
        {g_ExtEncSymbol, "alpha", 0xF061, true},
        {g_ExtEncSymbol, "space", 0xF020, true},
        {g_ExtEncSymbol, "Euro", 0xF0A0, true},
        {g_IntEncZapfDingbats, "a1", 0x21, true},
        {g_IntEncZapfDingbats, "a89", 0x80, true},
        {g_IntEncZapfDingbats, "a91", 0x84, true},
        {g_IntEncZapfDingbats, "a96", 0x8D, true},
        {g_IntEncZapfDingbats, "a191", 0xFE, true},
        {g_ExtEncZapfDingbats, "a205", 0x86, true},
        {g_UniEncAdobe, "space", 0x20, true},
        {g_UniEncAdobe, "Delta", 0x0394, false},
        {g_UniEncAdobe, "Omega", 0x03A9, false},
        {g_UniEncAdobe, "Tcommaaccent", 0x021A, false},
        {g_UniEncAdobe, "tcommaaccent", 0x021B, false},
        {g_UniEncAdobe, "dalethatafpatah", 0x05D3, false},
        {g_UniEncAdobe, "rightanglene", 0x2510, false},
        {g_UniEncAdobe, "rightanglenw", 0x250C, false},
        {g_UniEncAdobe, "rightanglese", 0x2518, false},
        {g_UniEncAdobe, "SF040000", 0x2518, true},
        {g_UniEncAdobe, "rightanglesw", 0x2514, false},
        {g_UniEncAdobe, "Euro", 0x20AC, true},
        {g_UniEncAdobe, "afii10017", 0x0410, false},
        {g_UniEncAdobe, "uni0041", -1, false},
        {g_UniEncAdobe, "a1", -1, false},
        {g_UniEncZapfDingbats, "a1", 0x2701, true},
        {g_UniEncZapfDingbats, "a89", 0xF8D7, true},
        {g_UniEncZapfDingbats, "a96", 0xF8E4, true},
        {g_UniEncZapfDingbats, "a191", 0x27BE, true},
        {g_UniEncZapfDingbats, "space", 0x20, true},
        {g_UniEncLucidaMath, "bullet", 0x2022, true},
        {g_UniEncLucidaMath, "fraction", 0x2044, true},
        {g_UniEncLucidaMath, "uni27E9", 0x27E9, true},
        {g_UniEncLucidaMath, "arrowvertexdbl", 0xE000, true},
        {g_UniEncLucidaMath, "uni2215.alt1", 0xE01D, true},
        {g_UniEncLucidaMath, "vextendsingle", 0xE048, true},
        {g_UniEncLucidaMath, "uni2215", -1, false},
        {g_UniEncAdditional, "0script", 0x2134, false},
        {g_UniEncAdditional, "parenleftBig", 0x0028, true},
        {g_UniEncAdditional, "greaterornotdbleql", 0x2269, false},
        {g_UniEncAdditional, "integerdivide", 0xF052, true},
        {g_UniEncAdditional, "alefwithfathatanisolated", 0xFD3D, true},
        {g_UniEncAdditional, "yehisolated", 0xFEF1, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CodeOf(row.enc, row.name), row.code) << row.name;
        if (row.byName)
            EXPECT_EQ(NameOf(row.enc, static_cast<std::uint16_t>(row.code)), row.name);
    }
}

TEST(GlyphNameTables, MissesLeaveTheAnswerAsDocumented)
{
    // Near misses of real names: other case, a letter short, a letter more, a zero byte inside.
    // The lengths 7 and 6 keep the zero bytes in the strings; a comparison that stopped at one
    // would take the first of them for space.
    const std::string names[] = {
        "", "\xE9t\xE9", "~tilde", "\x01", "Space", "SPACE", "spac", "spacex", std::string("space\0x", 7),
        std::string("\0space", 6), ".notdeF",
    };
    for (const Table& table : g_Tables)
        for (const std::string& name : names)
            EXPECT_EQ(CodeOf(*table.enc, name), -1) << table.label << " '" << name << "'";

    struct Miss
    {
        const TextEnc& enc;
        std::uint16_t code;
    };
    // 0x100 would turn into 0, the code of .notdef, if a lookup cut codes to a byte. The two
    // Symbol tables are each asked for a code of the other, 0xF061 and 0x61.
    const Miss misses[] = {
        {g_IntEncStandard, 0x80},    {g_IntEncStandard, 0x7F},  {g_IntEncWinAnsi, 0x7F},
        {g_IntEncWinAnsi, 0x81},     {g_IntEncWinAnsi, 0x8D},   {g_IntEncWinAnsi, 0x100},
        {g_IntEncWinAnsi, 0xFFFF},   {g_IntEncMacOS, 0xCA},     {g_IntEncPDF, 0xAD},
        {g_IntEncPDF, 0x9F},         {g_IntEncSymbol, 0xF061},  {g_ExtEncSymbol, 0x61},
        {g_IntEncSymbol, 1},         {g_UniEncAdobe, 0xFFFF},   {g_UniEncLucidaMath, 0xE049},
    };
    for (const Miss& miss : misses)
        EXPECT_EQ(NameOf(miss.enc, miss.code), "<none>") << std::hex << miss.code;

    // A table-less instance fails every lookup.
    const TextEnc empty(nullptr);
    EXPECT_EQ(CodeOf(empty, ".notdef"), -1);
    EXPECT_EQ(NameOf(empty, 0), "<none>");
}

TEST(GlyphNameTables, EveryTableKnowsNotdefAndByteEncodingsRoundTrip)
{
    for (const Table& table : g_Tables) {
        EXPECT_EQ(CodeOf(*table.enc, ".notdef"), 0) << table.label;
        EXPECT_EQ(NameOf(*table.enc, 0), ".notdef") << table.label;
    }
    // Each byte encoding has one row per name and per code, so every code
    // goes to a name and back; the counts are those of the published lists.
    const std::map<std::string, int> expectedCounts = {
        {"IntEncStandard", 149}, {"IntEncSymbol", 189}, {"IntEncZapfDingbats", 202}, {"IntEncWinAnsi", 218},
        {"IntEncPDF", 229},      {"IntEncMacRoman", 208}, {"IntEncMacOS", 222}, {"IntEncMacExpert", 165},
    };
    for (const Table& table : g_Tables) {
        const auto expected = expectedCounts.find(table.label);
        // The Ext and Uni tables have no expected count and are passed over; the last loop of this
        // test compares the two Ext tables with their Int counterparts.
        if (expected == expectedCounts.end())
            continue;
        int named = 0;
        // Starts at 1 because .notdef at code 0 is checked above and is not part of the counts.
        for (int code = 1; code < 256; ++code) {
            std::string name;
            if (!table.enc->GetName(static_cast<std::uint16_t>(code), name))
                continue;
            ++named;
            EXPECT_EQ(CodeOf(*table.enc, name), code) << table.label << " " << name;
        }
        EXPECT_EQ(named, expected->second) << table.label;
    }
    // The external Symbol table is the internal one moved up by 0xF000, as with alpha at 0x61 and
    // 0xF061, while the external ZapfDingbats table keeps the byte codes. Code 0 is left out
    // because .notdef stays at 0 in each.
    for (int code = 1; code < 256; ++code) {
        std::string name;
        if (g_IntEncSymbol.GetName(static_cast<std::uint16_t>(code), name))
            EXPECT_EQ(CodeOf(g_ExtEncSymbol, name), 0xF000 + code) << name;
        EXPECT_EQ(NameOf(g_ExtEncZapfDingbats, static_cast<std::uint16_t>(code)),
                  NameOf(g_IntEncZapfDingbats, static_cast<std::uint16_t>(code)));
    }
}

// The encoded glyphs of an AFM file: name -> code.
std::map<std::string, int> AfmCodes(const std::string& path)
{
    // A file that cannot be opened gives no lines and so an empty map, which the caller takes to
    // mean that the fonts are not installed.
    std::map<std::string, int> codes;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        int code = -1;
        char name[64] = {};
        // A line such as "C 32 ; WX 278 ; N space ;" gives 32 and space. %*d reads the width
        // without storing or counting it, so a full match is 2. Glyphs outside the encoding have
        // code -1 and are dropped. %63s leaves room for the closing zero in name.
        if (std::sscanf(line.c_str(), "C %d ; WX %*d ; N %63s", &code, name) == 2 && code >= 0)
            codes[name] = code;
    }
    return codes;
}

TEST(GlyphNameTables, BuiltInEncodingsMatchTheUrwFontMetrics)
{
    const std::string folder = "/usr/share/fonts/type1/urw-base35/";
    struct Font
    {
        std::string file;
        const TextEnc& enc;
        // The number of encoded glyphs the file must give, so that lines lost in parsing are
        // noticed. Symbol has 190: the 189 names of the table and the Apple logo.
        std::size_t count;
    };
    // URW's Symbol metrics also encode the Apple logo (at 128), which the
    // published Symbol encoding does not have.
    const Font fonts[] = {
        {"NimbusSans-Regular.afm", g_IntEncStandard, 149},
        {"StandardSymbolsPS.afm", g_IntEncSymbol, 190},
        {"D050000L.afm", g_IntEncZapfDingbats, 202},
    };
    for (const Font& font : fonts) {
        const std::map<std::string, int> codes = AfmCodes(folder + font.file);
        // GTEST_SKIP returns from the test, so a missing file also ends the checks of the fonts
        // after it.
        if (codes.empty())
            GTEST_SKIP() << "fonts-urw-base35 is not installed";
        EXPECT_EQ(codes.size(), font.count) << font.file;
        for (const auto& glyph : codes)
            if (glyph.first != "apple")
                EXPECT_EQ(CodeOf(font.enc, glyph.first), glyph.second) << font.file << " " << glyph.first;
    }
}

// The UTF-16 unit of each byte under a Python codec, -1 where it has none.
std::vector<int> PythonCodePage(const std::string& codec)
{
    // The codec is pasted into a quoted shell command, so it must be a plain codec name. A byte
    // without a character, such as 0x81 in cp1252, decodes to an empty string under 'ignore',
    // which becomes chr(0), then 0, then -1; byte 0 also ends up as -1. Each byte prints one
    // number, so a full run gives 256 and a failed one falls short.
    const std::string output = COS::Testing::CommandOutput(
        "python3 -c \"print(' '.join(str(ord(bytes([b]).decode('" + codec +
        "', 'ignore') or chr(0)) or -1) for b in range(256)))\" 2>/dev/null");
    std::istringstream in(output);
    std::vector<int> units;
    int unit;
    while (in >> unit)
        units.push_back(unit);
    return units;
}

// Byte encoding -> glyph name -> Unicode through the Adobe list; -1 where
// the code has no row.
int UnicodeThroughNames(const TextEnc& enc, int code)
{
    std::string name;
    // Code 0x80 of g_IntEncWinAnsi gives Euro, and Euro gives 0x20AC. A name that the Adobe list
    // lacks also ends in -1, so the caller cannot tell it from a code without a row.
    if (!enc.GetName(static_cast<std::uint16_t>(code), name))
        return -1;
    return CodeOf(g_UniEncAdobe, name);
}

TEST(GlyphNameTables, WindowsAndMacCodePagesAgreeWithPython)
{
    if (!COS::Testing::HaveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    struct Page
    {
        std::string codec;
        const TextEnc& enc;
        // An entry replaces Python's answer for that code; -1 says that no unit is expected.
        std::map<int, int> differences; // code -> the unit our names give
    };
    // Python's Mac table gives the increment sign U+2206 for "Delta", whose
    // Adobe list entry is the Greek letter here, and a no-break space for
    // 0xCA, which the Mac OS table leaves without a row.
    const Page pages[] = {
        {"cp1252", g_IntEncWinAnsi, {}},
        {"mac_roman", g_IntEncMacOS, {{0xC6, 0x0394}, {0xCA, -1}}},
    };
    for (const Page& page : pages) {
        const std::vector<int> units = PythonCodePage(page.codec);
        // Has to stop the test, since the loop below indexes units up to 255.
        ASSERT_EQ(units.size(), 256u) << page.codec;
        // Codes below 0x20 are control characters to Python and not glyphs, so they are not
        // compared.
        for (int code = 0x20; code < 256; ++code) {
            const auto difference = page.differences.find(code);
            int expected = units[code];
            if (code == 0x7F)
                expected = -1; // DEL is no glyph
            if (difference != page.differences.end())
                expected = difference->second;
            EXPECT_EQ(UnicodeThroughNames(page.enc, code), expected) << page.codec << " 0x" << std::hex << code;
        }
    }
}

TEST(GlyphNameTables, PdfDocEncodingAgreesWithTheTextStringDecoder)
{
    for (int code = 1; code < 256; ++code) {
        unsigned short unit = 0;
        const bool defined = COS::PDFDocEncodingDecode(static_cast<unsigned char>(code), unit);
        // Tab, line feed and carriage return are text but no glyphs.
        const int expected = defined && code != 0x09 && code != 0x0A && code != 0x0D ? unit : -1;
        // For example, 0xA0 gives Euro and then 0x20AC by way of the names, and the decoder has to
        // give the same unit.
        EXPECT_EQ(UnicodeThroughNames(g_IntEncPDF, code), expected) << std::hex << code;
    }
}

// Tables index themselves at their first lookup: threads that make their
// first lookups at once all see the whole index.
TEST(GlyphNameTables, FirstLookupsFromManyThreadsAtOnce)
{
    // The rows with a null name and code 1 stand between named rows and must not end the table, as
    // c behind them has to be found. Static storage keeps the rows in place for as long as enc is
    // used.
    static const TextEnc::GlyphName table[] = {
        {".notdef", 0}, {nullptr, 1}, {"a", 0x61}, {"b", 0x62}, {nullptr, 1}, {"c", 0x63}, {nullptr, 0}};
    // A table made here has had no lookup yet, while earlier tests may already have used the
    // global ones.
    const TextEnc enc(table);
    // One int per thread, not vector<bool>, whose packed bits would make writes to neighbouring
    // elements a data race.
    std::vector<int> good(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < good.size(); ++t)
        threads.emplace_back([&enc, &good, t] {
            // The thread has its own copy of t because the loop goes on changing it. enc and good
            // are shared by reference and outlive the threads, which are joined below.
            good[t] = CodeOf(enc, "b") == 0x62 && CodeOf(enc, "c") == 0x63 && NameOf(enc, 0x61) == "a" &&
                      CodeOf(enc, "d") == -1;
        });
    // Joining has to come before good is read, so that each thread's write is finished and
    // visible. Destroying a std::thread that is still joinable would end the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(good, std::vector<int>(good.size(), 1));
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
