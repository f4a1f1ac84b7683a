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

CoverageMaskSave::CoverageMaskSave(Renderer& renderer) : m_Renderer(renderer)
{
    if (renderer.m_CoverageMask == nullptr)
        return;
    const std::size_t size = std::size_t(renderer.m_Width) * renderer.m_Height;
    m_Copy.reset(new std::uint8_t[size]);
    std::memcpy(m_Copy.get(), renderer.m_CoverageMask.get(), size);
    std::memset(renderer.m_CoverageMask.get(), 255, size);
}

CoverageMaskSave::~CoverageMaskSave()
{
    if (m_Copy)
        std::memcpy(m_Renderer.m_CoverageMask.get(), m_Copy.get(), std::size_t(m_Renderer.m_Width) * m_Renderer.m_Height);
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
