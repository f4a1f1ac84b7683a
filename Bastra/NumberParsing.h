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

} // namespace Bastra
} // namespace Vantrelle
