// The string kinds of the system and the conversions between them.
// std::wstring (UTF-32, one unit per code point) is the text and path type of
// all interfaces; the other kinds appear at the edges. Every conversion that
// fails throws Bastra::Errors (code wrongFormat, or wrongParam for the two
// restricted kinds).
#pragma once

#include <string>

namespace Vantrelle {
namespace Bastra {

// 7-bit text and UCS-2 text: character types of their own.
enum class ASCIIChar : unsigned char {};
enum class U2Char : char16_t {};

typedef std::basic_string<unsigned char> U8String; // UTF-8 bytes
typedef std::string U8StringSys;                    // UTF-8 for POSIX calls and char-based libraries
typedef std::basic_string<ASCIIChar> ASCIIString;
typedef std::basic_string<U2Char> U2String;

// Pairwise converters: replace the whole content of the target.
void StrToWStr(const std::string& source, std::wstring& target, wchar_t replacement);
void StrToU8(const std::string& source, U8String& target, wchar_t replacement);
void StrToU8Sys(const std::string& source, U8StringSys& target, wchar_t replacement);
void StrToU16(const std::string& source, std::u16string& target, wchar_t replacement);
void StrToU32(const std::string& source, std::u32string& target, wchar_t replacement);

void WStrToStr(const std::wstring& source, std::string& target, char replacement);
void WStrToU8(const std::wstring& source, U8String& target);
void WStrToU8Sys(const std::wstring& source, U8StringSys& target);
void WStrToU16(const std::wstring& source, std::u16string& target);
void WStrToU32(const std::wstring& source, std::u32string& target);

void U8ToStr(const U8String& source, std::string& target, char replacement);
void U8ToWStr(const U8String& source, std::wstring& target);
void U8ToU8Sys(const U8String& source, U8StringSys& target);
void U8ToU16(const U8String& source, std::u16string& target);
void U8ToU32(const U8String& source, std::u32string& target);

void U8SysToStr(const U8StringSys& source, std::string& target, char replacement);
void U8SysToWStr(const U8StringSys& source, std::wstring& target);
// Lenient: each byte that does not begin a well-formed sequence becomes the
// replacement, so text from outside (file names, job titles) always converts.
void U8SysToWStr(const U8StringSys& source, std::wstring& target, wchar_t replacement);
void U8SysToU8(const U8StringSys& source, U8String& target);
void U8SysToU16(const U8StringSys& source, std::u16string& target);
void U8SysToU32(const U8StringSys& source, std::u32string& target);

void U16ToStr(const std::u16string& source, std::string& target, char replacement);
void U16ToWStr(const std::u16string& source, std::wstring& target);
void U16ToU8(const std::u16string& source, U8String& target);
void U16ToU8Sys(const std::u16string& source, U8StringSys& target);
void U16ToU32(const std::u16string& source, std::u32string& target);

void U32ToStr(const std::u32string& source, std::string& target, char replacement);
void U32ToWStr(const std::u32string& source, std::wstring& target);
void U32ToU8(const std::u32string& source, U8String& target);
void U32ToU8Sys(const std::u32string& source, U8StringSys& target);
void U32ToU16(const std::u32string& source, std::u16string& target);

// Value converters. The replacement (0 = none: an unconvertible character is
// an error) applies to the locale step only.
std::string ToStr(const std::wstring& source, char replacement);
std::string ToStr(const U8String& source, char replacement);
std::string ToStr(const std::u16string& source, char replacement);
std::string ToStr(const std::u32string& source, char replacement);

std::wstring ToWStr(const std::string& source, wchar_t replacement);
std::wstring ToWStr(const U8String& source);
std::wstring ToWStr(const std::u16string& source);
std::wstring ToWStr(const std::u32string& source);

U8String ToU8(const std::string& source, wchar_t replacement);
U8String ToU8(const std::wstring& source);
U8String ToU8(const std::u16string& source);
U8String ToU8(const std::u32string& source);

U8StringSys ToU8Sys(const std::string& source, wchar_t replacement);
U8StringSys ToU8Sys(const std::wstring& source);
U8StringSys ToU8Sys(const std::u16string& source);
U8StringSys ToU8Sys(const std::u32string& source);

std::u16string ToU16(const std::string& source, wchar_t replacement);
std::u16string ToU16(const std::wstring& source);
std::u16string ToU16(const U8String& source);
std::u16string ToU16(const std::u32string& source);

std::u32string ToU32(const std::string& source, wchar_t replacement);
std::u32string ToU32(const std::wstring& source);
std::u32string ToU32(const U8String& source);
std::u32string ToU32(const std::u16string& source);

// Restricted kinds.
ASCIIString ToASCII(const std::string& source, const ASCIIChar replacement);
std::string ToStr(const ASCIIString& source);
U2String ToU2(const std::u16string source, const U2Char replacement);
std::u16string ToU16(const U2String& source);

// Validation; never throws for invalid text.
bool IsValidU8String(const U8String& text);
bool IsValidU16String(const std::u16string& text);
bool IsValidU32String(const std::u32string& text);
bool IsValidASCIIChar(char c);
bool IsValidASCIIChar(ASCIIChar c);
bool IsValidASCIIString(const std::string& text);
bool IsValidASCIIString(const ASCIIString& text);
bool IsValidU2Char(char16_t c);
bool IsValidU2Char(U2Char c);
bool IsValidU2String(const std::u16string& text);
bool IsValidU2String(const U2String& text);

} // namespace Bastra
} // namespace Vantrelle
