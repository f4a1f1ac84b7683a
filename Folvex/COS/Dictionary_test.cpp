/*
 * Exercises an insertion-ordered dictionary of PDF objects: setting and erasing, lookup by one or
 * several spellings, copying, moving, and sizes large enough to bring in its hash index. Small
 * helpers reduce a thrown error list to its first code and a dictionary to its sequence of keys,
 * so a test can compare a whole order at once. One test replays random edits against a plain
 * vector of pairs and demands equal contents. The last one holds a hundred thousand keys and then
 * puts the result inside objects to check equality and construction.
 */
#include "Folvex/COS/Dictionary.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using COS::Dictionary;
using COS::Object;
using COS::ObjectPtr;
using Type = COS::Object::Type;

namespace {

// The library is started once for the whole suite and shut down after its last test; an empty
// result of Initialize counts as success.
class COSDictionary : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
};

// Yields the code of the front record, or "" when nothing was thrown, so a comparison with an
// expected code also fails when the action quietly succeeds.
template <typename Action>
std::string FirstCode(Action action)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(action);
    return errors.empty() ? std::string() : errors.front().code;
}

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

ObjectPtr Number(long long value)
{
    return boost::make_shared<Object>(value);
}

// Reads by position through a const reference, so collecting the order can never append an entry.
std::vector<std::string> Keys(const Dictionary& dict)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < dict.Size(); ++i)
        keys.push_back(dict[i].key);
    return keys;
}

typedef std::vector<std::string> Strings;

} // namespace

TEST_F(COSDictionary, OrderAfterSetAndErase)
{
    Dictionary dict;
    dict.Set("A", Number(1));
    dict.Set("B", Number(2));
    // Setting an existing key replaces the value where it stands: the order stays A, B and does
    // not become B, A.
    dict.Set("A", Number(3));
    EXPECT_EQ(Keys(dict), (Strings{"A", "B"}));
    EXPECT_EQ(dict.Get("A")->ToInt(), 3);

    dict.Set("C", Number(4));
    dict.Erase("B");
    EXPECT_EQ(Keys(dict), (Strings{"A", "C"}));
    // An erased key loses its place, so B comes back at the end, behind C.
    dict.Set("B", Number(5));
    EXPECT_EQ(Keys(dict), (Strings{"A", "C", "B"}));
    dict.Erase("Z"); // absent: nothing happens
    dict.Set("C", ObjectPtr()); // a null value erases
    dict.Set("Z", ObjectPtr());
    EXPECT_EQ(Keys(dict), (Strings{"A", "B"}));

    // The non-const operator[] appends a null object for an absent key.
    ObjectPtr& added = dict["New"];
    ASSERT_TRUE(added);
    EXPECT_EQ(added->kind, Type::Null);
    EXPECT_EQ(dict.Size(), 3u);
    // Assigning through the returned reference replaces the stored pointer itself; A keeps its
    // position and no entry is added.
    dict["A"] = Number(9);
    EXPECT_EQ(dict.Get("A")->ToInt(), 9);
    EXPECT_EQ(Keys(dict), (Strings{"A", "B", "New"}));

    dict.Clear();
    EXPECT_TRUE(dict.Empty());
    dict.Set("Again", Number(1));
    EXPECT_EQ(Keys(dict), (Strings{"Again"}));
}

