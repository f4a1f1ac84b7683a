// Sampled images and stencil masks drawn into the target: the image placed
// in the unit square of the CTM (row 0 at the top), sampled by nearest
// neighbour, or resampled where it is drawn smaller than its pixels,
// through the image cache of the target's colour model, cut by the clip
// path.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <agg_conv_transform.h>
#include <agg_image_accessors.h>
#include <agg_image_filters.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_gray.h>
#include <agg_span_allocator.h>
#include <agg_span_solid.h>
#include <agg_scanline_u.h>
#include <agg_renderer_scanline.h>
#include <agg_renderer_base.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Rendering/AGG/ImageSpanGenerators.h"
#include "Folvex/DAL/Rendering/AGG/MaskedSpanGenerators.h"
#include "Folvex/DAL/Rendering/CoverageMaskCopy.h"
#include "Folvex/DAL/Rendering/ImageCache.h"
#include "Folvex/DAL/Rendering/ImagePreparation.h"
#include "Folvex/DAL/Rendering/StencilReduction.h"
#include "Folvex/DAL/Rendering/RendererClipAndRender.h"
#include "Folvex/DAL/Rendering/StencilShapeScope.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// What the drawing of a stencil samples: its 1-bit samples (nearest or
// resampled), or the bytes of its reduction (resampled), width x height of
// them, filling a picture of pictureWidth x pictureHeight of them (the
// blocks of a reduction's last column and row may be partial).
struct StencilShape
{
    const std::uint8_t* samples = nullptr;
    std::int32_t rowBytes = 0;
    const std::uint8_t* coverage = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double pictureWidth = 0.0;
    double pictureHeight = 0.0;
    agg::int16 decode = 0;
    bool resample = false;
};

namespace {

// An image drawn more than this many of its pixels to a device pixel
// counts as minified.
constexpr double MinifiedScale = 1.125;
// Rows or columns the image cache converts at a time.
constexpr std::uint32_t CacheBlock = 3000;
// The largest picture coordinate a sampled device pixel may reach: the span
// interpolator holds coordinates in 1/256 pixel in 32-bit integers.
constexpr double MaxPictureCoordinate = 4194304.0;

bool IsFinite(const agg::trans_affine& m)
{
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) && std::isfinite(m.sy) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The matrix from the pixels of a width x height picture (y downwards) to
// the device: the picture fills the unit square of the CTM, row 0 at its
// top.
agg::trans_affine PictureToDevice(double width, double height, const agg::trans_affine& ctm)
{
    agg::trans_affine m(1.0, 0.0, 0.0, -1.0, 0.0, height);
    m.multiply(agg::trans_affine_scaling(1.0 / width, 1.0 / height));
    m.multiply(ctm);
    return m;
}

// The inverse of a picture matrix; false when the picture has no area on
// the device or its numbers are not finite.
bool DeviceToPicture(const agg::trans_affine& toDevice, agg::trans_affine& inverse)
{
    const double det = toDevice.determinant();
    if (!IsFinite(toDevice) || !std::isfinite(det) || det == 0.0)
        return false;
    inverse = toDevice;
    inverse.invert();
    return IsFinite(inverse);
}

// Picture pixels per device pixel along the picture's axes.
void Scales(const agg::trans_affine& inverse, double& x, double& y)
{
    x = std::sqrt(inverse.sx * inverse.sx + inverse.shx * inverse.shx);
    y = std::sqrt(inverse.shy * inverse.shy + inverse.sy * inverse.sy);
}

bool Minified(const agg::trans_affine& inverse)
{
    double x = 0.0, y = 0.0;
    Scales(inverse, x, y);
    return x > MinifiedScale || y > MinifiedScale;
}

// Whether every device pixel the drawing can sample (the box, two pixels
// wider) maps to picture coordinates the interpolator holds.
bool SamplesFit(const double box[4], const agg::trans_affine& inverse)
{
    const double xs[2] = {box[0] - 2.0, box[2] + 2.0};
    const double ys[2] = {box[1] - 2.0, box[3] + 2.0};
    for (double x : xs)
        for (double y : ys)
        {
            double px = x, py = y;
            inverse.transform(&px, &py);
            if (!(std::fabs(px) <= MaxPictureCoordinate && std::fabs(py) <= MaxPictureCoordinate))
                return false;
        }
    return true;
}

// The picture's outline (0, 0) to (width, height), through the matrix, in
// the rasteriser, which clips it to the device clip box in double
// precision. box receives the device rectangle it can touch; false when
// it touches none.
bool AddOutline(Renderer::Rasterizer& outline, double width, double height, const agg::trans_affine& toDevice,
                const double clipBox[4], double box[4])
{
    agg::path_storage rectangle;
    rectangle.move_to(0.0, 0.0);
    rectangle.line_to(width, 0.0);
    rectangle.line_to(width, height);
    rectangle.line_to(0.0, height);
    rectangle.close_polygon();
    box[0] = box[1] = std::numeric_limits<double>::infinity();
    box[2] = box[3] = -std::numeric_limits<double>::infinity();
    const double corners[4][2] = {{0.0, 0.0}, {width, 0.0}, {width, height}, {0.0, height}};
    for (const auto& corner : corners)
    {
        double x = corner[0], y = corner[1];
        toDevice.transform(&x, &y);
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
    }
    box[0] = std::max(box[0], clipBox[0]);
    box[1] = std::max(box[1], clipBox[1]);
    box[2] = std::min(box[2], clipBox[2]);
    box[3] = std::min(box[3], clipBox[3]);
    if (!(box[0] < box[2] && box[1] < box[3]))
        return false;
    outline.reset();
    outline.filling_rule(agg::fill_non_zero);
    outline.clip_box(clipBox[0], clipBox[1], clipBox[2], clipBox[3]);
    agg::trans_affine matrix = toDevice;
    agg::conv_transform<agg::path_storage> placed(rectangle, matrix);
    outline.add_path(placed);
    return true;
}

// A hash of the bytes for the key of a whole-image conversion, taken for
// every tile of a pattern: FNV-1a over eight bytes at a time, each step's
// high bits folded down so that every byte reaches the whole hash.
std::uint64_t Hash(const std::uint8_t* bytes, std::size_t length)
{
    const std::uint64_t prime = 1099511628211ull;
    std::uint64_t hash = 14695981039346656037ull ^ length;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * prime;
        hash ^= hash >> 29;
    }
    for (; i < length; ++i)
        hash = (hash ^ bytes[i]) * prime;
    return hash;
}

