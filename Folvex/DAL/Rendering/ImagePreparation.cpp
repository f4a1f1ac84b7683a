// Image XObjects on their way to image drawing: colour space, matte,
// down-sampling and the opacity mask, then the drawing itself.
#include "Folvex/DAL/Rendering/ImagePreparation.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Images/Deblend.h"
#include "Folvex/DAL/Images/ImageWithSamples.h"
#include "Folvex/DAL/Images/MaskBitmap.h"
#include "Folvex/DAL/Rendering/DownSampling.h"
#include "Folvex/DAL/Rendering/ImageSamples.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/DAL/Rendering/StencilShapeScope.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// width x components x height bytes as a size, or ERR_NOT_ENOUGH_MEMORY
// carrying the width when they cannot be addressed.
std::size_t BufferSize(std::uint32_t width, std::uint32_t components, std::uint32_t height)
{
    std::uint64_t size = 0;
    if (__builtin_mul_overflow(std::uint64_t(width) * components, std::uint64_t(height), &size) ||
        size > std::numeric_limits<std::size_t>::max())
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, width);
    return static_cast<std::size_t>(size);
}

// The factors of a picture under the matrix, when down-sampling can take
// them (sizes within int).
DownSamplingFactors UsableFactors(const agg::trans_affine& ctm, std::uint32_t width, std::uint32_t height,
                                  double kept = 0.75)
{
    const std::uint32_t largest = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    if (width > largest || height > largest)
        return DownSamplingFactors();
    return ImageDownSamplingFactors(ctm, width, height, kept);
}

} // namespace

bool ImageMatrixUsable(const agg::trans_affine& ctm)
{
    for (double v : {ctm.sx, ctm.shy, ctm.shx, ctm.sy, ctm.tx, ctm.ty})
        if (!std::isfinite(v))
            return false;
    const double det = ctm.sx * ctm.sy - ctm.shy * ctm.shx;
    return det != 0.0 && std::isfinite(det) && std::isfinite(1.0 / det);
}

DownSamplingFactors ImageDownSamplingFactors(const agg::trans_affine& ctm, std::uint32_t width,
                                             std::uint32_t height, double kept)
{
    if (width == 0 || height == 0 || !ImageMatrixUsable(ctm))
        return DownSamplingFactors();
    // The picture's matrix as image drawing builds it: rows top first, the
    // picture in the unit square, then the CTM; inverted, device pixels to
    // picture pixels.
    agg::trans_affine matrix(1.0, 0.0, 0.0, -1.0, 0.0, double(height));
    matrix *= agg::trans_affine_scaling(1.0 / width, 1.0 / height);
    matrix *= ctm;
    matrix.invert();
    const double scaleX = std::sqrt(matrix.sx * matrix.sx + matrix.shx * matrix.shx);
    const double scaleY = std::sqrt(matrix.shy * matrix.shy + matrix.sy * matrix.sy);
    if (!(scaleX >= 1.5 && scaleY >= 1.5))
        return DownSamplingFactors();
    // In double and bounded by the size before any conversion: a tiny
    // matrix gives an enormous minification, never an undefined integer.
    // A hair below a whole factor (a page's scale in floating point) is
    // that factor.
    const double fx = std::min(std::floor(kept * scaleX + 1e-9), double(width));
    const double fy = std::min(std::floor(kept * scaleY + 1e-9), double(height));
    if (fx <= 1.0 || fy <= 1.0)
        return DownSamplingFactors();
    DownSamplingFactors factors;
    factors.x = static_cast<std::uint32_t>(fx);
    factors.y = static_cast<std::uint32_t>(fy);
    return factors;
}

std::uint32_t ReducedSize(std::uint32_t size, std::uint32_t factor)
{
    return size / factor + (size % factor != 0 ? 1 : 0);
}

std::vector<double> IndexedDecodeInEightBits(const std::vector<double>& decode, std::uint8_t bits)
{
    if (decode.size() != 2 || bits == 0 || bits >= 8)
        return decode;
    const double largest = double((1u << bits) - 1);
    return {decode[0], decode[0] + (decode[1] - decode[0]) * 255.0 / largest};
}

