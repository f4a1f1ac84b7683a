/*
 * Checks the functions that turn C++ numbers, booleans, strings and names into COS objects, by the
 * kind and the exact text each object holds. Values that must be refused run inside ExpectErrors,
 * which hands back the errors raised, and their codes are compared as strings. The last test puts
 * made values into a small PDF and lets qpdf, a separate program, judge them; it is skipped where
 * qpdf is absent.
 */
#include "Folvex/ADP/Makers.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/ADP/GetterTesting.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ReaderTesting.h"

#include <boost/filesystem.hpp>
#include <fstream>

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP;

namespace {

typedef COS::Object::Type Kind;

std::string Code(Folvex::ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The element texts of an array, or "<kind>" for an element without one.
std::vector<std::string> Texts(const COS::ObjectPtr& array)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < array->arrayItems.Size(); ++i)
        texts.push_back(array->arrayItems[i]->valueText);
    return texts;
}

double ReadBack(const std::string& text)
{
    std::istringstream in(text);
    // A new stream starts with the global locale, which may expect a comma as decimal point. The
    // classic locale reads "0.5" as 0.5 whatever the process has set.
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    return value;
}

} // namespace

TEST(ADPMakers, RealsAreWrittenInFixedNotationWithTenDecimalsTrimmed)
{
    // Ten decimals are kept by rounding, and trailing zeros are dropped: 123456.78901234567
    // becomes 123456.7890123457, and 1e-11 rounds to 0.0000000000, which leaves "0". The sign
    // survives that rounding, hence "-0" for -1e-11.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2"},
        {0.5, "0.5"},
        {1.0 / 3.0, "0.3333333333"},
        {-1.25, "-1.25"},
        {1e20, "100000000000000000000.0"}, // beyond 64 bits: stays a real
        {1e-10, "0.0000000001"},
        {1e-11, "0"},
        {-1e-11, "-0"},
        {0.0, "0"},
        {123456.78901234567, "123456.7890123457"},
        {-612.0, "-612"},
    };
    // The tolerance below grows with the value: 1e-10 for magnitudes up to 1, but about 1e10 for
    // 1e20, as a double has only some 16 significant digits.
    for (const auto& c : cases) {
        const COS::ObjectPtr object = MakeDouble(c.value);
        EXPECT_EQ(object->kind, Kind::Numeric);
        EXPECT_EQ(object->valueText, c.text) << c.value;
        // Read back as the same number, within the ten decimals written.
        EXPECT_NEAR(ReadBack(object->valueText), c.value, 1e-10 * std::max(1.0, std::fabs(c.value)));
    }
    // The integer part is written in full, never with an exponent.
    const std::string huge = MakeDouble(-1e300)->valueText;
    // One minus sign, 301 digits and the closing ".0" make 304 characters, so the first character
    // that is neither sign nor digit is the point, at index 302.
    EXPECT_EQ(huge.size(), 304u);
    EXPECT_EQ(huge.find_first_not_of("-0123456789"), huge.size() - 2);
    // A float is widened to double first. The nearest float to 0.1 is about 0.10000000149, so ten
    // decimals show 0.1000000015, while -2.5 is exact in both types.
    EXPECT_EQ(MakeDouble(0.1f)->valueText, "0.1000000015");
    EXPECT_EQ(MakeDouble(-2.5f)->valueText, "-2.5");
}

TEST(ADPMakers, NonFiniteRealsAreRefused)
{
    // PDF has no notation for these three values, so the maker raises an error in place of writing
    // a text.
    for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { MakeDouble(value); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, Code(ERR_WRONG_PARAM));
    }
    EXPECT_FALSE(Bastra::ExpectErrors([] { MakeDouble(std::numeric_limits<float>::infinity()); }).empty());
    // A single bad element refuses the whole array, though the 1.5 before it is fine by itself.
    const double values[] = {1.5, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_FALSE(Bastra::ExpectErrors([&] { MakeArrayOfDouble(values, 2); }).empty());
}

