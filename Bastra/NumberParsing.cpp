#include "NumberParsing.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdlib.h>
#include <wchar.h>

#include "Errors.h"
#include "Initialization.h"

namespace Vantrelle {
namespace Bastra {

namespace {

// The C library's conversions for each character kind; a null locale means
// the process's current one.
long ToLong(const char* text, char** end, int base, locale_t locale)
{
    return locale ? strtol_l(text, end, base, locale) : strtol(text, end, base);
}

long ToLong(const wchar_t* text, wchar_t** end, int base, locale_t locale)
{
    return locale ? wcstol_l(text, end, base, locale) : wcstol(text, end, base);
}

double ToDouble(const char* text, char** end, locale_t locale)
{
    return locale ? strtod_l(text, end, locale) : strtod(text, end);
}

double ToDouble(const wchar_t* text, wchar_t** end, locale_t locale)
{
    return locale ? wcstod_l(text, end, locale) : wcstod(text, end);
}

// A copy of the text in which every NUL and one appended unit are '@', a
// character that continues no number in any base: the conversion always
// stops inside the copy, and an embedded NUL cannot end the text early.
template <typename Char>
std::basic_string<Char> WorkingCopy(const std::basic_string<Char>& text)
{
    const Char sentinel = Char(0x40);
    std::basic_string<Char> copy(text);
    std::replace(copy.begin(), copy.end(), Char(0), sentinel);
    copy.push_back(sentinel);
    return copy;
}

template <typename Char>
bool ParseInt(const std::basic_string<Char>& text, bool cLocale, int base, int& value)
{
    value = 0;
    const locale_t locale = cLocale ? GetStdLocale() : nullptr;
    const std::basic_string<Char> copy = WorkingCopy(text);
    // glibc leaves the end pointer untouched for an unsupported base, so it
    // starts at the beginning: nothing parsed.
    Char* end = const_cast<Char*>(copy.c_str());
    const long result = ToLong(copy.c_str(), &end, base, locale);
    // The conversion is 64-bit and saturates; anything beyond int is refused
    // rather than cut to its low bits.
    if (result < INT_MIN || result > INT_MAX)
        return false;
    value = static_cast<int>(result);
    return static_cast<std::size_t>(end - copy.c_str()) == text.size();
}

// The value of a plain decimal in the "C" locale (an optional sign, digits
// with at most one point among them, at least one digit) of at most 15
// significant digits and 22 decimals, as the C library's conversion gives
// it: the digits as an integer and the power of ten are both exact
// doubles, so their quotient is the correctly rounded value. False for any
// other text, which the C library converts. Content streams are mostly
// such numbers, and the library's conversion (with the copy it needs) cost
// a dense page a tenth of its time.
template <typename Char>
bool PlainDecimal(const std::basic_string<Char>& text, double& value)
{
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == Char('-');
    if (!text.empty() && (text[0] == Char('-') || text[0] == Char('+')))
        ++i;
    std::uint64_t digits = 0;
    int significant = 0, decimals = 0;
    bool any = false, point = false;
    for (; i < text.size(); ++i) {
        const Char c = text[i];
        if (c == Char('.')) {
            if (point)
                return false;
            point = true;
            continue;
        }
        if (c < Char('0') || c > Char('9'))
            return false;
        any = true;
        if (digits != 0 || c != Char('0'))
            ++significant;
        if (significant > 15)
            return false;
        digits = digits * 10 + static_cast<std::uint64_t>(c - Char('0'));
        if (point)
            ++decimals;
    }
    if (!any || decimals > 22)
        return false;
    const double magnitude = static_cast<double>(digits) / powers[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

template <typename Char>
bool ParseDouble(const std::basic_string<Char>& text, bool cLocale, double& value)
{
    value = 0;
    const locale_t locale = cLocale ? GetStdLocale() : nullptr;
    if (cLocale && PlainDecimal(text, value))
        return true; // the same double as the conversion below
    const std::basic_string<Char> copy = WorkingCopy(text);
    Char* end = const_cast<Char*>(copy.c_str());
    value = ToDouble(copy.c_str(), &end, locale);
    return static_cast<std::size_t>(end - copy.c_str()) == text.size();
}

} // namespace

bool Str2Int(const std::string& text, bool cLocale, const int base, int& value)
{
    if (text.empty())
        BASTRA_THROW(wrongParam);
    try {
        return ParseInt(text, cLocale, base, value);
    }
    BASTRA_CATCH_STD()
}

bool Str2Int(const std::wstring& text, bool cLocale, const int base, int& value)
{
    if (text.empty())
        BASTRA_THROW(wrongParam);
    try {
        return ParseInt(text, cLocale, base, value);
    }
    BASTRA_CATCH_STD()
}

int Str2Int(const std::string& text, bool cLocale, const int base)
{
    int value = 0;
    if (!Str2Int(text, cLocale, base, value))
        BASTRA_THROW(wrongFormat);
    return value;
}

int Str2Int(const std::wstring& text, bool cLocale, const int base)
{
    int value = 0;
    if (!Str2Int(text, cLocale, base, value))
        BASTRA_THROW(wrongFormat);
    return value;
}

bool Str2Double(const std::string& text, bool cLocale, double& value)
{
    if (text.empty())
        BASTRA_THROW(wrongParam);
    try {
        return ParseDouble(text, cLocale, value);
    }
    BASTRA_CATCH_STD()
}

bool Str2Double(const std::wstring& text, bool cLocale, double& value)
{
    if (text.empty())
        BASTRA_THROW(wrongParam);
    try {
        return ParseDouble(text, cLocale, value);
    }
    BASTRA_CATCH_STD()
}

bool PlainDecimalValue(const std::string& text, double& value)
{
    return PlainDecimal(text, value);
}

double Str2Double(const std::string& text, bool cLocale)
{
    double value = 0;
    if (!Str2Double(text, cLocale, value))
        BASTRA_THROW(wrongFormat);
    return value;
}

double Str2Double(const std::wstring& text, bool cLocale)
{
    double value = 0;
    if (!Str2Double(text, cLocale, value))
        BASTRA_THROW(wrongFormat);
    return value;
}

} // namespace Bastra
} // namespace Vantrelle
