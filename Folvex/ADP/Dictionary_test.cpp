// Name-keyed dictionaries of one, two and three value classes: where each
// kind of value lands, the written order, and Fill.
#include "Folvex/ADP/Dictionary.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

typedef Dictionary<NumberPtr> Numbers;
typedef Dictionary2<NamePtr, TextStringPtr> NamesOrTexts;
// The order of the classes is the order in which they are tried: first takes numbers, second
// names, third strings.
typedef Dictionary3<NumberPtr, NamePtr, StringPtr> ThreeKinds;

class DictionaryTest : public Testing::TypedTest
{
protected:
    // Sets the value as an object instead of going through text, so that a reference can be put in
    // as it is.
    COS::ObjectPtr DictionaryOf(const std::string& key, const COS::ObjectPtr& value)
    {
        COS::ObjectPtr dictionary = Parse("<< >>");
        dictionary->dictItems.Set(key, value);
        return dictionary;
    }
};

// Which map takes a value (0 none, else 1, 2 or 3).
struct ValueRow
{
    std::string name;
    // A function, so that each row's object is made only when its turn comes.
    std::function<COS::ObjectPtr()> make;
    bool byReference;
    int numbers;
    int namesOrTexts;
    int threeKinds;
};

// A failed ASSERT leaves only this function, not the test that called it, so the other maps are
// still checked.
template <class Map>
void ExpectIn(const Map& map, bool expected, bool byReference)
{
    ASSERT_EQ(map.count("K"), expected ? 1u : 0u);
    if (!expected)
        return;
    const auto& handle = map.at("K");
    ASSERT_FALSE(handle.IsEmpty());
    EXPECT_EQ(handle.IsIndirect(), byReference);
    // Sorting a reference into a map must not build the typed object, even where its target had to
    // be looked at to choose the map.
    if (byReference)
        EXPECT_FALSE(handle.IsLoaded());
}

TEST_F(DictionaryTest, EachKindOfValueLandsInTheFirstMapThatTakesItAndIsWrittenBackAsRead)
{
    // A direct value goes to the first class that matches it, or to no map. A reference goes to
    // the first class its target matches, else to the last map: a reference to 7 lands in map 1 of
    // three kinds, but in map 2 of names or texts, where neither class fits. A missing target ends
    // in the last map too.
    const std::vector<ValueRow> rows = {
        {"direct number", [] { return Parse("2.5"); }, false, 1, 0, 1},
        {"reference to a number", [&] { return Put("7"); }, true, 1, 2, 1},
        {"direct name", [] { return Parse("/N"); }, false, 0, 1, 2},
        {"reference to a name", [&] { return Put("/N"); }, true, 1, 1, 2},
        {"direct string", [] { return Parse("(x)"); }, false, 0, 2, 3},
        {"reference to a string", [&] { return Put("(x)"); }, true, 1, 2, 3},
        {"reference to an array", [&] { return Put("[1]"); }, true, 1, 2, 3},
        {"reference to a missing object", [] { return Missing(); }, true, 1, 2, 3},
        {"direct array", [] { return Parse("[1]"); }, false, 0, 0, 0},
        {"null", [] { return Parse("null"); }, false, 0, 0, 0},
    };
    for (const ValueRow& row : rows) {
        SCOPED_TRACE(row.name);
        // All three dictionaries read this one object and are compared with it afterwards.
        const COS::ObjectPtr read = DictionaryOf("K", row.make());

        const Numbers numbers(*document, read);
        ExpectIn(numbers.values, row.numbers == 1, row.byReference);
        EXPECT_TRUE(numbers.SaveSerialize()->IsEqual(*read));

        const NamesOrTexts namesOrTexts(*document, read);
        ExpectIn(namesOrTexts.first, row.namesOrTexts == 1, row.byReference);
        ExpectIn(namesOrTexts.second, row.namesOrTexts == 2, row.byReference);
        EXPECT_TRUE(namesOrTexts.SaveSerialize()->IsEqual(*read));

        const ThreeKinds threeKinds(*document, read);
        ExpectIn(threeKinds.first, row.threeKinds == 1, row.byReference);
        ExpectIn(threeKinds.second, row.threeKinds == 2, row.byReference);
        ExpectIn(threeKinds.third, row.threeKinds == 3, row.byReference);
        // A value no class takes is not in a map but is kept and written
        // back, so reading and writing loses nothing.
        EXPECT_TRUE(threeKinds.SaveSerialize()->IsEqual(*read));
        // Exactly the values found in none of the three maps are kept here, such as the direct
        // array and the null.
        EXPECT_EQ(threeKinds.keptEntries.Size(), row.threeKinds == 0 ? 1u : 0u);
    }
}

