/*
 * Checks the array getters against arrays parsed from text, some of whose elements, or the whole
 * array, are references into the fixture's document. Outputs start with marker values such as 9,
 * so that a slot or vector that was cleared, zeroed or left alone can be told apart. Failures are
 * tried with throwOnError both off and on, and the output is often checked after an exception too,
 * since callers may still see it.
 */
#include "Folvex/ADP/ArrayGetters.h"

#include "Folvex/ADP/GetterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP;

namespace {

class ADPArrayGetters : public Testing::TypedDocumentTest
{
};

} // namespace

TEST_F(ADPArrayGetters, VectorsAreClearedThenFilledUntilAnElementFails)
{
    // Without the clearing, the three 9s would still stand before the new elements.
    std::vector<int> ints{9, 9, 9};
    // 3 0 R stands for 42 in the fixture's document, and -2.5 is read as -2, not -3.
    EXPECT_TRUE(GetArrayOfInteger(*document, Parse("[1 3 0 R -2.5]"), ints, true));
    EXPECT_EQ(ints, (std::vector<int>{1, 42, -2}));
    // Here the array itself is given by reference; 8 0 R is [1 2 3].
    EXPECT_TRUE(GetArrayOfInteger(*document, Parse("8 0 R"), ints, true));
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));

    EXPECT_FALSE(GetArrayOfInteger(*document, Parse("[1 2 /X 4]"), ints, false));
    EXPECT_EQ(ints, (std::vector<int>{1, 2}));
    ExpectRecord(Bastra::ExpectErrors([&] { GetArrayOfInteger(*document, Parse("[1 2 /X 4]"), ints, true); }),
                 ERR_PDF_SYNTAX, {L"5"});
    // Elements go straight into the caller's vector, so the two read before /X survive the
    // exception as well.
    EXPECT_EQ(ints, (std::vector<int>{1, 2}));

    // An element out of range fails with the element getter's error.
    std::vector<unsigned char> bytes;
    // 256 is one past the top of unsigned char; the record carries the lower bound, the value and
    // the upper bound. The 0 before it fits and is kept.
    ExpectRecord(Bastra::ExpectErrors([&] { GetArrayOfInteger(*document, Parse("[0 256]"), bytes, true); }),
                 ERR_OUT_OF_RANGE, {L"0", L"256", L"255"});
    EXPECT_EQ(bytes, std::vector<unsigned char>{0});

    ints = {9};
    EXPECT_TRUE(GetArrayOfInteger(*document, Parse("[]"), ints, false));
    EXPECT_TRUE(ints.empty());

    // Not an array: cleared, and a syntax error without data.
    ints = {9};
    EXPECT_FALSE(GetArrayOfInteger(*document, Parse("5"), ints, false));
    EXPECT_TRUE(ints.empty());
    ExpectRecord(Bastra::ExpectErrors([&] { GetArrayOfInteger(*document, Parse("<< >>"), ints, true); }),
                 ERR_PDF_SYNTAX);
}

TEST_F(ADPArrayGetters, VectorsOfEveryElementKind)
{
    std::vector<double> reals;
    // Integers are accepted as reals, and 10 0 R leads to 3.7.
    EXPECT_TRUE(GetArrayOfDouble(*document, Parse("[0 612 792.5 10 0 R]"), reals, true));
    EXPECT_EQ(reals, (std::vector<double>{0, 612, 792.5, 3.7}));
    std::vector<bool> bools;
    EXPECT_TRUE(GetArrayOfBoolean(*document, Parse("[true false 9 0 R]"), bools, true));
    EXPECT_EQ(bools, (std::vector<bool>{true, false, true}));
    std::vector<std::string> strings;
    // <62> is the hex form of the one-byte string b. The last string is compared by its raw byte
    // E9, not as UTF-8.
    EXPECT_TRUE(GetArrayOfString(*document, Parse("[(a) <62> 5 0 R]"), strings, true));
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "b", "caf\xE9"}));
    EXPECT_FALSE(GetArrayOfString(*document, Parse("[(a) /b]"), strings, false));
    EXPECT_EQ(strings, std::vector<std::string>{"a"});
    std::vector<std::string> names;
    EXPECT_TRUE(GetArrayOfName(*document, Parse("[/PDF /Text 7 0 R]"), names, true));
    EXPECT_EQ(names, (std::vector<std::string>{"PDF", "Text", "Page"}));
    std::vector<COS::NameString> typedNames;
    EXPECT_TRUE(GetArrayOfName(*document, Parse("[/A /B]"), typedNames, true));
    EXPECT_EQ(typedNames, (std::vector<COS::NameString>{COS::NameConvert("A"), COS::NameConvert("B")}));
    // A string is no name, even with the same letters, so the second element fails.
    ExpectRecord(Bastra::ExpectErrors([&] { GetArrayOfName(*document, Parse("[/A (B)]"), typedNames, true); }),
                 ERR_PDF_SYNTAX);
    std::vector<long long> longs;
    // The smallest 64-bit value: its digits without the sign are one more than long long can hold,
    // so this catches a reader that negates only at the end.
    EXPECT_TRUE(GetArrayOfInteger(*document, Parse("[-9223372036854775808]"), longs, true));
    EXPECT_EQ(longs, std::vector<long long>{std::numeric_limits<long long>::min()});
}

