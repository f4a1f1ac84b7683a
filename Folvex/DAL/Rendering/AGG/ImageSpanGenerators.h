// Span generators that sample a picture under an affine matrix from device
// pixels to picture pixels: nearest neighbour and filtered resampling for
// gray, RGB and CMYK colours, over any accessor that hands out pixels of
// the colour's bytes (the image cache's converter below, or the library's
// clone accessor over 8-bit rows).
//
// Fixed point as the library's image filters use it: positions in 1/256
// pixel, filter weights scaled by 16384; a resampled component is the
// weighted sum plus half the weight scale, divided by the total weight
// (truncating), clamped to 0 to 255. Every produced colour is opaque.
#pragma once

#include <agg_basics.h>
#include <agg_color_gray.h>
#include <agg_color_rgba.h>
#include <agg_image_filters.h>
#include <agg_span_image_filter.h>
#include <agg_span_interpolator_linear.h>

#include "Folvex/DAL/Rendering/AGG/ColorCMYKA.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {

typedef agg::span_interpolator_linear<agg::trans_affine, 8> image_interpolator;

// The colour components a span colour takes from a pixel's bytes.
template <class Color>
struct image_color_traits;

template <>
struct image_color_traits<agg::gray8>
{
    enum
    {
        components = 1
    };
    static void set(agg::gray8& c, const int* v)
    {
        c.v = agg::int8u(v[0]);
        c.a = 255;
    }
    static void set_alpha(agg::gray8& c, unsigned a) { c.a = agg::int8u(a); }
};

template <>
struct image_color_traits<agg::rgba8>
{
    enum
    {
        components = 3
    };
    static void set(agg::rgba8& c, const int* v)
    {
        c.r = agg::int8u(v[0]);
        c.g = agg::int8u(v[1]);
        c.b = agg::int8u(v[2]);
        c.a = 255;
    }
    static void set_alpha(agg::rgba8& c, unsigned a) { c.a = agg::int8u(a); }
};

template <>
struct image_color_traits<cmyka8>
{
    enum
    {
        components = 4
    };
    static void set(cmyka8& c, const int* v)
    {
        c.c = agg::int8u(v[0]);
        c.m = agg::int8u(v[1]);
        c.y = agg::int8u(v[2]);
        c.k = agg::int8u(v[3]);
        c.a = 255;
    }
    static void set_alpha(cmyka8& c, unsigned a) { c.a = agg::int8u(a); }
};

// The image family's accessor: pixels of an image cache, with positions
// outside the image taking the nearest edge pixel. Every pixel is fetched
// from the cache, whose neighbouring pixels may lie in different blocks.
template <class Cache>
class image_accessor_converter
{
public:
    image_accessor_converter(unsigned width, unsigned height, const Cache& cache)
        : m_Width(int(width)), m_Height(int(height)), m_Cache(&cache)
    {
    }

    const agg::int8u* span(int x, int y, unsigned len)
    {
        m_x = m_x0 = x;
        m_y = y;
        if (y >= 0 && x >= 0 && y < m_Height && (long long)x + len <= (long long)m_Width)
            return m_Cache->At(x, y);
        return Fetch();
    }
    const agg::int8u* next_x()
    {
        ++m_x;
        return Fetch();
    }
    const agg::int8u* next_y()
    {
        ++m_y;
        m_x = m_x0;
        return Fetch();
    }

private:
    static int Clamp(int v, int n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); }
    const agg::int8u* Fetch() const { return m_Cache->At(Clamp(m_x, m_Width), Clamp(m_y, m_Height)); }

    int m_Width;
    int m_Height;
    const Cache* m_Cache;
    int m_x = 0;
    int m_x0 = 0;
    int m_y = 0;
};

// Nearest neighbour: the pixel under the centre of each device pixel.
template <class Source, class Color>
class span_image_nn : public agg::span_image_filter<Source, image_interpolator>
{
public:
    typedef Color color_type;
    typedef agg::span_image_filter<Source, image_interpolator> base_type;

    span_image_nn(Source& source, image_interpolator& interpolator) : base_type(source, interpolator, nullptr) {}

