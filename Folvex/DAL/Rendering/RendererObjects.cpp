// The sh operator: paints a shading of the resources over the whole area
// inside the current clipping path, at the constant fill alpha.
#include <agg_bounding_rect.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Rendering/CoverageMaskCopy.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::ProcessOperator_sh(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_sh& op, bool skip)
{
    if (m_PathOpen || m_ClipPending || m_InTextObject || skip)
        return;
    if (resources.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const auto& shadings = resources->shading.values;
    const auto found = shadings.find(op.m_Shading);
    // The area to paint is the clip, already in device pixels.
    m_ShadingRasterizer->reset();
    m_ShadingRasterizer->add_path(m_State.m_ClipPath);
    if (found == shadings.end() || found->second.IsEmpty())
        FOLVEX_THROW(ERR_PDF_SYNTAX, op.m_Shading);
    // A shading's painters are opaque: the constant alpha goes into the mask,
    // over the clip's box alone, which holds all the shading can paint (a
    // page of thousands of small clipped shadings scaled the whole page's
    // mask for each).
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    const PixelArea area = agg::bounding_rect_single(m_State.m_ClipPath, 0, &x0, &y0, &x1, &y1)
                               ? DeviceArea(x0, y0, x1, y1)
                               : PixelArea();
    const CoverageMaskScale alpha(*this, area, AlphaByte(m_State.m_FillAlpha));
    // DrawShading picks the target's chain (and with it its base renderer)
    // itself.
    DrawShading(options, core, resources, true, found->second, *m_ShadingRasterizer, m_State.m_FillAlpha);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
