// Image samples as PDF packs them: row by row, the components of a pixel
// interleaved, each sample most significant bit first at the image's depth,
// every row padded to a whole byte, 16-bit samples high byte first.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

// The bytes of one row of width pixels of the given components and depth.
// Exact in 64 bits for widths and component counts of 32 bits and depths up
// to 38 bits.
inline std::uint64_t PackedRowBytes(std::uint64_t width, std::uint64_t components, unsigned bits)
{
    return (width * components * bits + 7) / 8;
}

// Sample s of a row packed at any depth from 1 to 32 bits.
inline std::uint32_t GetPackedSample(const std::uint8_t* row, std::uint64_t s, unsigned bits)
{
    if (bits == 8)
        return row[s];
    if (bits == 16)
        return std::uint32_t(row[2 * s]) << 8 | row[2 * s + 1];
    std::uint64_t bit = s * bits;
    if (bits < 8 && 8 % bits == 0)
        return (row[bit >> 3] >> (8 - bits - unsigned(bit & 7))) & ((1u << bits) - 1);
    std::uint64_t value = 0;
    for (unsigned remaining = bits; remaining > 0;) {
        const unsigned available = 8 - unsigned(bit & 7);
        const unsigned taken = available < remaining ? available : remaining;
        value = value << taken | ((row[bit >> 3] >> (available - taken)) & ((1u << taken) - 1));
        bit += taken;
        remaining -= taken;
    }
    return std::uint32_t(value);
}

// Sets sample s of a row packed at 1, 2, 4, 8 or 16 bits to the low bits of
// value; the other bits of a shared byte stay.
inline void SetPackedSample(std::uint8_t* row, std::uint64_t s, unsigned bits, std::uint32_t value)
{
    if (bits == 8) {
        row[s] = std::uint8_t(value);
    } else if (bits == 16) {
        row[2 * s] = std::uint8_t(value >> 8);
        row[2 * s + 1] = std::uint8_t(value);
    } else {
        const std::uint64_t bit = s * bits;
        const unsigned shift = 8 - bits - unsigned(bit & 7);
        const unsigned mask = ((1u << bits) - 1) << shift;
        row[bit >> 3] = std::uint8_t((row[bit >> 3] & ~mask) | ((value << shift) & mask));
    }
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
