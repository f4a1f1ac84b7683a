// The renderer's six target pixel formats: gray, gray + alpha, RGB, RGBA,
// CMYK and CMYK + alpha, each one byte per component, over a row accessor.
//
// All six blend by one rule with truncating fixed-point arithmetic, so that a
// colour blended at a given coverage gives the same bytes in every format:
//   alpha = (colour alpha x (cover + 1)) >> 8;
//   alpha 255 stores the colour (and 255 into an alpha byte);
//   otherwise each colour byte p of an opaque pixel becomes
//   ((c - p) x alpha + p x 256) >> 8, and of a pixel whose alpha byte A is
//   below 255 the mean of c and p weighed by alpha x 255 and
//   A x (255 - alpha), rounded; an alpha byte A becomes
//   alpha + A - ((A x alpha + 255) >> 8).
// The rasteriser library's own gray and RGB formats round instead, which
// differs by one level at partial coverage; these formats replace them.
//
// Each format offers the pixel-format interface the library's base renderer,
// alpha-mask adaptor and span renderers call. The rule above is the Normal
// blend mode's; under any other mode (comp_op) every painting is composited
// through the compositing blender of BlendModes.h instead, as PDF blends
// each painting with what lies beneath it.
#pragma once

#include <cstring>

#include <agg_basics.h>
#include <agg_color_gray.h>
#include <agg_color_rgba.h>
#include <agg_rendering_buffer.h>

#include "Folvex/DAL/Rendering/AGG/BlendModes.h"
#include "Folvex/DAL/Rendering/AGG/ColorCMYKA.h"
#include "Folvex/DAL/Rendering/AGG/OpaqueRowBlend.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {

// The byte order of a gray pixel with an alpha byte.
struct order_graya
{
    enum order_e
    {
        G = 0,
        A = 1
    };
};

// One blender per layout: the colour type its painters hold, the pixel's
// size, where its colour bytes and its alpha byte lie, how a colour gives
// its colour bytes in pixel order and how a pixel reads back as a colour.
struct blender_gray
{
    typedef agg::gray8 color_type;
    enum
    {
        num_components = 1,
        pix_width = 1,
        has_alpha = 0,
        alpha_offset = 0
    };
    static void colour_bytes(const color_type& c, agg::int8u* out) { out[0] = c.v; }
    static color_type read(const agg::int8u* p) { return color_type(p[0], 255); }
};

struct blender_graya
{
    typedef agg::gray8 color_type;
    typedef order_graya order_type;
    enum
    {
        num_components = 1,
        pix_width = 2,
        has_alpha = 1,
        alpha_offset = order_graya::A
    };
    static void colour_bytes(const color_type& c, agg::int8u* out) { out[order_graya::G] = c.v; }
    static color_type read(const agg::int8u* p) { return color_type(p[order_graya::G], p[order_graya::A]); }
};

template <class Order = agg::order_rgb>
struct blender_rgb
{
    typedef agg::rgba8 color_type;
    typedef Order order_type;
    enum
    {
        num_components = 3,
        pix_width = 3,
        has_alpha = 0,
        alpha_offset = 0
    };
    static void colour_bytes(const color_type& c, agg::int8u* out)
    {
        out[Order::R] = c.r;
        out[Order::G] = c.g;
        out[Order::B] = c.b;
    }
    static color_type read(const agg::int8u* p) { return color_type(p[Order::R], p[Order::G], p[Order::B], 255); }
};

template <class Order = agg::order_rgba>
struct blender_rgba
{
    typedef agg::rgba8 color_type;
    typedef Order order_type;
    enum
    {
        num_components = 3,
        pix_width = 4,
        has_alpha = 1,
        alpha_offset = Order::A
    };
    static void colour_bytes(const color_type& c, agg::int8u* out)
    {
        out[Order::R] = c.r;
        out[Order::G] = c.g;
        out[Order::B] = c.b;
    }
    static color_type read(const agg::int8u* p)
    {
        return color_type(p[Order::R], p[Order::G], p[Order::B], p[Order::A]);
    }
};