// What the drawing of one image needs in every chain.
struct ImageJob
{
    const Renderer::Options* options = nullptr;
    const Colors* colors = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ADP::ColorSpacePtr space;
    int components = 0;
    std::uint8_t bits = 0;
    const std::uint8_t* samples = nullptr;
    std::int32_t rowBytes = 0;
    const std::vector<double>* decode = nullptr;
    const std::uint8_t* mask = nullptr;
    std::uint32_t maskWidth = 0;
    std::uint32_t maskHeight = 0;
    std::int32_t maskStride = 0;
    agg::trans_affine toImage;
    agg::trans_affine toMask;
    bool imageMinified = false;
    bool maskMinified = false;
    bool rowBlocks = true;
    ColorSpace target = ColorSpace::SRGB;
    WholeImageHolder whole;
    std::string wholeKey;
};

template <class Chain>
void DrawImageIn(Renderer& renderer, Renderer::Rasterizer& outline, Chain& chain, ImageJob& job)
{
    typedef typename Chain::color_type Color;
    typedef AGG::image_accessor_converter<typename ImageTargetFormat<Color>::type> Accessor;
    typedef typename Accessor::cache_type Cache;

    agg::rendering_buffer rows(const_cast<std::uint8_t*>(job.samples), job.width, job.height, job.rowBytes);
    const ImagePixelFormat source(rows, job.components, job.bits);
    // Colour-only pixels also for targets with alpha: opacity comes from
    // coverage, mask and clip.
    const Cache cache(source, job.width, job.height, job.bits, job.space, job.target, *job.decode, *job.colors,
                      job.rowBlocks, CacheBlock, job.whole, job.wholeKey, false, false);
    const typename Accessor::target_format_type converted(rows);
    Accessor accessor(converted, source, cache);
    AGG::image_interpolator interpolator(job.toImage);
    agg::image_filter_lut filter(agg::image_filter_bilinear(), true);
    agg::span_allocator<Color> allocator;

    const auto draw = [&](auto& generator) { renderer.ClipAndRender(outline, chain.base, allocator, generator); };
    const auto withImage = [&](auto& image) {
        if (job.mask == nullptr)
        {
            draw(image);
            return;
        }
        typedef agg::image_accessor_clone<agg::pixfmt_gray8> MaskAccessor;
        agg::rendering_buffer maskRows(const_cast<std::uint8_t*>(job.mask), job.maskWidth, job.maskHeight,
                                       job.maskStride);
        agg::pixfmt_gray8 maskFormat(maskRows);
        MaskAccessor maskAccessor(maskFormat);
        AGG::image_interpolator maskInterpolator(job.toMask);
        agg::span_allocator<agg::gray8> maskAllocator;
        typedef typename std::remove_reference<decltype(image)>::type ImageGenerator;
        if (job.maskMinified)
        {
            typedef AGG::span_image_resample_gray_affine<MaskAccessor> MaskGenerator;
            MaskGenerator maskGenerator(maskAccessor, maskInterpolator, filter);
            AGG::MaskedImageSpanGenerator<ImageGenerator, MaskGenerator> masked(image, maskGenerator, maskAllocator);
            draw(masked);
        }
        else
        {
            typedef AGG::span_image_filter_gray_nn<MaskAccessor> MaskGenerator;
            MaskGenerator maskGenerator(maskAccessor, maskInterpolator);
            AGG::MaskedImageSpanGenerator<ImageGenerator, MaskGenerator> masked(image, maskGenerator, maskAllocator);
            draw(masked);
        }
    };
    // A masked image is resampled wherever it is minified; an unmasked one
    // only when the options ask for smooth images.
    if (job.imageMinified && (job.mask != nullptr || job.options->m_SmoothImages))
    {
        AGG::span_image_resample_affine<Accessor, Color> generator(accessor, interpolator, filter);
        withImage(generator);
    }
    else
    {
        AGG::span_image_nn<Accessor, Color> generator(accessor, interpolator);
        withImage(generator);
    }
}

