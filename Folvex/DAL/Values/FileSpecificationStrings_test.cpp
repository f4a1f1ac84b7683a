// Paths and URLs to and from the strings of file specifications.
#include "Folvex/DAL/Values/FileSpecificationStrings.h"

#include <string>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

// Colon, slash and backslash count alike and only the last one found matters: "a\b/c:d" has
// separators at 1, 3 and 5, so the cut falls after the colon. A text ending in a separator gives
// an empty name, while one with no separator comes back whole.
TEST(DALFileSpecificationStrings, TheLastComponentFollowsTheLastSeparator)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"/Users/a/b.pdf", L"b.pdf"},
        {L"C:\\dir\\b.pdf", L"b.pdf"},
        {L"file:b.pdf", L"b.pdf"},
        {L"b.pdf", L"b.pdf"},
        {L"dir/", L""},
        {L"", L""},
        {L"http://example.org/a/r\u00e9sum\u00e9.pdf", L"r\u00e9sum\u00e9.pdf"},
        {L"a\\b/c:d", L"d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URI2FileSpecificationString(c.first), c.second) << Bastra::ToStr(c.first, '?');
}

// A backslash that cancels the one before it also clears the flag, so the next starts a new pair.
// A run of five is kept, cancelled, kept, cancelled, kept, leaving one; a run of four leaves none.
TEST(DALFileSpecificationStrings, EachRunOfBackslashesKeepsItsOddOne)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a\\\\b", L"ab"},
        {L"a\\\\\\b", L"a\\b"},
        {L"\\", L"\\"},
        {L"", L""},
        {L"\\\\\\\\", L""},
        {L"\\\\\\\\\\", L"\\"},
        {L"C:\\\\dir\\\\\\x\\y", L"C:dir\\x\\y"},
        {L"no backslash", L"no backslash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSpecificationString2URI(c.first), c.second) << Bastra::ToStr(c.first, '?');
}

