/*
 * Resamples packed pixels by loading them into a FreeImage bitmap, rescaling that into a second
 * one and writing it out to a new block at the caller's stride, with all arguments checked before
 * the first FreeImage call.
 */
#include "Folvex/DAL/Images/FreeImageRescale.h"

#include <climits>
#include <memory>

#include <FreeImage.h>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace FreeImage {

namespace {

// Releases both bitmaps on every exit, including a throw while the result is allocated.
struct Unload
{
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
typedef std::unique_ptr<FIBITMAP, Unload> Bitmap;

bool FitsInt(std::uint32_t value)
{
    // A larger value could turn negative in the int casts below.
    return value != 0 && value <= std::uint32_t(INT_MAX);
}

} // namespace

MemoryObject Rescale(std::uint32_t width, std::uint32_t stride, std::uint32_t height, std::uint8_t bitsPerComponent,
                     std::uint8_t components, const std::uint8_t* src, std::uint32_t dstWidth,
                     std::uint32_t dstStride, std::uint32_t dstHeight, bool interpolate)
{
    if (bitsPerComponent != 8)
        FOLVEX_THROW(ERR_WRONG_PARAM, bitsPerComponent);
    if (components != 1 && components != 3 && components != 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, components);
    if (src == nullptr || !FitsInt(width) || !FitsInt(height) || !FitsInt(dstWidth) || !FitsInt(dstHeight) ||
        !FitsInt(stride) || !FitsInt(dstStride))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Computed in 64 bits: 1431655766 pixels of 3 components need 4294967298 bytes, which would
    // wrap to 2 in 32 bits and pass.
    if (std::uint64_t(stride) < std::uint64_t(width) * components ||
        std::uint64_t(dstStride) < std::uint64_t(dstWidth) * components)
        FOLVEX_THROW(ERR_WRONG_PARAM, stride, dstStride);
    const unsigned bpp = 8u * components;
    // FreeImage only reads the bits it converts from.
    const Bitmap source(FreeImage_ConvertFromRawBits(const_cast<BYTE*>(src), int(width), int(height), int(stride),
                                                     bpp, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK,
                                                     TRUE));
    if (!source)
        FOLVEX_THROW(ERR_UNKNOWN);
    const Bitmap scaled(
        FreeImage_Rescale(source.get(), int(dstWidth), int(dstHeight), interpolate ? FILTER_BICUBIC : FILTER_BOX));
    // The rescale may return another depth than its source had; such a bitmap is refused, not
    // converted.
    if (!scaled || FreeImage_GetBPP(scaled.get()) != bpp)
        FOLVEX_THROW(ERR_UNKNOWN);
    MemoryObject result;
    result.Realloc(std::size_t(std::uint64_t(dstStride) * dstHeight), 0);
    // FreeImage keeps rows bottom-up, so the top-down flag must match the one given on loading, or
    // the image comes out flipped.
    FreeImage_ConvertToRawBits(result.Data(), scaled.get(), int(dstStride), bpp, FI_RGBA_RED_MASK,
                               FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    return result;
}

} // namespace FreeImage
} // namespace Folvex
} // namespace Vantrelle
