/*
 * Feeds CIDFont dictionaries written as PDF text through the constructor and compares the members
 * and the saved dictionary with what is expected. Most cases go through ExpectWritten, which puts
 * the same required keys before the input and the expected output, so that a case shows just the
 * entry under test. The tests tell apart entries rebuilt from their ranges, entries kept as the
 * file has them, and dictionaries refused outright. One test drives the run writer directly.
 */
#include "Folvex/ADP/Fonts/Dictionary_CID_Font.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/CIDWidths.h"
#include "Folvex/ADP/Fonts/FontTesting.h"
#include "Folvex/ADP/Fonts/WArrayWriter.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::ExpectWrittenAs;
using Testing::Parse;
using Testing::Refuses;
using Testing::StreamOf;

// Holds the keys whose absence makes the constructor throw, so that a case can fail only through
// the entries it adds.
const std::string c_Head = "/Type /Font /Subtype /CIDFontType2 /BaseFont /F";

class Dictionary_CID_FontTest : public Testing::FontTest
{
protected:
    COS::ObjectPtr Font(const std::string& entries) { return Parse("<< " + c_Head + " " + entries + " >>"); }
    void ExpectWritten(const std::string& entries, const std::string& written)
    {
        // Names the entry in a failure message, since the table-driven tests all fail at the same
        // statement.
        SCOPED_TRACE(entries);
        ExpectWrittenAs<Dictionary_CID_Font>(*document, Font(entries), "<< " + c_Head + " " + written + " >>");
    }
};

TEST_F(Dictionary_CID_FontTest, WidthsAreReadAsRangesAndWrittenAsMergedRuns)
{
    // The first case shows both steps: the list gives CIDs 1, 2 and 3 a range each, then writing
    // joins 1 and 2, both 500, into "1 2 500" and leaves 3 as "3 3 600". Runs join only when one
    // starts right after the other ends: 1 to 5 and 6 to 9 become 1 to 9, while 3 to 8 overlaps 1
    // to 5 and stays apart.
    const Testing::Rewrite cases[] = {
        {"[1 [500 500 600] 10 20 700]", "[1 2 500 3 3 600 10 20 700]"},
        {"[10 20 700 1 [500]]", "[1 1 500 10 20 700]"},
        {"[1 5 500 6 9 500]", "[1 9 500]"},
        {"[1 5 500 3 8 500]", "[1 5 500 3 8 500]"},
        {"[1 [500 600]]", "[1 1 500 2 2 600]"},
        {"[1 [] 3 [250.5]]", "[3 3 250.5]"},
        {"[0 65535 1000]", "[0 65535 1000]"},
        // Ranges with the same first CID keep their file order.
        {"[5 9 200 5 5 100]", "[5 9 200 5 5 100]"},
        // A last CID below the first is held as read.
        {"[7 5 500 10 10 700]", "[7 5 500 10 10 700]"},
        // Read only in part (a lone CID at the end; a negative last CID or
        // one beyond 32 bits, which would wrap round; a list running past
        // the last CID): written back as the file has it.
        {"[1 [500] 7]", "[1 [500] 7]"},
        {"[0 -1 500 3 3 600]", "[0 -1 500 3 3 600]"},
        {"[0 4294967296 500 1 1 600]", "[0 4294967296 500 1 1 600]"},
        {"[4294967295 [500 600]]", "[4294967295 [500 600]]"},
    };
    for (const auto& c : cases)
        ExpectWritten(std::string("/W ") + c.input, std::string("/W ") + c.written);

    // Merging belongs to writing alone: in memory the list still makes three ranges, and the sort
    // puts them before 10 to 20, giving four.
    Dictionary_CID_Font font(*document, Font("/W [10 20 700 1 [500 500 600]]"));
    ASSERT_EQ(font.W.size(), 4u);
    EXPECT_EQ(font.W[0].First, 1u);
    EXPECT_EQ(font.W[2].Width, 600);
    EXPECT_EQ(font.W[3].First, 10u);
    EXPECT_EQ(font.W[3].Last, 20u);
}

