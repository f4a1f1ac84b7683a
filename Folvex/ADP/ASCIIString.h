// Text limited to 7-bit ASCII: the PDF values that must hold only ASCII
// (URIs, web-capture commands, CMap codes). ASCIIChar is a byte type of its
// own, so ASCII text and ordinary byte strings cannot be mixed up by
// accident; conversion from bytes checks that every code unit is below 0x80.
#pragma once

#include <string>

#include "Folvex/COS/ByteCharTraits.h"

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

template <>
struct char_traits<::Vantrelle::Folvex::ADP::ASCIIChar>
    : ::Vantrelle::Folvex::ByteCharTraits<::Vantrelle::Folvex::ADP::ASCIIChar>
{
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
    : ::Vantrelle::Folvex::ByteStringHash<::Vantrelle::Folvex::ADP::ASCIIChar>
{
};

} // namespace std