TEST(ADPMakers, IntegersOfEveryWidth)
{
    // Character types must come out as numbers: inserting an unsigned char of value 200 into a
    // stream would give one raw byte, not three digits.
    EXPECT_EQ(MakeInteger(static_cast<signed char>(-1))->valueText, "-1");
    EXPECT_EQ(MakeInteger(static_cast<unsigned char>(200))->valueText, "200");
    EXPECT_EQ(MakeInteger(0)->valueText, "0");
    EXPECT_EQ(MakeInteger(static_cast<short>(-32768))->valueText, "-32768");
    EXPECT_EQ(MakeInteger(static_cast<unsigned short>(65535))->valueText, "65535");
    EXPECT_EQ(MakeInteger(std::numeric_limits<int>::min())->valueText, "-2147483648");
    EXPECT_EQ(MakeInteger(std::numeric_limits<unsigned int>::max())->valueText, "4294967295");
    EXPECT_EQ(MakeInteger(std::numeric_limits<long long>::min())->valueText, "-9223372036854775808");
    EXPECT_EQ(MakeInteger(std::numeric_limits<std::int64_t>::max())->valueText, "9223372036854775807");
    // The largest value taken from an unsigned type is 2^63 - 1, the top of the signed range;
    // 2^63, one more, is refused below.
    EXPECT_EQ(MakeInteger(9223372036854775807ull)->valueText, "9223372036854775807");
    EXPECT_EQ(MakeInteger(std::size_t(7))->valueText, "7");
    EXPECT_EQ(MakeInteger(-5)->kind, Kind::Numeric);
    // Above the signed 64-bit range there is no text a reader could take back.
    const Bastra::Errors errors = Bastra::ExpectErrors([] { MakeInteger(9223372036854775808ull); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, Code(ERR_WRONG_PARAM));
}

TEST(ADPMakers, BooleansStringsNamesAndNull)
{
    EXPECT_EQ(MakeBoolean(true)->kind, Kind::Boolean);
    EXPECT_EQ(MakeBoolean(true)->valueText, "true");
    EXPECT_EQ(MakeBoolean(false)->valueText, "false");

    // The length is given since the plain literal constructor would stop at the NUL and keep only
    // "a". A string may hold a NUL; a name may not, as the loop further down checks.
    const std::string withNul("a\0b", 3);
    const COS::ObjectPtr string = MakeString(withNul);
    EXPECT_EQ(string->kind, Kind::String);
    EXPECT_EQ(string->valueText, withNul);
    EXPECT_EQ(MakeString(ASCIIConvert("http://a/b"))->valueText, "http://a/b");
    EXPECT_EQ(MakeString(ASCIIConvert("http://a/b"))->kind, Kind::String);

    const COS::ObjectPtr name = MakeName(std::string("A#B \xE9"));
    EXPECT_EQ(name->kind, Kind::Name);
    EXPECT_EQ(name->valueText, "A#B \xE9");
    EXPECT_EQ(MakeName(COS::NameConvert("Type"))->valueText, "Type");
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have two
    // different types, and the braced list needs a single one.
    for (const auto& make : {+[] { MakeName(std::string("a\0b", 3)); },
                             +[] { MakeArrayOfName(std::vector<std::string>{"ok", std::string(1, '\0')}); }}) {
        const Bastra::Errors errors = Bastra::ExpectErrors(make);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, Code(ERR_WRONG_PARAM));
    }

    EXPECT_EQ(MakeNullObject()->kind, Kind::Null);
    // Each call makes an object of its own.
    EXPECT_NE(MakeNullObject(), MakeNullObject());
    EXPECT_FALSE(MakeBoolean(true)->objID.IsValid());
}