// Calls render(generator) with a generator of the paint colour whose
// opacity is the stencil's under each device pixel, toImage mapping the
// device to the stencil's pixels. The paint colour's alpha is not read.
template <class Color, class Render>
void WithStencilGenerator(const StencilShape& shape, const agg::trans_affine& toImage, const Color& paint,
                          Render&& render)
{
    agg::trans_affine matrix = toImage;
    AGG::image_interpolator interpolator(matrix);
    agg::image_filter_lut filter(agg::image_filter_bilinear(), true);
    if (shape.coverage != nullptr)
    {
        // The reduced bytes are opacities: filtered as a gray mask over one
        // colour.
        typedef agg::image_accessor_clone<agg::pixfmt_gray8> CoverageAccessor;
        typedef AGG::span_image_resample_gray_affine<CoverageAccessor> CoverageGenerator;
        agg::rendering_buffer rows(const_cast<std::uint8_t*>(shape.coverage), shape.width, shape.height,
                                   int(shape.width));
        agg::pixfmt_gray8 format(rows);
        CoverageAccessor accessor(format);
        CoverageGenerator coverage(accessor, interpolator, filter);
        agg::span_solid<Color> solid;
        solid.color(paint);
        agg::span_allocator<agg::gray8> coverageAllocator;
        AGG::MaskedImageSpanGenerator<agg::span_solid<Color>, CoverageGenerator> generator(solid, coverage,
                                                                                            coverageAllocator);
        render(generator);
        return;
    }
    AGG::image_mask_rows accessor(shape.samples, shape.rowBytes, int(shape.width), int(shape.height));
    if (shape.resample)
    {
        AGG::span_image_mask_resample_affine<Color> generator(accessor, interpolator, filter, paint, shape.decode);
        render(generator);
    }
    else
    {
        AGG::span_image_mask_nn<Color> generator(accessor, interpolator, paint, shape.decode);
        render(generator);
    }
}

