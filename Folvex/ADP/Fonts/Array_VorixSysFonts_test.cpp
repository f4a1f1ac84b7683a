/*
 * Checks how font records are read into items, what becomes of elements that do not fit, and what
 * is written back. SetUp puts two dictionaries into the document, and the tests build array texts
 * around references to them. Saved arrays are compared whole with a parsed text, so the order of
 * elements counts as well as their content. The last test starts from items built in code and then
 * reads its own output.
 */
#include "Folvex/ADP/Fonts/Array_VorixSysFonts.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/FontTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

class Array_VorixSysFontsTest : public Testing::FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        font = Put("<< /Type /Font /Subtype /TrueType /BaseFont /ExampleSans-Bold >>");
        // Differs from font only in lacking /Type, so a reference to it is turned down for that
        // reason alone.
        untyped = Put("<< /Subtype /TrueType /BaseFont /ExampleSans-Bold >>");
    }

    COS::ObjectPtr font;
    COS::ObjectPtr untyped;
};

TEST_F(Array_VorixSysFontsTest, ItemsAreReadAndWrittenBackTheSame)
{
    // UTF-8 of "/home/zoë/Fonts/ExampleSans-Bold.ttf" and of a plain path.
    const std::string input = "[[(ExampleSans-Bold) (/Library/Fonts/ExampleSans-Bold.ttf) true " +
                              RefText(font->objID) +
                              " 3] [(Other) <2f686f6d652f7a6fc3ab2f466f6e74732f782e747466> false " +
                              RefText(font->objID) + " 2.7]]";
    const Array_VorixSysFonts fonts(*document, Parse(input));
    ASSERT_EQ(fonts.Items.size(), 2u);
    const Array_VorixSysFonts::Item& first = fonts.Items[0];
    EXPECT_EQ(first.PostScriptName, "ExampleSans-Bold");
    EXPECT_EQ(first.Source, L"/Library/Fonts/ExampleSans-Bold.ttf");
    EXPECT_TRUE(first.Embedded);
    EXPECT_EQ(first.Font.GetObjID(), font->objID);
    EXPECT_EQ(first.RefCount, 3);
    // The bytes c3 ab in the hex string are one character, U+00EB, so the wide text is one unit
    // shorter than the bytes.
    EXPECT_EQ(fonts.Items[1].Source, L"/home/zo\u00eb/Fonts/x.ttf");
    EXPECT_FALSE(fonts.Items[1].Embedded);
    // The count 2.7 is cut to 2 on reading, and the array expected below holds 2: the fraction is
    // not restored on saving.
    EXPECT_EQ(fonts.Items[1].RefCount, 2);
    const COS::ObjectPtr written = fonts.SaveSerialize();
    EXPECT_TRUE(written->IsEqual(*Parse("[[(ExampleSans-Bold) (/Library/Fonts/ExampleSans-Bold.ttf) true " +
                                        RefText(font->objID) +
                                        " 3] [(Other) <2f686f6d652f7a6fc3ab2f466f6e74732f782e747466> false " +
                                        RefText(font->objID) + " 2]]")));

    // A copied item shares the font.
    const Array_VorixSysFonts::Item copy(first);
    EXPECT_TRUE(copy.Font.IsSameObject(first.Font));
    EXPECT_TRUE(Array_VorixSysFonts().SaveSerialize()->IsEqual(*Parse("[]")));
}

TEST_F(Array_VorixSysFontsTest, ElementsThatMakeNoItemAreKeptAfterTheItems)
{
    const std::string ref = RefText(font->objID);
    const std::string good = "[(Good) (/f.ttf) true " + ref + " 1]";
    // Each row departs from a fitting element in one respect, so a wrong item count points at a
    // single test in ReadItem.
    const std::string odd[] = {
        "[(A) (/a.ttf) true " + ref + "]",
        "[(A) (/a.ttf) true " + ref + " 1 2]",
        "[() (/a.ttf) true " + ref + " 1]",
        "[(A) () true " + ref + " 1]",
        "[(A) (/a.ttf) 1 " + ref + " 1]",
        "[/A (/a.ttf) true " + ref + " 1]",
        "[(A) (/a.ttf) true << /Type /Font /Subtype /Type1 >> 1]",
        "[(A) (/a.ttf) true " + RefText(untyped->objID) + " 1]",
        "[(A) (/a.ttf) true 999 0 R 1]",
        "[(A) (/a.ttf) true " + ref + " (1)]",
        // Not UTF-8: the item goes, the array and the catalog stay.
        "[(A) <2fff2e747466> true " + ref + " 1]",
        "12",
    };
    std::string input = "[";
    std::string kept;
    // A good element follows each odd one, to show that a refusal does not disturb its neighbours.
    // The odd ones are also collected in reading order for the comparison at the end.
    for (const std::string& element : odd) {
        input += element + " " + good + " ";
        kept += element + " ";
    }
    input += "]";
    const Array_VorixSysFonts fonts(*document, Parse(input));
    // One good element was added per row, so the number of items equals the number of rows.
    ASSERT_EQ(fonts.Items.size(), sizeof odd / sizeof odd[0]);
    std::string goods;
    for (std::size_t i = 0; i < fonts.Items.size(); ++i)
        goods += good + " ";
    // The interleaving is not restored: odd1 good odd2 good is saved as good good odd1 odd2.
    EXPECT_TRUE(fonts.SaveSerialize()->IsEqual(*Parse("[" + goods + kept + "]")));
}

TEST_F(Array_VorixSysFontsTest, ItemsWithoutNameOrFontAreNotWritten)
{
    Array_VorixSysFonts fonts;
    Array_VorixSysFonts::Item item;
    item.PostScriptName = "NoFont";
    item.Source = L"/fonts/none.ttf";
    fonts.Items.push_back(item);
    // The same item is reused with its name cleared and a font set, so this second entry lacks
    // only the name, as the first lacked only the font.
    item.PostScriptName.clear();
    item.Font = Dictionary_Font::Create(*document, font, false);
    fonts.Items.push_back(item);
    item.PostScriptName = "Direct";
    // A font created here is no stored object, so it is written in place as a dictionary. Source
    // and Embedded still hold their earlier values, which is why the path and false appear in the
    // expected text.
    item.Font.Reset(new Dictionary_Font());
    item.RefCount = -4;
    fonts.Items.push_back(item);
    const COS::ObjectPtr written = fonts.SaveSerialize();
    EXPECT_TRUE(written->IsEqual(
        *Parse("[[(Direct) (/fonts/none.ttf) false << /Type /Font /Subtype /Type1 >> -4]]")));
    // A direct font makes no item when read again, but is kept.
    const Array_VorixSysFonts again(*document, written);
    // The fourth field is now a dictionary where ReadItem wants a reference, so the element is set
    // aside. Items stays empty as read, and the save therefore writes the element back.
    EXPECT_TRUE(again.Items.empty());
    EXPECT_TRUE(again.SaveSerialize()->IsEqual(*written));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