TEST_F(Dictionary_CID_FontTest, MetricsReadInPartGiveWayToACallersChange)
{
    // Both arrays are read only in part: the lone 9 ends W, and the fourth number of the W2 list
    // begins a triple that is never completed. The ranges that could be read are there all the
    // same, with W sorted so that CID 1 comes before 7.
    Dictionary_CID_Font font(*document, Font("/W [7 5 500 1 [500] 9] /W2 [1 [-1000 500 880 -900]]"));
    ASSERT_EQ(font.W.size(), 2u);
    EXPECT_EQ(font.W[0].First, 1u);
    EXPECT_EQ(font.W[1].First, 7u);
    EXPECT_EQ(font.W[1].Last, 5u);
    ASSERT_EQ(font.W2.size(), 1u);
    EXPECT_EQ(font.W2[0].Vy, 880);

    // Once a member differs from what was read, the kept entry no longer stands and the array is
    // built from the ranges. The lone 9 and the stray -900 therefore vanish from the output.
    font.W[0].Width = 600;
    font.W2.push_back({3, 4, -1, 2, 3});
    EXPECT_TRUE(font.SaveSerialize()->IsEqual(
        *Parse("<< " + c_Head + " /W [1 1 600 7 5 500] /W2 [1 1 -1000 500 880 3 4 -1 2 3] >>")));
}

TEST_F(Dictionary_CID_FontTest, VerticalMetricsAreReadInTriples)
{
    // Six numbers make two triples, for CIDs 1 and 2. All three values are equal, so they merge
    // into one run.
    ExpectWritten("/W2 [1 [-1000 500 880 -1000 500 880]]", "/W2 [1 2 -1000 500 880]");
    // Two numbers make no triple, so CID 1 gets no range. The group for 5 to 6 is read, yet the
    // whole array is written back unchanged because a part of it was lost.
    ExpectWritten("/W2 [1 [-1000 500] 5 6 -900 400 800]", "/W2 [1 [-1000 500] 5 6 -900 400 800]");
    ExpectWritten("/W2 [5 6 -900 400 800 1 1 -1000 1 2]", "/W2 [1 1 -1000 1 2 5 6 -900 400 800]");
    // Incomplete at the end: reading stops, and the value is kept as read.
    ExpectWritten("/W2 [5 6 -900 400 800 8 9 -1 2]", "/W2 [5 6 -900 400 800 8 9 -1 2]");
    ExpectWritten("/W2 [5 4 -900 400 800]", "/W2 [5 4 -900 400 800]");
    // The second triple belongs to the CID after the first, so -900 is the displacement of CID 2.
    Dictionary_CID_Font font(*document, Font("/W2 [1 [-1000 500 880 -900 500 880]]"));
    ASSERT_EQ(font.W2.size(), 2u);
    EXPECT_EQ(font.W2[1].First, 2u);
    EXPECT_EQ(font.W2[1].W1y, -900);
    EXPECT_EQ(font.W2[1].Vy, 880);
}

