// The area a transparency group or a soft mask's group can paint: its
// buffers are cleared, composited and reduced there only, so a group costs
// what it covers rather than the page.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <agg_bounding_rect.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Rendering/PageBuffer.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// Buffers kept for groups within groups; deeper ones get their own.
const std::size_t MaxSpareBuffers = 3;

// Anti-aliasing reaches into the pixel beside an edge; one more for
// rounding.
const double AreaMargin = 2.0;

} // namespace

boost::shared_array<std::uint8_t> Renderer::TargetSizedBuffer(std::size_t size)
{
    for (const auto& spare : m_SpareBuffers)
        if (spare.first == size && spare.second.use_count() == 1)
            return spare.second;
    boost::shared_array<std::uint8_t> buffer = NewPageBuffer(size);
    if (m_SpareBuffers.size() < MaxSpareBuffers)
        m_SpareBuffers.emplace_back(size, buffer);
    return buffer;
}

Renderer::GroupPlane Renderer::AreaPlane(std::uint32_t pixelBytes, const PixelArea& area)
{
    const std::uint64_t row = std::uint64_t(m_Width) * pixelBytes;
    std::uint64_t size = 0;
    if (row > std::uint64_t(std::numeric_limits<std::int32_t>::max()) ||
        __builtin_mul_overflow(row, 2 * std::uint64_t(m_Height) + 1, &size) ||
        size > std::numeric_limits<std::size_t>::max())
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, static_cast<unsigned long long>(row));
    // Row r of the plane at rows + r x row: the area's first pixel (row
    // height - y1, column x0) then lies at buffer + (height + 1) x row
    // whatever the area, and the plane's first and last bytes at or above
    // buffer + y1 x row and below buffer + (height + y1 + 1) x row.
    GroupPlane plane;
    plane.buffer = TargetSizedBuffer(static_cast<std::size_t>(size));
    plane.rows = plane.buffer.get() + (std::size_t(area.y1) + 1) * static_cast<std::size_t>(row) -
                 std::size_t(area.x0) * pixelBytes;
    return plane;
}

Renderer::PixelArea Renderer::WholeTarget() const
{
    PixelArea area;
    area.x1 = m_Width;
    area.y1 = m_Height;
    return area;
}

Renderer::PixelArea Renderer::Within(const PixelArea& area, const PixelArea& limit)
{
    PixelArea within;
    within.x0 = std::min(std::max(area.x0, limit.x0), limit.x1);
    within.y0 = std::min(std::max(area.y0, limit.y0), limit.y1);
    within.x1 = std::max(within.x0, std::min(area.x1, limit.x1));
    within.y1 = std::max(within.y0, std::min(area.y1, limit.y1));
    return within;
}

Renderer::PixelArea Renderer::DeviceArea(double x0, double y0, double x1, double y1) const
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return WholeTarget();
    const auto clamp = [](double v, std::uint32_t limit) {
        return static_cast<std::uint32_t>(std::min(std::max(v, 0.0), double(limit)));
    };
    PixelArea area;
    area.x0 = clamp(std::floor(x0 - AreaMargin), m_Width);
    area.y0 = clamp(std::floor(y0 - AreaMargin), m_Height);
    area.x1 = std::max(area.x0, clamp(std::ceil(x1 + AreaMargin), m_Width));
    area.y1 = std::max(area.y0, clamp(std::ceil(y1 + AreaMargin), m_Height));
    return area;
}

Renderer::PixelArea Renderer::FormArea(const ADP::Stream_XObject_Form& form, bool clip) const
{
    // Without clipping the content is not held to its box.
    if (!clip)
        return WholeTarget();
    const ADP::Matrix6& m = form.Matrix;
    agg::trans_affine placed(m[0], m[1], m[2], m[3], m[4], m[5]);
    placed.multiply(m_State.m_CTM);
    const ADP::Box4& box = form.BBox;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (int corner = 0; corner < 4; ++corner)
    {
        double x = corner & 1 ? box[2] : box[0];
        double y = corner & 2 ? box[3] : box[1];
        placed.transform(&x, &y);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    if (m_State.m_ClipPathSet)
    {
        double clipBox[4];
        if (!m_State.m_ClipPath.Box(clipBox))
            return PixelArea();
        x0 = std::max(x0, clipBox[0]);
        y0 = std::max(y0, clipBox[1]);
        x1 = std::min(x1, clipBox[2]);
        y1 = std::min(y1, clipBox[3]);
    }
    return DeviceArea(x0, y0, x1, y1);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
