// The glyph family of the image span generators: a glyph image holding
// colour and alpha in the target's model (gray+alpha, RGBA or CMYK+alpha),
// sampled nearest-neighbour through a clipping accessor that yields a
// background pixel outside the image. The RGBA generator is AGG's own; the
// gray+alpha and CMYK+alpha ones are ours, with the same steps.
#pragma once

#include <cstring>

#include <agg_basics.h>
#include <agg_color_gray.h>
#include <agg_color_rgba.h>
#include <agg_span_image_filter.h>
#include <agg_span_image_filter_rgba.h>

#include "Folvex/DAL/Rendering/AGG/ColorCMYKA.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {

// The pixels of the source format inside its rendering buffer; outside it
// the background pixel, set once (at most 8 bytes, which holds the 5 bytes
// of CMYK+alpha).
template <class PixFmt>
class image_accessor_clip_glyph
{
public:
    typedef PixFmt pixfmt_type;
    typedef typename PixFmt::color_type color_type;
    // The RGBA glyph image's byte order, which AGG's generator reads.
    typedef agg::order_rgba order_type;
    enum
    {
        pix_width = PixFmt::pix_width
    };
    static_assert(pix_width <= 8, "the background holds at most 8 bytes");

    image_accessor_clip_glyph(const PixFmt& source, const color_type& background) : m_source(&source)
    {
        std::memset(m_background, 0, sizeof m_background);
        PixFmt::make_pix(m_background, background);
    }

    const agg::int8u* span(int x, int y, unsigned)
    {
        m_x = m_x0 = x;
        m_y = y;
        return pixel();
    }
    const agg::int8u* next_x()
    {
        ++m_x;
        return pixel();
    }
    const agg::int8u* next_y()
    {
        ++m_y;
        m_x = m_x0;
        return pixel();
    }

private:
    const agg::int8u* pixel() const
    {
        if (m_x >= 0 && m_y >= 0 && unsigned(m_x) < m_source->width() && unsigned(m_y) < m_source->height())
            return m_source->row_ptr(m_y) + std::size_t(m_x) * pix_width;
        return m_background;
    }

    const PixFmt* m_source;
    agg::int8u m_background[8];
    int m_x = 0;
    int m_x0 = 0;
    int m_y = 0;
};

// Nearest neighbour over the pixels of a glyph image, each made a span
// colour by Pixel from its bytes.
template <class Source, class Interpolator, class Color, Color (*Pixel)(const agg::int8u*)>
class span_image_filter_glyph_nn : public agg::span_image_filter<Source, Interpolator>
{
public:
    typedef agg::span_image_filter<Source, Interpolator> base_type;
    typedef Color color_type;

    span_image_filter_glyph_nn(Source& source, Interpolator& interpolator)
        : base_type(source, interpolator, nullptr)
    {
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        base_type::interpolator().begin(x + base_type::filter_dx_dbl(), y + base_type::filter_dy_dbl(), len);
        do
        {
            int sx = 0, sy = 0;
            base_type::interpolator().coordinates(&sx, &sy);
            *span = Pixel(base_type::source().span(sx >> agg::image_subpixel_shift,
                                                   sy >> agg::image_subpixel_shift, 1));
            ++span;
            ++base_type::interpolator();
        } while (--len);
    }
};

// A gray+alpha pixel: value, alpha.
inline agg::gray8 GrayaPixel(const agg::int8u* p)
{
    return agg::gray8(p[0], p[1]);
}

// A CMYK+alpha pixel: C, M, Y, K, alpha.
inline cmyka8 CmykaPixel(const agg::int8u* p)
{
    return cmyka8(p[0], p[1], p[2], p[3], p[4]);
}

// Nearest neighbour over gray+alpha pixels.
template <class Source, class Interpolator>
using span_image_filter_graya_nn = span_image_filter_glyph_nn<Source, Interpolator, agg::gray8, GrayaPixel>;

// Nearest neighbour over RGBA pixels: AGG's own generator.
template <class Source, class Interpolator>
using span_image_filter_rgba_nn = agg::span_image_filter_rgba_nn<Source, Interpolator>;

// Nearest neighbour over CMYK+alpha pixels.
template <class Source, class Interpolator>
using span_image_filter_cmyka_nn = span_image_filter_glyph_nn<Source, Interpolator, cmyka8, CmykaPixel>;

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
