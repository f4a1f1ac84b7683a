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

#include <cstddef>
#include <type_traits>
#include <utility>

#include <agg_basics.h>
#include <agg_color_gray.h>
#include <agg_color_rgba.h>
#include <agg_image_filters.h>
#include <agg_span_image_filter.h>
#include <agg_span_interpolator_linear.h>

#include "Folvex/DAL/Rendering/AGG/ColorCMYKA.h"
#include "Folvex/DAL/Rendering/AGG/FourTapSums.h"
#include "Folvex/DAL/Rendering/ImageCache.h"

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
// outside the image taking the nearest edge pixel. Pixels inside the image
// are read by address within the cache's block that holds them, found again
// only when a pixel falls outside it (neighbouring pixels may lie in
// different blocks).
// A template over the pixel format of the converted image and the source
// samples' format; the cache is the one over the same two formats.
template <class TargetFormat, class SourceFormat = DAL::Rendering::ImagePixelFormat<>>
class image_accessor_converter
{
public:
    typedef TargetFormat target_format_type;
    typedef SourceFormat source_format_type;
    typedef DAL::Rendering::ImageCache<TargetFormat, SourceFormat> cache_type;

    image_accessor_converter(unsigned width, unsigned height, const cache_type& cache)
        : m_Width(int(width)), m_Height(int(height)), m_Cache(&cache)
    {
    }
    // Over the converted image's format (which fixes the pixel type and is
    // not read), the source format (whose size is the image's) and the
    // cache.
    image_accessor_converter(const TargetFormat& target, const SourceFormat& source, const cache_type& cache)
        : m_Width(int(source.width())), m_Height(int(source.height())), m_Cache(&cache), m_Target(&target),
          m_SourceFormat(&source)
    {
    }

    const TargetFormat* pixel_format() const { return m_Target; }
    const SourceFormat* source_format() const { return m_SourceFormat; }
    const cache_type* cache() const { return m_Cache; }

    const agg::int8u* span(int x, int y, unsigned)
    {
        m_x = m_x0 = x;
        m_y = y;
        return Pixel();
    }
    const agg::int8u* next_x()
    {
        ++m_x;
        if (m_Pixel != nullptr && m_x <= m_Window.x1)
            return m_Pixel += cache_type::pixel_size;
        return Pixel();
    }
    const agg::int8u* next_y()
    {
        ++m_y;
        m_x = m_x0;
        return Pixel();
    }

    int width() const { return m_Width; }
    int height() const { return m_Height; }

    // The address of pixel (x, y) and the bytes from a row to the next when
    // the columns x to x + columns - 1 of the rows y to y + rows - 1 all lie
    // inside the image and in one block of the cache; null otherwise.
    const agg::int8u* footprint(int x, int y, int columns, int rows, std::ptrdiff_t& stride)
    {
        if (x < 0 || y < 0 || x > m_Width - columns || y > m_Height - rows)
            return nullptr;
        if (!m_Window.Holds(x, y, columns, rows) && !Refresh(x, y, columns, rows))
            return nullptr;
        stride = m_Window.stride;
        return m_Window.Pixel(x, y);
    }

private:
    static int Clamp(int v, int n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); }
    const agg::int8u* Pixel()
    {
        if (m_x < 0 || m_y < 0 || m_x >= m_Width || m_y >= m_Height)
        {
            // Any conversion may recycle the block the window shows.
            m_Pixel = nullptr;
            m_Window = typename cache_type::Window();
            return m_Cache->At(Clamp(m_x, m_Width), Clamp(m_y, m_Height));
        }
        if (!m_Window.Holds(m_x, m_y, 1, 1))
            Refresh(m_x, m_y, 1, 1);
        return m_Pixel = m_Window.Pixel(m_x, m_y);
    }
    // The window of the block holding (x, y), out of line so that the
    // common case stays small; whether it holds the whole footprint.
    __attribute__((noinline)) bool Refresh(int x, int y, int columns, int rows)
    {
        m_Pixel = nullptr;
        m_Window = m_Cache->WindowAt(x, y);
        return m_Window.Holds(x, y, columns, rows);
    }

    int m_Width;
    int m_Height;
    const cache_type* m_Cache;
    const TargetFormat* m_Target = nullptr;
    const source_format_type* m_SourceFormat = nullptr;
    int m_x = 0;
    int m_x0 = 0;
    int m_y = 0;
    // The cache's block last read, and the pixel last handed out from it
    // (null after a pixel outside the image).
    typename cache_type::Window m_Window;
    const agg::int8u* m_Pixel = nullptr;
};

