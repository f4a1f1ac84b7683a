/*
 * Checks the getters on small PDF values written as text, parsed for each call and read against a
 * document whose numbered objects serve as reference targets. ExpectRead runs a value through both
 * settings of throwOnError, and ExpectRefused checks the false answer, the thrown record and the
 * untouched output. The integer tests reach these through IntegerRead and IntegerRefused, most
 * others through small forwarding functions. Cases that do not fit the pair, such as a list of two
 * records or a null pointer, are written out in their tests.
 */
#include "Folvex/ADP/Getters.h"

#include <cstdint>
#include <limits>

#include "Folvex/ADP/GetterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP;

namespace {

// The helpers are templates on the output type because that type selects the overload under test.
// The base class opens a new document for each test, so no test sees what another did to it.
class ADPGetters : public Testing::TypedDocumentTest
{
protected:
    // The value parsed from text is read into T: true, the expected value.
    template <typename T, typename Getter>
    void ExpectRead(Getter getter, const std::string& text, const T& expected)
    {
        // A failure inside a helper is reported at the helper's own position; the trace adds the
        // PDF text and so tells which call it was.
        SCOPED_TRACE(text);
        for (const bool throwOnError : {true, false}) {
            // A fresh output for each pass, so that what the first pass wrote cannot stand in for
            // the second.
            T output{};
            ASSERT_TRUE(getter(*document, Parse(text), output, throwOnError));
            EXPECT_EQ(output, expected);
        }
    }

    // The value is refused: false with the output untouched, or with
    // throwOnError one record of the code and data.
    template <typename T, typename Getter>
    void ExpectRefused(Getter getter, const std::string& text, const T& preset, Folvex::ErrorCode code,
                       const std::vector<std::wstring>& data = {})
    {
        SCOPED_TRACE(text);
        T output = preset;
        EXPECT_FALSE(getter(*document, Parse(text), output, false));
        EXPECT_EQ(output, preset);
        // The value is parsed again and the getter's answer ignored, since this call has to end by
        // throwing.
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { getter(*document, Parse(text), output, true); });
        ExpectRecord(errors, code, data);
        // Checked a second time because the throwing path is a different branch from the one that
        // answers false.
        EXPECT_EQ(output, preset);
    }

    template <typename T>
    void IntegerRead(const std::string& text, T expected)
    {
        // GetInteger is overloaded, so its bare name could not be deduced as Getter. The T&
        // parameter of the lambda settles which overload is called.
        ExpectRead<T>([](Document& d, COS::ConstObjectPtr v, T& o, bool t) { return GetInteger(d, v, o, t); }, text,
                      expected);
    }

    template <typename T>
    void IntegerRefused(const std::string& text, Folvex::ErrorCode code, const std::vector<std::wstring>& data)
    {
        // The preset is 7 because none of the refused texts would give 7 if it were wrongly
        // stored: 256 as an unsigned char, for instance, would show up as 0.
        ExpectRefused<T>([](Document& d, COS::ConstObjectPtr v, T& o, bool t) { return GetInteger(d, v, o, t); },
                         text, T(7), code, data);
    }
};

// These forwarders have one exact signature apiece. GetDouble, GetString and GetName are
// overloaded on the output and could not be passed to the helpers by name.
bool BooleanGetter(Document& d, COS::ConstObjectPtr v, bool& o, bool t)
{
    return GetBoolean(d, v, o, t);
}
bool DoubleGetter(Document& d, COS::ConstObjectPtr v, double& o, bool t)
{
    return GetDouble(d, v, o, t);
}
bool FloatGetter(Document& d, COS::ConstObjectPtr v, float& o, bool t)
{
    return GetDouble(d, v, o, t);
}
bool StringGetter(Document& d, COS::ConstObjectPtr v, std::string& o, bool t)
{
    return GetString(d, v, o, t);
}
bool NameGetter(Document& d, COS::ConstObjectPtr v, std::string& o, bool t)
{
    return GetName(d, v, o, t);
}

} // namespace

TEST_F(ADPGetters, IntegersOfEveryWidthWithinTheirRange)
{
    IntegerRead<int>("42", 42);
    IntegerRead<int>("3.7", 3);
    IntegerRead<int>("-3.7", -3);
    IntegerRead<int>("+5", 5);
    IntegerRead<int>("-2147483648", std::numeric_limits<int>::min());
    IntegerRead<signed char>("-128", -128);
    IntegerRead<short>("32767", 32767);
    IntegerRead<unsigned char>("255", 255);
    // The fraction is dropped before the range is checked. Rounding would give 65536 and a
    // refusal.
    IntegerRead<unsigned short>("65535.9", 65535);
    IntegerRead<unsigned int>("4294967295", 4294967295u);
    IntegerRead<std::int64_t>("-9223372036854775808", std::numeric_limits<std::int64_t>::min());
    IntegerRead<long long>("9223372036854775807", std::numeric_limits<long long>::max());
    // The unsigned 64-bit target keeps the two's-complement bits.
    IntegerRead<unsigned long long>("-1", 18446744073709551615ull);
    IntegerRead<std::uint64_t>("-2", 18446744073709551614ull);
    // A reference is followed.
    IntegerRead<int>("3 0 R", 42);
    // Object 10 holds 3.7, so following the reference, cutting the fraction and checking the range
    // all take part.
    IntegerRead<unsigned char>("10 0 R", 3);
}