template <class Chain>
void DrawStencilIn(Renderer& renderer, Renderer::Rasterizer& outline, Chain& chain, const StencilShape& shape,
                   const agg::trans_affine& toImage)
{
    typedef typename Chain::color_type Color;
    Color paint;
    // In an uncoloured pattern's tiles the fill colour is the pattern's.
    if (!Renderer::MakePainterColor(renderer.m_State.m_FillColor, 255, paint))
        // A colour held in another model than the target's is never read
        // as the target's components.
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(renderer.m_ColorSpace));
    agg::span_allocator<Color> allocator;
    WithStencilGenerator(shape, toImage, paint,
                         [&](auto& generator) { renderer.ClipAndRender(outline, chain.base, allocator, generator); });
}

} // namespace

void Renderer::DrawImage(const Options& options, Core& core, std::uint32_t width, std::uint32_t height,
                         const ADP::ColorSpacePtr& space, std::uint8_t bitsPerComponent, const std::uint8_t* samples,
                         const std::vector<double>& decode, const std::uint8_t* mask, int maskWidth, int maskHeight)
{
    if (mask != nullptr && (maskWidth < 0 || maskHeight < 0))
        FOLVEX_THROW(ERR_WRONG_PARAM, maskWidth < 0 ? maskWidth : maskHeight);
    if (mask == nullptr)
        maskWidth = maskHeight = 0;
    const std::uint64_t rowBytes =
        Helpers::CalcMinStride(width, std::uint8_t(Colors::GetCompNum(space)), bitsPerComponent);
    std::uint64_t length = 0;
    if (__builtin_mul_overflow(rowBytes, std::uint64_t(height), &length))
        FOLVEX_THROW(ERR_WRONG_PARAM, width, height);
    DrawImage(options, core, width, height, space, bitsPerComponent, samples, std::size_t(length), decode, mask,
              std::uint32_t(maskWidth), std::uint32_t(maskHeight), maskWidth, 1.0);
}

void Renderer::DrawImage(const Options& options, Core& core, std::uint32_t width, std::uint32_t height,
                         const ADP::ColorSpacePtr& space, std::uint8_t bitsPerComponent, const std::uint8_t* samples,
                         std::size_t length, const std::vector<double>& decode, const std::uint8_t* mask,
                         std::uint32_t maskWidth, std::uint32_t maskHeight, std::int32_t maskStride, double alpha)
{
    if (!CanDraw() || width == 0 || height == 0)
        return;
    // Depths beyond these would make sample ranges overflow.
    if (!Helpers::IsSampleDepth(bitsPerComponent))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(bitsPerComponent));
    const int components = Colors::GetCompNum(space);
    const std::uint64_t rowBytes = Helpers::CalcMinStride(width, std::uint8_t(components), bitsPerComponent);
    std::uint64_t needed = 0;
    if (samples == nullptr || rowBytes > std::uint64_t(std::numeric_limits<std::int32_t>::max()) ||
        __builtin_mul_overflow(rowBytes, std::uint64_t(height), &needed) || length < needed)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, static_cast<unsigned long long>(length),
                     static_cast<unsigned long long>(needed));
    if (mask != nullptr)
    {
        // An empty mask hides the whole image.
        if (maskWidth == 0 || maskHeight == 0)
            return;
        if (maskStride < 0 || std::uint32_t(maskStride) < maskWidth)
            FOLVEX_THROW(ERR_WRONG_PARAM, maskStride);
    }

    ImageJob job;
    const agg::trans_affine toDevice = PictureToDevice(width, height, m_State.m_CTM);
    if (!DeviceToPicture(toDevice, job.toImage))
        return;
    Rasterizer outline;
    double box[4];
    if (!AddOutline(outline, width, height, toDevice, m_DeviceClipBox, box) || !SamplesFit(box, job.toImage))
        return;
    if (mask != nullptr)
    {
        if (!DeviceToPicture(PictureToDevice(maskWidth, maskHeight, m_State.m_CTM), job.toMask) ||
            !SamplesFit(box, job.toMask))
            return;
        job.maskMinified = Minified(job.toMask);
    }
    job.imageMinified = Minified(job.toImage);
    // Turned by about a quarter turn, a device scanline runs down an image
    // column: the cache then converts blocks of columns.
    double angle = job.toImage.rotation() * 180.0 / agg::pi;
    while (angle > 180.0)
        angle -= 360.0;
    while (angle < -180.0)
        angle += 360.0;
    const double turn = std::fabs(angle);
    job.rowBlocks = !(turn >= 45.0 && turn <= 135.0);

    job.options = &options;
    job.colors = &core.m_Colors;
    job.width = width;
    job.height = height;
    job.space = space;
    job.components = components;
    job.bits = bitsPerComponent;
    job.samples = samples;
    job.rowBytes = std::int32_t(rowBytes);
    job.decode = &decode;
    job.mask = mask;
    job.maskWidth = maskWidth;
    job.maskHeight = maskHeight;
    job.maskStride = maskStride;
    job.target = m_ColorSpace;
    if (m_InPatternTile)
    {
        // The tiles of a pattern convert an image once; the key says which
        // image, depth, colours and target the conversion is of.
        job.whole.bytes = &m_PatternImageBuffer;
        job.whole.key = &m_PatternImageKey;
        std::string key = std::to_string(width) + " " + std::to_string(height) + " " +
                          std::to_string(int(bitsPerComponent)) + " " + std::to_string(components) + " " +
                          std::to_string(reinterpret_cast<std::uintptr_t>(space.operator->())) + " " +
                          std::to_string(static_cast<int>(m_ColorSpace)) + " " +
                          std::to_string(Hash(samples, std::size_t(needed)));
        for (double d : decode)
            key += " " + std::to_string(d);
        job.wholeKey = key;
    }
    // The image's painters are opaque: the constant alpha goes into the
    // mask under it.
    const CoverageMaskScale scale(*this, DeviceArea(box[0], box[1], box[2], box[3]), AlphaByte(alpha));
    VisitChain([&](auto& chain) { DrawImageIn(*this, outline, chain, job); });
}

