#include "Folvex/DAL/Rendering/PageGroup.h"

#include <cstdint>
#include <cstring>

#include "Folvex/DAL/Rendering/GroupTarget.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

PageGroup::PageGroup(Renderer& renderer, bool needed) : m_Renderer(renderer)
{
    Renderer& r = renderer;
    if (!needed || r.m_HasAlpha || r.m_Width <= 1 || r.m_Height <= 1)
        return;
    const std::uint32_t colourBytes = Renderer::BytesPerPixel(r.m_ColorSpace, false);
    const std::uint32_t pixel = colourBytes + 1;
    m_Layer = r.AreaPlane(pixel, r.WholeTarget());
    const std::size_t layerRow = std::size_t(r.m_Width) * pixel;
    // The target's colours (its background) at alpha 0, rows bottom-up as
    // the groups' planes lie.
    const std::int32_t stride = -static_cast<std::int32_t>(layerRow);
    agg::rendering_buffer layer(m_Layer.rows, r.m_Width, r.m_Height, stride);
    for (std::uint32_t y = 0; y < r.m_Height; ++y)
    {
        const std::uint8_t* from = r.m_RenderingBuffer.row_ptr(static_cast<int>(y));
        std::uint8_t* to = layer.row_ptr(static_cast<int>(y));
        for (std::uint32_t x = 0; x < r.m_Width; ++x, from += colourBytes, to += pixel)
        {
            std::memcpy(to, from, colourBytes);
            to[colourBytes] = 0;
        }
    }
    m_Target.reset(new TargetSave(r));
    r.m_HasAlpha = true;
    r.m_Stride = stride;
    r.m_RenderingBuffer.attach(m_Layer.rows, r.m_Width, r.m_Height, stride);
    r.SetPainterColors(r.m_State.m_StrokeColor, r.m_State.m_FillColor);
}

PageGroup::~PageGroup()
{
    if (!m_Target)
        return;
    Renderer& r = m_Renderer;
    m_Target.reset();
    // Normal over the opaque target, each byte rounded as painting straight
    // onto the target blends it (ink and intensity alike), so that a
    // painting that met nothing else in the layer gives the pixels it gives
    // there.
    const std::uint32_t colourBytes = Renderer::BytesPerPixel(r.m_ColorSpace, false);
    const std::uint32_t pixel = colourBytes + 1;
    const std::size_t layerRow = std::size_t(r.m_Width) * pixel;
    for (std::uint32_t y = 0; y < r.m_Height; ++y)
    {
        std::uint8_t* to = r.m_RenderingBuffer.row_ptr(static_cast<int>(y));
        const std::uint8_t* from = m_Layer.rows + layerRow * (r.m_Height - 1 - y);
        for (std::uint32_t x = 0; x < r.m_Width; ++x, to += colourBytes, from += pixel)
        {
            const unsigned alpha = from[colourBytes];
            if (alpha == 0)
                continue;
            for (std::uint32_t k = 0; k < colourBytes; ++k)
                to[k] = static_cast<std::uint8_t>((from[k] * alpha + to[k] * (255u - alpha) + 127u) / 255u);
        }
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