TEST_F(Dictionary_CID_FontTest, DefaultsAndValuesNoMemberHoldsAreWrittenAsRead)
{
    // In "[1 2]" the numbers could open a range, but no width follows, so reading stops with no
    // range at all. In "[0 -1 500]" the only group is left out for its negative last CID, with the
    // same result.
    const Testing::Rewrite cases[] = {
        {"", ""},
        {"/DW 900", "/DW 900"},
        // Defaults spelled out stay as they were.
        {"/DW 1000", "/DW 1000"},
        {"/DW2 [880 -1000]", "/DW2 [880 -1000]"},
        {"/DW2 [900 -1000]", "/DW2 [900 -1000]"},
        {"/DW2 [900 -1000 5]", "/DW2 [900 -1000 5]"},
        {"/DW (wide)", "/DW (wide)"},
        // W that gives no range at all.
        {"/W 5", "/W 5"},
        {"/W << /A 1 >>", "/W << /A 1 >>"},
        {"/W [1 2]", "/W [1 2]"},
        {"/W [0 -1 500]", "/W [0 -1 500]"},
        {"/CIDToGIDMap /Identity", "/CIDToGIDMap /Identity"},
        {"/CIDToGIDMap /Custom", "/CIDToGIDMap /Custom"},
        {"/CIDToGIDMap 3", "/CIDToGIDMap 3"},
        {"/CIDSystemInfo << /Registry (A) >>", "/CIDSystemInfo << /Registry (A) >>"},
    };
    for (const auto& c : cases)
        ExpectWritten(c.input, c.written);

    // What is kept for writing does not leak into the members: the DW2 of three numbers is not cut
    // to its first two, so DW2[0] is the default 880 and not 900.
    Dictionary_CID_Font font(*document, Font("/DW 1000 /DW2 [900 -1000 5] /W [1 2] /CIDToGIDMap /Identity"));
    EXPECT_EQ(font.DW, 1000);
    EXPECT_EQ(font.DW2[0], 880);
    EXPECT_TRUE(font.W.empty());
    EXPECT_EQ(font.CIDToGIDMap_Name->value, "Identity");
    EXPECT_TRUE(font.CIDToGIDMap_Stream.IsEmpty());

    // The length is given because the data begins with a zero byte, where a string built from the
    // bare literal would end.
    const COS::ObjectPtr map = Put(StreamOf("<< /Length 4 >>", std::string("\0\1\0\2", 4)));
    Dictionary_CID_Font mapped(*document, Font("/CIDToGIDMap " + RefText(map->objID)));
    EXPECT_TRUE(mapped.CIDToGIDMap_Name.IsEmpty());
    EXPECT_EQ(mapped.CIDToGIDMap_Stream.GetObjID(), map->objID);
    ExpectWritten("/CIDToGIDMap " + RefText(map->objID), "/CIDToGIDMap " + RefText(map->objID));

    // A font made in memory has no kept entries, so the output comes from the members alone.
    // Subtype is written from its initial value, DW is left out at its default, and the ranges 1
    // to 3 and 4 to 4 join. The width 0 of CID 9 is a value like any other and must be written, or
    // the CID would fall back to DW.
    Dictionary_CID_Font made;
    made.BaseFont = "Made";
    made.W = {{1, 3, 500}, {4, 4, 500}, {9, 9, 0}};
    made.W2 = {{1, 1, -1000, 250, 880}};
    made.DW2 = {{880, -900}};
    EXPECT_TRUE(Testing::SameObject(*made.SaveSerialize(),
                                    *Parse("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Made /W [1 4 500 9 9 0] "
                                           "/DW2 [880 -900] /W2 [1 1 -1000 250 880] >>")));
}

TEST_F(Dictionary_CID_FontTest, RequiredKeys)
{
    // Only a missing Type gives the damaged-object error; a wrong Type and the faults in Subtype
    // and BaseFont are syntax errors. Subtype is compared by exact case and must be a name, so a
    // string with the right letters is refused. ReadSubtype lets an absent value pass; the refusal
    // then comes from Required in the field table.
    const Testing::FontRefusal cases[] = {
        {"<< /Subtype /CIDFontType0 /BaseFont /F >>", ERR_PDF_OBJECT_DAMAGED},
        {"<< /Type /Fonts /Subtype /CIDFontType0 /BaseFont /F >>", ERR_PDF_SYNTAX},
        {"<< /Type /Font /Subtype /CIDFontType1 /BaseFont /F >>", ERR_PDF_SYNTAX},
        {"<< /Type /Font /Subtype /cidfonttype0 /BaseFont /F >>", ERR_PDF_SYNTAX},
        {"<< /Type /Font /BaseFont /F >>", ERR_PDF_SYNTAX},
        {"<< /Type /Font /Subtype (CIDFontType0) /BaseFont /F >>", ERR_PDF_SYNTAX},
        {"<< /Type /Font /Subtype /CIDFontType0 >>", ERR_PDF_SYNTAX},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Refuses<Dictionary_CID_Font>(*document, Parse(c.input), c.error)) << c.input;
}

