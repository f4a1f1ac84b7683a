// The mask bitmap with its rescaling step, the one part of the mask builder
// that needs the image-file library (see MaskBitmap.h).
#include <cstdint>
#include <utility>

#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Images/FreeImageExport.h"
#include "Folvex/DAL/Images/MaskBitmap.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

void GenerateMaskBitmap(const ADP::Stream_XObject_ImagePtr imageHandle, const std::uint8_t requestedDepth,
                        const bool rescale, std::uint32_t& width, std::uint8_t& depth, std::int32_t& stride,
                        std::uint32_t& height, Folvex::MemoryObject& buffer, const std::uint8_t*& data)
{
    GenerateUnscaledMaskBitmap(imageHandle, requestedDepth, width, depth, stride, height, buffer, data);
    if (!rescale)
        return;
    const ADP::Memory::AutoLockPtr imagePin(imageHandle);
    const ADP::Stream_XObject_Image& image = ADP::TreeNodes::Load(imageHandle);
    const std::uint32_t imageWidth = image.Width;
    const std::uint32_t imageHeight = image.Height;
    if (width == imageWidth && height == imageHeight)
        return;
    // A colour key is made at the image's own size: only a stencil mask or
    // a soft mask gets here, the stencil taken first as the builder does.
    const ADP::Memory::AutoLockPtr maskPin(image.Mask_Image);
    const ADP::Memory::AutoLockPtr softMaskPin(image.SMask);
    const bool interpolate = !image.Mask_Image.IsEmpty() ? ADP::TreeNodes::Load(image.Mask_Image).Interpolate
                                                         : ADP::TreeNodes::Load(image.SMask).Interpolate;
    const std::uint64_t newStride = Helpers::CalcMinStride(imageWidth, 1, depth);
    // Within the bitmap limit, so the row size also fits the int32 strides.
    MaskBitmapBytes(imageHeight, newStride);
    MemoryObject scaled = FreeImage::Rescale(width, std::uint32_t(stride), height, depth, 1, data, imageWidth,
                                             std::uint32_t(newStride), imageHeight, interpolate);
    width = imageWidth;
    stride = std::int32_t(newStride);
    height = imageHeight;
    buffer = std::move(scaled);
    data = buffer.Data();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