// Whether a source hands out whole footprints of pixels by address.
template <class Source, class = void>
struct has_footprint : std::false_type
{
};
template <class Source>
struct has_footprint<Source, decltype(void(std::declval<Source&>().footprint(0, 0, 0, 0,
                                                                              std::declval<std::ptrdiff_t&>())))>
    : std::true_type
{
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
            const int px = sx >> agg::image_subpixel_shift, py = sy >> agg::image_subpixel_shift;
            const agg::int8u* p = nullptr;
            if constexpr (has_footprint<Source>::value)
            {
                std::ptrdiff_t stride = 0;
                p = base_type::source().footprint(px, py, 1, 1, stride);
            }
            if (p == nullptr)
                p = base_type::source().span(px, py, 1);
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
        const TapCount columns(filter_scale, base_type::m_rx_inv), rows(filter_scale, base_type::m_ry_inv);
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
            if (Footprint(x_lr, y_lr, x_start, y_hr, columns(x_start), rows(y_hr), weights, fg, total))
            {
                Finish(span, fg, total);
                ++span;
                ++base_type::interpolator();
                continue;
            }
            const agg::int8u* p = base_type::source().span(x_lr, y_lr, unsigned(len_x_lr));
            for (;;)
            {
                const int weight_y = weights[y_hr];
                int x_hr = x_start;
                for (;;)
                {
                    AddTap(TapWeight(weight_y, weights[x_hr]), p, fg, total);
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
            Finish(span, fg, total);
            ++span;
            ++base_type::interpolator();
        } while (--len);
    }

private:
    // The taps of a footprint on one axis, which start below `step` and
    // run in steps of it while below filter_scale: with filter_scale = q x
    // step + m, q + 1 from a start below m, else q.
    struct TapCount
    {
        TapCount(int filter_scale, int step) : q(filter_scale / step), m(filter_scale % step) {}
        int operator()(int start) const { return q + (start < m ? 1 : 0); }
        int q, m;
    };

    // Each sum over the total weight, truncated, clamped to a byte.
    static void Finish(color_type* span, int* fg, int total)
    {
        typedef image_color_traits<Color> traits;
        for (int i = 0; i < traits::components; ++i)
        {
            int v = total != 0 ? fg[i] / total : 0;
            fg[i] = v < 0 ? 0 : (v > 255 ? 255 : v);
        }
        traits::set(*span, fg);
    }

    // A tap's weight, from its row's and its column's, as the library's
    // filters round it.
    static int TapWeight(int weight_y, int weight_x)
    {
        return (weight_y * weight_x + agg::image_filter_scale / 2) >> agg::image_filter_shift;
    }

    // Adds the tap's pixel to the sums, its weight to the total.
    static void AddTap(int w, const agg::int8u* p, int* sums, int& total)
    {
        for (int c = 0; c < image_color_traits<Color>::components; ++c)
            sums[c] += w * p[c];
        total += w;
    }

    // The sums of the footprint's rows, Columns taps each (any count, given
    // as columns, for 0). Summed in locals: the bytes read could alias the
    // callers' sums, which would then be stored and loaded at every tap.
    template <int Columns>
    void SumRows(const agg::int8u* row, std::ptrdiff_t stride, int columns, int rows, const int* weight_x,
                 const agg::int16* weights, int y_hr, int* fg, int& total) const
    {
        typedef image_color_traits<Color> traits;
        const int count = Columns != 0 ? Columns : columns;
        int sums[traits::components] = {};
        int weight = 0;
        for (int j = 0; j < rows; ++j, row += stride, y_hr += base_type::m_ry_inv)
        {
            const int weight_y = weights[y_hr];
            const agg::int8u* p = row;
            for (int i = 0; i < count; ++i, p += traits::components)
                AddTap(TapWeight(weight_y, weight_x[i]), p, sums, weight);
        }
        for (int c = 0; c < traits::components; ++c)
            fg[c] += sums[c];
        total += weight;
    }

    // A footprint reaching beyond the image, its taps there reading the
    // nearest edge pixel, as the accessor clamps them: summed in place when
    // the part of the image it reads lies in one block.
    bool Clamped(int x_lr, int y_lr, int columns, int rows, int width, int height, const int* weight_x,
                 const agg::int16* weights, int y_hr, int* fg, int& total)
    {
        typedef image_color_traits<Color> traits;
        const auto clamp = [](int v, int n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); };
        const int x0 = clamp(x_lr, width), x1 = clamp(x_lr + columns - 1, width);
        const int y0 = clamp(y_lr, height), y1 = clamp(y_lr + rows - 1, height);
        std::ptrdiff_t stride = 0;
        const agg::int8u* first = base_type::source().footprint(x0, y0, x1 - x0 + 1, y1 - y0 + 1, stride);
        if (first == nullptr)
            return false;
        int offsets[max_taps];
        for (int i = 0; i < columns; ++i)
            offsets[i] = (clamp(x_lr + i, width) - x0) * traits::components;
        int sums[traits::components] = {};
        int weight = 0;
        for (int j = 0; j < rows; ++j, y_hr += base_type::m_ry_inv)
        {
            const int weight_y = weights[y_hr];
            const agg::int8u* row = first + std::ptrdiff_t(clamp(y_lr + j, height) - y0) * stride;
            for (int i = 0; i < columns; ++i)
                AddTap(TapWeight(weight_y, weight_x[i]), row + offsets[i], sums, weight);
        }
        for (int c = 0; c < traits::components; ++c)
            fg[c] += sums[c];
        total += weight;
        return true;
    }

    // Footprints of at most this many pixels a side are summed in place.
    enum
    {
        max_taps = 64
    };

    // The weighted sums of a footprint that lies inside the image and in
    // one block of the source, read by address: the same taps, weights and
    // order as the pixel-by-pixel walk, without a call for every pixel.
    // False, with nothing summed, for any other footprint or source.
    // Inlined into the loop over the span's pixels: it is called for every
    // one.
    __attribute__((always_inline)) bool Footprint(int x_lr, int y_lr, int x_start, int y_hr, int columns,
                                                  int rows, const agg::int16* weights, int* fg, int& total)
    {
        if constexpr (has_footprint<Source>::value)
        {
            if (columns > max_taps || rows > max_taps)
                return false;
            const int rx_inv = base_type::m_rx_inv;
            int weight_x[max_taps];
            // The few columns of a moderately minified picture are
            // unrolled, those past the footprint weighing 0.
            if (columns <= 4)
                for (int i = 0; i < 4; ++i)
                    weight_x[i] = i < columns ? weights[x_start + i * rx_inv] : 0;
            else
                for (int i = 0; i < columns; ++i)
                    weight_x[i] = weights[x_start + i * rx_inv];
            std::ptrdiff_t stride = 0;
            const int width = base_type::source().width(), height = base_type::source().height();
            if (x_lr < 0 || y_lr < 0 || x_lr > width - columns || y_lr > height - rows)
                return Clamped(x_lr, y_lr, columns, rows, width, height, weight_x, weights, y_hr, fg, total);
            if constexpr (c_FourTapLanes && image_color_traits<Color>::components == 3)
                if (columns == 3 || columns == 4)
                    if (const agg::int8u* first = base_type::source().footprint(x_lr, y_lr, 4, rows, stride))
                    {
                        // Four taps of RGB in vector lanes, a fourth of
                        // three weighing 0.
                        const int ry_inv = base_type::m_ry_inv;
                        SumFourTapsRGB(
                            first, stride, rows, weight_x, [&](int j) { return weights[y_hr + j * ry_inv]; }, fg,
                            total);
                        return true;
                    }
            const agg::int8u* row = base_type::source().footprint(x_lr, y_lr, columns, rows, stride);
            if (row == nullptr)
                return false;
            // The few taps a row of a moderately minified picture has are
            // unrolled.
            switch (columns)
            {
            case 2: SumRows<2>(row, stride, 2, rows, weight_x, weights, y_hr, fg, total); break;
            case 3: SumRows<3>(row, stride, 3, rows, weight_x, weights, y_hr, fg, total); break;
            case 4: SumRows<4>(row, stride, 4, rows, weight_x, weights, y_hr, fg, total); break;
            case 5: SumRows<5>(row, stride, 5, rows, weight_x, weights, y_hr, fg, total); break;
            default: SumRows<0>(row, stride, columns, rows, weight_x, weights, y_hr, fg, total); break;
            }
            return true;
        }
        else
        {
            (void)x_lr, (void)y_lr, (void)x_start, (void)y_hr, (void)columns, (void)rows, (void)weights, (void)fg,
                (void)total;
            return false;
        }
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