TEST_F(Dictionary_CID_FontTest, DamagedMetricsGiveDefaultsWithAWarningAndAreKept)
{
    struct Case
    {
        const char* entry;
        ErrorCode code;
    };
    // The codes differ with the step that fails: a negative first CID is out of range when read as
    // unsigned, a name in place of the last CID fails in its conversion to an integer, and a
    // dangling reference fails when resolved. In "[1 [500] 3 [600 (x)]]" the good width 500 is
    // lost too, because ranges reach the member only after the whole array has been read.
    const Case cases[] = {
        {"/W [1 [500 /wide]]", ERR_PDF_SYNTAX},
        {"/W [1 2 /wide]", ERR_PDF_SYNTAX},
        {"/W [-1 [500]]", ERR_OUT_OF_RANGE},
        {"/W [(1) [500]]", ERR_PDF_SYNTAX},
        {"/W [1 /two 500]", ERR_WRONG_FORMAT},
        {"/W [1 99 0 R]", ERR_OBJECT_NOT_FOUND},
        {"/W [1 [500] 3 [600 (x)]]", ERR_PDF_SYNTAX},
        {"/W2 [1 [-1000 500 (x)]]", ERR_PDF_SYNTAX},
        {"/DW2 [880 /x]", ERR_PDF_SYNTAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        COS::Testing::WarningCollector warnings;
        // DW 750 differs from the built-in 1000, so the width below shows that damage to one entry
        // leaves the font's own DW in force.
        const std::string entries = std::string("/DW 750 ") + c.entry;
        Dictionary_CID_Font font(*document, Font(entries));
        EXPECT_TRUE(font.W.empty());
        EXPECT_TRUE(font.W2.empty());
        EXPECT_EQ(font.DW2, DefaultOf<Dictionary_CID_Font>().DW2);
        const CIDWidths widths(font);
        EXPECT_EQ(widths.Width(1), 750);
        EXPECT_EQ(widths.VerticalMetrics(1).W1y, -1000);
        // Comparing the whole list also proves that one damaged entry gives one warning, not one
        // for each bad element.
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{GetErrorCodeString(c.code)});
        ExpectWritten(entries, entries);
    }
}

TEST_F(Dictionary_CID_FontTest, ElementsGivenByReferenceAreRead)
{
    const COS::ObjectPtr list = Put("[500 600]");
    const COS::ObjectPtr last = Put("20");
    const COS::ObjectPtr w = Put("[1 " + RefText(list->objID) + " 10 " + RefText(last->objID) + " 700]");
    // References are followed both for the array and for its elements, a width list as well as a
    // last CID. The array was read whole, so it is rebuilt from the ranges and written with direct
    // values in place of the references.
    ExpectWritten("/W " + RefText(w->objID), "/W [1 1 500 2 2 600 10 20 700]");
    const COS::ObjectPtr dw2 = Put("[900 -800]");
    Dictionary_CID_Font font(*document, Font("/DW2 " + RefText(dw2->objID)));
    EXPECT_EQ(font.DW2[0], 900);
    EXPECT_EQ(font.DW2[1], -800);
}

TEST_F(Dictionary_CID_FontTest, CreateWantsTheFontType)
{
    EXPECT_NO_THROW(Dictionary_CID_Font::Create(*document, Font(""), false));
    EXPECT_FALSE(Dictionary_CID_Font::Create(*document, Font(""), false).IsEmpty());
    // Without a Type, Create answers an empty pointer, where the constructor would throw for the
    // same dictionary.
    EXPECT_TRUE(Dictionary_CID_Font::Create(*document, Parse("<< /Subtype /CIDFontType0 /BaseFont /F >>"), false)
                    .IsEmpty());
    // With check set the reference is followed and its Type examined. Without check it would be
    // bound unread, and the missing Type would go unnoticed here.
    EXPECT_TRUE(Dictionary_CID_Font::Create(*document, Put("<< /Subtype /CIDFontType0 /BaseFont /F >>"), true)
                    .IsEmpty());
    EXPECT_FALSE(Dictionary_CID_Font::Create(*document, Put(Font("")), true).IsEmpty());
    EXPECT_TRUE(Dictionary_CID_Font::Create(*document, Parse("[1]"), true).IsEmpty());
}

TEST_F(Dictionary_CID_FontTest, TheRunWriterMergesOnlyAdjoiningEqualValues)
{
    COS::Object array;
    array.MakeArray();
    WArrayWriter<W2Item> writer(array);
    // Flushing before anything was added must write nothing, not an empty run.
    writer.Flush();
    EXPECT_EQ(array.arrayItems.Size(), 0u);
    writer.Add(1, 1, {1, 2, 3});
    writer.Add(2, 5, {1, 2, 3});
    // CID 6 adjoins the run 1 to 5, but its last number differs, so a new run starts: all three
    // values have to match. The next range has equal values but does not adjoin 6, so it stays
    // separate as well.
    writer.Add(6, 6, {1, 2, 4});
    writer.Add(4294967295u, 4294967295u, {1, 2, 4});
    // Past the last CID nothing adjoins, even where the count wraps round.
    writer.Add(0, 0, {1, 2, 4});
    writer.Flush();
    EXPECT_TRUE(array.IsEqual(*Parse("[1 5 1 2 3 6 6 1 2 4 4294967295 4294967295 1 2 4 0 0 1 2 4]")));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
