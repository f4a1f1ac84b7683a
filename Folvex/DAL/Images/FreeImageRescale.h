// Resampling of packed images through the FreeImage library, which the
// access layer starts when the library is initialised.
#pragma once

#include <cstdint>

#include "Folvex/DAL/Images/MemoryObject.h"

namespace Vantrelle {
namespace Folvex {
namespace FreeImage {

// The image brought to dstWidth x dstHeight: dstStride x dstHeight bytes,
// rows in the source's order. interpolate chooses the bicubic filter, else
// the box filter. Only 8 bits per component with 1, 3 or 4 components; a
// zero size, a null source, a stride below its row size or a size beyond
// what FreeImage takes (2^31 - 1) is ERR_WRONG_PARAM; a failure inside
// FreeImage ERR_UNKNOWN; memory for the result std::bad_alloc.
MemoryObject Rescale(std::uint32_t width, std::uint32_t stride, std::uint32_t height, std::uint8_t bitsPerComponent,
                     std::uint8_t components, const std::uint8_t* src, std::uint32_t dstWidth,
                     std::uint32_t dstStride, std::uint32_t dstHeight, bool interpolate);

} // namespace FreeImage
} // namespace Folvex
} // namespace Vantrelle
