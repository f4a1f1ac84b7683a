/*
 * Produces the mask of an image as packed one-component samples and tells the caller where they
 * lie. One of three branches picks the source and sets the size, depth, stride and data of a first
 * bitmap; shared steps then convert it, complement it and, if need be, copy it. Throughout, data
 * points at the current bitmap, which lies either in a stream's own bytes or in buffer. Each step
 * builds its result in a fresh block and moves it into buffer only when done, because the step may
 * still be reading from buffer.
 */
#include "Folvex/DAL/Images/MaskBitmap.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Images/ImageWithSamples.h"
#include "Folvex/DAL/Images/MaskHelpers.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The typed stream's data are samples only once every filter was undone.
const std::string& Samples(const ADP::Stream_XObject_Image& stream)
{
    if (stream.keptEntries.Get("Filter"))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return stream.data;
}

// Data must hold all rows; checked by division, so no product can wrap.
void RequireRows(const std::string& data, std::uint64_t rows, std::uint64_t stride)
{
    // A stencil 10 wide has a stride of 2, so 3 bytes hold 3 / 2 = 1 row and a height of 2 is
    // refused. A stride of 0 needs no data and passes.
    if (stride != 0 && rows > data.size() / stride)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, data.size(), rows, stride);
}

std::int32_t RowSize(std::uint64_t stride)
{
    // Strides are handed on as signed 32-bit numbers, so a larger one must fail here rather than
    // turn negative.
    if (stride > std::uint64_t(INT32_MAX))
        FOLVEX_THROW(ERR_WRONG_FORMAT, stride);
    return std::int32_t(stride);
}

// A new zero-filled block of the given size.
MemoryObject NewBitmap(std::size_t bytes)
{
    MemoryObject bitmap;
    bitmap.Realloc(bytes, 0);
    return bitmap;
}

} // namespace

std::size_t MaskBitmapBytes(std::uint64_t rows, std::uint64_t stride)
{
    // The division keeps the product from wrapping: with a stride of 100 at most 10737418 rows
    // pass. What passes is at most 2^30 and so also fits a 32-bit size_t.
    if (stride != 0 && (stride > MaxMaskBitmapBytes || rows > MaxMaskBitmapBytes / stride))
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, rows, stride);
    return std::size_t(rows * stride);
}