void ApplyAlphaToMask(std::uint8_t* mask, std::size_t length, std::uint8_t alpha)
{
    for (std::size_t i = 0; i < length; ++i)
        mask[i] = static_cast<std::uint8_t>((unsigned(mask[i]) * alpha + 255) >> 8);
}

bool PrepareImage(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Stream_XObject_ImagePtr& handle,
                  const agg::trans_affine& ctm, double fillAlpha, bool downSample, PreparedImage& prepared)
{
    return PrepareImage(core, resources, *handle, handle, ctm, fillAlpha, downSample, prepared);
}

bool PrepareImage(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Stream_XObject_Image& image,
                  const ADP::Stream_XObject_ImagePtr& handle, const agg::trans_affine& ctm, double fillAlpha,
                  bool downSample, PreparedImage& prepared)
{
    if (image.Width.Get() == 0 || image.Height.Get() == 0 || !ImageMatrixUsable(ctm))
        return false;
    const std::uint8_t bits = image.BitsPerComponent;
    if (!Helpers::IsSampleDepth(bits))
        FOLVEX_THROW(ERR_WRONG_PARAM, bits);
    prepared.space = SubstituteDeviceSpace(image.ColorSpace, resources, core);
    const std::uint8_t components = Colors::GetCompNum(prepared.space);
    CheckSampleLength(image.Width, image.Height, components, bits, image.data.size());
    prepared.width = image.Width;
    prepared.height = image.Height;
    prepared.bitsPerComponent = bits;
    prepared.samples = Bytes(image.data);
    prepared.length = image.data.size();
    prepared.decode = image.Decode;
    prepared.stencilPin.reset(new ADP::Memory::AutoLockPtr(image.Mask_Image));
    prepared.softMaskPin.reset(new ADP::Memory::AutoLockPtr(image.SMask));

    // Colours pre-blended with the matte colour that the soft mask names
    // are un-blended first; the Decode array is applied on the way.
    if (!image.SMask.IsEmpty() && !image.SMask->Matte.empty())
    {
        std::shared_ptr<const ADP::Stream_XObject_Image> decoded;
        const ADP::Stream_XObject_Image& softMask = ImageWithSamples(image.SMask, decoded);
        if (StillEncoded(softMask))
            FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
        Folvex::MemoryObject deblended;
        deblended.Realloc(static_cast<std::size_t>(Helpers::CalcMinStride(image.Width, components, bits)) *
                              image.Height,
                          0);
        Helpers::DecodeAndDeblend(image.Width, image.Height, components, prepared.decode, softMask.Matte, bits,
                                  prepared.samples, prepared.length, softMask.Width, softMask.Height,
                                  softMask.Decode, softMask.BitsPerComponent, Bytes(softMask.data),
                                  softMask.data.size(), deblended.Data(), deblended.Size());
        prepared.sampleBuffer.Swap(deblended);
        prepared.samples = prepared.sampleBuffer.Data();
        prepared.length = prepared.sampleBuffer.Size();
        prepared.decode.clear();
    }

    const bool indexed = prepared.space->Family == ADP::ColorSpace::Type::Indexed;
    if (downSample && !(indexed && bits > 8))
    {
        // Samples of one bit hold no shades to lose: they are averaged by
        // the whole minification, which keeps scanned pages drawn small fast
        // (three quarters of it would expand most of their samples again).
        const DownSamplingFactors factors =
            UsableFactors(ctm, image.Width, image.Height, bits == 1 && !indexed ? 1.0 : 0.75);
        if (factors.Reduces())
        {
            const std::uint32_t width = ReducedSize(image.Width, factors.x);
            const std::uint32_t height = ReducedSize(image.Height, factors.y);
            Folvex::MemoryObject reduced;
            reduced.Realloc(BufferSize(width, components, height), 0);
            DownSampling(prepared.samples, prepared.length, reduced.Data(), reduced.Size(), int(image.Width),
                         int(image.Height), components, bits, int(factors.x), int(factors.y), indexed);
            prepared.sampleBuffer.Swap(reduced);
            prepared.samples = prepared.sampleBuffer.Data();
            prepared.length = prepared.sampleBuffer.Size();
            prepared.width = width;
            prepared.height = height;
            prepared.bitsPerComponent = 8;
            if (indexed)
                prepared.decode = IndexedDecodeInEightBits(prepared.decode, bits);
        }
    }

    const std::uint8_t alpha = Renderer::AlphaByte(fillAlpha);
    if (!image.Mask_Image.IsEmpty() || !image.Mask_Array.empty() || !image.SMask.IsEmpty())
    {
        std::uint8_t depth = 0;
        GenerateUnscaledMaskBitmap(handle, 8, prepared.maskWidth, depth, prepared.maskStride, prepared.maskHeight,
                                   prepared.maskBuffer, prepared.mask);
        const std::uint32_t maskWidth = prepared.maskWidth, maskHeight = prepared.maskHeight;
        const DownSamplingFactors factors =
            downSample ? UsableFactors(ctm, maskWidth, maskHeight) : DownSamplingFactors();
        // Mask bytes are opacities, averaged whatever the image's colour
        // space; rows must lie packed for the reduction.
        if (factors.Reduces() && prepared.maskStride == std::int32_t(maskWidth))
        {
            const std::uint32_t width = ReducedSize(maskWidth, factors.x);
            const std::uint32_t height = ReducedSize(maskHeight, factors.y);
            Folvex::MemoryObject reduced;
            reduced.Realloc(BufferSize(width, 1, height), 0);
            DownSampling(prepared.mask, std::size_t(maskWidth) * maskHeight, reduced.Data(), reduced.Size(),
                         int(maskWidth), int(maskHeight), 1, 8, int(factors.x), int(factors.y), false);
            prepared.maskBuffer.Swap(reduced);
            prepared.mask = prepared.maskBuffer.Data();
            prepared.maskWidth = width;
            prepared.maskHeight = height;
            prepared.maskStride = std::int32_t(width);
        }
        if (alpha < 255)
        {
            const std::size_t length = std::size_t(prepared.maskStride) * prepared.maskHeight;
            // A mask lying in the soft mask's own data is copied, never
            // written.
            if (prepared.mask != prepared.maskBuffer.Data())
            {
                prepared.maskBuffer.Assign(prepared.mask, length);
                prepared.mask = prepared.maskBuffer.Data();
            }
            ApplyAlphaToMask(prepared.maskBuffer.Data(), length, alpha);
        }
    }
    else if (alpha < 255)
    {
        if (prepared.width > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
            FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, prepared.width);
        prepared.maskBuffer.Free();
        prepared.maskBuffer.Realloc(BufferSize(prepared.width, 1, prepared.height), alpha);
        prepared.mask = prepared.maskBuffer.Data();
        prepared.maskWidth = prepared.width;
        prepared.maskHeight = prepared.height;
        prepared.maskStride = std::int32_t(prepared.width);
    }
    return true;
}