// Escaping works on UTF-8 bytes, not on characters, so one character can give several escapes:
// U+00E9 gives two and U+1F600 gives four.
TEST(DALFileSpecificationStrings, EscapingWritesUnsafeBytesAsLowercaseHex)
{
    // The inputs with a NUL or 0x7f are built by count: a literal would end at the NUL when turned
    // into a string.
    const std::pair<std::wstring, std::string> cases[] = {
        // A space would end the URL for most readers; "#" starts a fragment
        // such as the "#FDF" of a form submission and must stay.
        {L"http://example.org/a b.pdf#FDF", "http://example.org/a%20b.pdf#FDF"},
        {L"x<y>", "x%3cy%3e"},
        {L"a\tb", "a%09b"},
        {L"\u00e9", "%c3%a9"},
        {L"~", "%7e"},
        {L"[", "%5b"},
        {L"*", "%2a"},
        {L"\"%\\]^`{|}", "%22%25%5c%5d%5e%60%7b%7c%7d"},
        {std::wstring(1, L'\x7f'), "%7f"},
        {std::wstring(1, L'\0') + L"a", "%00a"},
        {L"\U0001F600", "%f0%9f%98%80"},
        {L"XYZ xyz 0123456789 !$&'()+,-./:;=?@_", "XYZ%20xyz%200123456789%20!$&'()+,-./:;=?@_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URI2FileSpecificationStringURL(c.first), c.second) << c.second;

    // Every byte value: exactly the unsafe ones are escaped.
    for (unsigned byte = 1; byte < 0x80; ++byte) {
        // The loop stops below 0x80 because from there on a character takes two or more UTF-8
        // bytes, and the lengths 1 and 3 expected here would no longer hold.
        const std::string escaped = URI2FileSpecificationStringURL(std::wstring(1, static_cast<wchar_t>(byte)));
        // 0x7b is the byte after "z", so this range restates the escape rule without calling the
        // code under test.
        const bool safe = byte > 0x20 && byte < 0x7b && std::string("\"%*<>[\\]^`").find(char(byte)) == std::string::npos;
        EXPECT_EQ(escaped.size(), safe ? 1u : 3u) << byte;
    }

    // Both ends of the surrogate range and the first value past U+10FFFF. The "a" in front shows
    // that the whole text is checked, not just its first character.
    for (const wchar_t bad : {L'\xD800', L'\xDFFF', static_cast<wchar_t>(0x110000)}) {
        const Bastra::Errors errors =
            Bastra::ExpectErrors([&] { URI2FileSpecificationStringURL(std::wstring(L"a") + bad); });
        EXPECT_TRUE(errors.Has(Bastra::wrongFormat));
    }
}

// Decoding is a single pass whose output is not scanned again: in "%2541" the "%25" becomes "%"
// and "41" is copied, giving "%41" and not "A".
TEST(DALFileSpecificationStrings, DecodingUndoesEveryEscape)
{
    // Expected values such as L"a\x0f" L"b" are split because a hexadecimal escape would otherwise
    // take the "b" as another digit. "%-0" reads as zero, which ends the text just as "%00" does.
    const std::pair<std::string, std::wstring> cases[] = {
        {"%41", L"A"},
        {"%2541", L"%41"},
        {"a%00b", L"a"},
        {"%c3%a9", L"\u00e9"},
        {"%C3%A9", L"\u00e9"},
        // Strings written before spaces were escaped, and with "#" escaped.
        {"http://example.org/a b.pdf%23FDF", L"http://example.org/a b.pdf#FDF"},
        {"http://example.org/a%20b.pdf#FDF", L"http://example.org/a b.pdf#FDF"},
        {"", L""},
        {"plain", L"plain"},
        // The pair is read as a base-16 number, a sign or a blank before one
        // digit included.
        {"a%+fb", L"a\x0f" L"b"},
        {"a% fb", L"a\x0f" L"b"},
        {"a%+7b", L"a\x07" L"b"},
        {"a%-0b", L"a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSpecificationStringURL2URI(c.first), c.second) << c.first;

    const std::wstring texts[] = {
        L"http://example.org/r\u00e9sum\u00e9 [1].pdf#page=2",
        L"\t\r\n \"%*<>[\\]^`{|}~\x7f\u00ff\u0100\uffff\U0001F600\U0010FFFF",
        L"before" + std::wstring(1, L'\0') + L"after",
    };
    // Without a NUL, find gives npos and substr keeps the whole text; with one, only "before" is
    // expected, since decoding cuts there.
    for (const std::wstring& text : texts)
        EXPECT_EQ(FileSpecificationStringURL2URI(URI2FileSpecificationStringURL(text)), text.substr(0, text.find(L'\0')));
}

TEST(DALFileSpecificationStrings, DecodingRefusesBrokenEscapes)
{
    const std::string syntax = GetErrorCodeString(ERR_PDF_SYNTAX);
    // The position is an index into the escaped text, not into the decoded bytes: in "%41%" the
    // second "%" is at 3, although only one byte has been decoded by then.
    const std::pair<std::string, std::size_t> shortEscapes[] = {{"%", 0}, {"%4", 0}, {"ab%4", 2}, {"%41%", 3}};
    for (const auto& c : shortEscapes) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { FileSpecificationStringURL2URI(c.first); });
        ASSERT_EQ(errors.size(), 1u) << c.first;
        EXPECT_EQ(errors.front().code, syntax);
        EXPECT_EQ(errors.front().data,
                  (std::list<std::wstring>{std::wstring(c.first.begin(), c.first.end()), std::to_wstring(c.second)}));
    }

    // Pairs a number reader does not take whole.
    for (const std::string pair : {"zz", "4g", "f ", "0x", "--", "+-"}) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { FileSpecificationStringURL2URI("a%" + pair + "b"); });
        // The order is part of the contract: the number format record comes first, then the syntax
        // record that quotes just the two characters, without the "b" after them.
        ASSERT_EQ(errors.size(), 2u) << pair;
        EXPECT_EQ(errors.front().code, Bastra::GetErrorCodeString(Bastra::wrongFormat));
        EXPECT_EQ(errors.back().code, syntax);
        EXPECT_EQ(errors.back().data, (std::list<std::wstring>{std::wstring(pair.begin(), pair.end())}));
    }

    // -1 gives its low eight bits, a byte no UTF-8 text holds alone.
    for (const std::string text : {"%ff", "%c3", "%c3%28", "%ed%a0%80", "a%-1b"}) {
        // Each escape here reads well by itself; the failure comes from checking the decoded bytes
        // together. "%c3%28" is a lead byte without its continuation, and "%ed%a0%80" spells the
        // surrogate U+D800.
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { FileSpecificationStringURL2URI(text); });
        EXPECT_TRUE(errors.Has(Bastra::wrongFormat)) << text;
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
