// Reducing packed image samples by whole factors along x and y before they
// are converted and drawn, for images drawn much smaller than their pixel
// size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// Reduces height rows of packed samples (components of bitsPerComponent
// bits a pixel, most significant bit first, 16-bit samples big-endian, each
// row ceil(width x components x bits / 8) bytes, top row first) by factorX
// and factorY into 8-bit samples: ceil(width / factorX) x components x
// ceil(height / factorY) bytes, rows packed, top row first. Blocks at the
// right and bottom edges are smaller.
//
// Colour samples are averaged, each scaled to 8 bits first (x 255, 85, 17
// or 1 for 1, 2, 4 and 8 bits, v >> 8 for 16 bits) and the block's sum
// divided by its pixel count rounding down. Indexed samples are palette
// indices, whose average would name an unrelated colour: each block keeps
// the index of its centre pixel (the upper left of the two or four middle
// ones), unscaled.
//
// Failures, checked before anything is written, each ERR_WRONG_PARAM unless
// said otherwise: a null source or target; a negative width or height, no
// components, a depth other than 1, 2, 4, 8 or 16, and indexed samples of
// 16 bits (indices beyond a byte), each carrying the value; a factor below
// 1; a source or target shorter than its layout needs (ERR_SMALL_BUFFER,
// carrying the given length). A width or height of 0 writes nothing.
void DownSampling(const std::uint8_t* source, std::size_t sourceLength, std::uint8_t* target,
                  std::size_t targetLength, int width, int height, int components, int bitsPerComponent,
                  int factorX, int factorY, bool indexed);

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
