// Removing a soft mask's /Matte pre-blending from an image's colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

// Decodes the image samples and the soft-mask samples (each read with its
// minimal stride) and un-blends every colour component from the matte:
// with alpha a and matte colour M, r = (clamp(c, M(1-a), M(1-a)+a) -
// M(1-a)) / a, and 0 where a is 0. The output has the image's layout
// (depth, minimal stride, rows) and the default Decode.
//
// The buffers must hold what their layouts need: image and output height x
// CalcMinStride(width, components, bits), the mask height x
// CalcMinStride(width, 1, maskBits); a shorter one is ERR_SMALL_BUFFER
// carrying its size. Other failures are ERR_WRONG_PARAM; nothing is
// written when a check fails.
void DecodeAndDeblend(std::uint32_t width, std::uint32_t height, std::uint8_t components,
                      const std::vector<double>& decode, const std::vector<double>& matte, std::uint8_t bits,
                      const std::uint8_t* image, std::size_t imageSize, std::uint32_t maskWidth,
                      std::uint32_t maskHeight, const std::vector<double>& maskDecode, std::uint8_t maskBits,
                      const std::uint8_t* mask, std::size_t maskSize, std::uint8_t* output, std::size_t outputSize);

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
