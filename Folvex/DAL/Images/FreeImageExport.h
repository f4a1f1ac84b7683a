// Image samples out to raster image files or encoded blocks in memory, and
// the resampling of 8-bit sample buffers, through the FreeImage library.
//
// Samples are PDF-style: rows top-down, a stride apart; gray samples of 1,
// 4 or 8 bits packed from the most significant bit, RGB samples as red,
// green and blue bytes. Every format is written with the library's default
// options; whether a format can hold a bitmap is the library's answer, and
// a refusal is ERR_UNKNOWN.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Folvex/DAL/Colors/WorkingSpaces.h"
#include "Folvex/DAL/Images/BitmapFormat.h"
#include "Folvex/DAL/Images/MemoryObject.h"

class fipImage;

namespace Vantrelle {
namespace Folvex {
namespace FreeImage {

// The largest result Rescale makes (sizes come from files): the library's
// decoded-size limit, 1 GiB unless a caller sets another.
std::uint64_t MaxRescaleBytes();

// The full forms: the image, and a separate one-component mask of its own
// size and depth (null samples and zero sizes for none) that becomes the
// alpha channel, resampled to the image's size with the bicubic filter when
// maskFilter is set, else the box filter. The file form refuses an empty
// path or one holding U+0000 (ERR_WRONG_PARAM) and a path where anything
// exists (ERR_FILE_SAVE), picks the format from the file name and creates
// the file exclusively, so no existing file or link target is ever written;
// a write that fails otherwise (a missing folder, no permission) is
// ERR_UNKNOWN after the system's record. A gray image saved as
// WebP, which holds no gray, goes as 24-bit RGB. The memory form refuses a
// format outside 0 to 22 (ERR_WRONG_PARAM carrying it) after the checks of
// ImageToFI, and returns the encoded file.
void SaveImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
               const DAL::ColorSpace colorSpace, const std::uint8_t bitsPerComponent, const std::uint8_t* samples,
               const std::uint32_t maskWidth, const std::uint32_t maskStride, const std::uint32_t maskHeight,
               const bool maskFilter, const std::uint8_t maskBitsPerComponent, const std::uint8_t* const maskSamples,
               const std::wstring& path);
MemoryObject SaveImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
                       const DAL::ColorSpace colorSpace, const std::uint8_t bitsPerComponent,
                       const std::uint8_t* samples, const std::uint32_t maskWidth, const std::uint32_t maskStride,
                       const std::uint32_t maskHeight, const bool maskFilter,
                       const std::uint8_t maskBitsPerComponent, const std::uint8_t* const maskSamples,
                       const DAL::BitmapFormat format);

// The short forms: interleaved samples, with alpha four bytes a pixel (red,
// green, blue, alpha; RGB spaces at 8 bits only, else ERR_WRONG_PARAM, and
// a stride of 4 x width, else ERR_INCONSISTENCY carrying stride and width),
// split into colour and mask for the full forms.
void SaveImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
               const DAL::ColorSpace colorSpace, const bool alpha, const std::uint8_t bitsPerComponent,
               const std::uint8_t* samples, const std::wstring& path);
MemoryObject SaveImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
                       const DAL::ColorSpace colorSpace, const bool alpha, const std::uint8_t bitsPerComponent,
                       const std::uint8_t* samples, const DAL::BitmapFormat format);

// The bitmap the saves write: gray spaces (1, 2) at 1, 4 or 8 bits with a
// full gray palette, RGB spaces (3 to 5) at 24 bits, or 32 with the mask as
// alpha (the image at 8 bits then; masks of 1, 2 or 4 bits are widened to
// 8 bits first). Zero sizes, null samples, a stride below the row size,
// other depths and other spaces are ERR_WRONG_PARAM; an alpha channel the
// library refuses (a gray image with a mask) ERR_UNKNOWN; a bitmap the
// library cannot allocate std::bad_alloc.
std::shared_ptr<fipImage> ImageToFI(const std::uint32_t width, const std::uint32_t stride,
                                    const std::uint32_t height, const DAL::ColorSpace colorSpace,
                                    const std::uint8_t bitsPerComponent, const std::uint8_t* samples,
                                    const std::uint32_t maskWidth, const std::uint32_t maskStride,
                                    const std::uint32_t maskHeight, const bool maskFilter,
                                    const std::uint8_t maskBitsPerComponent, const std::uint8_t* const maskSamples);

// The image brought to newWidth x newHeight: newStride x newHeight bytes,
// rows top-down, components in their order, bytes beyond each row's pixels
// 0. interpolate chooses the bicubic filter, else the box filter. Only 8 bits
// per component with 1, 3 or 4 components; zero sizes, a null source, a
// stride below its row size and a result beyond MaxRescaleBytes are
// ERR_WRONG_PARAM; a refusal of the library ERR_UNKNOWN; memory
// std::bad_alloc.
MemoryObject Rescale(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
                     const std::uint8_t bitsPerComponent, const std::uint8_t components,
                     const std::uint8_t* const samples, const std::uint32_t newWidth, const std::uint32_t newStride,
                     const std::uint32_t newHeight, const bool interpolate);

} // namespace FreeImage
} // namespace Folvex
} // namespace Vantrelle
