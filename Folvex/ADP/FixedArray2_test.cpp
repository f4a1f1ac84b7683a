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

TEST_F(FixedArray2Test, OnlyPairsWhoseTwoElementsAreTakenSurvive)
{
    struct Row
    {
        const char* read;
        std::size_t pairs;
        const char* written;
    };
    const std::vector<Row> rows = {
        {"[[3 2] 0]", 1, "[[3 2] 0]"},
        {"[[3 2] (x)]", 0, "[]"},
        {"[[3 2] 0 5]", 1, "[[3 2] 0]"},
        {"[[] 1 [1] 2]", 2, "[[] 1 [1] 2]"},
        {"[0 [3 2] [1] 2]", 1, "[[1] 2]"},
        {"[null null]", 0, "[]"},
        {"[[3 2]]", 0, "[]"},
        {"[]", 0, "[]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const DashPattern dash(*document, Parse(row.read));
        EXPECT_EQ(dash.size(), row.pairs);
        for (const DashPattern::Item& item : dash)
            EXPECT_TRUE(!item.first.IsEmpty() && !item.second.IsEmpty());
        EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*Parse(row.written)));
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

    COS::ObjectPtr written = Parse("[]");
    written->arrayItems.PushBack(read->arrayItems[0]);
    written->arrayItems.PushBack(read->arrayItems[1]);
    EXPECT_TRUE(dash.SaveSerialize()->IsEqual(*written));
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
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
