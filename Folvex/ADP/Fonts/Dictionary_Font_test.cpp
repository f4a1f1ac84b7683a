/*
 * Checks how font dictionaries are read, refused and written back. The main pattern is a round
 * trip: a text is parsed, a Dictionary_Font is built from it, and its written form is compared
 * with an expected text. Other tests look at the members after reading, then change them and write
 * again, because an untouched member lets the file's own value through while a changed one
 * replaces it. Damaged optional entries are expected to survive as read, whereas a missing or
 * wrong Subtype fails the font.
 */
#include "Folvex/ADP/Fonts/Dictionary_Font.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/FontTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::ExpectWrittenAs;
using Testing::Parse;
using Testing::Refuses;
using Testing::StreamOf;

// Adds a shorthand for the round trip to the shared fixture, which supplies the document.
class Dictionary_FontTest : public Testing::FontTest
{
protected:
    void ExpectWritten(const std::string& input, const std::string& written)
    {
        // Names the input in a failure message, as the same check runs for many rows.
        SCOPED_TRACE(input);
        ExpectWrittenAs<Dictionary_Font>(*document, Parse(input), written);
    }
};

TEST_F(Dictionary_FontTest, EverySubtypeIsReadAndWrittenInKeyOrder)
{
    const struct
    {
        const char* input;
        // The keyword enum is needed because the class also has a member named Subtype, which
        // hides the type. Before a :: the member is ignored in name lookup, so the rows below can
        // write Dictionary_Font::Subtype::Type1 without it.
        enum Dictionary_Font::Subtype subtype;
        const char* written;
    } cases[] = {
        {"<< /Subtype /Type1 /BaseFont /Helvetica /Type /Font >>", Dictionary_Font::Subtype::Type1,
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {"<< /Subtype /MMType1 /BaseFont /MM_600_400 >>", Dictionary_Font::Subtype::MMType1,
         "<< /Type /Font /Subtype /MMType1 /BaseFont /MM_600_400 >>"},
        {"<< /Widths [278 278 355] /LastChar 34 /FirstChar 32 /Encoding /WinAnsiEncoding /Subtype /TrueType "
         "/BaseFont /Arimo /Name /F1 >>",
         Dictionary_Font::Subtype::TrueType,
         "<< /Type /Font /Subtype /TrueType /BaseFont /Arimo /Encoding /WinAnsiEncoding /Name /F1 /FirstChar 32 "
         "/LastChar 34 /Widths [278 278 355] >>"},
        {"<< /Subtype /Type0 /BaseFont /KozMin /Encoding /UniJIS-UCS2-H /DescendantFonts [12 0 R] /ToUnicode 13 0 R "
         ">>",
         Dictionary_Font::Subtype::Type0,
         "<< /Type /Font /Subtype /Type0 /BaseFont /KozMin /Encoding /UniJIS-UCS2-H /ToUnicode 13 0 R "
         "/DescendantFonts [12 0 R] >>"},
        // The empty name stands for TrueType.
        {"<< /Subtype / >>", Dictionary_Font::Subtype::TrueType, "<< /Type /Font /Subtype /TrueType >>"},
        // A subtype this class does not model is carried as it is.
        {"<< /Subtype /Type42 /BaseFont /X /FontMatrix [1 0 0 1 0 0] >>", Dictionary_Font::Subtype::Unknown,
         "<< /Type /Font /Subtype /Type42 /BaseFont /X /FontMatrix [1 0 0 1 0 0] >>"},
        {"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /W [1 [500]] >>", Dictionary_Font::Subtype::Unknown,
         "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /W [1 [500]] >>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Checked apart from the text, because several subtypes share the value Unknown while each
        // is still written under its own name.
        EXPECT_EQ(Dictionary_Font(*document, Parse(c.input)).Subtype, c.subtype);
        ExpectWritten(c.input, c.written);
    }
    // A font built from nothing is a Type1 font, whereas the empty name read from a file gives
    // TrueType.
    EXPECT_TRUE(Testing::SameObject(*Dictionary_Font().SaveSerialize(), *Parse("<< /Type /Font /Subtype /Type1 >>")));
}

TEST_F(Dictionary_FontTest, Type3FontsWriteTheirBoxMatrixAndGlyphProcedures)
{
    const COS::ObjectPtr a = Put(StreamOf("<< /Length 3 >>", "0 0 d0"));
    // Three kinds of entry: a reference to a stream in the document, a number, and a reference to
    // object 77, which this test does not add.
    const std::string procedures = "/CharProcs << /a " + RefText(a->objID) + " /b 5 /c 77 0 R >>";
    const std::string input = "<< /Subtype /Type3 /FontBBox [100 200 0 0] /FontMatrix [0.001 0 0 0.001 0 0] " +
                              procedures + " /Resources << /ProcSet [/PDF] >> /Encoding << /Differences [97 /a] >> "
                              "/FirstChar 97 /LastChar 98 /Widths [1000 500] >>";
    Dictionary_Font font(*document, Parse(input));
    // The corners are sorted: [100 200 0 0] becomes 0, 0, 100, 200, and the sorted box is also
    // what gets written.
    EXPECT_EQ(font.FontBBox, (std::array<double, 4>{{0, 0, 100, 200}}));
    EXPECT_EQ(font.FontMatrix[0], 0.001);
    // Two of the three count: a and c. The reference c is taken without its target being looked
    // at; the number b is left out of the map but remains in the output.
    ASSERT_EQ(font.CharProcs.size(), 2u);
    EXPECT_EQ(font.CharProcs.at("a").GetObjID(), a->objID);
    EXPECT_EQ(font.CharProcs.count("b"), 0u);
    // One key in the file feeds several members. A dictionary fills Encoding_Dictionary and leaves
    // the name empty.
    ASSERT_FALSE(font.Encoding_Dictionary.IsEmpty());
    EXPECT_TRUE(font.Encoding_Name.empty());
    EXPECT_FALSE(font.Resources.IsEmpty());
    // The number under b is no glyph procedure but is kept.
    ExpectWritten(input, "<< /Type /Font /Subtype /Type3 /Encoding << /Differences [97 /a] >> /FirstChar 97 "
                         "/LastChar 98 /Widths [1000 500] /FontBBox [0 0 100 200] /FontMatrix [0.001 0 0 0.001 0 0] " +
                             procedures + " /Resources << /ProcSet [/PDF] >> >>");
    // Without box and matrix, zeros are written.
    ExpectWritten("<< /Subtype /Type3 >>",
                  "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0 0 0 0 0 0] >>");
    // Not N numbers: the member holds the numbers before the first that
    // fails, and the value is written back as the file has it until a
    // caller changes the member.
    const std::string cutShort = "<< /Subtype /Type3 /FontBBox [0 0 750 /x] /FontMatrix [0.5 0 (x) 1 0 0] >>";
    // First the untouched round trip, in which both damaged arrays come back with their bad
    // elements in place.
    ExpectWritten(cutShort, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 750 /x] /FontMatrix [0.5 0 (x) 1 0 0] >>");
    Dictionary_Font cut(*document, Parse(cutShort));
    // Reading stops at (x), the third element. The 1 that follows it is not picked up, and the
    // remaining places stay zero.
    EXPECT_EQ(cut.FontMatrix, (std::array<double, 6>{{0.5, 0, 0, 0, 0, 0}}));
    // Here the bad element is the last, so the three numbers before it are kept and the fourth
    // stays zero.
    EXPECT_EQ(cut.FontBBox, (std::array<double, 4>{{0, 0, 750, 0}}));
    // Changing one element makes the whole matrix count as changed: it is now written from the
    // member, as [0.5 0 0 0.5 0 0], and the string (x) is gone. The box was not touched and keeps
    // its /x.
    cut.FontMatrix[3] = 0.5;
    EXPECT_TRUE(cut.SaveSerialize()->IsEqual(
        *Parse("<< /Type /Font /Subtype /Type3 /FontMatrix [0.5 0 0 0.5 0 0] /FontBBox [0 0 750 /x] >>")));
    // Other subtypes keep both as they were read.
    ExpectWritten("<< /Subtype /Type1 /FontMatrix [0.5 0 0 0.5 0 0] /FontBBox [9 9 0 0] >>",
                  "<< /Type /Font /Subtype /Type1 /FontBBox [9 9 0 0] /FontMatrix [0.5 0 0 0.5 0 0] >>");
    // An empty map of glyph procedures is still written, because the file had the key; in the case
    // without it, no /CharProcs appears.
    ExpectWritten("<< /Subtype /Type3 /CharProcs << >> >>",
                  "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0 0 0 0 0 0] /CharProcs << >> >>");
}

TEST_F(Dictionary_FontTest, WidthsAndCharacterCodesAreKeptAsRead)
{
    // In the row with FirstChar 300 and two widths the file has no LastChar, yet 255 is written
    // for it; without widths no LastChar is added. An empty Widths array and a Name that is a
    // string both come back unchanged.
    const Testing::Rewrite cases[] = {
        // Without widths the codes are kept as the file gave them.
        {"<< /Subtype /TrueType /FirstChar 32 /LastChar 126 >>",
         "<< /Type /Font /Subtype /TrueType /FirstChar 32 /LastChar 126 >>"},
        // A code out of range is kept, and written back as read while the
        // member is untouched, widths or not.
        {"<< /Subtype /TrueType /FirstChar 300 >>", "<< /Type /Font /Subtype /TrueType /FirstChar 300 >>"},
        {"<< /Subtype /TrueType /FirstChar 300 /Widths [1 2] >>",
         "<< /Type /Font /Subtype /TrueType /FirstChar 300 /LastChar 255 /Widths [1 2] >>"},
        // Widths of which one is no number are written back as read.
        {"<< /Subtype /TrueType /FirstChar 32 /LastChar 33 /Widths [250 /x] >>",
         "<< /Type /Font /Subtype /TrueType /FirstChar 32 /LastChar 33 /Widths [250 /x] >>"},
        {"<< /Subtype /TrueType /Widths [] >>", "<< /Type /Font /Subtype /TrueType /Widths [] >>"},
        {"<< /Subtype /TrueType /BaseFont / /Encoding / /Name (F1) >>",
         "<< /Type /Font /Subtype /TrueType /BaseFont / /Encoding / /Name (F1) >>"},
    };
    for (const auto& c : cases)
        ExpectWritten(c.input, c.written);
    // The widths before the one that is no number are read.
    Dictionary_Font cut(*document, Parse("<< /Subtype /TrueType /FirstChar 32 /LastChar 33 /Widths [250 /x] >>"));
    // The list is cut at the bad element: [250 /x] gives one width.
    EXPECT_EQ(cut.Widths, std::vector<double>{250});
    // Appending changes the member, so the list is written from it: 250 as read, then 300, with /x
    // gone. The codes 32 and 33 cover two widths and stay.
    cut.Widths.push_back(300);
    EXPECT_TRUE(Testing::SameObject(
        *cut.SaveSerialize(),
        *Parse("<< /Type /Font /Subtype /TrueType /FirstChar 32 /LastChar 33 /Widths [250 300] >>")));

    // The same codes without widths as in the first row above, now looked at through the members
    // and then changed.
    Dictionary_Font font(*document, Parse("<< /Subtype /TrueType /FirstChar 32 /LastChar 126 >>"));
    EXPECT_EQ(font.FirstChar, 32);
    EXPECT_EQ(font.LastChar, 126);
    EXPECT_TRUE(font.Widths.empty());
    // The writer leaves the codes out; the entries read stand in for them.
    font.Widths = {500, 600};
    // Two widths need two codes, 65 and 66. The new codes must replace 32 and 126 from the file,
    // which would otherwise span 95 characters.
    font.FirstChar = 65;
    font.LastChar = 66;
    EXPECT_TRUE(Testing::SameObject(
        *font.SaveSerialize(),
        *Parse("<< /Type /Font /Subtype /TrueType /FirstChar 65 /LastChar 66 /Widths [500 600] >>")));
}

TEST_F(Dictionary_FontTest, WidthsAreReachedOnlyWithinTheirBounds)
{
    // The range 65 to 70 calls for six widths and the file gives three, so the list ends before
    // the range does.
    Dictionary_Font font(*document, Parse("<< /Subtype /Type1 /FirstChar 65 /LastChar 70 /Widths [1 2 3] >>"));
    EXPECT_FALSE(font.WidthsMatchCharRange());
    // The index is the code minus FirstChar: 65 gives the first width, and 67 gives index 2, the
    // third and last.
    EXPECT_EQ(font.WidthOf(65), 1);
    EXPECT_EQ(font.WidthOf(67), 3);
    // Code 68 lies in the declared range, but its index 3 is past the end of the list. 64 and 71
    // lie outside the range on either side.
    EXPECT_FALSE(font.WidthOf(68));
    EXPECT_FALSE(font.WidthOf(64));
    EXPECT_FALSE(font.WidthOf(71));
    font.Widths = {1, 2, 3, 4, 5, 6};
    // 70 - 65 + 1 = 6, which now equals the number of widths.
    EXPECT_TRUE(font.WidthsMatchCharRange());
    // FirstChar above LastChar makes an empty range. Six widths are still stored, but none may be
    // reached, not even for code 80 itself, whose index would be 0.
    font.FirstChar = 80;
    EXPECT_FALSE(font.WidthsMatchCharRange());
    EXPECT_FALSE(font.WidthOf(80));
    // A font built from nothing has no widths, so code 0 finds none.
    EXPECT_FALSE(Dictionary_Font().WidthOf(0));
}

TEST_F(Dictionary_FontTest, EncodingTakesANameACMapOrADictionary)
{
    const std::string info = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
    // The two streams differ in /Type /CMap alone. The typed one is recognised as a CMap below;
    // the untyped one is checked for being written back unchanged.
    const COS::ObjectPtr cmap = Put(StreamOf("<< /Type /CMap /CMapName /X " + info + " >>", "begincmap"));
    const COS::ObjectPtr untyped = Put(StreamOf("<< /CMapName /X " + info + " >>", "begincmap"));
    const COS::ObjectPtr dictionary = Put("<< /Differences [65 /B] >>");

    Dictionary_Font named(*document, Parse("<< /Subtype /Type1 /Encoding /WinAnsiEncoding >>"));
    EXPECT_EQ(named.Encoding_Name, "WinAnsiEncoding");
    EXPECT_TRUE(named.Encoding_CMap.IsEmpty());
    EXPECT_TRUE(named.Encoding_Dictionary.IsEmpty());
    // By reference, the kind of the target decides which member is filled: a CMap stream goes to
    // Encoding_CMap, a dictionary to Encoding_Dictionary, and the other one stays empty.
    Dictionary_Font composite(*document, Parse("<< /Subtype /Type0 /Encoding " + RefText(cmap->objID) + " >>"));
    EXPECT_EQ(composite.Encoding_CMap.GetObjID(), cmap->objID);
    EXPECT_TRUE(composite.Encoding_Dictionary.IsEmpty());
    Dictionary_Font simple(*document, Parse("<< /Subtype /Type1 /Encoding " + RefText(dictionary->objID) + " >>"));
    EXPECT_EQ(simple.Encoding_Dictionary.GetObjID(), dictionary->objID);
    EXPECT_TRUE(simple.Encoding_CMap.IsEmpty());
    Dictionary_Font direct(*document, Parse("<< /Subtype /Type1 /Encoding << /BaseEncoding /WinAnsiEncoding >> >>"));
    // A dictionary written in place has no object number, so the handle owns up to being direct.
    EXPECT_TRUE(direct.Encoding_Dictionary.IsDirect());

    // The number 5 suits none of the members and is still written back. It is spelled as a
    // std::string so that the elements of the list share one type.
    for (const std::string& encoding :
         {RefText(cmap->objID), RefText(dictionary->objID), RefText(untyped->objID), std::string("5")})
        ExpectWritten("<< /Subtype /Type0 /Encoding " + encoding + " >>",
                      "<< /Type /Font /Subtype /Type0 /Encoding " + encoding + " >>");

    // Several set: the CMap wins over the dictionary, the dictionary over
    // the name, in the place of the first.
    named.Encoding_Dictionary = simple.Encoding_Dictionary;
    // Set last but written before Encoding: the output follows the order of the keys, not the
    // order of assignment.
    named.BaseFont = "B";
    COS::ObjectPtr written = named.SaveSerialize();
    EXPECT_EQ(written->dictItems.Get("Encoding")->objID, dictionary->objID);
    // Now the name, the dictionary and the CMap are set at once, and the output must switch from
    // the dictionary to the CMap.
    named.Encoding_CMap = composite.Encoding_CMap;
    written = named.SaveSerialize();
    EXPECT_EQ(written->dictItems.Get("Encoding")->objID, cmap->objID);
    // A single Encoding key, although three members hold a value.
    EXPECT_EQ(Testing::Keys(*written), (std::vector<std::string>{"Type", "Subtype", "BaseFont", "Encoding"}));
}

TEST_F(Dictionary_FontTest, DescendantFontsHoldOneCIDFont)
{
    const COS::ObjectPtr cidFont = Put("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /C >>");
    // An array that is an object of its own, to try a reference in place of the list.
    const COS::ObjectPtr list = Put("[" + RefText(cidFont->objID) + "]");
    const std::string one = "[" + RefText(cidFont->objID) + "]";
    Dictionary_Font font(*document, Parse("<< /Subtype /Type0 /DescendantFonts " + one + " >>"));
    ASSERT_EQ(font.DescendantFonts.size(), 1u);
    EXPECT_EQ(font.DescendantFonts[0].GetObjID(), cidFont->objID);
    // Going through the handle loads the CIDFont, which shows that the reference leads to a usable
    // object.
    EXPECT_EQ(font.DescendantFonts[0]->BaseFont, "C");
    // A reference to the array is replaced by the array itself, while the font inside remains a
    // reference. Of the two direct fonts at the end, one lacks /Type and the other has a /W whose
    // list holds a name instead of a number.
    const Testing::Rewrite cases[] = {
        {one, one},
        {RefText(list->objID), one},
        {"[<< /Type /Font /Subtype /CIDFontType2 /BaseFont /D /DW 500 >>]",
         "[<< /Type /Font /Subtype /CIDFontType2 /BaseFont /D /DW 500 >>]"},
        // Two fonts, none, a direct one the class refuses: kept as read.
        {"[" + RefText(cidFont->objID) + " " + RefText(cidFont->objID) + "]",
         "[" + RefText(cidFont->objID) + " " + RefText(cidFont->objID) + "]"},
        {"[]", "[]"},
        {"[<< /Subtype /CIDFontType2 /BaseFont /D >>]", "[<< /Subtype /CIDFontType2 /BaseFont /D >>]"},
        {"[<< /Type /Font /Subtype /CIDFontType2 /BaseFont /D /W [1 [/x]] >>]",
         "[<< /Type /Font /Subtype /CIDFontType2 /BaseFont /D /W [1 [/x]] >>]"},
    };
    for (const auto& c : cases)
        ExpectWritten("<< /Subtype /Type0 /DescendantFonts " + c.input + " >>",
                      "<< /Type /Font /Subtype /Type0 /DescendantFonts " + c.written + " >>");
}

TEST_F(Dictionary_FontTest, DamagedOptionalEntriesNeverFailTheFont)
{
    // The descriptor has its /Type but no Flags, which it requires. Built by itself it would be
    // refused; inside the font it is carried along.
    ExpectWritten("<< /Subtype /Type1 /FontDescriptor << /Type /FontDescriptor /FontName /F >> >>",
                  "<< /Type /Font /Subtype /Type1 /FontDescriptor << /Type /FontDescriptor /FontName /F >> >>");
    // The reverse case: Flags is there and /Type is not, so this direct dictionary is not taken as
    // a descriptor.
    ExpectWritten("<< /Subtype /Type1 /FontDescriptor << /FontName /F /Flags 4 >> >>",
                  "<< /Type /Font /Subtype /Type1 /FontDescriptor << /FontName /F /Flags 4 >> >>");
    // /Differences holds a string where a glyph name belongs.
    ExpectWritten("<< /Subtype /Type1 /Encoding << /Differences [1 (x)] >> >>",
                  "<< /Type /Font /Subtype /Type1 /Encoding << /Differences [1 (x)] >> >>");
    // A name stands where a CMap stream is expected.
    ExpectWritten("<< /Subtype /Type1 /ToUnicode /Identity-H >>",
                  "<< /Type /Font /Subtype /Type1 /ToUnicode /Identity-H >>");
    Dictionary_Font font(*document, Parse("<< /Subtype /Type1 /FontDescriptor << /Type /FontDescriptor >> >>"));
    // The font is built without an error, and the refused descriptor shows up as an empty member.
    EXPECT_TRUE(font.FontDescriptor.IsEmpty());
}

TEST_F(Dictionary_FontTest, AnEmptyNameAssignedReplacesANameKeptAsRead)
{
    // A name the font cannot take (another kind, or empty) is written back
    // while the member is left alone, and not once the caller empties it.
    const struct
    {
        const char* input;
        // Null leaves the font alone. The lambdas below capture nothing, so they convert to a
        // plain function pointer.
        void (*assign)(Dictionary_Font&);
        const char* written;
    } cases[] = {
        {"<< /Subtype /Type1 /BaseFont 5 >>", nullptr, "<< /Type /Font /Subtype /Type1 /BaseFont 5 >>"},
        {"<< /Subtype /Type1 /BaseFont 5 >>", [](Dictionary_Font& f) { f.BaseFont = std::string(); },
         "<< /Type /Font /Subtype /Type1 >>"},
        {"<< /Subtype /Type1 /BaseFont [/Helvetica] >>", [](Dictionary_Font& f) { f.BaseFont.clear(); },
         "<< /Type /Font /Subtype /Type1 >>"},
        {"<< /Subtype /Type1 /BaseFont (Helvetica) >>",
         [](Dictionary_Font& f) { f.BaseFont = std::string("Courier"); },
         "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
        {"<< /Subtype /Type1 /Name [/F1] >>", nullptr, "<< /Type /Font /Subtype /Type1 /Name [/F1] >>"},
        {"<< /Subtype /Type1 /Name [/F1] >>", [](Dictionary_Font& f) { f.Name = std::string(); },
         "<< /Type /Font /Subtype /Type1 >>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // After reading BaseFont 5 the member is already empty, so comparing values could not tell
        // an untouched member from one emptied by the caller. The rows pin down that the
        // assignment itself counts, clear() included: untouched writes 5 back, emptied writes no
        // BaseFont at all.
        Dictionary_Font font(*document, Parse(c.input));
        if (c.assign)
            c.assign(font);
        EXPECT_TRUE(Testing::SameObject(*font.SaveSerialize(), *Parse(c.written)));
    }
}

TEST_F(Dictionary_FontTest, SubtypeIsRequiredAndCreateWantsTheType)
{
    // A missing Subtype and one of the wrong kind give different errors, and a reference to a
    // missing object a third.
    const Testing::FontRefusal cases[] = {
        {"<< /Type /Font /BaseFont /Helvetica >>", ERR_PDF_OBJECT_DAMAGED},
        {"<< /Type /Font /Subtype (Type1) >>", ERR_PDF_SYNTAX},
        {"<< /Type /Font /Subtype 99 0 R >>", ERR_OBJECT_NOT_FOUND},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Refuses<Dictionary_Font>(*document, Parse(c.input), c.error)) << c.input;
    // A direct dictionary must name its type for Create, while the constructor in the next check
    // takes it without.
    EXPECT_TRUE(Dictionary_Font::Create(*document, Parse("<< /Subtype /Type1 >>"), false).IsEmpty());
    EXPECT_NO_THROW(Dictionary_Font(*document, Parse("<< /Subtype /Type1 >>")));
    // /Type is not checked when parsing, and written as Font.
    ExpectWritten("<< /Type /Fnt /Subtype /Type1 >>", "<< /Type /Font /Subtype /Type1 >>");
    // An unknown subtype is no reason to refuse: /Type /Font is enough.
    EXPECT_FALSE(Dictionary_Font::Create(*document, Parse("<< /Type /Font /Subtype /Type42 >>"), false).IsEmpty());
    EXPECT_FALSE(Dictionary_Font::Create(*document, Put("<< /Type /Font /Subtype /Type1 >>"), true).IsEmpty());
    // The check reads the referenced object and misses /Type; in the next line the same object is
    // bound without being read, so the handle is not empty.
    EXPECT_TRUE(Dictionary_Font::Create(*document, Put("<< /Subtype /Type1 >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Font::Create(*document, Put("<< /Subtype /Type1 >>"), false).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
