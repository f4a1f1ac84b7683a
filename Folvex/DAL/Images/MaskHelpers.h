// Mask preparation over packed sample buffers: re-quantising a region to 8
// or 16 bits through a Decode array, and turning a colour-key (a /Mask
// array of [min max] pairs per component) into a one-component mask in
// which 0 means keyed out (not painted) and the largest value painted.
// Buffers follow the layout of SampleConversion.h; every argument is
// checked before a byte is written, and failures throw Bastra::Errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

// Re-quantises the region (x0, y0, w, h) of a W x H image to dstBits (8 or
// 16) through the Decode array; the pixel grid does not change. The output
// must hold h x CalcMinStride(w, dstComponents, dstBits) bytes; the rest
// of the work and its checks are SamplesIntToInt's.
void ResampleAndDecodeImage(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                            std::uint32_t y0, std::uint32_t h, std::uint8_t components,
                            const std::vector<double>& decode, std::uint8_t srcBits, std::int32_t srcStride,
                            const std::uint8_t* src, std::uint8_t dstComponents, std::uint8_t dstBits,
                            std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize);

// The whole image.
void ResampleAndDecodeImage(std::uint32_t width, std::uint32_t height, std::uint8_t components,
                            const std::vector<double>& decode, std::uint8_t srcBits, std::int32_t srcStride,
                            const std::uint8_t* src, std::uint8_t dstComponents, std::uint8_t dstBits,
                            std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize);

// A one-component mask of dstBits for the region: 0 where every component
// k of the pixel lies within [ranges[2k], ranges[2k+1]] (integers at the
// source's own depth, never decoded), 2^dstBits - 1 elsewhere.
void GenerateColorKeyMask(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                          std::uint32_t y0, std::uint32_t h, std::uint8_t components, std::uint8_t srcBits,
                          std::int32_t srcStride, const std::uint8_t* src, const std::vector<std::uint16_t>& ranges,
                          std::uint8_t dstBits, std::int32_t dstStride, std::uint8_t* dst, std::uint32_t dstSize);

// The whole image; a size beyond 32 bits counts as the largest 32-bit size.
void GenerateColorKeyMask(std::uint32_t width, std::uint32_t height, std::uint8_t components, std::uint8_t srcBits,
                          std::int32_t srcStride, const std::uint8_t* src, const std::vector<std::uint16_t>& ranges,
                          std::uint8_t dstBits, std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize);

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
