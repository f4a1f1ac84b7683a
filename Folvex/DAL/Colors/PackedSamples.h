// Reading and writing single packed samples, and the arithmetic the sample
// helpers share. Internal to the image helpers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace Packed {

inline std::uint32_t MaxSample(std::uint8_t bits)
{
    return (std::uint32_t(1) << bits) - 1;
}

// The sample of `bits` that starts at bit `bit` of row (most significant
// bit first, 16-bit samples big-endian).
inline std::uint32_t Read(const std::uint8_t* row, std::uint64_t bit, std::uint8_t bits)
{
    const std::uint8_t* byte = row + bit / 8;
    if (bits == 8)
        return *byte;
    if (bits == 16)
        return (std::uint32_t(byte[0]) << 8) | byte[1];
    const unsigned shift = 8 - bits - unsigned(bit % 8);
    return (*byte >> shift) & MaxSample(bits);
}

// Writes value (already within the depth's range) at bit `bit`. A sub-byte
// sample that starts a byte clears it first, so the bits after a row's
// last sample come out 0; bytes past the last sample are never touched.
inline void Write(std::uint8_t* row, std::uint64_t bit, std::uint8_t bits, std::uint32_t value)
{
    std::uint8_t* byte = row + bit / 8;
    if (bits == 8) {
        *byte = std::uint8_t(value);
    } else if (bits == 16) {
        byte[0] = std::uint8_t(value >> 8);
        byte[1] = std::uint8_t(value);
    } else {
        const unsigned shift = 8 - bits - unsigned(bit % 8);
        if (bit % 8 == 0)
            *byte = 0;
        *byte = std::uint8_t(*byte | ((value & MaxSample(bits)) << shift));
    }
}

// Raises to low, then lowers to high (a reversed pair yields high); a NaN
// counts as below low.
inline double Clamp(double value, double low, double high)
{
    if (!(value >= low))
        value = low;
    if (value > high)
        value = high;
    return value;
}

// floor(value + 0.5) kept within [0, max]; NaN gives 0. Never converts an
// out-of-range double to an integer.
inline std::uint32_t Round(double value, std::uint32_t max)
{
    return std::uint32_t(std::floor(Clamp(value, 0.0, double(max)) + 0.5));
}

// a x b, or the largest value when the product does not fit 64 bits.
inline std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::numeric_limits<std::uint64_t>::max();
    return product;
}

inline std::uint64_t Magnitude(std::int32_t stride)
{
    return stride < 0 ? std::uint64_t(-std::int64_t(stride)) : std::uint64_t(stride);
}

} // namespace Packed
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
