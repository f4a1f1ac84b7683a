// Text limited to 7-bit ASCII: the PDF values that must hold only ASCII
// (URIs, web-capture commands, CMap codes). ASCIIChar is a byte type of its
// own, so ASCII text and ordinary byte strings cannot be mixed up by
// accident; conversion from bytes checks that every code unit is below 0x80.
#pragma once

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <ios>
#include <string>
#include <string_view>

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// Carries the raw byte value, 0x00 to 0x7F in a valid ASCIIString.
enum class ASCIIChar : unsigned char
{
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

namespace std {

// Byte-wise traits, ordered like unsigned bytes.
template <>
struct char_traits<::Vantrelle::Folvex::ADP::ASCIIChar>
{
    using char_type = ::Vantrelle::Folvex::ADP::ASCIIChar;
    using int_type = unsigned int;
    using off_type = streamoff;
    using pos_type = streampos;
    using state_type = mbstate_t;

    static constexpr void assign(char_type& r, const char_type& a) noexcept { r = a; }
    static constexpr bool eq(char_type a, char_type b) noexcept { return a == b; }
    static constexpr bool lt(char_type a, char_type b) noexcept
    {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    }
    static int compare(const char_type* a, const char_type* b, size_t n)
    {
        return n ? memcmp(a, b, n) : 0;
    }
    static size_t length(const char_type* s)
    {
        size_t n = 0;
        while (s[n] != char_type())
            ++n;
        return n;
    }
    static const char_type* find(const char_type* s, size_t n, const char_type& a)
    {
        return n ? static_cast<const char_type*>(memchr(s, static_cast<unsigned char>(a), n)) : nullptr;
    }
    static char_type* move(char_type* d, const char_type* s, size_t n)
    {
        if (n)
            memmove(d, s, n);
        return d;
    }
    static char_type* copy(char_type* d, const char_type* s, size_t n)
    {
        if (n)
            memcpy(d, s, n);
        return d;
    }
    static char_type* assign(char_type* s, size_t n, char_type a)
    {
        if (n)
            memset(s, static_cast<unsigned char>(a), n);
        return s;
    }
    static constexpr int_type not_eof(int_type c) noexcept { return c == eof() ? 0 : c; }
    static constexpr char_type to_char_type(int_type c) noexcept
    {
        return static_cast<char_type>(static_cast<unsigned char>(c));
    }
    static constexpr int_type to_int_type(char_type c) noexcept
    {
        return static_cast<unsigned char>(c);
    }
    static constexpr bool eq_int_type(int_type a, int_type b) noexcept { return a == b; }
    static constexpr int_type eof() noexcept { return static_cast<int_type>(-1); }
};

} // namespace std

namespace Vantrelle {
namespace Folvex {
namespace ADP {

using ASCIIString = std::basic_string<ASCIIChar>;

// The same bytes as ASCII text (NUL included). The first byte of 0x80 or
// above is ERR_WRONG_PARAM with two data items, that byte as a signed char
// (-128 to -1) and the whole input; nothing is replaced or dropped.
ASCIIString ASCIIConvert(const std::string& bytes);

// The same bytes as a byte string. Never fails (beyond memory).
std::string ASCIIConvert(const ASCIIString& text);

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

namespace std {

// ASCII text keys hashed tables as well as sorted ones.
template <>
struct hash<::Vantrelle::Folvex::ADP::ASCIIString>
{
    std::size_t operator()(const ::Vantrelle::Folvex::ADP::ASCIIString& text) const noexcept
    {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    }
};

} // namespace std