TEST_F(COSDictionary, SetRefusals)
{
    Dictionary dict;
    dict.Set("", Number(1)); // the empty key is a key
    EXPECT_EQ(dict.Get("")->ToInt(), 1);

    ObjectPtr stream = boost::make_shared<Object>();
    stream->MakeStream("abc");
    // The explicit length 3 keeps the zero byte inside the key; without it the string would end
    // after "a" and the refusal would not be tested.
    EXPECT_EQ(FirstCode([&] { dict.Set(std::string("a\0b", 3), Number(2)); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { dict.Set("S", stream); }), Code(ERR_WRONG_PARAM));
    // This refusal aims at a key that exists. The entry must survive with its value 1, so a
    // refused Set may neither erase nor replace anything.
    EXPECT_EQ(FirstCode([&] { dict.Set("", stream); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Keys(dict), (Strings{""}));
    EXPECT_EQ(dict.Get("")->ToInt(), 1);

    // The value is shared, not copied.
    ObjectPtr value = Number(5);
    dict.Set("V", value);
    // Comparing shared pointers compares addresses, so this holds only if Get hands out the very
    // object that was set.
    EXPECT_EQ(dict.Get("V"), value);
}

TEST_F(COSDictionary, Lookups)
{
    // Small and indexed dictionaries answer alike.
    for (int padding : {0, 40}) {
        // Without padding the dictionary ends up with 3 entries, with padding it has 43, and P0 to
        // P39 then stand ahead of the entries that matter here.
        Dictionary dict;
        for (int i = 0; i < padding; ++i)
            dict.Set("P" + std::to_string(i), Number(i));
        // F goes in before Filter and the empty key comes last; the expected GetAny results rest
        // on this order.
        dict.Set("F", boost::make_shared<Object>("LZW", true));
        dict.Set("Filter", boost::make_shared<Object>("Flate", true));
        dict.Set("", Number(-1));

        // The entry that comes first wins, whichever spelling it has.
        EXPECT_EQ(dict.GetAny("Filter", "F", "")->valueText, "LZW") << padding;
        EXPECT_EQ(dict.GetAny("Filter", "", "")->valueText, "Flate") << padding;
        EXPECT_EQ(dict.GetAny("X", "Y", "Filter")->valueText, "Flate") << padding;
        // Even with all three names empty, the call finds the entry stored under the empty key.
        EXPECT_EQ(dict.GetAny("", "", "")->ToInt(), -1) << padding;
        EXPECT_FALSE(dict.GetAny("X", "Y", "Z")) << padding;
        // Keys match exactly: neither another case nor a mere prefix finds Filter.
        EXPECT_FALSE(dict.Get("filter")) << padding;
        EXPECT_FALSE(dict.Get("Fil")) << padding;
        const Dictionary& constDict = dict;
        EXPECT_EQ(constDict.GetAny("Filter", "F")->valueText, "LZW") << padding;
        EXPECT_EQ(constDict["Filter"]->valueText, "Flate") << padding;
        // Through a const dictionary an absent key gives a null pointer, whereas the non-const
        // operator would append an entry.
        EXPECT_FALSE(constDict["None"]) << padding;

        // Positions end at Size() - 1. Size() itself is refused, and the entry just before it is
        // the empty key that was set last.
        EXPECT_EQ(FirstCode([&] { dict[dict.Size()]; }), Code(ERR_WRONG_PARAM)) << padding;
        EXPECT_EQ(dict[dict.Size() - 1].key, "") << padding;

        // A null value smuggled in through operator[] is reported, not returned.
        dict["F"].reset();
        EXPECT_EQ(FirstCode([&] { dict.Get("F"); }), Code(ERR_INCONSISTENCY)) << padding;
        EXPECT_EQ(FirstCode([&] { constDict.Get("F"); }), Code(ERR_INCONSISTENCY)) << padding;
        // Filter is named first and holds a good value, yet the call fails, because F comes
        // earlier in the dictionary.
        EXPECT_EQ(FirstCode([&] { dict.GetAny("Filter", "F"); }), Code(ERR_INCONSISTENCY)) << padding;
        EXPECT_EQ(FirstCode([&] { dict["F"]; }), Code(ERR_INCONSISTENCY)) << padding;
        EXPECT_EQ(FirstCode([&] { Dictionary copy(dict); }), Code(ERR_INCONSISTENCY)) << padding;
        Dictionary target;
        target.Set("T", Number(1));
        // The failed assignment must leave the target as it was, with T still its one key.
        EXPECT_EQ(FirstCode([&] { target = dict; }), Code(ERR_INCONSISTENCY)) << padding;
        EXPECT_EQ(Keys(target), (Strings{"T"})) << padding;
    }
}

TEST_F(COSDictionary, CopiesAreDeep)
{
    Dictionary dict;
    for (int i = 0; i < 20; ++i)
        dict.Set("K" + std::to_string(i), Number(i));
    Dictionary copy(dict);
    EXPECT_EQ(Keys(copy), Keys(dict));
    for (std::size_t i = 0; i < dict.Size(); ++i) {
        // Each copied value is another object with the same text. The lookup by key also shows
        // that the copy can find its entries, not merely list them.
        EXPECT_NE(copy[i].value, dict[i].value);
        EXPECT_EQ(copy[i].value->valueText, dict[i].value->valueText);
        EXPECT_EQ(copy.Get(dict[i].key)->valueText, dict[i].value->valueText);
    }
    Dictionary assigned;
    assigned.Set("Old", Number(0));
    // Assignment replaces the former contents, so Old must vanish, and K3 becomes a separate
    // object with the same number.
    assigned = dict;
    EXPECT_EQ(Keys(assigned), Keys(dict));
    EXPECT_NE(assigned.Get("K3"), dict.Get("K3"));
    EXPECT_EQ(assigned.Get("K3")->ToInt(), 3);
    EXPECT_FALSE(assigned.Get("Old"));
    // Self-assignment must not lose the entries; the detour through *& is the usual way to keep
    // compilers from warning about it.
    assigned = *&assigned;
    EXPECT_EQ(Keys(assigned), Keys(dict));

    // Order and lookup must both survive the move; the source is not looked at again.
    Dictionary moved(std::move(assigned));
    EXPECT_EQ(Keys(moved), Keys(dict));
    EXPECT_EQ(moved.Get("K19")->ToInt(), 19);
}

TEST_F(COSDictionary, MatchesAnOrderedModelUnderRandomEdits)
{
    // Sizes cross the point where the hash index starts; erasures move the
    // later entries, which the index must follow.
    std::mt19937 random(12345);
    Dictionary dict;
    std::vector<std::pair<std::string, int>> model;
    for (int step = 0; step < 6000; ++step) {
        const std::string key = "k" + std::to_string(random() % 60);
        // The search comes before the edit, so it tells whether the key existed beforehand. The
        // iterator must not be used once the model has been changed, since that may invalidate it.
        const auto found = std::find_if(model.begin(), model.end(),
                                        [&](const auto& entry) { return entry.first == key; });
        // Two outcomes set, one erases and one looks up. A key is therefore present about two
        // thirds of the time, and the size settles near 40 of the 60 possible keys.
        switch (random() % 4) {
        case 0:
        case 1:
            dict.Set(key, Number(step));
            if (found == model.end())
                model.emplace_back(key, step);
            else
                found->second = step;
            break;
        case 2:
            dict.Erase(key);
            if (found != model.end())
                model.erase(found);
            break;
        default: {
            const ObjectPtr value = dict.Get(key);
            ASSERT_EQ(bool(value), found != model.end()) << step;
            if (value) {
                ASSERT_EQ(value->ToInt(), found->second) << step;
            }
        }
        }
        ASSERT_EQ(dict.Size(), model.size()) << step;
        // The size is compared at each step, the full order and the values only at every 97th step
        // and whenever the model is empty.
        if (step % 97 == 0 || model.empty()) {
            for (std::size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(dict[i].key, model[i].first) << step;
                ASSERT_EQ(dict[i].value->ToInt(), model[i].second) << step;
            }
            // About half the time an empty dictionary is also cleared, after which it must go on
            // working for the remaining steps.
            if (model.empty() && random() % 2)
                dict.Clear();
        }
    }
}

TEST_F(COSDictionary, HundredThousandKeys)
{
    const int count = 100000;
    Dictionary dict;
    for (int i = 0; i < count; ++i)
        dict.Set("Key" + std::to_string(i), Number(i));
    ASSERT_EQ(dict.Size(), std::size_t(count));
    // The number in the key is both its position and its value: Key7 must stand at position 7 and
    // hold 7.
    for (int i = 0; i < count; ++i) {
        const std::string key = "Key" + std::to_string(i);
        ASSERT_EQ(dict[i].key, key);
        const ObjectPtr value = dict.Get(key);
        ASSERT_TRUE(value) << key;
        ASSERT_EQ(value->ToInt(), i);
    }
    EXPECT_FALSE(dict.Get("Key" + std::to_string(count)));
    EXPECT_FALSE(dict.Get("key1"));

    // Replace every tenth value in place, erase a few, and compare a copy.
    for (int i = 0; i < count; i += 10)
        dict.Set("Key" + std::to_string(i), Number(-i));
    for (int i : {0, 5, 50000, count - 1})
        dict.Erase("Key" + std::to_string(i));
    ASSERT_EQ(dict.Size(), std::size_t(count - 4));
    // Without Key0 the following keys move up by one, and behind Key5 by two: position 3 holds
    // Key4, position 4 holds Key6.
    EXPECT_EQ(dict[0].key, "Key1");
    EXPECT_EQ(dict[3].key, "Key4");
    EXPECT_EQ(dict[4].key, "Key6");
    // Key10 was among the replaced values, Key50001 was not; the latter must still be found
    // although the key just before it was erased.
    EXPECT_EQ(dict.Get("Key10")->ToInt(), -10);
    EXPECT_EQ(dict.Get("Key50001")->ToInt(), 50001);
    EXPECT_FALSE(dict.Get("Key50000"));

    Object a;
    a.MakeDictionary();
    a.dictItems = dict;
    Object b(a);
    // The same entries in reverse order are still equal.
    Object reversed;
    reversed.MakeDictionary();
    // Set shares its values, so reversed holds dict's own objects, while the assignment to a made
    // deep copies. Equality with a must therefore come from contents, not addresses.
    for (std::size_t i = dict.Size(); i-- > 0;)
        reversed.dictItems.Set(dict[i].key, dict[i].value);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_TRUE(reversed.IsEqual(a));
    std::vector<const Object*> visited;
    EXPECT_TRUE(b.IsWellConstructed(visited));
    // The walk records the objects it meets: 99996 values and b itself make 99997.
    EXPECT_EQ(visited.size(), dict.Size() + 1);
}
