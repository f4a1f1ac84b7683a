// Character traits and hashing for byte types of their own (a scoped enum
// over unsigned char): strings of such a type hold raw bytes, compare and
// order them like unsigned bytes (as memcmp does), and key hashed tables,
// while they cannot be mixed up with ordinary byte strings by accident.
#pragma once

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <ios>
#include <string>
#include <string_view>

namespace Vantrelle {
namespace Folvex {

template <class C>
struct ByteCharTraits
{
    using char_type = C;
    using int_type = unsigned int;
    using off_type = std::streamoff;
    using pos_type = std::streampos;
    using state_type = std::mbstate_t;

    static constexpr void assign(char_type& r, const char_type& a) noexcept { r = a; }
    static constexpr bool eq(char_type a, char_type b) noexcept { return a == b; }
    static constexpr bool lt(char_type a, char_type b) noexcept
    {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    }
    static int compare(const char_type* a, const char_type* b, std::size_t n)
    {
        return n ? std::memcmp(a, b, n) : 0;
    }
    static std::size_t length(const char_type* s)
    {
        std::size_t n = 0;
        while (s[n] != char_type())
            ++n;
        return n;
    }
    static const char_type* find(const char_type* s, std::size_t n, const char_type& a)
    {
        return n ? static_cast<const char_type*>(std::memchr(s, static_cast<unsigned char>(a), n)) : nullptr;
    }
    static char_type* move(char_type* d, const char_type* s, std::size_t n)
    {
        if (n)
            std::memmove(d, s, n);
        return d;
    }
    static char_type* copy(char_type* d, const char_type* s, std::size_t n)
    {
        if (n)
            std::memcpy(d, s, n);
        return d;
    }
    static char_type* assign(char_type* s, std::size_t n, char_type a)
    {
        if (n)
            std::memset(s, static_cast<unsigned char>(a), n);
        return s;
    }
    static constexpr int_type not_eof(int_type c) noexcept { return c == eof() ? 0 : c; }
    static constexpr char_type to_char_type(int_type c) noexcept
    {
        return static_cast<char_type>(static_cast<unsigned char>(c));
    }
    static constexpr int_type to_int_type(char_type c) noexcept { return static_cast<unsigned char>(c); }
    static constexpr bool eq_int_type(int_type a, int_type b) noexcept { return a == b; }
    static constexpr int_type eof() noexcept { return static_cast<int_type>(-1); }
};

// Hashes the bytes as an ordinary string of the same bytes would hash.
template <class C>
struct ByteStringHash
{
    std::size_t operator()(const std::basic_string<C>& text) const noexcept
    {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    }
};

} // namespace Folvex
} // namespace Vantrelle
