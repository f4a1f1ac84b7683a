// Conversions between packed image sample buffers of different depths, and
// between packed samples and doubles.
//
// A sample buffer holds rows of interleaved components of 1, 2, 4, 8 or 16
// bits. Sub-byte samples are packed from the most significant bit, 16-bit
// samples are big-endian, every row starts on a byte boundary and row y
// starts y x |stride| bytes after the buffer pointer (rows always run
// towards higher addresses). A Decode or Encode array is empty or holds one
// [min max] pair per component; empty or all pairs (0, 1) is trivial.
//
// Every conversion checks all of its arguments before it writes a byte and
// throws Bastra::Errors (ERR_WRONG_PARAM, ERR_SMALL_BUFFER) on failure.
// Sizes and bit positions are computed in 64 bits. A source is read for the
// rows and columns its arguments describe: the caller makes sure it holds
// (last row read) x |stride| + CalcMinStride(width, ...) bytes. A
// destination is written only within its given size, and a destination
// stride of 0 is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

// 1, 2, 4, 8 or 16: the depths of packed samples.
bool IsSampleDepth(std::uint8_t bits);

// Whether a Decode (or Encode) array is trivial: empty, or every pair
// exactly (0, 1). An odd length is ERR_WRONG_PARAM carrying it.
bool IsTrivialDecode(const std::vector<double>& decode);

// ceil(width x components x bitsPerComponent / 8): the bytes of one row.
// Computed in 64 bits, so no width wraps it.
std::uint64_t CalcMinStride(std::uint32_t width, std::uint8_t components, std::uint8_t bitsPerComponent);

// Re-packs the region (x0, y0, w, h) of a W x H image at another depth:
// widening multiplies by max(dst) / max(src), narrowing scales and rounds,
// a non-trivial Decode maps each sample to [Dmin, Dmax], clamps to [0, 1]
// and scales to the destination depth. Depths 1, 2, 4, 8 and 16.
void SamplesIntToInt(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                     std::uint32_t y0, std::uint32_t h, std::uint8_t components, const std::vector<double>& decode,
                     std::uint8_t srcBits, std::int32_t srcStride, const std::uint8_t* src, std::uint8_t dstBits,
                     std::int32_t dstStride, std::uint8_t* dst, std::uint32_t dstSize);

// As SamplesIntToInt, but values keep their numbers in the wider field (a
// 1-bit 1 becomes the byte 1); a non-trivial Decode gives 0 or 1. Depths 1,
// 2, 4 and 8, the destination not below the source.
void SamplesIntExactlyToInt8(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                             std::uint32_t y0, std::uint32_t h, std::uint8_t components,
                             const std::vector<double>& decode, std::uint8_t srcBits, std::int32_t srcStride,
                             const std::uint8_t* src, std::uint8_t dstBits, std::int32_t dstStride, std::uint8_t* dst,
                             std::uint32_t dstSize);

// Replaces indexes (1, 2, 4 or 8 bits) by the colour-table entries they
// select; the table holds tableEntries entries of `components` samples at
// tableBits (1, 2, 4, 8 or 16), which are also the destination's. An index
// beyond the last entry selects the last entry, so the table is never read
// past its end.
void SamplesIndexToInt(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                       std::uint32_t y0, std::uint32_t h, std::uint8_t indexBits, std::int32_t srcStride,
                       const std::uint8_t* src, const std::uint8_t* table, std::uint32_t tableEntries,
                       std::uint8_t tableBits, std::uint8_t components, std::int32_t dstStride, std::uint8_t* dst,
                       std::uint32_t dstSize);

// Unpacks the region into h x w x components doubles: v / max, or
// Dmin + v x (Dmax - Dmin) / max with a non-trivial Decode, clamped to
// [Rmin, Rmax] when a Range is given.
void SamplesIntToDouble(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                        std::uint32_t y0, std::uint32_t h, std::uint32_t components,
                        const std::vector<double>& decode, const std::vector<double>& range, std::uint8_t srcBits,
                        std::int32_t srcStride, const std::uint8_t* src, double* dst, std::size_t dstSize);

// Packs H x W x components doubles into samples of dstBits: clamp to
// [0, 1] and scale with a trivial Encode, else (d - Emin) x max /
// (Emax - Emin); the result is always kept within [0, max] and a NaN
// gives 0.
void SamplesDoubleToInt(std::uint32_t width, std::uint32_t height, std::uint32_t components,
                        const std::vector<double>& encode, const double* src, std::uint8_t dstBits,
                        std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize);

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