void Renderer::DrawImageMask(const Options& options, std::uint32_t width, std::uint32_t height,
                             const std::uint8_t* samples, std::size_t length, const std::vector<double>& decode,
                             Core* core, ADP::Dictionary_ResourcePtr resources)
{
    const agg::int16 flag = StencilDecodeFlag(decode);
    if (!CanDraw() || width == 0 || height == 0)
        return;
    const std::uint64_t rowBytes = Helpers::CalcMinStride(width, 1, 1);
    std::uint64_t needed = 0;
    if (samples == nullptr || rowBytes > std::uint64_t(std::numeric_limits<std::int32_t>::max()) ||
        __builtin_mul_overflow(rowBytes, std::uint64_t(height), &needed) || length < needed)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, static_cast<unsigned long long>(length),
                     static_cast<unsigned long long>(needed));
    const DownSamplingFactors factors = StencilReductionFactors(options, width, height);
    if (factors.Reduces())
    {
        StencilReduction reduction(width, height, factors.x, factors.y, flag == 0);
        reduction.Add(samples, std::size_t(needed));
        DrawReducedStencil(options, reduction, core, resources);
        return;
    }
    StencilShape shape;
    shape.samples = samples;
    shape.rowBytes = std::int32_t(rowBytes);
    shape.width = width;
    shape.height = height;
    shape.pictureWidth = width;
    shape.pictureHeight = height;
    shape.decode = flag;
    DrawStencil(options, shape, core, resources);
}

agg::int16 Renderer::StencilDecodeFlag(const std::vector<double>& decode)
{
    // 0: a sample 0 paints; 255: a sample 1 paints.
    if (decode.empty() || (decode.size() >= 2 && decode[0] == 0.0 && decode[1] == 1.0))
        return 0;
    if (decode.size() >= 2 && decode[0] == 1.0 && decode[1] == 0.0)
        return 255;
    FOLVEX_THROW(ERR_PDF_SYNTAX);
}

DownSamplingFactors Renderer::StencilReductionFactors(const Options& options, std::uint32_t width,
                                                      std::uint32_t height) const
{
    // Only where the stencil would be resampled anyway: averaging blocks
    // first and filtering their shares gives the same ink as filtering
    // every sample.
    if (!options.m_SmoothImages || !options.m_PrepareImages)
        return DownSamplingFactors();
    return ImageDownSamplingFactors(m_State.m_CTM, width, height, 1.0);
}

