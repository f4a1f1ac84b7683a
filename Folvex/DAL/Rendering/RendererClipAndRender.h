// The last step of image drawing: the outline of what is drawn, cut by the
// clip path, swept with a span generator into the target.
#pragma once

#include <agg_renderer_scanline.h>
#include <agg_scanline_boolean_algebra.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_u.h>

#include "Folvex/DAL/Rendering/ClipScanlines.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

template <class BaseRenderer, class SpanAllocator, class SpanGenerator>
void Renderer::ClipAndRender(Rasterizer& outline, BaseRenderer& base, SpanAllocator& allocator,
                             SpanGenerator& generator)
{
    agg::scanline_u8 scanline;
    // Glyph procedures that fix their colour (d1) are cut by the clip as
    // well: other readers clip what they draw, an image mask included.
    if (!m_State.m_ClipPathSet)
    {
        agg::render_scanlines_aa(outline, scanline, base, allocator, generator);
        return;
    }
    // The clip path of this state within the device clip box, rasterised
    // once for all the images drawn under it. The generator runs only where
    // both shapes cover, with the product of their coverages (255 and 255
    // giving 255).
    agg::scanline_storage_aa8& clip = m_ClipScanlines->Of(m_State.m_ClipPath, m_DeviceClipBox);
    agg::scanline_u8 first;
    agg::scanline_u8 second;
    agg::scanline_storage_aa8 intersection;
    agg::sbool_intersect_shapes_aa(outline, clip, first, second, scanline, intersection);
    agg::render_scanlines_aa(intersection, scanline, base, allocator, generator);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