struct blender_cmyk
{
    typedef cmyka8 color_type;
    typedef order_cmyka order_type;
    enum
    {
        num_components = 4,
        pix_width = 4,
        has_alpha = 0,
        alpha_offset = 0
    };
    static void colour_bytes(const color_type& c, agg::int8u* out)
    {
        out[order_cmyka::C] = c.c;
        out[order_cmyka::M] = c.m;
        out[order_cmyka::Y] = c.y;
        out[order_cmyka::K] = c.k;
    }
    static color_type read(const agg::int8u* p)
    {
        return color_type(p[order_cmyka::C], p[order_cmyka::M], p[order_cmyka::Y], p[order_cmyka::K], 255);
    }
};

struct blender_cmyka
{
    typedef cmyka8 color_type;
    typedef order_cmyka order_type;
    enum
    {
        num_components = 4,
        pix_width = 5,
        has_alpha = 1,
        alpha_offset = order_cmyka::A
    };
    static void colour_bytes(const color_type& c, agg::int8u* out) { blender_cmyk::colour_bytes(c, out); }
    static color_type read(const agg::int8u* p)
    {
        return color_type(p[order_cmyka::C], p[order_cmyka::M], p[order_cmyka::Y], p[order_cmyka::K],
                          p[order_cmyka::A]);
    }
};

// A pixel format of one of the layouts above over a row accessor (rows may
// run either way, as the accessor's stride says).
template <class Blender, class RenBuf = agg::rendering_buffer>
class pixfmt_alpha_blend
{
public:
    typedef RenBuf rbuf_type;
    typedef typename rbuf_type::row_data row_data;
    typedef Blender blender_type;
    typedef typename blender_type::color_type color_type;
    typedef typename color_type::value_type value_type;
    typedef typename color_type::calc_type calc_type;
    enum
    {
        num_components = blender_type::num_components,
        pix_width = blender_type::pix_width,
        pix_step = blender_type::pix_width
    };

    pixfmt_alpha_blend() : m_rbuf(nullptr) {}
    explicit pixfmt_alpha_blend(rbuf_type& rb) : m_rbuf(&rb) {}
    void attach(rbuf_type& rb) { m_rbuf = &rb; }

    // In a knockout group each painting replaces what the group's earlier
    // paintings left, in proportion to its shape (the cover), instead of
    // blending over them; only layouts with alpha knock out.
    void knockout(bool on) { m_knockout = on && blender_type::has_alpha; }
    bool knockout() const { return m_knockout; }
    // Whether the colours' alpha is the painting's shape (a stencil's
    // opacity, an image's stencil or colour-key mask): knocking out, a
    // pixel the stencil leaves unpainted keeps what was there, as one of
    // no cover does.
    void alpha_is_shape(bool on) { m_alpha_is_shape = on; }
    // Knocking out, the constant opacity of paintings whose painters are
    // opaque (a shading's, an image's at a constant alpha): their colours'
    // alpha is multiplied by it, as a fill's colour carries its alpha,
    // where the cover is the painting's shape alone. 255 by default.
    void knockout_opacity(unsigned opacity) { m_opacity = opacity; }
    // Knocking out, the soft mask that the covers hold (bottom-up rows of
    // width bytes, row y of the target at (height - 1 - y) x width; null:
    // none): its byte at a pixel is the painting's opacity there, not its
    // shape, so it is taken out of the cover and into the colour's alpha.
    void knockout_soft_mask(const agg::int8u* rows, unsigned width, unsigned height)
    {
        m_soft = rows;
        m_soft_width = width;
        m_soft_height = height;
    }

    // The blend mode (compositing number) of the paintings: Normal blends
    // as above; any other mode composites each pixel through the
    // compositing blender of BlendModes.h, as groups are composited.
    void comp_op(unsigned op) { m_op = op; }
    unsigned comp_op() const { return m_op; }

    // What lies beneath the rows of a non-isolated group (layers of the
    // same colour layout, the farthest first, pixel for pixel with these
    // rows; none: nothing, as beneath an isolated group): paintings of a
    // blend mode blend with the rows over the layers, and those of a
    // knockout group with the layers alone, as knocking out leaves them
    // nothing else beneath. The layers stay the caller's.
    void backdrop(const backdrop_layer* layers, unsigned count)
    {
        m_layers = layers;
        m_layer_count = layers != nullptr ? count : 0;
    }

    // Whether paintings take the plain blend (Normal and no knockout), the
    // only one that rows of pixels may be blended by without the format.
    bool plain() const { return !m_knockout && m_op == comp_normal; }

