// The typed form of a PDF name: its bytes without the leading solidus and
// without # escapes. NameChar is a byte type of its own, so a typed name and
// an ordinary byte string cannot be mixed up by accident.
#pragma once

#include <string>

#include "Folvex/COS/ByteCharTraits.h"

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

template <>
struct char_traits<::Vantrelle::Folvex::COS::NameChar>
    : ::Vantrelle::Folvex::ByteCharTraits<::Vantrelle::Folvex::COS::NameChar>
{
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
    : ::Vantrelle::Folvex::ByteStringHash<::Vantrelle::Folvex::COS::NameChar>
{
};

} // namespace std
