/*
 * Checks the conversions between narrow locale text, ASCII, wide text and the UTF kinds, along
 * with the validity predicates. Most tests feed hand-written code units to a converter and compare
 * the result unit by unit; failures are collected with CaughtErrors and checked by code, some also
 * by attached data. The rules differ by source and target kind, so one malformed value may be
 * dropped, replaced, kept or refused depending on the route. LC_CTYPE is state of the whole
 * process, so the tests that change it must put it back. The wide expectations need a wchar_t that
 * holds a full code point.
 */
#include "Bastra/StringKinds.h"

#include <clocale>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

#include "Bastra/ConvertUTF.h"
#include "Bastra/Errors.h"

using namespace Vantrelle::Bastra;

namespace {

// Runs the body with LC_CTYPE set to a UTF-8 locale (the test runner takes
// the user's; CI sets C.UTF-8) and restores the previous one.
class Utf8Locale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        // Copied because a later setlocale call may overwrite the string behind the returned
        // pointer. It must be filled before the skip below, since TearDown runs for a skipped test
        // too.
        saved_ = current ? current : "C";
        if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
            GTEST_SKIP() << "no C.UTF-8 locale";
    }
    void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

private:
    std::string saved_;
};

U8String U8(std::initializer_list<unsigned char> bytes)
{
    return U8String(bytes);
}

} // namespace

TEST(StringKinds, EmptySourcesGiveEmptyTargets)
{
    // A NUL replacement means "no replacement": input that cannot be converted then raises an
    // error, as the locale and ASCII tests below show. Empty input never gets that far.
    EXPECT_TRUE(ToWStr(std::string(), L'\0').empty());
    EXPECT_TRUE(ToStr(std::wstring(), '\0').empty());
    EXPECT_TRUE(ToU8(std::wstring()).empty());
    EXPECT_TRUE(ToU16(U8String()).empty());
    EXPECT_TRUE(ToU32(std::u16string()).empty());
    EXPECT_TRUE(ToU8Sys(std::u32string()).empty());
    EXPECT_TRUE(ToASCII(std::string(), ASCIIChar(0)).empty());
}

TEST(StringKinds, RoundTripsThroughEveryUtfKind)
{
    // One character for each UTF-8 length from 1 to 4, then an ASCII letter to show that reading
    // resumes correctly: 1+2+3+4+1 = 11 bytes.
    const std::wstring text = L"A\u00e9\u20ac\U0001F600z";
    U8String u8 = ToU8(text);
    EXPECT_EQ(u8, U8({'A', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 'z'}));
    std::u16string u16 = ToU16(text);
    EXPECT_EQ(u16.size(), 6u); // one surrogate pair
    EXPECT_EQ(ToWStr(u8), text);
    EXPECT_EQ(ToWStr(u16), text);
    EXPECT_EQ(ToWStr(ToU32(u16)), text);
    EXPECT_EQ(ToU16(u8), u16);
    EXPECT_EQ(ToU8(u16), u8);
    std::wstring fromSys;
    U8SysToWStr(ToU8Sys(text), fromSys);
    EXPECT_EQ(fromSys, text);
}

