// Construction of the renderer: the argument checks, the background fill,
// the row accessor over the caller's buffer, the coverage mask, the drawing
// chain of the target's format and the rasterisers.
#include "Folvex/DAL/Rendering/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Rendering/ClipScanlines.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// trunc(v x 255 + 0.5) of v clamped to 0 to 1; NaN as 0.
agg::int8u PainterByte(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 1.0)
        return 255;
    return agg::int8u(v * 255.0 + 0.5);
}

// Gives every pixel of the rows (rowDistance bytes apart) the pixel's
// bytes: a pixel of one repeated byte by memset, the whole buffer at once
// when the rows are packed; any other by building the first row by doubling
// and copying it into the others.
void FillRows(std::uint8_t* buffer, std::uint32_t width, std::uint32_t height, std::uint64_t rowDistance,
              const std::vector<std::uint8_t>& pixel)
{
    if (width == 0 || height == 0 || pixel.empty())
        return;
    const std::size_t rowBytes = pixel.size() * width;
    if (std::all_of(pixel.begin(), pixel.end(), [&](std::uint8_t b) { return b == pixel[0]; }))
    {
        if (rowDistance == rowBytes)
            std::memset(buffer, pixel[0], rowBytes * height);
        else
            for (std::uint32_t row = 0; row < height; ++row)
                std::memset(buffer + rowDistance * row, pixel[0], rowBytes);
        return;
    }
    std::memcpy(buffer, pixel.data(), pixel.size());
    for (std::size_t filled = pixel.size(); filled < rowBytes;)
    {
        const std::size_t part = std::min(filled, rowBytes - filled);
        std::memcpy(buffer + filled, buffer, part);
        filled += part;
    }
    for (std::uint32_t row = 1; row < height; ++row)
        std::memcpy(buffer + rowDistance * row, buffer, rowBytes);
}

} // namespace

std::uint32_t Renderer::BytesPerPixel(DAL::ColorSpace space, bool alpha)
{
    switch (GetColorModel(space))
    {
    case ColorModel::Gray:
        return alpha ? 2 : 1;
    case ColorModel::RGB:
        return alpha ? 4 : 3;
    case ColorModel::CMYK:
        return alpha ? 5 : 4;
    }
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(space));
}

Renderer::Renderer(std::uint8_t* buffer, std::uint32_t width, std::uint32_t height, DAL::ColorSpace space,
                   std::vector<double> background, bool alpha, std::int32_t stride, const RectAltUS& pageRect)
    : m_Buffer(buffer), m_Width(width), m_Height(height), m_ColorSpace(space), m_HasAlpha(alpha), m_Stride(stride),
      m_PageRect(pageRect), m_ClipScanlines(new ClipScanlines())
{
    if (buffer == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const double component : background)
        if (!(component >= 0.0 && component <= 1.0))
            FOLVEX_THROW(ERR_WRONG_PARAM, component);

    const ColorModel model = GetColorModel(space);
    const std::size_t components = model == ColorModel::Gray ? 1 : model == ColorModel::RGB ? 3 : 4;
    if (background.empty())
        background.assign(components, model == ColorModel::CMYK ? 0.0 : 1.0);
    else if (background.size() != components)
        FOLVEX_THROW(ERR_WRONG_PARAM, background.size());

    // Sizes in 64 bits: a row, and the whole buffer, must be addressable.
    const std::uint32_t pixelBytes = BytesPerPixel(space, alpha);
    const std::int64_t rowBytes = std::int64_t(pixelBytes) * width;
    if (rowBytes > std::numeric_limits<std::int32_t>::max())
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    if (stride == 0)
        m_Stride = static_cast<std::int32_t>(-rowBytes);
    else if (std::llabs(std::int64_t(stride)) < rowBytes)
        FOLVEX_THROW(ERR_WRONG_PARAM, stride);
    const std::uint64_t rowDistance = static_cast<std::uint64_t>(std::llabs(std::int64_t(m_Stride)));
    if (height > 0 && rowDistance > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max()) / height)
        FOLVEX_THROW(ERR_WRONG_PARAM, width);

    // Every pixel gets the background's bytes and alpha 0.
    std::vector<std::uint8_t> pixel(pixelBytes, 0);
    for (std::size_t i = 0; i < components; ++i)
        pixel[i] = static_cast<std::uint8_t>(std::lround(background[i] * 255.0));
    FillRows(m_Buffer, width, height, rowDistance, pixel);

    // A page without finite corners has no pixels to map onto.
    if (!(pageRect.GetX0() < pageRect.GetX1() && pageRect.GetY0() < pageRect.GetY1()) ||
        !std::isfinite(pageRect.GetX0()) || !std::isfinite(pageRect.GetY0()) || !std::isfinite(pageRect.GetX1()) ||
        !std::isfinite(pageRect.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);

    if (width <= 1 || height <= 1)
        return;

    m_RenderingBuffer.attach(m_Buffer, width, height, m_Stride);
    m_DrawArea = WholeTarget();
    m_GroupArea = m_DrawArea;
    const std::uint64_t maskBytes = std::uint64_t(width) * height;
    if (maskBytes > std::numeric_limits<std::size_t>::max())
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    // No effect until a tiling pattern writes its coverage.
    m_CoverageMask.allocate(width, height);
    VisitChain([](auto&) {});
    m_StrokeRasterizer.reset(new Rasterizer());
    m_FillRasterizer.reset(new Rasterizer());
    m_ShadingRasterizer.reset(new Rasterizer());
}

