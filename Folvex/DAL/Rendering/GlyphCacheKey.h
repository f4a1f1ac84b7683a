// What the glyph caches' keys are made of: sizes as the bits of their
// doubles, so that sizes one bit apart are kept apart, and one mixing step
// for their hashes.
#pragma once

#include <cstdint>
#include <cstring>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

inline std::uint64_t DoubleBits(double value)
{
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a double is 64 bits");
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline std::uint64_t MixHash(std::uint64_t h, std::uint64_t value)
{
    return h ^ (value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
