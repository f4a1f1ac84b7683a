// The compositing pixel formats of the transparency-group drawing: for each
// target layout of PixelFormats.h, the compositing blender taking the
// source colour's components one by one, and a pixel format over a row
// accessor that composites spans of colours with a compositing number
// through it. The group drawing itself composites whole spans of group
// pixels with comp_op_adaptor_f::blend_span; these give the same pixels a
// colour at a time.
#pragma once

#include <type_traits>

#include <agg_basics.h>
#include <agg_rendering_buffer.h>

#include "Folvex/DAL/Rendering/AGG/BlendModes.h"
#include "Folvex/DAL/Rendering/AGG/PixelFormats.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {

// The components' forms of blend_pix alone: the form over the colour's
// bytes stays the span compositing's (comp_op_adaptor_f), so that a gray
// value of 0 is no null pointer to another overload.
template <class Layout>
struct comp_op_adaptor_components_f : comp_op_adaptor_f<Layout>
{
    typedef Layout layout_type;
    typedef typename Layout::color_type color_type;

    // One gray value v of alpha a at the cover.
    static void blend_pix(unsigned op, agg::int8u* p, unsigned v, unsigned a, unsigned cover)
    {
        BlendColour(op, p, color_type(agg::int8u(v), agg::int8u(a)), cover);
    }
    // One RGB colour.
    static void blend_pix(unsigned op, agg::int8u* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover)
    {
        BlendColour(op, p, color_type(agg::int8u(r), agg::int8u(g), agg::int8u(b), agg::int8u(a)), cover);
    }
    // One CMYK colour.
    static void blend_pix(unsigned op, agg::int8u* p, unsigned c, unsigned m, unsigned y, unsigned k, unsigned a,
                          unsigned cover)
    {
        BlendColour(op, p, color_type(agg::int8u(c), agg::int8u(m), agg::int8u(y), agg::int8u(k), agg::int8u(a)),
                    cover);
    }

    // The colour's bytes in the target's order, composited at its alpha.
    static void BlendColour(unsigned op, agg::int8u* p, const color_type& colour, unsigned cover)
    {
        agg::int8u bytes[Layout::pix_width] = {};
        Layout::colour_bytes(colour, bytes);
        comp_op_adaptor_f<Layout>::blend_pix(op, p, bytes, colour.a, cover);
    }
};

// The blender of each layout, over its colour type and, where it has one,
// its component order; the layout fixes both.
template <class ColorT, class Layout>
struct comp_op_adaptor_of : comp_op_adaptor_components_f<Layout>
{
    static_assert(std::is_same<ColorT, typename Layout::color_type>::value, "the layout's colour type");
};

template <class ColorT = agg::gray8>
struct comp_op_adaptor_gray_f : comp_op_adaptor_of<ColorT, blender_gray>
{
};
template <class ColorT = agg::gray8, class Order = order_graya>
struct comp_op_adaptor_graya_f : comp_op_adaptor_of<ColorT, blender_graya>
{
    static_assert(std::is_same<Order, order_graya>::value, "gray, then alpha");
};
template <class ColorT = agg::rgba8, class Order = agg::order_rgba>
struct comp_op_adaptor_rgb_f : comp_op_adaptor_of<ColorT, blender_rgb<>>
{
    static_assert(std::is_same<Order, agg::order_rgba>::value, "red, green, blue");
};
template <class ColorT = agg::rgba8, class Order = agg::order_rgba>
struct comp_op_adaptor_rgba_f : comp_op_adaptor_of<ColorT, blender_rgba<>>
{
    static_assert(std::is_same<Order, agg::order_rgba>::value, "red, green, blue, alpha");
};
template <class ColorT = cmyka8, class Order = order_cmyka>
struct comp_op_adaptor_cmyk_f : comp_op_adaptor_of<ColorT, blender_cmyk>
{
    static_assert(std::is_same<Order, order_cmyka>::value, "cyan, magenta, yellow, black");
};
template <class ColorT = cmyka8, class Order = order_cmyka>
struct comp_op_adaptor_cmyka_f : comp_op_adaptor_of<ColorT, blender_cmyka>
{
    static_assert(std::is_same<Order, order_cmyka>::value, "cyan, magenta, yellow, black, alpha");
};

// A pixel format compositing colours onto the rows of the accessor with the
// compositing number in force.
template <class Adaptor, class RenBuf = agg::rendering_buffer>
class pixfmt_custom_blend
{
public:
    typedef RenBuf rbuf_type;
    typedef typename rbuf_type::row_data row_data;
    typedef typename Adaptor::color_type color_type;
    typedef typename Adaptor::layout_type layout_type;

    explicit pixfmt_custom_blend(rbuf_type& rb, unsigned op = comp_normal) : m_rbuf(&rb), m_op(op) {}
    void attach(rbuf_type& rb) { m_rbuf = &rb; }
    unsigned width() const { return m_rbuf->width(); }
    unsigned height() const { return m_rbuf->height(); }
    void comp_op(unsigned op) { m_op = op; }
    unsigned comp_op() const { return m_op; }

    // Composites colors[i] onto pixel (x + i, y) at covers[i], or at cover
    // when no covers are given.
    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover)
    {
        agg::int8u* p = m_rbuf->row_ptr(y) + std::ptrdiff_t(x) * layout_type::pix_width;
        for (unsigned i = 0; i < len; ++i, p += layout_type::pix_width)
            Adaptor::BlendColour(m_op, p, colors[i], covers != nullptr ? covers[i] : cover);
    }

private:
    rbuf_type* m_rbuf;
    unsigned m_op;
};

// Each layout's pixel format over its blender and its row accessor.
template <class Blender = comp_op_adaptor_gray_f<>, class RowAccessor = agg::rendering_buffer>
using pixfmt_custom_blend_gray = pixfmt_custom_blend<Blender, RowAccessor>;
template <class Blender = comp_op_adaptor_graya_f<>, class RowAccessor = agg::rendering_buffer>
using pixfmt_custom_blend_graya = pixfmt_custom_blend<Blender, RowAccessor>;
template <class Blender = comp_op_adaptor_rgb_f<>, class RowAccessor = agg::rendering_buffer>
using pixfmt_custom_blend_rgb = pixfmt_custom_blend<Blender, RowAccessor>;
template <class Blender = comp_op_adaptor_rgba_f<>, class RowAccessor = agg::rendering_buffer>
using pixfmt_custom_blend_rgba = pixfmt_custom_blend<Blender, RowAccessor>;
template <class Blender = comp_op_adaptor_cmyk_f<>, class RowAccessor = agg::rendering_buffer>
using pixfmt_custom_blend_cmyk = pixfmt_custom_blend<Blender, RowAccessor>;
template <class Blender = comp_op_adaptor_cmyka_f<>, class RowAccessor = agg::rendering_buffer>
using pixfmt_custom_blend_cmyka = pixfmt_custom_blend<Blender, RowAccessor>;

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
