// The standard-font table: the four lookups, hits and misses.
#include <gtest/gtest.h>

#include "Folvex/DAL/Core/StandardFonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

// Sends each row's own columns back through the lookups. The encoding is checked only on the
// record found by type, because rows share encodings and a lookup by it cannot lead back to each
// one.
TEST(StandardFontTable, EveryRowIsFoundByEachColumnItKeysUniquely)
{
    int rows = 0;
    for (const StdFontSpecC* row = l_StdFontSpecsC; row->fullName; ++row, ++rows) {
        // Ties the position in the table to the enum value: a row out of place or a skipped value
        // fails here.
        EXPECT_EQ(row->type, rows);
        const StdFontSpec byType = GetStdFontSpecByType(row->type);
        EXPECT_EQ(std::get<1>(byType), row->fullName);
        EXPECT_EQ(std::get<2>(byType), row->shortName);
        EXPECT_EQ(std::get<3>(byType), row->encoding);
        EXPECT_EQ(std::get<0>(GetStdFontSpecByFullName(row->fullName)), row->type);
        EXPECT_EQ(std::get<0>(GetStdFontSpecByShortName(row->shortName)), row->type);
        EXPECT_EQ(std::string(row->shortName).size(), 4u);
    }
    // Catches a table that ends early, which the checks inside the loop would accept.
    EXPECT_EQ(rows, 14);
}

// The lookups run while the array is built; the loop afterwards only compares their records with
// the expected fields.
TEST(StandardFontTable, LookupsAnswerAsTheTableSays)
{
    struct Row
    {
        // The entries below fill the members in this order, so the looked-up record has to stay
        // first.
        StdFontSpec found;
        StandardFont type;
        std::string fullName, shortName, encoding;
    };
    const StdFontSpec miss(StandardFont_TimesRoman, "", "", "");
    // The values 14 and -1 lie just outside the enumeration. "helvetica" differs from a row only
    // in case, and "Helvetica" is a full name asked of the short-name column.
    const Row rows[] = {
        {GetStdFontSpecByType(StandardFont_ZapfDingbats), StandardFont_ZapfDingbats, "ZapfDingbats", "ZaDb", ""},
        {GetStdFontSpecByType(static_cast<StandardFont>(14)), StandardFont_TimesRoman, "", "", ""},
        {GetStdFontSpecByType(static_cast<StandardFont>(-1)), StandardFont_TimesRoman, "", "", ""},
        {GetStdFontSpecByFullName("helvetica"), StandardFont_TimesRoman, "", "", ""},
        {GetStdFontSpecByFullName("Helvetica-BoldOblique"), StandardFont_HelveticaBoldOblique,
         "Helvetica-BoldOblique", "HeBO", "WinAnsiEncoding"},
        {GetStdFontSpecByShortName("Helv"), StandardFont_Helvetica, "Helvetica", "Helv", "WinAnsiEncoding"},
        {GetStdFontSpecByShortName("Helvetica"), StandardFont_TimesRoman, "", "", ""},
        {GetStdFontSpecByShortName(""), StandardFont_TimesRoman, "", "", ""},
        {GetStdFontSpecByEncoding(""), StandardFont_Symbol, "Symbol", "Symb", ""},
        {GetStdFontSpecByEncoding("WinAnsiEncoding"), StandardFont_TimesRoman, "Times-Roman", "TiRo",
         "WinAnsiEncoding"},
        {GetStdFontSpecByEncoding("MacRomanEncoding"), StandardFont_TimesRoman, "", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(std::get<0>(row.found), row.type) << row.fullName;
        EXPECT_EQ(std::get<1>(row.found), row.fullName);
        EXPECT_EQ(std::get<2>(row.found), row.shortName);
        EXPECT_EQ(std::get<3>(row.found), row.encoding);
    }
    // Compares whole tuples, so all four fields of a miss are checked at once.
    EXPECT_EQ(GetStdFontSpecByFullName("Nothing"), miss);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
