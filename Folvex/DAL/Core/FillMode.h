// The fill rule of path and text tokens.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

enum class FillMode : std::int32_t
{
    None = 0,
    NonZeroWinding = 1,
    EvenOdd = 2
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