    // The colour of alpha c.a painted with the shape cover over the pixel,
    // knocking out what it covers: alpha and colour are the mix of the old
    // pixel (weight its alpha x (255 - cover)) and the colour (weight its
    // alpha x cover).
    static void knockout_pix(agg::int8u* p, const color_type& c, unsigned cover)
    {
        if (cover == 0)
            return;
        agg::int8u colour[pix_width];
        blender_type::colour_bytes(c, colour);
        knockout_bytes(p, colour, c.a, cover);
    }

    // knockout_pix at pixel (x, y), the colour blended by the mode with
    // the backdrop first when one is set.
    void knockout_at(int x, int y, agg::int8u* p, const color_type& c, unsigned cover) const
    {
        unsigned alpha = c.a;
        if (m_alpha_is_shape)
        {
            cover = (cover * alpha + 127) / 255;
            alpha = 255;
        }
        if (m_soft != nullptr && x >= 0 && y >= 0 && unsigned(x) < m_soft_width && unsigned(y) < m_soft_height)
        {
            // The cover is shape x soft mask: the shape is what remains.
            // (Where the mask is 0 nothing is left to tell the shape by;
            // the painting leaves the pixel as it was.)
            const unsigned soft = m_soft[std::size_t(m_soft_height - 1 - unsigned(y)) * m_soft_width + unsigned(x)];
            if (soft == 0)
                return;
            cover = cover >= soft ? 255 : (cover * 255 + soft / 2) / soft;
            alpha = (alpha * soft + 127) / 255;
        }
        alpha = (alpha * m_opacity + 127) / 255;
        if (cover == 0)
            return;
        agg::int8u colour[pix_width];
        blender_type::colour_bytes(c, colour);
        if (m_layer_count != 0 && m_op != comp_normal)
        {
            float shown[num_components];
            const float alpha = backdrop_colour<unsigned(num_components)>(m_layers, m_layer_count, x, y, shown);
            blend_with_backdrop<unsigned(num_components)>(m_op, shown, alpha, colour);
        }
        knockout_bytes(p, colour, alpha, cover);
    }

    // The colour at the cover composited by the blend mode onto the pixel
    // (x, y) at p, with the backdrop's layers when there are some.
    void composite_at(int x, int y, agg::int8u* p, const color_type& c, unsigned cover) const
    {
        agg::int8u colour[pix_width];
        blender_type::colour_bytes(c, colour);
        if (m_layer_count != 0)
            comp_op_adaptor_f<blender_type>::blend_pix_over(m_op, p, colour, c.a, cover, m_layers, m_layer_count, x,
                                                             y);
        else
            comp_op_adaptor_f<blender_type>::blend_pix(m_op, p, colour, c.a, cover);
    }

    static void knockout_bytes(agg::int8u* p, const agg::int8u* colour, unsigned alpha, unsigned cover)
    {
        const unsigned oldWeight = unsigned(p[blender_type::alpha_offset]) * (255 - cover);
        const unsigned newWeight = alpha * cover;
        const unsigned total = oldWeight + newWeight;
        if (total != 0)
            for (unsigned i = 0; i < unsigned(pix_width); ++i)
            {
                if (i == unsigned(blender_type::alpha_offset))
                    continue;
                p[i] = agg::int8u((unsigned(p[i]) * oldWeight + unsigned(colour[i]) * newWeight + total / 2) / total);
            }
        p[blender_type::alpha_offset] = agg::int8u((total + 127) / 255);
    }

    unsigned width() const { return m_rbuf->width(); }
    unsigned height() const { return m_rbuf->height(); }
    int stride() const { return m_rbuf->stride(); }
    agg::int8u* row_ptr(int y) { return m_rbuf->row_ptr(y); }
    const agg::int8u* row_ptr(int y) const { return m_rbuf->row_ptr(y); }
    row_data row(int y) const { return m_rbuf->row(y); }
    agg::int8u* pix_ptr(int x, int y) { return m_rbuf->row_ptr(y) + x * pix_width; }
    const agg::int8u* pix_ptr(int x, int y) const { return m_rbuf->row_ptr(y) + x * pix_width; }

    // Stores the colour: its colour bytes and, with an alpha byte, its alpha.
    static void copy_pix(agg::int8u* p, const color_type& c)
    {
        blender_type::colour_bytes(c, p);
        if (blender_type::has_alpha)
            p[blender_type::alpha_offset] = c.a;
    }

    // The same under the name image accessors use for their background.
    static void make_pix(agg::int8u* p, const color_type& c) { copy_pix(p, c); }

