// Compositing a transparency group's pixels (colour plus alpha, not
// premultiplied) onto a target pixel with a PDF blend mode, and so every
// painting under a blend mode other than Normal (the pixel formats hand
// their pixels here), since a mode applies to whatever is painted under it.
// The blend is worked out in single-precision floating point on the 8-bit
// components and stored truncated.
//
// Blend modes are named by their compositing numbers: 1 Normal, 3 plain
// source-over (the groups inside a knockout group), 14 Multiply, 15 Screen,
// 16 Overlay, 17 Darken, 18 Lighten, 19 ColorDodge, 20 ColorBurn, 21
// HardLight, 22 SoftLight, 23 Difference, 24 Exclusion. Any other number
// blends to 0 where source and backdrop overlap.
#pragma once

#include <algorithm>
#include <cmath>

#include <agg_basics.h>
#include <agg_rendering_buffer.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

enum CompositingNumber : unsigned
{
    comp_normal = 1,
    comp_source_over = 3,
    comp_multiply = 14,
    comp_screen = 15,
    comp_overlay = 16,
    comp_darken = 17,
    comp_lighten = 18,
    comp_color_dodge = 19,
    comp_color_burn = 20,
    comp_hard_light = 21,
    comp_soft_light = 22,
    comp_difference = 23,
    comp_exclusion = 24
};

// The separable blend function B(Cb, Cs) of the mode, both in 0 to 1, for
// intensities (255 white).
inline float BlendFunction(unsigned op, float cb, float cs)
{
    switch (op)
    {
    case comp_normal:
        return cs;
    case comp_multiply:
        return cb * cs;
    case comp_screen:
        return 1.0f - (1.0f - cs) * (1.0f - cb);
    case comp_overlay:
        return cb <= 0.5f ? 2.0f * cs * cb : 1.0f - 2.0f * (1.0f - cb) * (1.0f - cs);
    case comp_darken:
        return std::min(cb, cs);
    case comp_lighten:
        return std::max(cb, cs);
    case comp_color_dodge:
        return cs >= 1.0f ? 1.0f : std::min(1.0f, cb / (1.0f - cs));
    case comp_color_burn:
        return cs <= 0.0f ? 0.0f : 1.0f - std::min(1.0f, (1.0f - cb) / cs);
    case comp_hard_light:
        return std::min(1.0f, std::max(0.0f, cs <= 0.5f ? 2.0f * cs * cb : 1.0f - 2.0f * (1.0f - cb) * (1.0f - cs)));
    case comp_soft_light:
    {
        if (cs <= 0.5f)
            return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
        const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
        return std::min(1.0f, std::max(0.0f, cb + (2.0f * cs - 1.0f) * (d - cb)));
    }
    case comp_difference:
        return std::fabs(cb - cs);
    case comp_exclusion:
        return std::min(1.0f, std::max(0.0f, cb + cs - 2.0f * cb * cs));
    default:
        return 0.0f;
    }
}

// The colour that a painting of colour cs (N components 0 to 1) takes over
// a backdrop of colour cb (N components 0 to 1) and alpha ab (0 to 1) by the
// blend mode: (1 - ab) cs + ab B(cb, cs), each component, clamped to 0 to 1;
// four components are inks, blended as their complements. Normal and
// numbers outside the blend modes leave the colour as it is.
template <unsigned N>
inline void blend_with_backdrop(unsigned op, const float* cb, float ab, float* cs)
{
    if (op < comp_multiply || op > comp_exclusion)
        return;
    for (unsigned i = 0; i < N; ++i)
    {
        const float b = cb[i];
        const float s = cs[i];
        const float blended = N == 4 ? 1.0f - BlendFunction(op, 1.0f - b, 1.0f - s) : BlendFunction(op, b, s);
        float r = (1.0f - ab) * s + ab * blended;
        if (!(r <= 1.0f))
            r = 1.0f;
        if (r < 0.0f)
            r = 0.0f;
        cs[i] = r;
    }
}

// The same for a painting's colour of N bytes (replaced by the result,
// truncated).
template <unsigned N>
inline void blend_with_backdrop(unsigned op, const float* cb, float ab, agg::int8u* cs)
{
    if (op < comp_multiply || op > comp_exclusion)
        return;
    float s[N];
    for (unsigned i = 0; i < N; ++i)
        s[i] = float(cs[i]) / 255.0f;
    blend_with_backdrop<N>(op, cb, ab, s);
    for (unsigned i = 0; i < N; ++i)
        cs[i] = agg::int8u(s[i] * 255.0f);
}

// One layer of what lies beneath the paintings of a non-isolated group: the
// rows of an enclosing group or of the page, of the same colour layout as
// the group (N colour bytes, then an alpha byte when it has one), pixel for
// pixel with the group's rows.
struct backdrop_layer
{
    agg::rendering_buffer rows;
    bool alpha = false;
};

// Puts a pixel (N colour bytes, alpha a, 0 to 255) over a colour (N
// components 0 to 1) of alpha alpha (0 to 1), as Normal composites them;
// where both are transparent the colour stays.
template <unsigned N>
inline void put_over(const agg::int8u* pixel, unsigned a, float* colour, float& alpha)
{
    const float top = float(a) / 255.0f;
    const float result = top + alpha - top * alpha;
    if (result > 0.0f)
        for (unsigned i = 0; i < N; ++i)
            colour[i] = (top * (float(pixel[i]) / 255.0f) + (1.0f - top) * alpha * colour[i]) / result;
    alpha = result;
}

