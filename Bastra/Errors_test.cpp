/*
 * Pins down, as exact strings, how failures are turned into codes, data items and printed text.
 * Most cases build an ErrorInfo or Error directly and compare its fields or Print output, while
 * one goes through the throwing macro and inspects the caught list. The cases share no state, so
 * they can run in any order. Expected texts are literal, so a change of a separator, a padding
 * width or a digit count in the library shows up here as a failure.
 */
#include "Bastra/Errors.h"

#include <cerrno>
#include <climits>
#include <future>
#include <regex>
#include <system_error>

#include <gtest/gtest.h>

using namespace Vantrelle::Bastra;

namespace {

// Gives records a fixed function and line, so that printed texts can be compared whole;
// BASTRA_ERROR would put in the real place.
Error MakeError(unsigned int line, std::list<std::wstring> items, const char* function = "F")
{
    Error e(ErrorInfo("Bastra::itemNotFound"), function, line);
    e.data = std::move(items);
    return e;
}

// The parameter type does the work: each argument converts implicitly through the Type2WStr
// constructor that overload resolution picks.
std::wstring Item(const Error::Type2WStr& v)
{
    return v.text;
}

// Inherits the base's constructors and adds nothing, so only the dynamic type tells it apart from
// std::runtime_error.
struct CustomRuntimeError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

} // namespace

TEST(ErrorCodes, TextsAndOutOfRange)
{
    EXPECT_STREQ(GetErrorCodeString(wrongParam), "Bastra::wrongParam");
    EXPECT_STREQ(GetErrorCodeString(cannotCreateTempDir), "Bastra::cannotCreateTempDir");
    EXPECT_STREQ(GetErrorCodeString(javaScriptEngineFailure), "Bastra::javaScriptEngineFailure");
    // The codes run from 0 to 15, so 16 and -1 are the first values past either end. The enum's
    // fixed int type makes both casts well defined.
    EXPECT_STREQ(GetErrorCodeString(static_cast<ErrorCode>(16)), "");
    EXPECT_STREQ(GetErrorCodeString(static_cast<ErrorCode>(-1)), "");
}

