/*
 * Pins down the text-to-number conversions for narrow and wide text, in the out-parameter and the
 * value forms. The fixture holds one Initialize for the length of each of its tests, which the "C"
 * locale flag needs; the last test runs outside it to see what the flag does without one. Tables
 * give the expected value and whether the whole text was the number, and fixed and generated
 * decimals are compared bit for bit with strtod_l. One test changes LC_NUMERIC for the whole
 * process, so a guard puts it back.
 */
#include "Bastra/NumberParsing.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>
#include <stdlib.h>
#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"

namespace B = Vantrelle::Bastra;

namespace {

// The size is asserted first so that errors[0] is not read from an empty list. A failed ASSERT
// leaves only this helper; the calling test goes on.
void ExpectOneError(const B::Errors& errors, B::ErrorCode code)
{
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, B::GetErrorCodeString(code));
    EXPECT_TRUE(errors[0].data.empty());
}

// Widens unit by unit, which is right for ASCII only. Copying by iterators keeps embedded NULs,
// which the tables rely on.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// Each test gets its own start and stop. The stop has to balance the start, or the test that needs
// a stopped library would fail its first assertion.
class NumberParsing : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(B::Initialize().empty()); }
    void TearDown() override { EXPECT_TRUE(B::UnInitialize().empty()); }
};

struct IntCase
{
    std::string text;
    int base;
    int value; // the out-parameter afterwards
    // What the out-parameter form returns. When false, the value is still the parsed prefix (12
    // for "12abc"), or 0 if nothing was parsed or the number does not fit an int.
    bool whole;
};

// The three-unit text "42" plus NUL shows the length check: the working copy is "42@@", the
// conversion stops after 2 units, and 2 is not the size 3, so the result is false with 42 kept. In
// "2147483648abc" the range check comes before the length check, so the value is 0 and not a
// prefix.
const IntCase intCases[] = {
    {"42", 10, 42, true},
    {" 42", 10, 42, true},  // leading white space is skipped
    {"42 ", 10, 42, false}, // trailing white space is not
    {"12abc", 10, 12, false},
    {"1A", 16, 26, true},
    {"1A", 10, 1, false},
    {"0x1A", 0, 26, true},
    {"010", 0, 8, true},
    {"-17", 10, -17, true},
    {"+17", 10, 17, true},
    {"abc", 10, 0, false},
    {"-", 10, 0, false},
    {"@", 10, 0, false}, // the sentinel itself is not a digit
    {std::string("42\0", 3), 10, 42, false},
    {std::string("4\0" "2", 3), 10, 4, false},
    {"2147483647", 10, INT_MAX, true},
    {"-2147483648", 10, INT_MIN, true},
    {"7fffffff", 16, INT_MAX, true},
    // Beyond int: refused, never cut to the low 32 bits.
    {"2147483648", 10, 0, false},
    {"-2147483649", 10, 0, false},
    {"4294967296", 10, 0, false},
    {"80000000", 16, 0, false},
    {"99999999999999999999999", 10, 0, false}, // beyond 64 bits as well
    {"2147483648abc", 10, 0, false},
    // Bases the C library does not support parse nothing.
    {"42", 1, 0, false},
    {"42", 37, 0, false},
};

} // namespace

TEST_F(NumberParsing, IntegersTable)
{
    for (const IntCase& c : intCases) {
        SCOPED_TRACE("text \"" + c.text + "\" base " + std::to_string(c.base));
        for (bool cLocale : {true, false}) {
            // No case expects -1, so a call that left the out-parameter alone would show.
            int narrow = -1;
            EXPECT_EQ(B::Str2Int(c.text, cLocale, c.base, narrow), c.whole);
            EXPECT_EQ(narrow, c.value);

            int wide = -1;
            EXPECT_EQ(B::Str2Int(Wide(c.text), cLocale, c.base, wide), c.whole);
            EXPECT_EQ(wide, c.value);

            if (c.whole) {
                EXPECT_EQ(B::Str2Int(c.text, cLocale, c.base), c.value);
                EXPECT_EQ(B::Str2Int(Wide(c.text), cLocale, c.base), c.value);
            } else {
                ExpectOneError(B::CaughtErrors([&] { B::Str2Int(c.text, cLocale, c.base); }), B::wrongFormat);
                ExpectOneError(B::CaughtErrors([&] { B::Str2Int(Wide(c.text), cLocale, c.base); }),
                               B::wrongFormat);
            }
        }
    }
}