    // Blends the colour's bytes with the effective alpha (0 to 254).
    static void blend_pix(agg::int8u* p, const color_type& c, unsigned alpha)
    {
        agg::int8u colour[pix_width];
        blender_type::colour_bytes(c, colour);
        const unsigned a = blender_type::has_alpha ? p[blender_type::alpha_offset] : 255;
        if (a == 255)
        {
            for (unsigned i = 0; i < unsigned(pix_width); ++i)
            {
                if (blender_type::has_alpha && i == unsigned(blender_type::alpha_offset))
                    continue;
                const int pv = p[i];
                p[i] = agg::int8u(((int(colour[i]) - pv) * int(alpha) + (pv << 8)) >> 8);
            }
        }
        else
        {
            // Over a pixel that is not opaque, the old colour counts by its
            // own alpha too (weights alpha x 255 and a x (255 - alpha)), as
            // the compositing of groups and knockouts reads colours: mixed
            // as over an opaque pixel, a transparent pixel's colour bytes
            // would darken or lighten every partly covered pixel of a group.
            const unsigned newWeight = alpha * 255;
            const unsigned oldWeight = a * (255 - alpha);
            const unsigned total = newWeight + oldWeight;
            for (unsigned i = 0; i < unsigned(pix_width) && total != 0; ++i)
            {
                if (i == unsigned(blender_type::alpha_offset))
                    continue;
                p[i] = agg::int8u((unsigned(colour[i]) * newWeight + unsigned(p[i]) * oldWeight + total / 2) / total);
            }
        }
        if (blender_type::has_alpha)
            p[blender_type::alpha_offset] = agg::int8u(alpha + a - ((a * alpha + 255) >> 8));
    }

    // The colour at the cover: nothing for alpha 0, a store at full alpha.
    static void copy_or_blend_pix(agg::int8u* p, const color_type& c, unsigned cover)
    {
        if (c.a == 0)
            return;
        const unsigned alpha = (unsigned(c.a) * (cover + 1)) >> 8;
        if (alpha == 255)
            copy_pix(p, c);
        else
            blend_pix(p, c, alpha);
    }
    static void copy_or_blend_pix(agg::int8u* p, const color_type& c)
    {
        if (c.a == 0)
            return;
        if (c.a == 255)
            copy_pix(p, c);
        else
            blend_pix(p, c, c.a);
    }

    color_type pixel(int x, int y) const { return blender_type::read(pix_ptr(x, y)); }

    void copy_pixel(int x, int y, const color_type& c) { copy_pix(pix_ptr(x, y), c); }

    void blend_pixel(int x, int y, const color_type& c, agg::int8u cover) { put(x, y, c, cover); }

    void copy_hline(int x, int y, unsigned len, const color_type& c)
    {
        agg::int8u* p = pix_ptr(x, y);
        for (unsigned i = 0; i < len; ++i, p += pix_width)
            copy_pix(p, c);
    }

    void copy_vline(int x, int y, unsigned len, const color_type& c)
    {
        for (unsigned i = 0; i < len; ++i)
            copy_pix(pix_ptr(x, y + int(i)), c);
    }