TEST(ErrorValues, ConverterTable)
{
    EXPECT_EQ(Item(true), L"1");
    EXPECT_EQ(Item(false), L"0");
    EXPECT_EQ(Item(static_cast<signed char>(-1)), L"-1");
    EXPECT_EQ(Item(static_cast<unsigned char>(255)), L"255");
    // Plain char has no constructor of its own and promotes to int, so a character gives its
    // number and not its letter.
    EXPECT_EQ(Item('A'), L"65");
    EXPECT_EQ(Item(1000000001LL), L"1000000001");
    EXPECT_EQ(Item(LLONG_MAX), L"9223372036854775807");
    EXPECT_EQ(Item(LLONG_MIN), L"-9223372036854775808");
    EXPECT_EQ(Item(ULLONG_MAX), L"18446744073709551615");
    EXPECT_EQ(Item(0.1), L"0.1");
    // A double shows 15 significant digits and a float 7, which is why 0.1 above comes out without
    // its binary rounding tail.
    EXPECT_EQ(Item(1.0 / 3.0), L"0.333333333333333");
    EXPECT_EQ(Item(1.0f / 3.0f), L"0.3333333");
    EXPECT_EQ(Item(1e10f), L"1e+10");
    EXPECT_EQ(Item(1234567.5), L"1234567.5"); // no grouping whatever the locale
    // The cast is needed: a bare nullptr would fit both the char and the wchar_t pointer
    // constructor.
    EXPECT_EQ(Item(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(Item("abc"), L"abc");
    EXPECT_EQ(Item(L"wide"), L"wide");
    EXPECT_EQ(Item(std::wstring(L"\u00e9")), L"\u00e9");
    EXPECT_EQ(Item(U8String{0xC3, 0xA9}), L"\u00e9");
    // C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte, so the whole text falls
    // back to hexadecimal, the valid-looking part included.
    EXPECT_EQ(Item(U8String{0xC3, 0x28}), L"U8(c328)");
    EXPECT_EQ(Item(std::u16string(1, char16_t(0xDC00))), L"U16(dc00)");
    EXPECT_EQ(Item(std::u32string(1, char32_t(0xD800))), std::wstring(1, wchar_t(0xD800))); // a unit copy never fails
    EXPECT_EQ(Item(std::string("\x41\xC3", 2)), L"S8(41c3)");
    EXPECT_EQ(Item(wrongFormat), L"6"); // an enumerator gives its number
}

TEST(Error, ConstructorAppendsValuesAfterInfoItems)
{
    ErrorInfo info("X::y");
    info.data.push_back(L"first");
    Error e(info, "f", 7, 42, static_cast<const char*>(nullptr), std::string("p"));
    ASSERT_EQ(e.data.size(), 4u);
    EXPECT_EQ(e.data, (std::list<std::wstring>{L"first", L"42", L"", L"p"}));
    EXPECT_EQ(e.code, "X::y");
    EXPECT_EQ(e.line, 7u);
}

TEST(ErrorPrint, OneLineAndMultiLine)
{
    Error e = MakeError(223, {L"Version"});
    EXPECT_EQ(e.Print(true), L"Code: Bastra::itemNotFound, Function: F, Line: 223, Data#1: Version");
    EXPECT_EQ(e.Print(false),
              L"Code:     Bastra::itemNotFound\n"
              L"Function: F\n"
              L"Line:     223\n"
              L"Data#1:   Version\n");

    Error bare(ErrorInfo("C"), nullptr, 0);
    EXPECT_EQ(bare.Print(true), L"Code: C");
    EXPECT_EQ(bare.Print(false), L"Code:     C\n");

    // Each byte of the code, one for one, a NUL byte too.
    Error nul(ErrorInfo(std::string("ab\0cd", 5)), nullptr, 0);
    // The explicit length, 6 for the label and 5 for the code, keeps the comparison from stopping
    // at the zero character.
    EXPECT_EQ(nul.Print(true), std::wstring(L"Code: ab\0cd", 11));
}

TEST(ErrorPrint, LabelColumnWidensWithItemCount)
{
    // "Data#10:" is still shorter than "Function:", so the column stays 10 characters wide.
    std::list<std::wstring> ten(10, L"v");
    std::wstring text = MakeError(1, ten).Print(false);
    EXPECT_NE(text.find(L"Data#9:   v\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"Data#10:  v\n"), std::wstring::npos);

    // "Data#1000:" has 10 characters, one more than "Function:", so every label is padded one
    // further.
    std::list<std::wstring> thousand(1000, L"v");
    text = MakeError(1, thousand).Print(false);
    // w = 9: every label with its padding is 11 characters wide.
    EXPECT_EQ(text.substr(0, 12), L"Code:      B");
    EXPECT_NE(text.find(L"\nData#1000: v\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"\nData#1:    v\n"), std::wstring::npos);
}

TEST(ErrorsPrint, ListForms)
{
    Errors none;
    EXPECT_EQ(none.Print(true), L"");

    Errors one(MakeError(1, {}));
    // A list of one record prints without the "#0" prefix, exactly like the record itself.
    EXPECT_EQ(one.Print(true), one[0].Print(true));
    EXPECT_EQ(one.Print(false), one[0].Print(false));

    Errors two(MakeError(1, {}));
    two.push_back(Error(ErrorInfo("Z"), nullptr, 0));
    EXPECT_EQ(two.Print(true), L"#0: Code: Bastra::itemNotFound, Function: F, Line: 1; #1: Code: Z");
    EXPECT_EQ(two.Print(false),
              L"#0:\nCode:     Bastra::itemNotFound\nFunction: F\nLine:     1\n#1:\nCode:     Z\n");

    // A record's text ends at its first U+0000.
    Errors cut(MakeError(1, {std::wstring(L"a\0b", 3)}));
    EXPECT_EQ(cut.Print(true).back(), L'a');
}

TEST(ErrorsRaise, MacroRecordsPlaceAndCode)
{
    try {
        BASTRA_THROW(wrongParam, 5, L"name");
        FAIL();
    } catch (const Errors& errors) {
        // An ASSERT, since the indexing below needs a record to be there.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, "Bastra::wrongParam");
        EXPECT_TRUE(errors.Has(wrongParam));
        EXPECT_NE(errors[0].function, nullptr);
        EXPECT_GT(errors[0].line, 0u);
        EXPECT_EQ(errors[0].data, (std::list<std::wstring>{L"5", L"name"}));
    }
}

TEST(CErrorInfo, KnownAndUnknownNumbers)
{
    EXPECT_EQ(CErrorInfo(ENOENT).code, "C::ENOENT: No such file or directory");
    EXPECT_EQ(CErrorInfo(EACCES).code, "C::EACCES: Permission denied");
    // The description is not glibc's own wording, "Device or resource busy", so strerror could not
    // stand in for it.
    EXPECT_EQ(CErrorInfo(EBUSY).code, "C::EBUSY: Device / Resource busy");
    EXPECT_EQ(CErrorInfo(EAGAIN).code, "C::EAGAIN: Resource temporarily unavailable");
    EXPECT_EQ(CErrorInfo(0).code, "C::0");
    EXPECT_EQ(CErrorInfo(-3).code, "C::-3");
    EXPECT_EQ(CErrorInfo(41).code, "C::41"); // unassigned on Linux
    EXPECT_TRUE(CErrorInfo(ENOENT).data.empty());
}

TEST(CPPErrorInfo, ExceptionNames)
{
    EXPECT_EQ(CPPErrorInfo(std::logic_error("x")).code, "C++::std::logic_error");
    EXPECT_EQ(CPPErrorInfo(std::bad_alloc()).code, "C++::std::bad_alloc");
    // Derived classes are not recognised as their base.
    CPPErrorInfo derived{CustomRuntimeError("boom")};
    EXPECT_EQ(derived.code, "C++::std::exception");
    EXPECT_EQ(derived.data, (std::list<std::wstring>{L"boom"}));

    // An empty what() adds no data item at all, and the next case shows that other texts are
    // trimmed first.
    EXPECT_TRUE(CPPErrorInfo(std::runtime_error("")).data.empty());
    EXPECT_EQ(CPPErrorInfo(std::runtime_error(" x ")).data, (std::list<std::wstring>{L"x"}));

    std::system_error sys(std::make_error_code(std::errc::no_such_file_or_directory), "opening");
    CPPErrorInfo sysInfo(sys);
    // The error code's value, 2 for ENOENT, and its message become part of the code text; the
    // message is asked of the category, so it may vary with the platform.
    EXPECT_EQ(sysInfo.code, "C++::std::system_error::2: " +
                                std::generic_category().message(2));
    ASSERT_EQ(sysInfo.data.size(), 1u);

    CPPErrorInfo regexInfo{std::regex_error(std::regex_constants::error_paren)};
    EXPECT_EQ(regexInfo.code, "C++::std::regex_error::error_paren");

    CPPErrorInfo futureInfo{std::future_error(std::future_errc::no_state)};
    // Finding the prefix at position 0 is enough here; what follows it is left open.
    EXPECT_EQ(futureInfo.code.rfind("C++::std::future_error::", 0), 0u);
}

TEST(Trim, RemovesWhiteSpaceAtBothEnds)
{
    // White space between the letters stays.
    EXPECT_EQ(Trim(std::string(" \t a b \r\n")), "a b");
    EXPECT_EQ(Trim(std::wstring(L"  ")), L"");
    EXPECT_EQ(Trim(std::wstring(L"x")), L"x");
}
