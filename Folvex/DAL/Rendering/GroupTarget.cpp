/*
 * Saves renderer state in constructors and puts it back in destructors, so a group's drawing can
 * redirect the renderer and still leave it as it was when an exception passes through. TargetSave
 * only records the target, and its user does the switching; CoverageMaskSave also opens the mask
 * and narrows the drawing area itself.
 */
#include "Folvex/DAL/Rendering/GroupTarget.h"

#include <cstring>

#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

TargetSave::TargetSave(Renderer& renderer)
    : m_Renderer(renderer), m_ColorSpace(renderer.m_ColorSpace), m_HasAlpha(renderer.m_HasAlpha),
      m_Stride(renderer.m_Stride), m_Buffer(renderer.m_RenderingBuffer.buf()),
      m_KnockoutContent(renderer.m_KnockoutContent),
      m_GroupBackdrop(renderer.m_GroupBackdrop)
{
}

TargetSave::~TargetSave()
{
    Renderer& r = m_Renderer;
    // Compared before the fields are overwritten below, while the renderer still has the group's
    // format.
    const bool switched = r.m_ColorSpace != m_ColorSpace || r.m_HasAlpha != m_HasAlpha;
    r.m_ColorSpace = m_ColorSpace;
    r.m_HasAlpha = m_HasAlpha;
    r.m_Stride = m_Stride;
    r.m_KnockoutContent = m_KnockoutContent;
    r.m_GroupBackdrop.swap(m_GroupBackdrop);
    r.m_RenderingBuffer.attach(m_Buffer, r.m_Width, r.m_Height, m_Stride);
    // The painters of the outer format take the outer colours again.
    if (switched)
        r.SetPainterColors(r.m_State.m_StrokeColor, r.m_State.m_FillColor);
}

// The members are initialised before the body runs, so the copy holds the mask's old values when
// the rows are filled.
CoverageMaskSave::CoverageMaskSave(Renderer& renderer, const Renderer::PixelArea& area)
    : m_Renderer(renderer), m_OuterArea(renderer.m_DrawArea), m_OuterLimit(renderer.m_CoverageLimit),
      m_Copy(renderer, area)
{
    const Renderer::PixelArea& copied = m_Copy.Area();
    if (!renderer.m_CoverageMask.empty())
        for (std::uint32_t y = copied.y0; y < copied.y1; ++y)
            renderer.m_CoverageMask.fill_full(y, copied.x0, copied.x1);
    renderer.m_DrawArea = copied;
    renderer.m_CoverageLimit = Renderer::CoverageLimit();
}

// The copy is a member and is destroyed after this body, when the outer area and limit are already
// back.
CoverageMaskSave::~CoverageMaskSave()
{
    m_Renderer.m_DrawArea = m_OuterArea;
    m_Renderer.m_CoverageLimit = m_OuterLimit;
}

ADP::ColorSpacePtr DeviceSpaceOf(ColorModel model)
{
    switch (model)
    {
    case ColorModel::Gray:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceGray));
    case ColorModel::RGB:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
    // Any model other than gray and RGB gets the CMYK space.
    default:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceCMYK));
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