void Renderer::DrawReducedStencil(const Options& options, const StencilReduction& reduction, Core* core,
                                  ADP::Dictionary_ResourcePtr resources)
{
    if (!CanDraw())
        return;
    StencilShape shape;
    shape.coverage = reduction.Coverage().data();
    shape.width = reduction.Width();
    shape.height = reduction.Height();
    // The blocks at the right and bottom edges hold fewer samples: the
    // picture is the stencil's own extent in blocks, so that they cover
    // only the part of the page their samples do.
    shape.pictureWidth = reduction.BlocksWide();
    shape.pictureHeight = reduction.BlocksHigh();
    shape.resample = true;
    DrawStencil(options, shape, core, resources);
}

void Renderer::DrawStencil(const Options& options, const StencilShape& shape, Core* core,
                           ADP::Dictionary_ResourcePtr resources)
{
    const bool pattern = !m_State.m_FillColorSpace.IsEmpty() &&
                         m_State.m_FillColorSpace->Family == ADP::ColorSpace::Type::Pattern;
    // Without the document a pattern cannot be drawn.
    if (pattern && core == nullptr)
        return;

    const agg::trans_affine toDevice = PictureToDevice(shape.pictureWidth, shape.pictureHeight, m_State.m_CTM);
    agg::trans_affine toImage;
    if (!DeviceToPicture(toDevice, toImage))
        return;
    Rasterizer outline;
    double box[4];
    if (!AddOutline(outline, shape.pictureWidth, shape.pictureHeight, toDevice, m_DeviceClipBox, box) ||
        !SamplesFit(box, toImage))
        return;
    StencilShape sampled = shape;
    if (shape.coverage == nullptr)
        sampled.resample = Minified(toImage) && options.m_SmoothImages;
    if (pattern)
    {
        // A pattern fill is painted through the stencil, as any fill: the
        // stencil's coverage goes into the mask under the outline while
        // the pattern fills it.
        const CoverageMaskCopy saved(*this, DeviceArea(box[0], box[1], box[2], box[3]));
        const PixelArea& area = saved.Area();
        if (AreaPixels(area) == 0)
            return;
        const std::uint32_t areaWidth = area.x1 - area.x0;
        const std::uint32_t areaHeight = area.y1 - area.y0;
        std::vector<std::uint8_t> coverage(std::size_t(areaWidth) * areaHeight, 0);
        agg::rendering_buffer buffer(coverage.data(), areaWidth, areaHeight, int(areaWidth));
        agg::pixfmt_gray8 format(buffer);
        agg::renderer_base<agg::pixfmt_gray8> base(format);
        agg::trans_affine local = toDevice;
        local *= agg::trans_affine_translation(-double(area.x0), -double(area.y0));
        agg::trans_affine localToImage = agg::trans_affine_translation(double(area.x0), double(area.y0));
        localToImage *= toImage;
        const double localClip[4] = {0.0, 0.0, double(areaWidth), double(areaHeight)};
        Rasterizer localOutline;
        double localBox[4];
        if (!AddOutline(localOutline, shape.pictureWidth, shape.pictureHeight, local, localClip, localBox))
            return;
        agg::span_allocator<agg::gray8> allocator;
        agg::scanline_u8 scanline;
        WithStencilGenerator(sampled, localToImage, agg::gray8(255, 255), [&](auto& generator) {
            agg::render_scanlines_aa(localOutline, scanline, base, allocator, generator);
        });
        for (std::uint32_t y = area.y0; y < area.y1; ++y)
        {
            std::uint8_t* row = saved.Row(y);
            const std::uint8_t* cover = coverage.data() + std::size_t(y - area.y0) * areaWidth;
            for (std::uint32_t x = 0; x < areaWidth; ++x)
                row[x] = static_cast<std::uint8_t>((unsigned(row[x]) * cover[x] + 127) / 255);
        }
        PaintWithPattern(options, *core, resources, false, outline);
        return;
    }
    const CoverageMaskScale scale(*this, DeviceArea(box[0], box[1], box[2], box[3]),
                                  AlphaByte(m_State.m_FillAlpha));
    const StencilShapeScope stencil(m_StencilShape, true);
    VisitChain([&](auto& chain) { DrawStencilIn(*this, outline, chain, sampled, toImage); });
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
