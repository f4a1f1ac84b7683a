// Paths and URLs as the strings that file specifications store: the last
// component of a path for the "F" and "UF" entries, and the percent-escaped
// 7-bit form of a URL for a specification of the "URL" file system.
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Everything after the last colon, slash or backslash ("" when the text ends
// with one); the whole text when it has none.
std::wstring URI2FileSpecificationString(const std::wstring& uri);

// Each run of n backslashes becomes n mod 2 backslashes; everything else
// stays.
std::wstring FileSpecificationString2URI(const std::wstring& text);

// The URL as UTF-8 with every byte of the escape set written as "%" and two
// lowercase hexadecimal digits. The set: control bytes, the space, the double
// quote, "%", "*", "<", ">", "[", "\", "]", "^", "`" and every byte from "{"
// up (non-ASCII characters included). "#" stays, so that a fragment keeps
// its meaning. A surrogate or a value above U+10FFFF in the text is
// Bastra::wrongFormat.
std::string URI2FileSpecificationStringURL(const std::wstring& url);

// Decodes every escape (of any byte, so strings written with other escape
// sets read as well) and reads the bytes up to the first NUL as UTF-8. A "%"
// without two characters after it is ERR_PDF_SYNTAX with the text and the
// position; two characters that Bastra::Str2Int does not read whole as a
// base-16 number (a sign or a blank before one digit it reads, keeping the
// low eight bits) are its wrongFormat record followed by ERR_PDF_SYNTAX with
// the two characters; bytes that
// are no UTF-8 (a truncated sequence or an encoded surrogate included) are
// Bastra::wrongFormat.
std::wstring FileSpecificationStringURL2URI(const std::string& text);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
