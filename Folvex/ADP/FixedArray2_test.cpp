// Arrays read as pairs: which pairs survive and how they are written back.
#include "Folvex/ADP/FixedArray2.h"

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

// Every pair becomes an item, complete or not, and the array is written
// back as read: a value its class does not take stays in its place, and the
// last element of an odd-length array stays at the end.
TEST_F(FixedArray2Test, EveryElementIsKeptInItsPlace)
{
    struct Row
    {
        const char* read;
        std::size_t items;
        std::size_t complete; // items with both handles set
    };
    const std::vector<Row> rows = {
        {"[[3 2] 0]", 1, 1},
        {"[[3 2] (x)]", 1, 0},
        {"[(x) 0]", 1, 0},
        {"[[3 2] 0 5]", 2, 1},
        {"[[] 1 [1] 2]", 2, 2},
        {"[0 [3 2] [1] 2]", 2, 1},
        {"[[1] 2 /Wrong [3] [4] 5]", 3, 2},
        {"[null null]", 1, 0},
        {"[[3 2]]", 1, 0},
        {"[7]", 1, 0},
        {"[]", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const DashPattern dash(*document, Parse(row.read));
        EXPECT_EQ(dash.size(), row.items);
        std::size_t complete = 0;
        for (const DashPattern::Item& item : dash)
            complete += !item.first.IsEmpty() && !item.second.IsEmpty();
        EXPECT_EQ(complete, row.complete);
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
    ASSERT_EQ(dash.size(), 3u);
    EXPECT_TRUE(dash[0].first.IsIndirect());
    EXPECT_FALSE(dash[0].first.IsLoaded());
    EXPECT_FALSE(dash[0].second.IsLoaded());
    // A reference to the wrong kind and one to a missing object are kept
    // as the references they were.
    EXPECT_TRUE(dash[1].first.IsEmpty());
    EXPECT_TRUE(dash[2].first.IsEmpty());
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

TEST_F(FixedArray2Test, AKeptValueGivesWayToWhatTheCallerSets)
{
    {
        DashPattern dash(*document, Parse("[(x) 0 [1] /Wrong]"));
        dash[0].first = NumbersPtr(new Array<NumberPtr>(*document, Parse("[4]")));
        EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*Parse("[[4] 0 [1] /Wrong]")));
        dash[1].second = NumberPtr(new Number(6));
        EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*Parse("[[4] 0 [1] 6]")));
    }
    {
        DashPattern dash(*document, Parse("[(x) 0 [1] 2 3]"));
        dash.erase(dash.begin());
        EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*Parse("[[1] 2 3]")));
        dash.pop_back();
        EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*Parse("[[1] 2]")));
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
