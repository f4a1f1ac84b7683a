/*
 * Checks the two-way table in both directions: values found, values missing and construction
 * refused. Failing cases run in a lambda under Bastra::ExpectErrors, whose result goes to
 * ExpectCode to be matched against a single expected code.
 */
#include "Folvex/ADP/Bimap.h"

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

using namespace Vantrelle;
using Vantrelle::Folvex::Bimap;

namespace {

enum class Colour
{
    Red,
    Green,
    Blue
};

void ExpectCode(const Bastra::Errors& errors, Folvex::ErrorCode code)
{
    // ASSERT rather than EXPECT: a wrong count leaves the helper at once, so front() is never
    // called on an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, Folvex::GetErrorCodeString(code));
    EXPECT_TRUE(errors.front().data.empty());
}

TEST(FolvexBimap, MapsBothWaysAndReferencesStayInTheTable)
{
    const Bimap<long long, Colour> table{{7, Colour::Red}, {-1, Colour::Green}, {0, Colour::Blue}};
    EXPECT_EQ(table.Map(7LL), Colour::Red);
    EXPECT_EQ(table.Map(-1LL), Colour::Green);
    EXPECT_EQ(table.Map(Colour::Blue), 0);
    const long long& first = table.Map(Colour::Red);
    // Equal addresses show that Map hands out the stored element, not a temporary copy.
    EXPECT_EQ(&first, &table.Map(Colour::Red));
}

TEST(FolvexBimap, UnknownValueIsNotFoundEitherWay)
{
    const Bimap<long long, Colour> table{{7, Colour::Red}};
    ExpectCode(Bastra::ExpectErrors([&] { table.Map(8LL); }), Folvex::ERR_OBJECT_NOT_FOUND);
    ExpectCode(Bastra::ExpectErrors([&] { table.Map(Colour::Green); }), Folvex::ERR_OBJECT_NOT_FOUND);

    // Empty braces reach the initializer_list constructor with no pairs, as Bimap has no default
    // constructor.
    const Bimap<long long, Colour> empty{};
    ExpectCode(Bastra::ExpectErrors([&] { empty.Map(0LL); }), Folvex::ERR_OBJECT_NOT_FOUND);
    ExpectCode(Bastra::ExpectErrors([&] { empty.Map(Colour::Red); }), Folvex::ERR_OBJECT_NOT_FOUND);
}

TEST(FolvexBimap, RepeatOnEitherSideIsRefused)
{
    using Table = Bimap<long long, Colour>;
    ExpectCode(Bastra::ExpectErrors([] { Table({{1, Colour::Red}, {1, Colour::Green}}); }),
               Folvex::ERR_WRONG_PARAM);
    // Keys 1 and 2 differ, so only the scan of the second side can refuse the repeated Red.
    ExpectCode(Bastra::ExpectErrors([] { Table({{1, Colour::Red}, {2, Colour::Red}}); }),
               Folvex::ERR_WRONG_PARAM);
    // The same pair twice is a repeat too.
    ExpectCode(Bastra::ExpectErrors([] { Table({{1, Colour::Red}, {1, Colour::Red}}); }),
               Folvex::ERR_WRONG_PARAM);
}

} // namespace
