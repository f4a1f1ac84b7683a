// The byte classes and word tests of PDF syntax that the object parser, the
// object writer and the content-stream tokenizer share. A byte at or above
// 0x80 belongs to no class.
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// One of ( ) < > [ ] { } / %
inline bool IsDelimiter(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[':
    case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

// NUL, TAB, LF, FF, CR or SPACE (not VT).
inline bool IsWhiteSpace(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

inline bool IsEOL(char c) { return c == '\n' || c == '\r'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsOctal(char c) { return c >= '0' && c <= '7'; }
inline bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The value of a hexadecimal digit, or -1.
inline int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly "true" or "false".
bool IsBoolean(const std::string& s);
// Not empty, and only digits, '+', '-' and '.': the alphabet of a number,
// not its shape ("-.+" passes).
bool IsNumeric(const std::string& s);
// Not empty, and only digits (no sign).
bool IsUnsignedInteger(const std::string& s);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
