// Span generators whose colours take their opacity from a mask: an image
// generator joined with a gray mask generator (each pixel's alpha becomes
// the mask's value there), and the generators of 1-bit stencils, which
// paint one colour where the stencil's samples say so.
#pragma once

#include <agg_basics.h>
#include <agg_color_gray.h>
#include <agg_image_filters.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter.h>

#include "Folvex/DAL/Rendering/AGG/ImageSpanGenerators.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {

// The image generator fills the colours, the mask generator the mask values
// of the same device pixels; the alpha of every colour becomes the mask
// value, whatever either generator's alpha was.
template <class ImageGenerator, class MaskGenerator>
class MaskedImageSpanGenerator
{
public:
    typedef typename ImageGenerator::color_type color_type;

    MaskedImageSpanGenerator(ImageGenerator& image, MaskGenerator& mask, agg::span_allocator<agg::gray8>& allocator)
        : m_Image(&image), m_Mask(&mask), m_Allocator(&allocator)
    {
    }

    void prepare()
    {
        m_Image->prepare();
        m_Mask->prepare();
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        m_Image->generate(span, x, y, len);
        agg::gray8* mask = m_Allocator->allocate(len);
        m_Mask->generate(mask, x, y, len);
        for (unsigned i = 0; i < len; ++i)
            image_color_traits<color_type>::set_alpha(span[i], mask[i].v);
    }

private:
    ImageGenerator* m_Image;
    MaskGenerator* m_Mask;
    agg::span_allocator<agg::gray8>* m_Allocator;
};

// One-bit samples of a stencil (rows top first, the first sample of a byte
// in its top bit), positions outside it taking the nearest edge sample. The
// bits after the last column of a row are never read.
class image_mask_rows
{
public:
    image_mask_rows(const agg::int8u* rows, int stride, int width, int height)
        : m_Rows(rows), m_Stride(stride), m_Width(width), m_Height(height)
    {
    }

    unsigned span(int x, int y, unsigned)
    {
        m_x = m_x0 = x;
        m_y = y;
        return Sample();
    }
    unsigned next_x()
    {
        ++m_x;
        return Sample();
    }
    unsigned next_y()
    {
        ++m_y;
        m_x = m_x0;
        return Sample();
    }

private:
    static int Clamp(int v, int n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); }
    unsigned Sample() const
    {
        const int c = Clamp(m_x, m_Width);
        const int r = Clamp(m_y, m_Height);
        return (m_Rows[std::ptrdiff_t(r) * m_Stride + (c >> 3)] >> (7 - (c & 7))) & 1u;
    }

    const agg::int8u* m_Rows;
    int m_Stride;
    int m_Width;
    int m_Height;
    int m_x = 0;
    int m_x0 = 0;
    int m_y = 0;
};

// The stencil accessor built from a pixel format of the target family,
// which fixes the colour type and is not read while sampling, and from the
// stencil's source format (one component of one bit), whose rows it reads.
template <class PixelFormat, class SourceFormat>
class image_mask_accessor : public image_mask_rows
{
public:
    image_mask_accessor(const PixelFormat& format, const SourceFormat& source)
        : image_mask_rows(source.row_ptr(0), source.stride(), int(source.width()), int(source.height())),
          m_Format(&format), m_Source(&source)
    {
    }

    const PixelFormat* pixel_format() const { return m_Format; }
    const SourceFormat* source_format() const { return m_Source; }

private:
    const PixelFormat* m_Format;
    const SourceFormat* m_Source;
};

// Nearest neighbour over a stencil: the paint colour, opaque where the
// sample under the pixel's centre paints (0 with decode flag 0, 1 with any
// other flag), transparent elsewhere. The paint colour's alpha is not read.
template <class Color>
class span_image_mask_nn : public agg::span_image_filter<image_mask_rows, image_interpolator>
{
public:
    typedef Color color_type;
    typedef agg::span_image_filter<image_mask_rows, image_interpolator> base_type;

