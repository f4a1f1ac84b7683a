// File-specification strings: URLs escaped for a file specification and
// decoded again, and the file name a path or URI gives.
#include "Folvex/DAL/Values/FileSpecificationStrings.h"

#include <algorithm>
#include <cstdint>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/WholeNumber.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The bytes a URL may not hold as they are. The space is among them: a URL
// holds none, and readers that find one end the URL there, so a target with
// a space in its path would lose the rest. "#" is not: it starts the
// fragment, which a form submission's "#FDF" and a viewer's "#page=2" rely
// on; escaped, it would become part of the path and name another resource.
// Strings escaped with the space kept and "#" as %23 still read back the
// same, since decoding takes every escape.
bool IsEscaped(unsigned char byte)
{
    switch (byte) {
    case ' ':
    case '"':
    case '%':
    case '*':
    case '<':
    case '>':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '`':
        return true;
    default:
        return byte < 0x20 || byte > 'z';
    }
}

// A Unicode scalar value: no surrogate, nothing above U+10FFFF.
bool IsScalarValue(wchar_t c)
{
    const std::uint32_t value = static_cast<std::uint32_t>(c);
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// The conversions below let some text through that is no Unicode (a
// truncated sequence at the end is dropped, surrogates pass), so both
// directions check for themselves.
void CheckScalarValues(const std::wstring& text)
{
    if (!std::all_of(text.begin(), text.end(), IsScalarValue))
        BASTRA_THROW(wrongFormat);
}

} // namespace

std::wstring URI2FileSpecificationString(const std::wstring& uri)
{
    const std::size_t separator = uri.find_last_of(L":/\\");
    return separator == std::wstring::npos ? uri : uri.substr(separator + 1);
}

std::wstring FileSpecificationString2URI(const std::wstring& text)
{
    // One pass: a backslash that follows a kept backslash cancels it, so a
    // run of n becomes n mod 2, as removing adjacent pairs would give.
    std::wstring result;
    result.reserve(text.size());
    bool keptBackslash = false;
    for (const wchar_t c : text) {
        if (c == L'\\' && keptBackslash) {
            result.pop_back();
            keptBackslash = false;
            continue;
        }
        result.push_back(c);
        keptBackslash = c == L'\\';
    }
    return result;
}

std::string URI2FileSpecificationStringURL(const std::wstring& url)
{
    static const char digits[] = "0123456789abcdef";
    CheckScalarValues(url);
    const Bastra::U8String bytes = Bastra::ToU8(url);
    std::string result;
    result.reserve(bytes.size());
    for (const unsigned char byte : bytes) {
        if (IsEscaped(byte)) {
            result.push_back('%');
            result.push_back(digits[byte >> 4]);
            result.push_back(digits[byte & 0x0F]);
        } else {
            result.push_back(static_cast<char>(byte));
        }
    }
    return result;
}

std::wstring FileSpecificationStringURL2URI(const std::string& text)
{
    Bastra::U8String bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.push_back(static_cast<unsigned char>(text[i]));
            continue;
        }
        if (text.size() - i < 3)
            FOLVEX_THROW(ERR_PDF_SYNTAX, text, i);
        // The pair is read as a base-16 number is read anywhere (so a sign
        // or a blank before one digit counts too); its low eight bits are
        // the byte.
        const std::string pair = text.substr(i + 1, 2);
        int value = 0;
        if (!ReadWholeInteger(pair, 16, value)) {
            Bastra::Errors errors(BASTRA_ERROR(Bastra::ErrorInfo(Bastra::GetErrorCodeString(Bastra::wrongFormat))));
            errors.push_back(FOLVEX_ERROR(ERR_PDF_SYNTAX, pair));
            throw errors;
        }
        bytes.push_back(static_cast<unsigned char>(static_cast<unsigned>(value) & 0xFFu));
        i += 2;
    }
    const std::size_t nul = bytes.find(static_cast<unsigned char>(0));
    if (nul != Bastra::U8String::npos)
        bytes.resize(nul);
    if (!Bastra::IsValidU8String(bytes))
        BASTRA_THROW(wrongFormat);
    std::wstring result = Bastra::ToWStr(bytes);
    CheckScalarValues(result);
    return result;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
