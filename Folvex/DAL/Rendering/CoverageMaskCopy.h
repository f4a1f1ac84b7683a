// Copies of the coverage mask over an area, put back as they were when they
// end, also through an error: the bytes themselves, and the mask scaled by a
// constant alpha while something paints whose painters are opaque.
#pragma once

#include <cstdint>
#include <memory>

#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class CoverageMaskCopy
{
public:
    // Copies the mask bytes of the area within the renderer's drawing area
    // (nothing when the renderer has no mask).
    CoverageMaskCopy(Renderer& renderer, const Renderer::PixelArea& area);
    ~CoverageMaskCopy();
    CoverageMaskCopy(const CoverageMaskCopy&) = delete;
    CoverageMaskCopy& operator=(const CoverageMaskCopy&) = delete;

    // The area copied, and the target's mask bytes of row y there (y within
    // the area; null without a mask).
    const Renderer::PixelArea& Area() const { return m_Area; }
    std::uint8_t* Row(std::uint32_t y) const;

private:
    Renderer& m_Renderer;
    Renderer::PixelArea m_Area;
    std::unique_ptr<std::uint8_t[]> m_Copy;
};

// Shadings, images and stencils paint with opaque painters: a constant
// alpha goes into the mask under them, as a fill at that alpha would blend.
// In knockout content, where the mask is the painting's shape, it is their
// opacity instead (the renderer's m_PaintOpacity), as a fill's alpha is.
class CoverageMaskScale
{
public:
    // Scales the mask bytes of the area (within the drawing area) by alpha:
    // each byte trunc((byte x alpha + 127) / 255). Nothing changes at 255.
    // In knockout content: the opacity in force times alpha instead.
    CoverageMaskScale(Renderer& renderer, const Renderer::PixelArea& area, std::uint8_t alpha);
    ~CoverageMaskScale();
    CoverageMaskScale(const CoverageMaskScale&) = delete;
    CoverageMaskScale& operator=(const CoverageMaskScale&) = delete;

private:
    std::uint8_t& m_Opacity;
    std::uint8_t m_OuterOpacity;
    std::unique_ptr<CoverageMaskCopy> m_Copy;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