TEST_F(NumberParsing, DoublesTable)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        std::string text;
        double value;
        bool whole;
    };
    // A refused text keeps its prefix here too: "1,5" stops at the comma after 1 of 3 units and
    // leaves 1. Infinity passes because the double road has no range check like the one for int.
    const Case cases[] = {
        {"1.5", 1.5, true},
        {"-0.25", -0.25, true},
        {".5", 0.5, true},
        {" 3", 3, true},
        {"2e3", 2000, true},
        {"1e999", inf, true}, // out of range: infinity, accepted
        {"-1e999", -inf, true},
        {"1,5", 1, false},
        {"1.5 ", 1.5, false},
        {"1.5x", 1.5, false},
        {std::string("1.5\0" "1", 5), 1.5, false},
        {"x", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        double narrow = -1;
        EXPECT_EQ(B::Str2Double(c.text, true, narrow), c.whole);
        EXPECT_EQ(narrow, c.value);

        double wide = -1;
        EXPECT_EQ(B::Str2Double(Wide(c.text), true, wide), c.whole);
        EXPECT_EQ(wide, c.value);

        if (c.whole) {
            EXPECT_EQ(B::Str2Double(c.text, true), c.value);
            EXPECT_EQ(B::Str2Double(Wide(c.text), true), c.value);
        } else {
            ExpectOneError(B::CaughtErrors([&] { B::Str2Double(c.text, true); }), B::wrongFormat);
            ExpectOneError(B::CaughtErrors([&] { B::Str2Double(Wide(c.text), true); }), B::wrongFormat);
        }
    }
}