TEST(ADPMakers, ArraysHoldTheElementsInOrderAndNothingForNoElements)
{
    const std::vector<int> ints{3, -1, 0};
    COS::ObjectPtr array = MakeArrayOfInteger(ints);
    ASSERT_EQ(array->kind, Kind::Array);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"3", "-1", "0"}));
    const unsigned short shorts[] = {1, 65535};
    EXPECT_EQ(Texts(MakeArrayOfInteger(shorts, 2)), (std::vector<std::string>{"1", "65535"}));
    EXPECT_EQ(Texts(MakeArrayOfInteger(std::vector<std::int64_t>{-9})), std::vector<std::string>{"-9"});
    EXPECT_EQ(Texts(MakeArrayOfInteger(std::vector<unsigned char>{255})), std::vector<std::string>{"255"});

    EXPECT_EQ(Texts(MakeArrayOfDouble(std::vector<double>{0, 612, 792.5})),
              (std::vector<std::string>{"0", "612", "792.5"}));
    const float floats[] = {0.25f, 0.1f};
    EXPECT_EQ(Texts(MakeArrayOfDouble(floats, 2)), (std::vector<std::string>{"0.25", "0.1000000015"}));

    // A vector of bool packs its elements and offers no pointer to bool, so the vector form and
    // the pointer form below are both checked.
    array = MakeArrayOfBoolean(std::vector<bool>{true, false, true});
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"true", "false", "true"}));
    EXPECT_EQ(array->arrayItems[1]->kind, Kind::Boolean);
    const bool bools[] = {false};
    EXPECT_EQ(Texts(MakeArrayOfBoolean(bools, 1)), std::vector<std::string>{"false"});

    array = MakeArrayOfString(std::vector<std::string>{"x", ""});
    EXPECT_EQ(array->arrayItems[0]->kind, Kind::String);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"x", ""}));
    const std::string names[] = {"Fit", "XYZ"};
    array = MakeArrayOfName(names, 2);
    EXPECT_EQ(array->arrayItems[1]->kind, Kind::Name);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"Fit", "XYZ"}));

    // No elements: no value at all, which removes a key when set.
    EXPECT_FALSE(MakeArrayOfInteger(std::vector<int>()));
    // The count decides, not the data: ints has three elements, yet a count of 0 gives no array.
    // With that count even the null pointer below is accepted.
    EXPECT_FALSE(MakeArrayOfInteger(ints.data(), 0));
    EXPECT_FALSE(MakeArrayOfInteger(static_cast<const long long*>(nullptr), 0));
    EXPECT_FALSE(MakeArrayOfDouble(std::vector<double>()));
    EXPECT_FALSE(MakeArrayOfDouble(floats, 0));
    EXPECT_FALSE(MakeArrayOfBoolean(std::vector<bool>()));
    EXPECT_FALSE(MakeArrayOfString(std::vector<std::string>()));
    EXPECT_FALSE(MakeArrayOfName(names, 0));
    COS::Object dictionary;
    dictionary.MakeDictionary();
    // A real array goes in first, so the final check shows that the empty value removed the key
    // and not that it was never there.
    dictionary.dictItems.Set("Kids", MakeArrayOfInteger(ints));
    dictionary.dictItems.Set("Kids", MakeArrayOfInteger(std::vector<int>()));
    EXPECT_FALSE(dictionary.dictItems.Get("Kids"));
}

TEST(ADPMakers, AnotherReaderTakesEveryValueMadeBack)
{
    if (!COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf not installed";
    std::string values;
    const COS::ObjectPtr made[] = {
        MakeDouble(2.0), MakeDouble(1.0 / 3.0), MakeDouble(-1.25), MakeDouble(1e-10), MakeDouble(-1e-11),
        MakeDouble(0.1f), MakeDouble(9.2e18), MakeInteger(std::numeric_limits<std::int64_t>::min()),
        MakeInteger(4294967295u), MakeBoolean(false), MakeNullObject(),
    };
    for (const COS::ObjectPtr& object : made)
        values += (object->kind == Kind::Null ? std::string("null") : object->valueText) + " ";
    // Neither the catalog nor the page tree refers to object 3; it only carries the values in one
    // array, which the JSON output below is searched for.
    const std::string pdf = ADP::Testing::BuildPDF({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                                    {2, "<< /Type /Pages /Kids [] /Count 0 >>"},
                                                    {3, "[" + values + "]"}});
    const boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("adp-makers-%%%%-%%%%");
    boost::filesystem::create_directories(folder);
    const std::string path = (folder / "values.pdf").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before qpdf opens it. Binary mode keeps the bytes unchanged on platforms that would
    // translate line ends.
    std::ofstream(path, std::ios::binary) << pdf;
    // Exit status 0: no warning at all.
    EXPECT_TRUE(COS::Testing::RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1"));
    // Standard error is merged into the output so that the search for WARNING below sees qpdf's
    // messages as well as the JSON.
    const std::string json = COS::Testing::CommandOutput("qpdf --json=1 --json-key=objects '" + path + "' 2>&1");
    EXPECT_NE(json.find("0.3333333333"), std::string::npos) << json;
    EXPECT_NE(json.find("-9223372036854775808"), std::string::npos) << json;
    EXPECT_NE(json.find("9200000000000000000"), std::string::npos) << json;
    EXPECT_EQ(json.find("WARNING"), std::string::npos) << json;
    boost::system::error_code ignored;
    boost::filesystem::remove_all(folder, ignored);
}
