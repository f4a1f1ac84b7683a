#include "NumberParsing.h"

#include <algorithm>
#include <climits>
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

template <typename Char>
bool ParseDouble(const std::basic_string<Char>& text, bool cLocale, double& value)
{
    value = 0;
    const locale_t locale = cLocale ? GetStdLocale() : nullptr;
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