    void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover)
    {
        agg::int8u* p = pix_ptr(x, y);
        if (!plain())
            for (unsigned i = 0; i < len; ++i, p += pix_width)
                paint(x + int(i), y, p, c, cover);
        else
            for (unsigned i = 0; i < len; ++i, p += pix_width)
                copy_or_blend_pix(p, c, cover);
    }

    void blend_vline(int x, int y, unsigned len, const color_type& c, agg::int8u cover)
    {
        for (unsigned i = 0; i < len; ++i)
            put(x, y + int(i), c, cover);
    }

    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers)
    {
        if (c.a == 0 && !m_knockout)
            return;
        agg::int8u* p = pix_ptr(x, y);
        // An opaque colour over gray or RGB, many pixels at a time (the
        // same bytes).
        if (!blender_type::has_alpha && plain() && (pix_width == 1 || pix_width == 3) && c.a == 255 && len >= 16)
        {
            agg::int8u colour[pix_width];
            blender_type::colour_bytes(c, colour);
            opaque_row_blender<pix_width == 3 ? 3 : 1>(colour).blend_covers(p, covers, len);
            return;
        }
        if (!plain())
            for (unsigned i = 0; i < len; ++i, p += pix_width)
                paint(x + int(i), y, p, c, covers[i]);
        else
            for (unsigned i = 0; i < len; ++i, p += pix_width)
                copy_or_blend_pix(p, c, covers[i]);
    }

    void blend_solid_vspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers)
    {
        if (c.a == 0 && !m_knockout)
            return;
        for (unsigned i = 0; i < len; ++i)
            put(x, y + int(i), c, covers[i]);
    }

    void copy_color_hspan(int x, int y, unsigned len, const color_type* colors)
    {
        agg::int8u* p = pix_ptr(x, y);
        for (unsigned i = 0; i < len; ++i, p += pix_width)
            copy_pix(p, colors[i]);
    }

    void copy_color_vspan(int x, int y, unsigned len, const color_type* colors)
    {
        for (unsigned i = 0; i < len; ++i)
            copy_pix(pix_ptr(x, y + int(i)), colors[i]);
    }

    // Covers per pixel when given, else the one cover for all.
    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover)
    {
        agg::int8u* p = pix_ptr(x, y);
        for (unsigned i = 0; i < len; ++i, p += pix_width)
            BlendOne(x + int(i), y, p, colors[i], covers, i, cover);
    }

    void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover)
    {
        for (unsigned i = 0; i < len; ++i)
            BlendOne(x, y + int(i), pix_ptr(x, y + int(i)), colors[i], covers, i, cover);
    }

    // Whole pixels of the same format, rows of another accessor.
    template <class RenBuf2>
    void copy_from(const RenBuf2& from, int xdst, int ydst, int xsrc, int ysrc, unsigned len)
    {
        const agg::int8u* source = from.row_ptr(ysrc);
        if (source != nullptr)
            std::memmove(pix_ptr(xdst, ydst), source + xsrc * pix_width, std::size_t(len) * pix_width);
    }

private:
    void put(int x, int y, const color_type& c, unsigned cover)
    {
        agg::int8u* p = pix_ptr(x, y);
        if (!plain())
            paint(x, y, p, c, cover);
        else
            copy_or_blend_pix(p, c, cover);
    }

    // A painting that is not plain: knocked out, or composited by the mode.
    void paint(int x, int y, agg::int8u* p, const color_type& c, unsigned cover) const
    {
        if (m_knockout)
            knockout_at(x, y, p, c, cover);
        else
            composite_at(x, y, p, c, cover);
    }

    void BlendOne(int x, int y, agg::int8u* p, const color_type& c, const agg::int8u* covers, unsigned i,
                  agg::int8u cover) const
    {
        if (!plain())
            paint(x, y, p, c, covers != nullptr ? covers[i] : cover);
        else if (covers != nullptr)
            copy_or_blend_pix(p, c, covers[i]);
        else if (cover == 255)
            copy_or_blend_pix(p, c);
        else
            copy_or_blend_pix(p, c, cover);
    }

    rbuf_type* m_rbuf;
    bool m_knockout = false;
    bool m_alpha_is_shape = false;
    unsigned m_opacity = 255;
    const agg::int8u* m_soft = nullptr;
    unsigned m_soft_width = 0;
    unsigned m_soft_height = 0;
    unsigned m_op = comp_normal;
    const backdrop_layer* m_layers = nullptr;
    unsigned m_layer_count = 0;
};

typedef pixfmt_alpha_blend<blender_gray> pixfmt_alpha_blend_gray;
typedef pixfmt_alpha_blend<blender_graya> pixfmt_alpha_blend_graya;
typedef pixfmt_alpha_blend<blender_rgb<>> pixfmt_alpha_blend_rgb;
typedef pixfmt_alpha_blend<blender_rgba<>> pixfmt_alpha_blend_rgba;
typedef pixfmt_alpha_blend<blender_cmyk> pixfmt_alpha_blend_cmyk;
typedef pixfmt_alpha_blend<blender_cmyka> pixfmt_alpha_blend_cmyka;

// The CMYK+alpha step of the masked span blending, by components: the
// colour (c, m, y, k) of alpha `alpha` at the cover onto the pixel at p,
// as the CMYK+alpha format blends it.
struct copy_or_blend_cmyka_wrapper
{
    static void copy_or_blend_pix(unsigned char* p, unsigned c, unsigned m, unsigned y, unsigned k, unsigned alpha,
                                  unsigned cover)
    {
        pixfmt_alpha_blend_cmyka::copy_or_blend_pix(p, cmyka8(c, m, y, k, alpha), cover);
    }
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
