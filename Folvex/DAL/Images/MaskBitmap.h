// The mask of an image XObject as a one-component bitmap of a requested
// depth: an explicit stencil mask (a /Mask stream), a colour-key mask (a
// /Mask array) or a soft mask (/SMask), in that order of preference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/DAL/Images/MemoryObject.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The most bytes one bitmap of this unit may take; sizes come from the file.
constexpr std::uint64_t MaxMaskBitmapBytes = std::uint64_t(1) << 30;

// Fills width, depth, stride (bytes per row) and height of the result and
// points data at its first byte; samples are packed from the most
// significant bit, rows padded to whole bytes, height x stride bytes in all.
//
// Samples: a soft mask's own (decoded when its /Decode is not [0 1]); for a
// colour key, all bits set where the pixel is painted and 0 where it is
// keyed out; for a stencil, the complement of its decoded samples, padding
// bits included. With rescale, a bitmap of another size than the image is
// resampled to the image's size (8-bit bitmaps only).
//
// Where the result lies: in buffer whenever a step made new samples (the
// buffer's old bytes freed); otherwise - a soft mask already of the depth,
// with no decoding and no rescaling - data points into the soft mask's own
// stream data and buffer is untouched. The caller pins the image's /Mask
// and /SMask (ADP::Memory::AutoLockPtr) for as long as it reads through
// data.
//
// Failures: an empty image or a depth other than 1, 2, 4, 8 or 16
// (carrying it) is ERR_WRONG_PARAM; an image that is itself a stencil, or
// has no mask, ERR_OBJ_NOT_SUPPORTED_OPERATION, and so is a mask whose data
// are still encoded; a soft mask without colour space, or not DeviceGray
// (carrying the family), ERR_PDF_RESOURCE_DAMAGED; stream data shorter than
// its rows need ERR_PDF_STREAM_CORRUPTED, and so is a bitmap beyond
// MaxMaskBitmapBytes; a row size beyond 2^31 - 1 ERR_WRONG_FORMAT. The
// converter takes only 8 and 16 bits as targets and the rescaler only 8
// bits (ERR_WRONG_PARAM); their failures, the colour count's and the
// colour key's pass on. On failure the outputs hold what was set so far and
// buffer its old bytes or the last bitmap stored.
void GenerateMaskBitmap(const ADP::Stream_XObject_ImagePtr image, const std::uint8_t requestedDepth,
                        const bool rescale, std::uint32_t& width, std::uint8_t& depth, std::int32_t& stride,
                        std::uint32_t& height, Folvex::MemoryObject& buffer, const std::uint8_t*& data);

// The same without the rescaling step. It sits in a unit of its own apart
// from the rescaling (ScaledMaskBitmap.cpp, over the image-file library): the
// renderer scales masks as it draws them, and a program that only renders
// then never loads that library and the many its formats need.
void GenerateUnscaledMaskBitmap(const ADP::Stream_XObject_ImagePtr image, const std::uint8_t requestedDepth,
                                std::uint32_t& width, std::uint8_t& depth, std::int32_t& stride,
                                std::uint32_t& height, Folvex::MemoryObject& buffer, const std::uint8_t*& data);

// rows x stride bytes of a bitmap, refused beyond MaxMaskBitmapBytes
// (ERR_PDF_STREAM_CORRUPTED) before anything is reserved; stride may be 0
// only for no rows at all.
std::size_t MaskBitmapBytes(std::uint64_t rows, std::uint64_t stride);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
