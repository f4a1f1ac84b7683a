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
      m_GroupKnockout(renderer.m_GroupKnockout)
{
}

TargetSave::~TargetSave()
{
    Renderer& r = m_Renderer;
    const bool switched = r.m_ColorSpace != m_ColorSpace || r.m_HasAlpha != m_HasAlpha;
    r.m_ColorSpace = m_ColorSpace;
    r.m_HasAlpha = m_HasAlpha;
    r.m_Stride = m_Stride;
    r.m_GroupKnockout = m_GroupKnockout;
    r.m_RenderingBuffer.attach(m_Buffer, r.m_Width, r.m_Height, m_Stride);
    // The painters of the outer format take the outer colours again.
    if (switched)
        r.SetPainterColors(r.m_State.m_StrokeColor, r.m_State.m_FillColor);
}

CoverageMaskSave::CoverageMaskSave(Renderer& renderer, const Renderer::PixelArea& area)
    : m_Renderer(renderer), m_Area(Renderer::Within(area, renderer.m_DrawArea)), m_OuterArea(renderer.m_DrawArea)
{
    renderer.m_DrawArea = m_Area;
    if (renderer.m_CoverageMask == nullptr)
        return;
    const std::size_t width = m_Area.x1 - m_Area.x0;
    m_Copy.reset(new std::uint8_t[width * (m_Area.y1 - m_Area.y0)]);
    for (std::uint32_t y = m_Area.y0; y < m_Area.y1; ++y)
    {
        std::uint8_t* row = renderer.m_CoverageMask.get() + std::size_t(y) * renderer.m_Width + m_Area.x0;
        std::memcpy(m_Copy.get() + (y - m_Area.y0) * width, row, width);
        std::memset(row, 255, width);
    }
}

CoverageMaskSave::~CoverageMaskSave()
{
    m_Renderer.m_DrawArea = m_OuterArea;
    if (!m_Copy)
        return;
    const std::size_t width = m_Area.x1 - m_Area.x0;
    for (std::uint32_t y = m_Area.y0; y < m_Area.y1; ++y)
        std::memcpy(m_Renderer.m_CoverageMask.get() + std::size_t(y) * m_Renderer.m_Width + m_Area.x0,
                    m_Copy.get() + (y - m_Area.y0) * width, width);
}

ADP::ColorSpacePtr DeviceSpaceOf(ColorModel model)
{
    switch (model)
    {
    case ColorModel::Gray:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceGray));
    case ColorModel::RGB:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
    default:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceCMYK));
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