// The colour (N components 0 to 1) and alpha that the layers (the farthest
// first) show at pixel (x, y), each over the ones before it.
template <unsigned N>
inline float backdrop_colour(const backdrop_layer* layers, unsigned count, int x, int y, float* colour)
{
    float alpha = 0.0f;
    for (unsigned i = 0; i < N; ++i)
        colour[i] = 0.0f;
    for (unsigned l = 0; l < count; ++l)
    {
        const unsigned width = N + (layers[l].alpha ? 1u : 0u);
        const agg::int8u* p = layers[l].rows.row_ptr(y) + std::size_t(x) * width;
        put_over<N>(p, layers[l].alpha ? p[N] : 255u, colour, alpha);
    }
    return alpha;
}

// The compositing blender of a target layout of PixelFormats.h (colour
// bytes first, then the alpha byte when it has one). Four colour components
// are inks (CMYK): the blend function sees their complements, as PDF blends
// subtractive colours, so that Multiply of two inks darkens.
template <class Layout>
struct comp_op_adaptor_f
{
    enum
    {
        num_components = Layout::num_components,
        pix_width = Layout::pix_width,
        has_alpha = Layout::has_alpha
    };
    static_assert(!has_alpha || int(Layout::alpha_offset) == int(num_components), "alpha after the colour bytes");
    static constexpr bool subtractive = num_components == 4;

    // Composites one source colour (num_components bytes in the target's
    // order) of alpha a, at the cover, onto the pixel at p with the
    // compositing number op. A source of effective alpha 0 leaves the pixel
    // as it is, so that repeated compositing never wears a backdrop down.
    static void blend_pix(unsigned op, agg::int8u* p, const agg::int8u* colour, unsigned a, unsigned cover)
    {
        const float as = (float(a) / 255.0f) * (float(cover) / 255.0f);
        if (!(as > 0.0f))
            return;
        const float ab = has_alpha ? float(p[num_components]) / 255.0f : 1.0f;
        const float ar = ab + as - as * ab;
        const float m = std::min(1.0f, ar);
        const float wb = (1.0f - as) * ab;
        float ws = (1.0f - ab) * as;
        float wB = as * ab;
        if (op == comp_source_over)
        {
            ws = as;
            wB = 0.0f;
        }
        // Normal and source-over are the same on inks and on intensities;
        // a number outside the table blends to 0 on either.
        const bool complement = subtractive && op >= comp_multiply && op <= comp_exclusion;
        for (unsigned i = 0; i < unsigned(num_components); ++i)
        {
            const float cb = float(p[i]) / 255.0f;
            const float cs = float(colour[i]) / 255.0f;
            const float b = complement ? 1.0f - BlendFunction(op, 1.0f - cb, 1.0f - cs) : BlendFunction(op, cb, cs);
            float cr = has_alpha ? ((cs * ws + cb * wb) + b * wB) / m : (cs * ws + cb * wb) + b * wB;
            if (!(cr <= 1.0f))
                cr = 1.0f;
            if (cr < 0.0f)
                cr = 0.0f;
            p[i] = agg::int8u(cr * 255.0f);
        }
        if (has_alpha)
            p[num_components] = agg::int8u(m * 255.0f);
    }

    // blend_pix for a painting of a non-isolated group whose backdrop the
    // layers hold (the farthest first) at pixel (x, y): the colour blends
    // by the mode with what shows there, the target pixel over the layers,
    // as if painted straight over it, and then composites onto the pixel
    // as Normal. Composited onto the layers as Normal later, the group
    // shows what the painting would have shown over them.
    static void blend_pix_over(unsigned op, agg::int8u* p, const agg::int8u* colour, unsigned a, unsigned cover,
                               const backdrop_layer* layers, unsigned count, int x, int y)
    {
        float shown[num_components];
        float alpha = backdrop_colour<unsigned(num_components)>(layers, count, x, y, shown);
        put_over<unsigned(num_components)>(p, has_alpha ? p[num_components] : 255u, shown, alpha);
        agg::int8u blended[pix_width];
        for (unsigned i = 0; i < unsigned(num_components); ++i)
            blended[i] = colour[i];
        blend_with_backdrop<unsigned(num_components)>(op, shown, alpha, blended);
        blend_pix(comp_normal, p, blended, a, cover);
    }

    // Composites len source pixels (colour bytes then alpha) onto len
    // target pixels, each at the cover times its mask byte, (cover x mask +
    // 255) >> 8. With backdrop layers, the target pixels are those from
    // (x, y) on of rows in a non-isolated group (blend_pix_over).
    static void blend_span(unsigned op, agg::int8u* target, const agg::int8u* source, const agg::int8u* mask,
                           unsigned cover, unsigned len, const backdrop_layer* layers = nullptr, unsigned count = 0,
                           int x = 0, int y = 0)
    {
        if (count != 0 && op >= comp_multiply && op <= comp_exclusion)
        {
            for (unsigned i = 0; i < len; ++i, target += pix_width, source += num_components + 1)
                blend_pix_over(op, target, source, source[num_components], (cover * mask[i] + 255) >> 8, layers,
                               count, x + int(i), y);
            return;
        }
        for (unsigned i = 0; i < len; ++i, target += pix_width, source += num_components + 1)
            blend_pix(op, target, source, source[num_components], (cover * mask[i] + 255) >> 8);
    }
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
