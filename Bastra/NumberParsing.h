// Whole-text parsing of integers and reals. A value is accepted only when the
// entire text is the number; the out-parameter forms report the rest as false,
// the value forms throw wrongFormat.
#pragma once

#include <string>

namespace Vantrelle {
namespace Bastra {

// cLocale: parse in the library's "C" locale (needs Initialize) instead of
// the C library's current locale. base: as for strtol (0 takes it from the
// prefix). Empty text throws wrongParam from every form. Text whose value
// does not fit an int is not a number: false, the value 0.
bool Str2Int(const std::string& text, bool cLocale, const int base, int& value);
bool Str2Int(const std::wstring& text, bool cLocale, const int base, int& value);
int Str2Int(const std::string& text, bool cLocale, const int base);
int Str2Int(const std::wstring& text, bool cLocale, const int base);

// Infinities from out-of-range text (e.g. 1e999) are kept as they come.
bool Str2Double(const std::string& text, bool cLocale, double& value);
bool Str2Double(const std::wstring& text, bool cLocale, double& value);
double Str2Double(const std::string& text, bool cLocale);
double Str2Double(const std::wstring& text, bool cLocale);

// The value of a plain decimal (an optional sign, digits with at most one
// point among them, at least one digit) of at most 15 significant digits and
// 22 decimals: the very double that Str2Double gives it in the "C" locale,
// without a locale or a copy (needs no Initialize). False, value untouched,
// for any other text, which only Str2Double converts or refuses.
bool PlainDecimalValue(const std::string& text, double& value);

} // namespace Bastra
} // namespace Vantrelle