TEST(StringKinds, Utf8ReadingRules)
{
    // Incomplete last sequence: dropped without an error.
    EXPECT_EQ(ToWStr(U8({'a', 0xC3})), L"a");
    // 0xE2 announces three bytes and only two are there. The lenient reading further down turns
    // the same two bytes into two U+FFFD instead.
    EXPECT_EQ(ToWStr(U8({'a', 0xE2, 0x82})), L"a");
    // Overlong, stray continuation, bad continuation: errors.
    for (const U8String& bad : {U8({0xC0, 0x80}), U8({'a', 0x80, 'b'}), U8({0xC3, 0x28}),
                                U8({0xF8, 0x88, 0x80, 0x80, 0x80}), U8({0xF4, 0x90, 0x80, 0x80})}) {
        // Of the last two sources, 0xF8 begins no valid sequence, and F4 90 80 80 would decode to
        // 0x110000, one past the last code point.
        Errors errors = CaughtErrors([&] { ToWStr(bad); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, "Bastra::wrongFormat");
        EXPECT_TRUE(errors[0].data.empty());
    }
    // Surrogate code points in UTF-8: kept towards UTF-32, refused towards UTF-16.
    EXPECT_EQ(ToWStr(U8({0xED, 0xA0, 0x80})), std::wstring(1, wchar_t(0xD800)));
    EXPECT_TRUE(CaughtErrors([] { ToU16(U8({0xED, 0xA0, 0x80})); }).Has(wrongFormat));
}

TEST(StringKinds, LenientUtf8ReplacesEachBadByte)
{
    struct Case {
        std::string source;
        std::wstring expected;
    };
    // Replacement goes by byte, not by sequence: the three bytes ED A0 80 give three U+FFFD.
    // Literals such as "a\x80" "b" are split because a hex escape would otherwise swallow the
    // following b as another digit.
    const Case cases[] = {
        {"Quarterly report", L"Quarterly report"},
        {"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", L"\u00FC\u20AC\U0001F600"},
        // A stray continuation byte, a cut sequence, an overlong form, an
        // encoded surrogate and a byte that begins no sequence.
        {"a\x80" "b", L"a\uFFFDb"},
        {"a\xE2\x82", L"a\uFFFD\uFFFD"},
        {"\xC0\xAF", L"\uFFFD\uFFFD"},
        {"\xED\xA0\x80" "z", L"\uFFFD\uFFFD\uFFFDz"},
        {"\xF8\x88" "c", L"\uFFFD\uFFFDc"},
    };
    for (const Case& c : cases) {
        // Old content shows that the target is overwritten, not appended to.
        std::wstring wide = L"old";
        U8SysToWStr(c.source, wide, L'\uFFFD');
        EXPECT_EQ(wide, c.expected) << c.source;
    }
}

TEST(StringKinds, Utf16ReadingRules)
{
    EXPECT_TRUE(CaughtErrors([] { ToWStr(std::u16string(1, char16_t(0xDC00))); }).Has(wrongFormat));
    EXPECT_TRUE(CaughtErrors([] { ToWStr(std::u16string{char16_t(0xD800), u'a'}); }).Has(wrongFormat));
    // A high surrogate as the last unit stands for its own value.
    EXPECT_EQ(ToU8(std::u16string{u'a', char16_t(0xD800)}), U8({'a', 0xED, 0xA0, 0x80}));
}

TEST(StringKinds, WideAndUtf32Rules)
{
    // The source kind matters: wide text refuses this value towards UTF-8, while a trailing high
    // surrogate in UTF-16 comes out as ED A0 80.
    const std::wstring surrogate(1, wchar_t(0xD800));
    EXPECT_TRUE(CaughtErrors([&] { ToU8(surrogate); }).Has(wrongFormat));
    EXPECT_TRUE(CaughtErrors([&] { ToU16(surrogate); }).Has(wrongFormat));
    EXPECT_EQ(ToU32(surrogate), std::u32string(1, char32_t(0xD800)));

    // 0x110000 still fits the 21 bits of a four-byte sequence and is written as it is, though
    // ToWStr refuses those bytes. 0x200000 needs 22 bits and becomes U+FFFD, which is EF BF BD.
    EXPECT_EQ(ToU8(std::wstring(1, wchar_t(0x110000))), U8({0xF4, 0x90, 0x80, 0x80}));
    EXPECT_EQ(ToU8(std::wstring(1, wchar_t(0x200000))), U8({0xEF, 0xBF, 0xBD}));
    EXPECT_TRUE(CaughtErrors([] { ToU16(std::wstring(1, wchar_t(0x110000))); }).Has(wrongFormat));

    // A failing conversion leaves the pairwise target empty.
    U8String target = U8({'x'});
    // Neither the old "x" nor the convertible "ab" may survive. WStrToStr differs: it keeps the
    // converted prefix.
    EXPECT_FALSE(CaughtErrors([&] { WStrToU8(L"ab" + surrogate, target); }).empty());
    EXPECT_TRUE(target.empty());
}

TEST(StringKinds, TargetBufferGrowsForLongExpansions)
{
    // Every unit of this text takes 3 or 4 UTF-8 bytes: the routine restarts.
    std::wstring text(1000, wchar_t(0x20AC));
    text += std::wstring(500, wchar_t(0x1F600));
    // 1500 wide units become 3000 + 2000 = 5000 bytes.
    EXPECT_EQ(ToU8(text).size(), 1000u * 3 + 500u * 4);
    EXPECT_EQ(ToWStr(ToU8(text)), text);
    EXPECT_EQ(ToU16(std::u32string(100, char32_t(0x1F600))).size(), 200u);
}

TEST_F(Utf8Locale, LocaleDecodingAndEncoding)
{
    EXPECT_EQ(ToWStr(std::string("caf\xC3\xA9"), L'\0'), L"caf\u00e9");
    EXPECT_EQ(ToWStr(std::string("a\xFF" "b"), L'?'), L"a?b");
    Errors errors = CaughtErrors([] { ToWStr(std::string("a\xFF"), L'\0'); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "Bastra::wrongFormat");
    EXPECT_EQ(errors[0].data.front(), L"-1"); // the byte 0xFF as a char
    // Ending inside a character fails even with a replacement.
    EXPECT_TRUE(CaughtErrors([] { ToWStr(std::string("a\xC3"), L'?'); }).Has(wrongFormat));
    // NUL passes both ways.
    EXPECT_EQ(ToWStr(std::string("a\0b", 3), L'\0'), std::wstring(L"a\0b", 3));
    // The explicit length 3 is needed, as a literal alone would end at the embedded NUL. A NUL in
    // the source is ordinary text, whatever the replacement argument is.
    EXPECT_EQ(ToStr(std::wstring(L"a\0b", 3), '\0'), std::string("a\0b", 3));
    // Locale to UTF goes through wide text.
    EXPECT_EQ(ToU8(std::string("\xC3\xA9"), L'\0'), U8({0xC3, 0xA9}));
}

TEST(StringKinds, CLocaleRejectsNonAsciiAndKeepsConvertedPrefix)
{
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = current ? current : "C";
    std::setlocale(LC_CTYPE, "C");
    std::string target;
    Errors errors = CaughtErrors([&] { WStrToStr(L"ab\u00e9c", target, '\0'); });
    // Restored before the first ASSERT, which returns from the test on failure and would leave the
    // "C" locale to later tests.
    std::setlocale(LC_CTYPE, saved.c_str());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "Bastra::wrongFormat");
    // The error carries the offending character as a decimal number: U+00E9 is 233.
    EXPECT_EQ(errors[0].data.front(), L"233");
    EXPECT_EQ(target, "ab");
}

TEST(StringKinds, RestrictedKinds)
{
    const std::string word("caf\xC3\xA9");
    // The last letter is two bytes in UTF-8 and each is replaced, hence two question marks.
    EXPECT_EQ(ToStr(ToASCII(word, ASCIIChar('?'))), "caf??");
    Errors errors = CaughtErrors([&] { ToASCII(word, ASCIIChar(0)); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "Bastra::wrongParam");
    ASSERT_EQ(errors[0].data.size(), 2u);
    // 195 - 256 = -61, so the expected text relies on char being signed.
    EXPECT_EQ(errors[0].data.front(), L"-61"); // 0xC3 as a char

    // The surrogate pair of U+1F600. The restricted kind admits no surrogates, so each half is
    // replaced separately.
    std::u16string pair{char16_t(0xD83D), char16_t(0xDE00)};
    EXPECT_EQ(ToU16(ToU2(pair, U2Char(u'_'))), u"__");
    EXPECT_TRUE(CaughtErrors([&] { ToU2(pair, U2Char(0)); }).Has(wrongParam));
    EXPECT_EQ(ToU16(ToU2(u"ok", U2Char(0))), u"ok");
}

TEST(StringKinds, Validation)
{
    EXPECT_TRUE(IsValidU8String(U8String()));
    EXPECT_TRUE(IsValidU8String(U8({0xC3, 0xA9})));
    // Stricter than conversion: ToWStr drops such an incomplete ending without an error, but the
    // text does not count as valid.
    EXPECT_FALSE(IsValidU8String(U8({0xC3})));
    EXPECT_FALSE(IsValidU8String(U8({0xC3, 0xA9, 0xFF})));
    // A high surrogate at the very end is accepted, in line with what ToU8 does with it.
    EXPECT_TRUE(IsValidU16String(std::u16string{u'a', char16_t(0xD800)}));
    EXPECT_FALSE(IsValidU16String(std::u16string{char16_t(0xDC00)}));
    EXPECT_FALSE(IsValidU32String(std::u32string{char32_t(0xDFFF)}));
    // 0xD7FF and 0xE000 are the nearest neighbours of the surrogate range 0xD800 to 0xDFFF, whose
    // two ends are refused below.
    EXPECT_TRUE(IsValidU2Char(char16_t(0xD7FF)));
    EXPECT_TRUE(IsValidU2Char(char16_t(0xE000)));
    EXPECT_FALSE(IsValidU2Char(char16_t(0xD800)));
    EXPECT_FALSE(IsValidU2Char(U2Char(0xDFFF)));
    EXPECT_TRUE(IsValidASCIIString(std::string("abc")));
    EXPECT_FALSE(IsValidASCIIString(std::string("\x80")));
    const UTF8 seq[] = {0xE2, 0x82, 0xAC};
    EXPECT_TRUE(isLegalUTF8Sequence(seq, seq + 3));
    // The end pointer is exclusive, so this passes only two of the three bytes that 0xE2 calls
    // for.
    EXPECT_FALSE(isLegalUTF8Sequence(seq, seq + 2));
}