void GenerateUnscaledMaskBitmap(const ADP::Stream_XObject_ImagePtr imageHandle, const std::uint8_t requestedDepth,
                                std::uint32_t& width, std::uint8_t& depth, std::int32_t& stride,
                        std::uint32_t& height, Folvex::MemoryObject& buffer, const std::uint8_t*& data)
{
    if (imageHandle.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!Helpers::IsSampleDepth(requestedDepth))
        FOLVEX_THROW(ERR_WRONG_PARAM, requestedDepth);

    // The pin comes before the load, as the reference below is used until the method returns.
    const ADP::Memory::AutoLockPtr imagePin(imageHandle);
    const ADP::Stream_XObject_Image& image = ADP::TreeNodes::Load(imageHandle);
    if (image.ImageMask)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (image.Mask_Image.IsEmpty() && image.Mask_Array.empty() && image.SMask.IsEmpty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const std::uint32_t imageWidth = image.Width;
    const std::uint32_t imageHeight = image.Height;
    const ADP::Memory::AutoLockPtr maskPin(image.Mask_Image);
    const ADP::Memory::AutoLockPtr softMaskPin(image.SMask);

    // The outputs are cleared only after the checks above, so those failures leave the caller's
    // values alone. The buffer is not cleared, since it may stay unused.
    width = 0;
    depth = 0;
    stride = 0;
    height = 0;
    data = nullptr;
    // The identity decoding, which stands for a colour key and for a soft mask without a /Decode
    // of its own.
    std::vector<double> decode = {0.0, 1.0};
    bool invert = false;
    // A mask (or an image) still under a lossy codec is read from a decoded
    // copy, which goes when this returns.
    std::shared_ptr<const ADP::Stream_XObject_Image> decoded;

    if (!image.Mask_Image.IsEmpty()) {
        const ADP::Stream_XObject_Image& mask = ImageWithSamples(image.Mask_Image, decoded);
        const std::string& samples = Samples(mask);
        // A stencil is read at one bit per pixel whatever depth its dictionary gives.
        const std::uint64_t rowSize = Helpers::CalcMinStride(mask.Width, 1, 1);
        RequireRows(samples, mask.Height, rowSize);
        width = mask.Width;
        height = mask.Height;
        depth = 1;
        stride = RowSize(rowSize);
        decode = mask.Decode; // empty: no decoding
        data = reinterpret_cast<const std::uint8_t*>(samples.data());
        invert = true;
    } else if (!image.Mask_Array.empty()) {
        const ADP::Stream_XObject_Image& keyed = ImageWithSamples(imageHandle, decoded);
        // Colour space and depth come from the stream that holds the samples, which may be the
        // decoded copy and not the image itself.
        const std::uint8_t components = Colors::GetCompNum(keyed.ColorSpace);
        const std::uint8_t bits = keyed.BitsPerComponent;
        const std::string& samples = Samples(keyed);
        const std::uint64_t rowSize = Helpers::CalcMinStride(imageWidth, components, bits);
        RequireRows(samples, imageHeight, rowSize);
        // At 8 bits a pixel takes one byte, so the stride equals the width.
        const std::int32_t keyStride = RowSize(imageWidth);
        MemoryObject bitmap = NewBitmap(MaskBitmapBytes(imageHeight, imageWidth));
        const std::vector<std::uint16_t> ranges(image.Mask_Array.begin(), image.Mask_Array.end());
        Helpers::GenerateColorKeyMask(imageWidth, imageHeight, components, bits, RowSize(rowSize),
                                      reinterpret_cast<const std::uint8_t*>(samples.data()), ranges,
                                      8, keyStride, bitmap.Data(), bitmap.Size());
        width = imageWidth;
        depth = 8;
        stride = keyStride;
        height = imageHeight;
        buffer = std::move(bitmap);
        data = buffer.Data();
    } else {
        const ADP::Stream_XObject_Image& softMask = ImageWithSamples(image.SMask, decoded);
        // The colour space must be known to exist before its family is read through it.
        if (softMask.ColorSpace.IsEmpty())
            FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED);
        const ADP::ColorSpace::Type family = softMask.ColorSpace->Family;
        if (family != ADP::ColorSpace::Type::DeviceGray)
            FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED, static_cast<std::uint32_t>(family));
        const std::string& samples = Samples(softMask);
        const std::uint64_t rowSize = Helpers::CalcMinStride(softMask.Width, 1, softMask.BitsPerComponent);
        RequireRows(samples, softMask.Height, rowSize);
        width = softMask.Width;
        height = softMask.Height;
        depth = softMask.BitsPerComponent;
        stride = RowSize(rowSize);
        if (!softMask.Decode.empty())
            decode = softMask.Decode;
        data = reinterpret_cast<const std::uint8_t*>(samples.data());
    }

    const bool trivialDecode = decode.empty() || (decode.size() == 2 && decode[0] == 0.0 && decode[1] == 1.0);
    if (depth != requestedDepth || !trivialDecode) {
        const std::uint64_t newStride = Helpers::CalcMinStride(width, 1, requestedDepth);
        MemoryObject bitmap = NewBitmap(MaskBitmapBytes(height, newStride));
        Helpers::ResampleAndDecodeImage(width, height, 1, decode, depth, stride, data, 1, requestedDepth,
                                        RowSize(newStride), bitmap.Data(), bitmap.Size());
        // Stride and depth described the source until the conversion was done, so they change only
        // now.
        stride = RowSize(newStride);
        depth = requestedDepth;
        buffer = std::move(bitmap);
        data = buffer.Data();
    }

    // Complementing whole bytes works at every depth, as it turns each sample into the largest
    // sample minus itself. The source may be the mask's own stream, so it is not changed in place.
    if (invert) {
        const std::size_t bytes = MaskBitmapBytes(height, std::uint64_t(stride));
        MemoryObject bitmap = NewBitmap(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            bitmap.Data()[i] = static_cast<std::uint8_t>(~data[i]);
        buffer = std::move(bitmap);
        data = buffer.Data();
    }
    // Only a soft mask that was decoded and then needed no conversion gets here. Its samples
    // belong to the decoded copy, which ends with this call, so they are copied out first.
    if (decoded && data != buffer.Data()) {
        buffer.Assign(data, MaskBitmapBytes(height, std::uint64_t(stride)));
        data = buffer.Data();
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
