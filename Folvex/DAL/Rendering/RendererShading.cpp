// The frame of shading drawing: the colour space of a shading (with the
// Default spaces when asked), its function or array of functions and the
// device area of its BBox, then the branch of its type in the target's chain.
#include <cmath>

#include <agg_conv_transform.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Rendering/AGG/BlendModes.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::DrawShading(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                           bool defaultSpaces, ADP::ShadingPtr shading, Rasterizer& shape, double alpha)
{
    if (!CanDraw())
        return;
    // A call of its own keeps the ramps it builds for itself alone.
    const ShadingRampCache::Call ramps(m_ShadingRamps);
    const ADP::Shading& typed = *shading;
    ShadingFrame frame;
    frame.m_Shading = shading;
    frame.m_Space = typed.ColorSpace;
    // The frame raises no error of its own: a shading without a colour
    // space fails where the handle is first read, as any empty handle does
    // (here for the Default spaces; without them where a colour is made,
    // which a type that draws nothing never does).
    if (defaultSpaces)
    {
        if (frame.m_Space.IsEmpty())
            FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
        switch (frame.m_Space->Family)
        {
        case ADP::ColorSpace::Type::DeviceGray:
            frame.m_Space = GetDeviceGrayCS(resources, core);
            break;
        case ADP::ColorSpace::Type::DeviceRGB:
            frame.m_Space = GetDeviceRGBCS(resources, core);
            break;
        case ADP::ColorSpace::Type::DeviceCMYK:
            frame.m_Space = GetDeviceCMYKCS(resources, core);
            break;
        default:
            break;
        }
    }
    if (!typed.Function_Function.IsEmpty())
        frame.m_Function = typed.Function_Function;
    else
        frame.m_Functions = typed.Function_Array;
    frame.m_Shape = &shape;

    Rasterizer box;
    if (!typed.BBox.IsEmpty())
    {
        const ADP::Rectangle& rectangle = *typed.BBox;
        const double b0 = rectangle.llx.GetAsDouble();
        const double b1 = rectangle.lly.GetAsDouble();
        const double b2 = rectangle.urx.GetAsDouble();
        const double b3 = rectangle.ury.GetAsDouble();
        double corners[8] = {b0, b1, b0, b3, b2, b3, b2, b1};
        bool finite = true;
        for (int i = 0; i < 8; i += 2)
        {
            m_State.m_CTM.transform(&corners[i], &corners[i + 1]);
            finite = finite && std::isfinite(corners[i]) && std::isfinite(corners[i + 1]);
        }
        // A box that cannot be placed on the page limits the shading to
        // nothing.
        if (!finite)
            return;
        box.clip_box(m_DeviceClipBox[0], m_DeviceClipBox[1], m_DeviceClipBox[2], m_DeviceClipBox[3]);
        box.move_to_d(corners[0], corners[1]);
        for (int i = 2; i < 8; i += 2)
            box.line_to_d(corners[i], corners[i + 1]);
        box.close_polygon();
        frame.m_BBox = &box;
    }

    const std::uint32_t type = static_cast<std::uint32_t>(typed.ShadingType);
    const auto paint = [&] {
        VisitChain([&](auto& chain) {
            switch (type)
            {
            case 1:
                DrawFunctionShading(options, core, frame, chain);
                break;
            case 2:
                DrawAxialShading(options, core, frame, chain);
                break;
            case 3:
                DrawRadialShading(options, core, frame, chain);
                break;
            case 4:
            case 5:
                DrawTriangleMeshShading(options, core, frame, chain);
                break;
            case 6:
            case 7:
                DrawPatchMeshShading(options, core, frame, chain);
                break;
            default:
                // Other types draw nothing.
                break;
            }
        });
    };
    // The triangles and patch pieces of a mesh overlap along the edges they
    // share: composited one by one, those edges would be blended twice (a
    // seam), and in knockout content each piece would knock out part of the
    // one before it. Where that shows (a blend mode, an alpha, a soft mask,
    // a stencil's partial coverage in the mask), the mesh is painted as one
    // painting into a layer composited once; under Normal at full alpha
    // through a full mask it paints straight.
    const int mode = m_State.m_BlendMode;
    const bool separable = mode >= int(AGG::comp_multiply) && mode <= int(AGG::comp_exclusion);
    if (type >= 4 && type <= 7 && shape.rewind_scanlines())
    {
        const PixelArea reach = DeviceArea(shape.min_x(), shape.min_y(), shape.max_x() + 1.0, shape.max_y() + 1.0);
        if (separable || alpha < 1.0 || m_State.m_SoftMaskBuffer || PartlyCovering(reach))
        {
            PaintAsOneLayer(reach, paint);
            return;
        }
    }
    paint();
}

bool Renderer::PartlyCovering(const PixelArea& reach) const
{
    const PixelArea area = Within(reach, m_DrawArea);
    for (std::uint32_t y = area.y0; y < area.y1; ++y)
    {
        if (m_CoverageMask.full_row(static_cast<int>(y)))
            continue;
        const std::uint8_t* row = m_CoverageMask.row(y);
        for (std::uint32_t x = area.x0; x < area.x1; ++x)
            if (row[x] != 0 && row[x] != 255)
                return true;
    }
    return false;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