Renderer::~Renderer() = default;

bool Renderer::MakePainterColor(const std::vector<double>& components, std::uint8_t alpha, agg::gray8& color)
{
    if (components.size() != 1)
        return false;
    color = agg::gray8(PainterByte(components[0]), alpha);
    return true;
}

bool Renderer::MakePainterColor(const std::vector<double>& components, std::uint8_t alpha, agg::rgba8& color)
{
    if (components.size() != 3)
        return false;
    color = agg::rgba8(PainterByte(components[0]), PainterByte(components[1]), PainterByte(components[2]), alpha);
    return true;
}

bool Renderer::MakePainterColor(const std::vector<double>& components, std::uint8_t alpha, AGG::cmyka8& color)
{
    if (components.size() != 4)
        return false;
    color = AGG::cmyka8(PainterByte(components[0]), PainterByte(components[1]), PainterByte(components[2]),
                        PainterByte(components[3]), alpha);
    return true;
}

std::uint8_t Renderer::AlphaByte(double alpha)
{
    return PainterByte(alpha);
}

void Renderer::PreparePainter(bool stroke)
{
    const std::vector<double>& components = stroke ? m_State.m_StrokeColor : m_State.m_FillColor;
    const std::uint8_t alpha = AlphaByte(stroke ? m_State.m_StrokeAlpha : m_State.m_FillAlpha);
    VisitChain([&](auto& chain) {
        typename std::remove_reference<decltype(chain)>::type::color_type color;
        if (MakePainterColor(components, alpha, color))
            (stroke ? chain.stroke : chain.fill).color(color);
    });
}

void Renderer::SetPainterColors(const std::vector<double>& stroke, const std::vector<double>& fill)
{
    VisitChain([&](auto& chain) {
        typename std::remove_reference<decltype(chain)>::type::color_type color;
        if (MakePainterColor(stroke, 255, color))
            chain.stroke.color(color);
        if (MakePainterColor(fill, 255, color))
            chain.fill.color(color);
    });
}

void Renderer::ResetCoverageMask()
{
    if (!CanDraw())
        return;
    const std::uint8_t* softMask = m_State.m_SoftMaskBuffer.get();
    const bool plain = softMask == nullptr || m_State.m_SoftMaskSize != std::make_pair(m_Width, m_Height);
    // Only where painting can reach now; a group puts back the rest of its
    // area itself.
    const PixelArea& area = m_DrawArea;
    const CoverageLimit& limit = m_CoverageLimit;
    const std::size_t limitWidth = limit.area.x1 - limit.area.x0;
    for (std::uint32_t y = area.y0; y < area.y1; ++y)
    {
        if (plain && limit.bytes == nullptr)
        {
            m_CoverageMask.fill_full(y, area.x0, area.x1);
            continue;
        }
        if (plain)
            m_CoverageMask.fill_full(y, area.x0, area.x1);
        else
        {
            // The soft mask's rows run bottom-up. Where a row is one value
            // (its backdrop's, outside its group), the mask shares a row.
            const std::uint8_t* soft = softMask + std::size_t(m_Height - 1 - y) * m_Width + area.x0;
            const std::size_t length = area.x1 - area.x0;
            // Each byte equal to the next: the whole row is one value (a
            // comparison the library runs many bytes at a time).
            if (length > 0 && std::memcmp(soft, soft + 1, length - 1) == 0)
                m_CoverageMask.fill_value(y, area.x0, area.x1, *soft);
            else
                std::memcpy(m_CoverageMask.writable_row(y) + area.x0, soft, length);
        }
        if (limit.bytes == nullptr)
            continue;
        std::uint8_t* row = m_CoverageMask.writable_row(y);
        // The tiles of a pattern paint only where its area reaches.
        const bool inside = y >= limit.area.y0 && y < limit.area.y1;
        const std::uint8_t* limitRow = inside ? limit.bytes + std::size_t(y - limit.area.y0) * limitWidth : nullptr;
        for (std::uint32_t x = area.x0; x < area.x1; ++x)
        {
            const unsigned cover =
                inside && x >= limit.area.x0 && x < limit.area.x1 ? limitRow[x - limit.area.x0] : 0u;
            row[x] = static_cast<std::uint8_t>((cover * row[x] + 255u) >> 8);
        }
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
