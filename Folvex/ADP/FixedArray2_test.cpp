// Arrays read as pairs: which pairs survive and how they are written back.
#include "Folvex/ADP/FixedArray2.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

// A dash pattern: an array of numbers, then the phase.
typedef Memory::SwapablePtr<Array<NumberPtr>> NumbersPtr;
typedef FixedArray2<NumbersPtr, NumberPtr> DashPattern;

class FixedArray2Test : public Testing::TypedTest
{
};

// Only a pair both classes take becomes an item; what makes none (a pair
// with a side of another kind, the last element of an odd-length array) is
// written back in its place while the items are as read.
TEST_F(FixedArray2Test, OnlyWholePairsAreItemsAndTheRestIsKeptInItsPlace)
{
    struct Row
    {
        const char* read;
        std::size_t items;
    };
    const std::vector<Row> rows = {
        {"[[3 2] 0]", 1},
        {"[[3 2] (x)]", 0},
        {"[(x) 0]", 0},
        {"[[3 2] 0 5]", 1},
        {"[[] 1 [1] 2]", 2},
        {"[0 [3 2] [1] 2]", 1},
        {"[[1] 2 /Wrong [3] [4] 5]", 2},
        {"[null null]", 0},
        {"[[3 2]]", 0},
        {"[7]", 0},
        {"[]", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const DashPattern dash(*document, Parse(row.read));
        EXPECT_EQ(dash.size(), row.items);
        for (const DashPattern::Item& item : dash)
            EXPECT_FALSE(item.first.IsEmpty() || item.second.IsEmpty());
        EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*Parse(row.read)));
    }
}

TEST_F(FixedArray2Test, ReferencedElementsAreCheckedButStayLazy)
{
    const COS::ObjectPtr toArray = Put("[3 2]");
    const COS::ObjectPtr toName = Put("/N");
    COS::ObjectPtr read = Parse("[]");
    for (const COS::ObjectPtr& element : {toArray, Put("0"), toName, Parse("1"), Missing(), Parse("2")})
        read->arrayItems.PushBack(element);

    const DashPattern dash(*document, read);
    ASSERT_EQ(dash.size(), 1u);
    EXPECT_TRUE(dash[0].first.IsIndirect());
    EXPECT_FALSE(dash[0].first.IsLoaded());
    EXPECT_FALSE(dash[0].second.IsLoaded());
    // A reference to the wrong kind and one to a missing object make no
    // item, and are written back as the references they were.
    EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*read));
}

TEST_F(FixedArray2Test, ParsingOnlyTakesADirectArrayAndCreateChecksReferences)
{
    for (const COS::ObjectPtr& object : {COS::ObjectPtr(), Parse("<< /D 1 >>"), Put("[[3 2] 0]")})
        EXPECT_EQ(Code(ExpectErrors([&] { DashPattern(*document, object); })), CodeText(ERR_WRONG_PARAM));

    EXPECT_TRUE(DashPattern::Create(*document, Put("<< >>"), true).IsEmpty());
    const Memory::SwapablePtr<DashPattern> lazy = DashPattern::Create(*document, Put("[[3 2] 0]"), true);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_EQ(lazy->size(), 1u);
}

TEST_F(FixedArray2Test, ItemsWithAnEmptyHandleAreNotWritten)
{
    DashPattern dash(*document, Parse("[[3 2] 0 [1] 1]"));
    dash[0].second = NumberPtr();
    EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*Parse("[[1] 1]")));

    // So is a pair the caller makes incomplete.
    dash.push_back({NumbersPtr(), NumberPtr(new Number(4))});
    EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*Parse("[[1] 1]")));
}

// Once a caller changes the items (another handle, an item added or
// removed), only whole items are written: what the file held beside them
// had its place among the items as read.
TEST_F(FixedArray2Test, AKeptValueGivesWayToWhatTheCallerSets)
{
    struct Row
    {
        const char* read;
        std::function<void(DashPattern&)> change;
        const char* written;
    };
    const std::vector<Row> rows = {
        {"[(x) 0 [1] /Wrong]",
         [](DashPattern& dash) { dash.push_back({NumbersPtr(new Array<NumberPtr>()), NumberPtr(new Number(0))}); },
         "[[] 0]"},
        {"[(x) 0 [1] 2 3]", [](DashPattern& dash) { dash[0].second = NumberPtr(new Number(6)); }, "[[1] 6]"},
        {"[(x) 0 [1] 2 3]", [](DashPattern& dash) { dash.erase(dash.begin()); }, "[]"},
        {"[(x) 0 [1] 2 3]", [](DashPattern& dash) { dash.clear(); }, "[]"},
        // Changing a value in place changes no item: the rest stays.
        {"[(x) 0 [1] 2 3]", [](DashPattern& dash) { dash[0].second->SetValue(6); }, "[(x) 0 [1] 6 3]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        DashPattern dash(*document, Parse(row.read));
        row.change(dash);
        EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*Parse(row.written)));
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