TEST_F(ADPArrayGetters, SlotsNeedExactlyTheirCount)
{
    double box[4] = {9, 9, 9, 9};
    EXPECT_TRUE(GetArrayOfDouble(*document, Parse("[0 0 612 792.25]"), box, 4, true));
    EXPECT_EQ(box[3], 792.25);

    // The real forms zero every slot first; the others leave them alone.
    double reals[4] = {9, 9, 9, 9};
    // Three elements for four slots: refused by length, yet the slots already hold zeros, not 1,
    // 2, 3.
    EXPECT_FALSE(GetArrayOfDouble(*document, Parse("[1 2 3]"), reals, 4, false));
    for (const double slot : reals)
        EXPECT_EQ(slot, 0);
    float floats[2] = {9, 9};
    ExpectRecord(Bastra::ExpectErrors([&] { GetArrayOfDouble(*document, Parse("[1 2 3]"), floats, 2, true); }),
                 ERR_PDF_SYNTAX);
    // The zeroing also shows when the call ends in an exception.
    EXPECT_EQ(floats[0], 0);
    int ints[4] = {9, 9, 9, 9};
    EXPECT_FALSE(GetArrayOfInteger(*document, Parse("[1 2 3]"), ints, 4, false));
    for (const int slot : ints)
        EXPECT_EQ(slot, 9);
    // The text looks like four numbers, but it is one string, so the kind is refused.
    ExpectRecord(Bastra::ExpectErrors([&] { GetArrayOfInteger(*document, Parse("(1 2 3 4)"), ints, 4, true); }),
                 ERR_PDF_SYNTAX);

    // A failing element: the slots before it are written, the rest kept.
    EXPECT_FALSE(GetArrayOfInteger(*document, Parse("[1 2 /X 4]"), ints, 4, false));
    EXPECT_EQ(std::vector<int>(ints, ints + 4), (std::vector<int>{1, 2, 9, 9}));
    double partly[3] = {9, 9, 9};
    EXPECT_FALSE(GetArrayOfDouble(*document, Parse("[1 null 3]"), partly, 3, false));
    // The null element fails: slot 0 has its value, slot 1 keeps the zero set at the start, and
    // slot 2 is never reached.
    EXPECT_EQ(std::vector<double>(partly, partly + 3), (std::vector<double>{1, 0, 0}));

    // A count of 0 matches only the empty array.
    EXPECT_TRUE(GetArrayOfInteger(*document, Parse("[]"), ints, 0, true));
    // No slot is touched for a count of 0, so a null output is accepted.
    EXPECT_TRUE(GetArrayOfString(*document, Parse("[]"), static_cast<std::string*>(nullptr), 0, true));
    EXPECT_FALSE(GetArrayOfInteger(*document, Parse("[1]"), ints, 0, false));

    std::string pair[2];
    // 8 0 R has three elements, so the length check also applies to an array reached by reference.
    EXPECT_FALSE(GetArrayOfString(*document, Parse("8 0 R"), pair, 2, false));
    EXPECT_TRUE(GetArrayOfString(*document, Parse("[(x) (y)]"), pair, 2, true));
    EXPECT_EQ(pair[1], "y");
    EXPECT_TRUE(GetArrayOfName(*document, Parse("[/x /y]"), pair, 2, true));
    EXPECT_EQ(pair[0], "x");
    bool flags[2] = {false, false};
    EXPECT_TRUE(GetArrayOfBoolean(*document, Parse("[true 9 0 R]"), flags, 2, true));
    EXPECT_TRUE(flags[0] && flags[1]);
    // Left uninitialised on purpose of the call: success means all three slots were written.
    unsigned short shorts[3];
    EXPECT_TRUE(GetArrayOfInteger(*document, Parse("8 0 R"), shorts, 3, true));
    EXPECT_EQ(shorts[2], 3);
}