    span_image_mask_nn(image_mask_rows& source, image_interpolator& interpolator, const Color& paint,
                       agg::int16 decode)
        : base_type(source, interpolator, nullptr), m_Paint(paint), m_Decode(decode)
    {
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        base_type::interpolator().begin(x + base_type::filter_dx_dbl(), y + base_type::filter_dy_dbl(), len);
        do
        {
            int sx = 0, sy = 0;
            base_type::interpolator().coordinates(&sx, &sy);
            const unsigned bit =
                base_type::source().span(sx >> agg::image_subpixel_shift, sy >> agg::image_subpixel_shift, 1);
            const bool paints = m_Decode != 0 ? bit == 1 : bit == 0;
            *span = m_Paint;
            image_color_traits<Color>::set_alpha(*span, paints ? 255u : 0u);
            ++span;
            ++base_type::interpolator();
        } while (--len);
    }

private:
    Color m_Paint;
    agg::int16 m_Decode;
};

// Resampling over a stencil: the alpha is the weighted share of the
// footprint whose samples paint.
template <class Color>
class span_image_mask_resample_affine : public agg::span_image_resample_affine<image_mask_rows>
{
public:
    typedef Color color_type;
    typedef agg::span_image_resample_affine<image_mask_rows> base_type;

    span_image_mask_resample_affine(image_mask_rows& source, image_interpolator& interpolator,
                                    agg::image_filter_lut& filter, const Color& paint, agg::int16 decode)
        : base_type(source, interpolator, filter), m_Paint(paint), m_Decode(decode)
    {
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        base_type::interpolator().begin(x + base_type::filter_dx_dbl(), y + base_type::filter_dy_dbl(), len);
        const int diameter = base_type::filter().diameter();
        const int filter_scale = diameter << agg::image_subpixel_shift;
        const int radius_x = (diameter * base_type::m_rx) >> 1;
        const int radius_y = (diameter * base_type::m_ry) >> 1;
        const agg::int16* weights = base_type::filter().weight_array();
        do
        {
            base_type::interpolator().coordinates(&x, &y);
            x += base_type::filter_dx_int() - radius_x;
            y += base_type::filter_dy_int() - radius_y;
            int fg = agg::image_filter_scale / 2;
            int total = 0;
            const int y_lr = y >> agg::image_subpixel_shift;
            int y_hr = ((agg::image_subpixel_mask - (y & agg::image_subpixel_mask)) * base_type::m_ry_inv) >>
                       agg::image_subpixel_shift;
            const int x_lr = x >> agg::image_subpixel_shift;
            const int x_start = ((agg::image_subpixel_mask - (x & agg::image_subpixel_mask)) * base_type::m_rx_inv) >>
                                agg::image_subpixel_shift;
            unsigned bit = base_type::source().span(x_lr, y_lr, 0);
            for (;;)
            {
                const int weight_y = weights[y_hr];
                int x_hr = x_start;
                for (;;)
                {
                    const int w = (weight_y * weights[x_hr] + agg::image_filter_scale / 2) >> agg::image_filter_shift;
                    fg += 255 * int(bit) * w;
                    total += w;
                    x_hr += base_type::m_rx_inv;
                    if (x_hr >= filter_scale)
                        break;
                    bit = base_type::source().next_x();
                }
                y_hr += base_type::m_ry_inv;
                if (y_hr >= filter_scale)
                    break;
                bit = base_type::source().next_y();
            }
            int a = total != 0 ? fg / total : 0;
            a = a < 0 ? 0 : (a > 255 ? 255 : a);
            *span = m_Paint;
            image_color_traits<Color>::set_alpha(*span, m_Decode != 0 ? unsigned(a) : unsigned(255 - a));
            ++span;
            ++base_type::interpolator();
        } while (--len);
    }

private:
    Color m_Paint;
    agg::int16 m_Decode;
};

typedef span_image_mask_nn<agg::gray8> span_image_mask_filter_gray_nn;
typedef span_image_mask_nn<agg::rgba8> span_image_mask_filter_rgb_nn;
typedef span_image_mask_nn<cmyka8> span_image_mask_filter_cmyk_nn;
typedef span_image_mask_resample_affine<agg::gray8> span_image_mask_resample_gray_affine;
typedef span_image_mask_resample_affine<agg::rgba8> span_image_mask_resample_rgb_affine;
typedef span_image_mask_resample_affine<cmyka8> span_image_mask_resample_cmyk_affine;

} // namespace AGG

namespace DAL {
namespace Rendering {

// The masked generator under the renderer's namespace as well.
template <class ImageGenerator, class MaskGenerator>
using MaskedImageSpanGenerator = AGG::MaskedImageSpanGenerator<ImageGenerator, MaskGenerator>;

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
