// The typed form of a PDF name: its bytes without the leading solidus and
// without # escapes. NameChar is a byte type of its own, so a typed name and
// an ordinary byte string cannot be mixed up by accident.
#pragma once

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <ios>
#include <string>
#include <string_view>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Carries the raw byte value.
enum class NameChar : unsigned char
{
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle

namespace std {

// Byte-wise traits, ordered like unsigned bytes (as memcmp orders them).
template <>
struct char_traits<::Vantrelle::Folvex::COS::NameChar>
{
    using char_type = ::Vantrelle::Folvex::COS::NameChar;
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
namespace COS {

using NameString = std::basic_string<NameChar>;

// The same bytes as a typed name; the empty text gives the empty name. A NUL
// byte anywhere is ERR_WRONG_PARAM with the text as data item, since a PDF
// name cannot hold one.
NameString NameConvert(const std::string& s);

// The same bytes as a byte string. Never fails (beyond memory).
std::string NameConvert(const NameString& n);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle

namespace std {

// Names key hashed tables as well as sorted ones.
template <>
struct hash<::Vantrelle::Folvex::COS::NameString>
{
    std::size_t operator()(const ::Vantrelle::Folvex::COS::NameString& name) const noexcept
    {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
    }
};

} // namespace std