TEST_F(ADPGetters, IntegersOutOfRangeCarryMinimumValueAndMaximum)
{
    // One past the limit. In two's complement 2147483648 wraps to -2147483648 as an int, which no
    // longer equals the 64-bit value.
    IntegerRefused<int>("2147483648", ERR_OUT_OF_RANGE, {L"-2147483648", L"2147483648", L"2147483647"});
    IntegerRefused<int>("-2147483649", ERR_OUT_OF_RANGE, {L"-2147483648", L"-2147483649", L"2147483647"});
    IntegerRefused<signed char>("128", ERR_OUT_OF_RANGE, {L"-128", L"128", L"127"});
    IntegerRefused<short>("-32769", ERR_OUT_OF_RANGE, {L"-32768", L"-32769", L"32767"});
    IntegerRefused<unsigned char>("-1", ERR_OUT_OF_RANGE, {L"0", L"-1", L"255"});
    IntegerRefused<unsigned char>("256", ERR_OUT_OF_RANGE, {L"0", L"256", L"255"});
    IntegerRefused<unsigned short>("65536", ERR_OUT_OF_RANGE, {L"0", L"65536", L"65535"});
    // Unlike the 64-bit targets this one refuses -1: it becomes 4294967295, which fits 64 bits as
    // a positive number and so does not convert back to -1.
    IntegerRefused<unsigned int>("-1", ERR_OUT_OF_RANGE, {L"0", L"-1", L"4294967295"});
    IntegerRefused<unsigned int>("4294967296", ERR_OUT_OF_RANGE, {L"0", L"4294967296", L"4294967295"});
}

TEST_F(ADPGetters, IntegersOfAnotherKindCarryTheKindNumber)
{
    // The expected data are the numbers of COS::Object::Type: 1 for a reference, 2 a boolean, 4 a
    // string, 5 a name, 6 an array and 9 null.
    IntegerRefused<int>("/Five", ERR_PDF_SYNTAX, {L"5"});
    IntegerRefused<int>("null", ERR_PDF_SYNTAX, {L"9"});
    IntegerRefused<long long>("(12)", ERR_PDF_SYNTAX, {L"4"});
    IntegerRefused<unsigned long long>("[1]", ERR_PDF_SYNTAX, {L"6"});
    IntegerRefused<short>("true", ERR_PDF_SYNTAX, {L"2"});
    // One level only: the target of 4 0 R is the reference 3 0 R.
    IntegerRefused<int>("4 0 R", ERR_PDF_SYNTAX, {L"1"});
    // Object 7 is the name /Page, so the number reported is that of the target and not of the
    // reference.
    IntegerRefused<int>("7 0 R", ERR_PDF_SYNTAX, {L"5"});
}

TEST_F(ADPGetters, ANumberBeyondSixtyFourBitsIsMalformedWhateverTheFlag)
{
    for (const bool throwOnError : {true, false}) {
        long long output = 7;
        // The digits still make a numeric object, as the longer integers in the float test do. The
        // failure comes from the conversion to 64 bits, ahead of the getter's own range check.
        const Bastra::Errors errors = Bastra::ExpectErrors(
            [&] { GetInteger(*document, Parse("99999999999999999999"), output, throwOnError); });
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].code, Code(ERR_WRONG_FORMAT));
        EXPECT_EQ(output, 7);
    }
}

TEST_F(ADPGetters, RealsAndFloats)
{
    ExpectRead<double>(DoubleGetter, "2", 2.0);
    ExpectRead<double>(DoubleGetter, "2.5", 2.5);
    ExpectRead<double>(DoubleGetter, "-.5", -0.5);
    ExpectRead<double>(DoubleGetter, "10 0 R", 3.7);
    ExpectRead<float>(FloatGetter, "0.1", 0.1f);
    // This integer is exactly the largest finite float, negated, so it shows that the limit itself
    // is accepted.
    ExpectRead<float>(FloatGetter, "-340282346638528859811704183484516925440", -std::numeric_limits<float>::max());
    ExpectRefused<double>(DoubleGetter, "/X", 1.5, ERR_PDF_SYNTAX, {L"5"});
    ExpectRefused<float>(FloatGetter, "(1)", 1.5f, ERR_PDF_SYNTAX, {L"4"});
    const double huge = 4e38;
    // The expected text comes from the same formatting the error data use, so the test does not
    // depend on how a double is spelled.
    ExpectRefused<float>(FloatGetter, "400000000000000000000000000000000000000.0", 1.5f, ERR_OUT_OF_RANGE,
                         {Bastra::Error::Type2WStr(huge).text});
    ExpectRefused<float>(FloatGetter, "-400000000000000000000000000000000000000", 1.5f, ERR_OUT_OF_RANGE,
                         {Bastra::Error::Type2WStr(-huge).text});
}