    void generate(color_type* span, int x, int y, unsigned len)
    {
        typedef image_color_traits<Color> traits;
        base_type::interpolator().begin(x + base_type::filter_dx_dbl(), y + base_type::filter_dy_dbl(), len);
        do
        {
            int sx = 0, sy = 0;
            base_type::interpolator().coordinates(&sx, &sy);
            const agg::int8u* p = base_type::source().span(sx >> agg::image_subpixel_shift,
                                                           sy >> agg::image_subpixel_shift, 1);
            int v[traits::components];
            for (int i = 0; i < traits::components; ++i)
                v[i] = p[i];
            traits::set(*span, v);
            ++span;
            ++base_type::interpolator();
        } while (--len);
    }
};

// Filtered resampling over a footprint that grows with the minification
// (at most 200 picture pixels a device pixel on an axis).
template <class Source, class Color>
class span_image_resample_affine : public agg::span_image_resample_affine<Source>
{
public:
    typedef Color color_type;
    typedef agg::span_image_resample_affine<Source> base_type;

    span_image_resample_affine(Source& source, image_interpolator& interpolator, agg::image_filter_lut& filter)
        : base_type(source, interpolator, filter)
    {
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        typedef image_color_traits<Color> traits;
        base_type::interpolator().begin(x + base_type::filter_dx_dbl(), y + base_type::filter_dy_dbl(), len);
        const int diameter = base_type::filter().diameter();
        const int filter_scale = diameter << agg::image_subpixel_shift;
        const int radius_x = (diameter * base_type::m_rx) >> 1;
        const int radius_y = (diameter * base_type::m_ry) >> 1;
        const int len_x_lr = (diameter * base_type::m_rx + agg::image_subpixel_mask) >> agg::image_subpixel_shift;
        const agg::int16* weights = base_type::filter().weight_array();
        do
        {
            base_type::interpolator().coordinates(&x, &y);
            x += base_type::filter_dx_int() - radius_x;
            y += base_type::filter_dy_int() - radius_y;
            int fg[traits::components];
            for (int i = 0; i < traits::components; ++i)
                fg[i] = agg::image_filter_scale / 2;
            int total = 0;
            const int y_lr = y >> agg::image_subpixel_shift;
            int y_hr = ((agg::image_subpixel_mask - (y & agg::image_subpixel_mask)) * base_type::m_ry_inv) >>
                       agg::image_subpixel_shift;
            const int x_lr = x >> agg::image_subpixel_shift;
            const int x_start = ((agg::image_subpixel_mask - (x & agg::image_subpixel_mask)) * base_type::m_rx_inv) >>
                                agg::image_subpixel_shift;
            const agg::int8u* p = base_type::source().span(x_lr, y_lr, unsigned(len_x_lr));
            for (;;)
            {
                const int weight_y = weights[y_hr];
                int x_hr = x_start;
                for (;;)
                {
                    const int w = (weight_y * weights[x_hr] + agg::image_filter_scale / 2) >> agg::image_filter_shift;
                    for (int i = 0; i < traits::components; ++i)
                        fg[i] += w * p[i];
                    total += w;
                    x_hr += base_type::m_rx_inv;
                    if (x_hr >= filter_scale)
                        break;
                    p = base_type::source().next_x();
                }
                y_hr += base_type::m_ry_inv;
                if (y_hr >= filter_scale)
                    break;
                p = base_type::source().next_y();
            }
            for (int i = 0; i < traits::components; ++i)
            {
                int v = total != 0 ? fg[i] / total : 0;
                fg[i] = v < 0 ? 0 : (v > 255 ? 255 : v);
            }
            traits::set(*span, fg);
            ++span;
            ++base_type::interpolator();
        } while (--len);
    }
};

template <class Source>
using span_image_filter_gray_nn = span_image_nn<Source, agg::gray8>;
template <class Source>
using span_image_filter_rgb_nn = span_image_nn<Source, agg::rgba8>;
template <class Source>
using span_image_filter_cmyk_nn = span_image_nn<Source, cmyka8>;
template <class Source>
using span_image_resample_gray_affine = span_image_resample_affine<Source, agg::gray8>;
template <class Source>
using span_image_resample_rgb_affine = span_image_resample_affine<Source, agg::rgba8>;
template <class Source>
using span_image_resample_cmyk_affine = span_image_resample_affine<Source, cmyka8>;

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
