// Helpers over packed image samples: rows padded to whole bytes, samples of
// 1, 2, 4, 8 or 16 bits packed from the most significant bit, as in PDF
// image data. Every size is checked before a byte is touched, so rows and
// buffers described by a file cannot lead outside the memory given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/DAL/Images/SampleConversion.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

// A one-component mask from an image's samples and a colour-key array of
// one [minimum maximum] pair per component: 0 for a pixel whose every
// component lies within its pair, the largest value of dstBits otherwise.
// The ranges must hold two values per component, none above the largest
// sample value; depths must be 1, 2, 4, 8 or 16; a zero size or a null
// pointer, a source stride below the row size, or a source shorter than
// height x srcStride is ERR_WRONG_PARAM; a destination stride below its row
// size or a destination shorter than height x dstStride ERR_SMALL_BUFFER.
void GenerateColorKeyMask(std::uint32_t width, std::uint32_t height, std::uint8_t components,
                          std::uint8_t bitsPerComponent, std::int32_t srcStride, const std::uint8_t* src,
                          std::size_t srcSize, const std::vector<std::uint16_t>& ranges, std::uint8_t dstBits,
                          std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize);

// Converts a whole image into another depth, applying the Decode array
// (empty: none; else two values per component). Each sample maps to
// dmin + v x (dmax - dmin) / srcMax, then to the target range, rounded and
// clamped; without decoding a sample is thus scaled by dstMax / srcMax. The
// source depth must be 1, 2, 4, 8 or 16 and the target 8 or 16 (else
// ERR_WRONG_PARAM carrying the depth); components must match; sizes and
// pointers are checked as for GenerateColorKeyMask.
void ResampleAndDecodeImage(std::uint32_t width, std::uint32_t height, std::uint8_t components,
                            const std::vector<double>& decode, std::uint8_t srcBits, std::int32_t srcStride,
                            const std::uint8_t* src, std::size_t srcSize, std::uint8_t dstComponents,
                            std::uint8_t dstBits, std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize);

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