void Renderer::PrepareAndRenderImage(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                     const ADP::Stream_XObject_Image& image,
                                     const ADP::Stream_XObject_ImagePtr& handle)
{
    PreparedImage prepared;
    // In knockout content a stencil or colour-key mask is the image's
    // shape and the constant alpha its opacity: the alpha stays out of the
    // mask bytes, which knocking out would read as shape, and goes with the
    // drawing (as the painting's opacity there).
    const bool knockout = m_KnockoutContent && m_HasAlpha;
    const double alpha = knockout ? m_State.m_FillAlpha : 1.0;
    if (!PrepareImage(core, resources, image, handle, m_State.m_CTM, knockout ? 1.0 : m_State.m_FillAlpha,
                      options.m_PrepareImages, prepared))
        return;
    // A stencil or colour-key mask is the image's shape; a soft mask its
    // opacity.
    const StencilShapeScope stencil(m_StencilShape, image.SMask.IsEmpty() &&
                                                        (!image.Mask_Image.IsEmpty() || !image.Mask_Array.empty()));
    DrawImage(options, core, prepared.width, prepared.height, prepared.space, prepared.bitsPerComponent,
              prepared.samples, prepared.length, prepared.decode, prepared.mask, prepared.maskWidth,
              prepared.maskHeight, prepared.maskStride, alpha);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
