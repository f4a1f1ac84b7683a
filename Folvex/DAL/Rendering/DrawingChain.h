// One drawing chain of the renderer: a target pixel format, the same format
// seen through the coverage mask, the base renderer that clips spans to the
// target, and the stroke and fill painters of solid colours.
#pragma once

#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>

#include "Folvex/DAL/Rendering/AGG/MaskedPixelFormat.h"
#include "Folvex/DAL/Rendering/AGG/PixelFormats.h"
#include "Folvex/DAL/Rendering/CoverageMask.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {


template <class PixFmt>
struct DrawingChain
{
    typedef PixFmt pixfmt_type;
    typedef typename PixFmt::color_type color_type;
    typedef AGG::pixfmt_amask_adaptor<PixFmt, CoverageMask> masked_type;
    typedef agg::renderer_base<masked_type> base_type;
    typedef agg::renderer_scanline_aa_solid<base_type> painter_type;

    pixfmt_type format;
    masked_type masked;
    base_type base;
    painter_type stroke;
    painter_type fill;

    // The base renderer clips to the whole target.
    DrawingChain(agg::rendering_buffer& target, CoverageMask& mask)
        : format(target), masked(format, mask), base(masked), stroke(base), fill(base)
    {
    }
    DrawingChain(const DrawingChain&) = delete;
    DrawingChain& operator=(const DrawingChain&) = delete;
};

typedef DrawingChain<AGG::pixfmt_alpha_blend_gray> GrayChain;
typedef DrawingChain<AGG::pixfmt_alpha_blend_graya> GrayAlphaChain;
typedef DrawingChain<AGG::pixfmt_alpha_blend_rgb> RGBChain;
typedef DrawingChain<AGG::pixfmt_alpha_blend_rgba> RGBAChain;
typedef DrawingChain<AGG::pixfmt_alpha_blend_cmyk> CMYKChain;
typedef DrawingChain<AGG::pixfmt_alpha_blend_cmyka> CMYKAChain;

// Applies X to each chain type, for explicit instantiations of member
// templates over the chains in the file that defines them.
#define FOLVEX_RENDERING_FOR_EACH_CHAIN(X)                                                                   \
    X(GrayChain) X(GrayAlphaChain) X(RGBChain) X(RGBAChain) X(CMYKChain) X(CMYKAChain)

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
