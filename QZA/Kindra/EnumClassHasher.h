// The hash functor of every set of enumeration values in the application
// (file kinds, file-dialog filters, flag sets of the themed widgets).
#pragma once

#include <cstddef>
#include <type_traits>

namespace Vantrelle {
namespace Kindra {

struct EnumClassHasher
{
    // The value's underlying integer, converted to the hash type.
    template <typename Enum>
    std::size_t operator()(Enum value) const noexcept
    {
        static_assert(std::is_enum<Enum>::value, "EnumClassHasher hashes enumerations only");
        return static_cast<std::size_t>(static_cast<std::underlying_type_t<Enum>>(value));
    }
};

} // namespace Kindra
} // namespace Vantrelle