TEST_F(NumberParsing, DecimalsAreTheCLibrarysDoubles)
{
    // Plain decimals (the quick road) and the others beside them (the C
    // library's road) give the C library's very double, sign of zero
    // included: digits, signs, points first and last, leading zeros, 15
    // and 16 significant digits, 22 and 23 decimals, exponents.
    std::vector<std::string> texts = {"0",    "-0",  "+0", "-0.0", "0.", ".0", "1.", "-.5", "+.5", "00012.5000",
                                      "0.1",  "0.2", "0.3", "1.1", "2.675", "792", "-612.0001", "123456789012345",
                                      "1234567890123456", "9007199254740993", "0.0000000000000000000001",
                                      "0.00000000000000000000001", "1.000000000000001", "99999999999999.9",
                                      "4.35", "1e5", "-2.5E-3", "0x10", "inf", "nan"};
    // The fixed seed makes every run produce the same texts, so a failure can be repeated.
    std::uint32_t state = 99;
    for (int k = 0; k < 4000; ++k) {
        // Random digits with a point somewhere, up to 17 digits.
        state = state * 1664525u + 1013904223u;
        // The top five bits give 0 to 31, so the length is 1 to 17. That crosses the limit of 15
        // significant digits and sends texts down both roads.
        const int length = 1 + static_cast<int>(state >> 27) % 17;
        std::string text = (state & 1) ? "-" : "";
        state = state * 1664525u + 1013904223u;
        // Runs from 0 to length. At 0 the point leads; at length the loop below never reaches it
        // and the text is an integer without a point.
        const int point = static_cast<int>(state >> 26) % (length + 1);
        for (int i = 0; i < length; ++i) {
            if (i == point)
                text += '.';
            state = state * 1664525u + 1013904223u;
            text += static_cast<char>('0' + (state >> 24) % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE("text \"" + text + "\"");
        const double expected = strtod_l(text.c_str(), nullptr, B::GetStdLocale());
        double narrow = -1, wide = -1;
        ASSERT_TRUE(B::Str2Double(text, true, narrow));
        ASSERT_TRUE(B::Str2Double(Wide(text), true, wide));
        // Bytes are compared because == would take -0.0 for 0.0 and would refuse the "nan" text,
        // as a NaN is unequal to itself.
        EXPECT_EQ(std::memcmp(&narrow, &expected, sizeof expected), 0) << narrow << " " << expected;
        EXPECT_EQ(std::memcmp(&wide, &expected, sizeof expected), 0) << wide << " " << expected;
    }
    // Not numbers on either road.
    for (const char* text : {".", "-", "+", "1.2.3", "--1", "1-"}) {
        double value = -1;
        // PlainDecimal refuses these first, then the C library's conversion fails to use the whole
        // text: "1.2.3" stops after 3 of 5 units, "1-" after 1 of 2.
        EXPECT_FALSE(B::Str2Double(text, true, value)) << text;
    }
}

// The emptiness check comes before the locale is fetched or anything is parsed, so the outcome is
// the same with either flag.
TEST_F(NumberParsing, EmptyTextIsWrongParamFromEveryForm)
{
    int i = 5;
    double d = 5;
    const std::string narrow;
    const std::wstring wide;
    for (bool cLocale : {true, false}) {
        ExpectOneError(B::CaughtErrors([&] { B::Str2Int(narrow, cLocale, 10, i); }), B::wrongParam);
        ExpectOneError(B::CaughtErrors([&] { B::Str2Int(wide, cLocale, 10, i); }), B::wrongParam);
        ExpectOneError(B::CaughtErrors([&] { B::Str2Int(narrow, cLocale, 10); }), B::wrongParam);
        ExpectOneError(B::CaughtErrors([&] { B::Str2Int(wide, cLocale, 10); }), B::wrongParam);
        ExpectOneError(B::CaughtErrors([&] { B::Str2Double(narrow, cLocale, d); }), B::wrongParam);
        ExpectOneError(B::CaughtErrors([&] { B::Str2Double(wide, cLocale, d); }), B::wrongParam);
        ExpectOneError(B::CaughtErrors([&] { B::Str2Double(narrow, cLocale); }), B::wrongParam);
        ExpectOneError(B::CaughtErrors([&] { B::Str2Double(wide, cLocale); }), B::wrongParam);
    }
}

namespace {

// Switches LC_NUMERIC for the scope of a test and puts the previous one back.
class NumericLocale
{
public:
    // A null name only queries. The answer is copied into a string because a later setlocale call
    // may overwrite the C library's buffer.
    NumericLocale() : previous(std::setlocale(LC_NUMERIC, nullptr)) {}
    ~NumericLocale() { std::setlocale(LC_NUMERIC, previous.c_str()); }

    // The first of the names the machine knows, or false.
    bool Use(std::initializer_list<const char*> names)
    {
        // For a name it does not know, setlocale returns null and leaves the locale as it was, so
        // the next name can be tried.
        for (const char* name : names)
            if (std::setlocale(LC_NUMERIC, name))
                return true;
        return false;
    }

private:
    std::string previous;
};

} // namespace

TEST_F(NumberParsing, CLocaleFlagIgnoresDecimalCommaOfUserLocale)
{
    // Declared before the switch so that its destructor also restores the locale when the test is
    // skipped or an assertion returns early.
    NumericLocale guard;
    if (!guard.Use({"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}))
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

    double value = 0;
    EXPECT_TRUE(B::Str2Double("1.5", true, value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(B::Str2Double(L"1.5", true, value));
    EXPECT_EQ(value, 1.5);

    // Without the flag the process locale decides.
    EXPECT_FALSE(B::Str2Double("1.5", false, value));
    // The conversion stops at the point, which is no decimal mark in this locale: 1 of 3 units
    // used, prefix 1 kept.
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(B::Str2Double(L"1.5", false, value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(B::Str2Double("1,5", false), 1.5);
    EXPECT_EQ(B::Str2Double(L"1,5", false), 1.5);
}

// A plain TEST under its own suite name, since the fixture would start the library. Even "1",
// which the quick road could convert without a locale, throws with the flag set, because
// ParseDouble asks for the locale object first.
TEST(NumberParsingUninitialized, CLocaleNeedsInitialize)
{
    ASSERT_FALSE(B::IsInitialized());
    int i = 0;
    double d = 0;
    ExpectOneError(B::CaughtErrors([&] { B::Str2Int("1", true, 10, i); }), B::notInitialized);
    ExpectOneError(B::CaughtErrors([&] { B::Str2Int(L"1", true, 10); }), B::notInitialized);
    ExpectOneError(B::CaughtErrors([&] { B::Str2Double("1", true, d); }), B::notInitialized);
    ExpectOneError(B::CaughtErrors([&] { B::Str2Double(L"1", true); }), B::notInitialized);

    // Without the flag GetStdLocale is not called, so parsing works on a stopped library.
    EXPECT_EQ(B::Str2Int("7", false, 10), 7);
    EXPECT_EQ(B::Str2Int(L"7", false, 10), 7);
    EXPECT_EQ(B::Str2Double("2e1", false), 20);
    EXPECT_EQ(B::Str2Double(L"2e1", false), 20);
}