TEST_F(ADPGetters, Booleans)
{
    ExpectRead<bool>(BooleanGetter, "true", true);
    ExpectRead<bool>(BooleanGetter, "false", false);
    ExpectRead<bool>(BooleanGetter, "9 0 R", true);
    // Without the kind test the number 1 would read as false and the name /true as true. The
    // presets are the opposite of these, so a wrong write would show.
    ExpectRefused<bool>(BooleanGetter, "1", true, ERR_PDF_SYNTAX);
    ExpectRefused<bool>(BooleanGetter, "/true", false, ERR_PDF_SYNTAX);
}

TEST_F(ADPGetters, StringsAndNamesKeepTheirBytes)
{
    // The length is given because a C string would end at the NUL byte.
    ExpectRead<std::string>(StringGetter, "(a\\000b)", std::string("a\0b", 3));
    // The four bytes are UTF-16 with a byte order mark for "A"; they must come back undecoded.
    ExpectRead<std::string>(StringGetter, "<FEFF0041>", std::string("\xFE\xFF\x00\x41", 4));
    ExpectRead<std::string>(StringGetter, "5 0 R", "caf\xE9");
    ExpectRefused<std::string>(StringGetter, "/Name", "old", ERR_PDF_SYNTAX);
    // In PDF name syntax #20 stands for a space. The parser has already decoded it when the getter
    // sees the object.
    ExpectRead<std::string>(NameGetter, "/A#20B", "A B");
    ExpectRead<std::string>(NameGetter, "7 0 R", "Page");
    ExpectRefused<std::string>(NameGetter, "(Page)", "old", ERR_PDF_SYNTAX);

    COS::NameString name;
    EXPECT_TRUE(GetName(*document, Parse("/Type"), name, true));
    EXPECT_EQ(name, COS::NameConvert("Type"));
    ASCIIString ascii;
    EXPECT_TRUE(GetString(*document, Parse("(http://x/?a=1)"), ascii, true));
    EXPECT_EQ(ASCIIConvert(ascii), "http://x/?a=1");
    EXPECT_FALSE(GetString(*document, Parse("/N"), ascii, false));
}

TEST_F(ADPGetters, BytesTheTypedFormsCannotHoldAreASyntaxError)
{
    const ASCIIString oldText = ASCIIConvert("old");
    ASCIIString ascii = oldText;
    // Object 5 ends in the byte 0xE9, which is not ASCII.
    EXPECT_FALSE(GetString(*document, Parse("5 0 R"), ascii, false));
    EXPECT_EQ(ascii, oldText);
    Bastra::Errors errors = Bastra::ExpectErrors([&] { GetString(*document, Parse("(x\\303y)"), ascii, true); });
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, Code(ERR_WRONG_PARAM));
    // The first datum is the refused byte as a signed number: 0xC3 is 195, and 195 - 256 gives
    // -61. The second is the whole string.
    EXPECT_EQ(std::vector<std::wstring>(errors[0].data.begin(), errors[0].data.end()),
              (std::vector<std::wstring>{L"-61", Bastra::Error::Type2WStr(std::string("x\xC3y")).text}));
    EXPECT_EQ(errors[1].code, Code(ERR_PDF_SYNTAX));
    EXPECT_TRUE(errors[1].data.empty());
    EXPECT_EQ(ascii, oldText);

    // No parsed name holds a NUL byte, but one built in memory may.
    const COS::ObjectPtr nulName = boost::make_shared<COS::Object>();
    nulName->kind = COS::Object::Type::Name;
    nulName->valueText = std::string("a\0b", 3);
    const COS::NameString oldName = COS::NameConvert("old");
    COS::NameString name = oldName;
    EXPECT_FALSE(GetName(*document, nulName, name, false));
    EXPECT_EQ(name, oldName);
    errors = Bastra::ExpectErrors([&] { GetName(*document, nulName, name, true); });
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, Code(ERR_WRONG_PARAM));
    EXPECT_EQ(errors[1].code, Code(ERR_PDF_SYNTAX));
    EXPECT_EQ(name, oldName);
}

TEST_F(ADPGetters, ANullValueIsAMisuse)
{
    // An empty pointer, unlike a parsed null object, which is a value of the wrong kind and can be
    // answered with false.
    int output = 7;
    for (const bool throwOnError : {true, false}) {
        ExpectRecord(Bastra::ExpectErrors([&] { GetInteger(*document, COS::ConstObjectPtr(), output, throwOnError); }),
                     ERR_WRONG_PARAM);
    }
    EXPECT_EQ(output, 7);
}
