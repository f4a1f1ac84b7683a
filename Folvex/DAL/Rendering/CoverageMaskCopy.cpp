/*
 * Saves a rectangle of the renderer's mask on construction and writes it back on destruction; the
 * scaling class builds on this to apply a constant alpha for its lifetime. Copies over overlapping
 * areas must end in reverse order of creation, or an older state is overwritten by a newer one.
 */
#include "Folvex/DAL/Rendering/CoverageMaskCopy.h"

#include <cstring>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

CoverageMaskCopy::CoverageMaskCopy(Renderer& renderer, const Renderer::PixelArea& area)
    : m_Renderer(renderer), m_Area(Renderer::Within(area, renderer.m_DrawArea))
{
    if (renderer.m_CoverageMask.empty())
        return;
    const std::size_t width = m_Area.x1 - m_Area.x0;
    m_Copy.reset(new std::uint8_t[width * (m_Area.y1 - m_Area.y0)]);
    for (std::uint32_t y = m_Area.y0; y < m_Area.y1; ++y)
        std::memcpy(m_Copy.get() + (y - m_Area.y0) * width, renderer.m_CoverageMask.row(y) + m_Area.x0, width);
}

CoverageMaskCopy::~CoverageMaskCopy()
{
    if (!m_Copy)
        return;
    const std::size_t width = m_Area.x1 - m_Area.x0;
    // Restoring goes through Row, so a row that was shared gets bytes of its own here even if
    // nothing changed it.
    for (std::uint32_t y = m_Area.y0; y < m_Area.y1; ++y)
        std::memcpy(Row(y), m_Copy.get() + (y - m_Area.y0) * width, width);
}

std::uint8_t* CoverageMaskCopy::Row(std::uint32_t y) const
{
    if (m_Renderer.m_CoverageMask.empty())
        return nullptr;
    return m_Renderer.m_CoverageMask.writable_row(y) + m_Area.x0;
}

CoverageMaskScale::CoverageMaskScale(Renderer& renderer, const Renderer::PixelArea& area, std::uint8_t alpha)
    : m_Opacity(renderer.m_PaintOpacity), m_OuterOpacity(renderer.m_PaintOpacity)
{
    if (renderer.m_CoverageMask.empty() || alpha == 255)
        return;
    // (Only targets with alpha knock out.)
    if (renderer.m_KnockoutContent && renderer.m_HasAlpha)
    {
        // Writes through the reference into the renderer; the mask bytes stay as they are.
        m_Opacity = static_cast<std::uint8_t>((unsigned(m_OuterOpacity) * alpha + 127) / 255);
        return;
    }
    m_Copy.reset(new CoverageMaskCopy(renderer, area));
    const Renderer::PixelArea& copied = m_Copy->Area();
    for (std::uint32_t y = copied.y0; y < copied.y1; ++y)
    {
        std::uint8_t* row = m_Copy->Row(y);
        // Row already starts at the area's x0, so x counts from 0. With alpha 128, a byte of 255
        // becomes 128 and one of 128 becomes 64.
        for (std::uint32_t x = 0; x < copied.x1 - copied.x0; ++x)
            row[x] = static_cast<std::uint8_t>((row[x] * unsigned(alpha) + 127) / 255);
    }
}

CoverageMaskScale::~CoverageMaskScale()
{
    m_Opacity = m_OuterOpacity;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