TEST_F(DictionaryTest, EntriesAreWrittenInNameOrderMapByMap)
{
    // The entries are mixed on purpose, so that neither the order read nor plain name order gives
    // the expected result.
    const ThreeKinds read(*document, Parse("<< /C (c) /B 2 /Z /z /A 1 /Y (y) /X /x >>"));
    const COS::ObjectPtr written = read.SaveSerialize();
    std::vector<std::string> order;
    for (std::size_t i = 0; i < written->dictItems.Size(); ++i)
        order.push_back(written->dictItems[i].key);
    // Numbers A and B come first, then names X and Z, then strings C and Y: sorted within a map,
    // but C after Z because its map is written later.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "X", "Z", "C", "Y"}));
    EXPECT_TRUE(written->IsEqual(*Parse("<< /A 1 /B 2 /X /x /Z /z /C (c) /Y (y) >>")));
}

TEST_F(DictionaryTest, ANamePutInTwoMapsIsWrittenOnceWithTheLaterValue)
{
    // Starts from an empty dictionary filled by hand, since reading puts a name in one map only.
    ThreeKinds edited;
    edited.first["K"] = NumberPtr(new Number(1));
    StringPtr later(new String());
    later->value = "later";
    edited.third["K"] = later;
    edited.first["A"] = NumberPtr(new Number(2));
    // The maps are written first to third, so the string replaces the number 1 under K, and A is
    // untouched.
    EXPECT_TRUE(edited.SaveSerialize()->IsEqual(*Parse("<< /A 2 /K (later) >>")));
}

TEST_F(DictionaryTest, FillAddsReplacesAndRefusesWhatIsNotADictionary)
{
    Numbers numbers;
    EXPECT_TRUE(numbers.Fill(*document, Parse("<< >>"), true));
    EXPECT_TRUE(numbers.values.empty());
    EXPECT_TRUE(numbers.Fill(*document, Parse("<< /A 1 /B 2 >>"), true));
    // Fill follows a reference. B changes from 2 to 3, C is added and A stays, which makes three
    // entries.
    EXPECT_TRUE(numbers.Fill(*document, Put("<< /B 3 /C 4 >>"), false));
    ASSERT_EQ(numbers.values.size(), 3u);
    EXPECT_EQ(numbers.values.at("B")->GetAsInt(), 3);

    // Nothing to read: false, unchanged. A missing object cannot be read:
    // false, or the reader's errors with the flag set.
    for (bool strict : {false, true})
        EXPECT_FALSE(numbers.Fill(*document, COS::ConstObjectPtr(), strict));
    // The last argument decides how a failure is reported: false when it is off, thrown errors
    // when it is on.
    EXPECT_FALSE(numbers.Fill(*document, Missing(), false));
    EXPECT_EQ(Code(ExpectErrors([&] { numbers.Fill(*document, Missing(), true); })), CodeText(ERR_OBJECT_NOT_FOUND));
    for (const char* text : {"5", "[1 2]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(numbers.Fill(*document, Parse(text), false));
        EXPECT_FALSE(numbers.Fill(*document, Put(text), false));
        EXPECT_EQ(Code(ExpectErrors([&] { numbers.Fill(*document, Parse(text), true); })), CodeText(ERR_PDF_SYNTAX));
    }
    // None of the refused calls added or removed an entry.
    EXPECT_EQ(numbers.values.size(), 3u);

    // Unlike Fill, the constructor does not follow references, so even one that names a proper
    // dictionary is a syntax error.
    for (const COS::ObjectPtr& object : {Parse("[1]"), Put("<< /A 1 >>")})
        EXPECT_EQ(Code(ExpectErrors([&] { ThreeKinds(*document, object); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Code(ExpectErrors([&] { ThreeKinds(*document, COS::ObjectPtr()); })), CodeText(ERR_WRONG_PARAM));
}

TEST_F(DictionaryTest, CreateChecksThatAReferenceNamesADictionary)
{
    const COS::ObjectPtr toArray = Put("[1]");
    EXPECT_TRUE(ThreeKinds::Create(*document, toArray, true).IsEmpty());
    // Without the check the handle is handed out although its target is an array; the error
    // appears only at the dereference.
    const Memory::SwapablePtr<ThreeKinds> unchecked = ThreeKinds::Create(*document, toArray, false);
    ASSERT_FALSE(unchecked.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { unchecked.Get(); })), CodeText(ERR_PDF_SYNTAX));

    const Memory::SwapablePtr<Numbers> lazy = Numbers::Create(*document, Put("<< /A 1 >>"), true);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_FALSE(lazy.IsLoaded());
    // This access loads the dictionary, so it has to come after the IsLoaded check.
    EXPECT_EQ(lazy->values.size(), 1u);
    EXPECT_TRUE(Numbers::Create(*document, Parse("(s)"), true).IsEmpty());
}

TEST_F(DictionaryTest, AKeptEntryGivesWayToAValueACallerPutsUnderItsName)
{
    // A is no number, so it is not in values but among the kept entries; B is.
    Numbers numbers(*document, Parse("<< /A (not a number) /B 1 >>"));
    numbers.values["A"] = NumberPtr(new Number(5));
    numbers.values.erase("B");
    // The 5 takes the place of the kept string, and the erased B does not return from what was
    // read.
    EXPECT_TRUE(numbers.SaveSerialize()->IsEqual(*Parse("<< /A 5 >>")));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
