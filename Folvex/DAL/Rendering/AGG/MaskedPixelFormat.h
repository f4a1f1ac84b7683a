// A target pixel format seen through an 8-bit mask: every span's covers are
// scaled by the mask bytes of its pixels before the format blends it.
//
// The cover of a pixel under mask byte m is (cover x m + 255) >> 8, which
// keeps m when the cover is 255 and gives 0 when either is 0. The rule
// holds also for spans drawn without a cover array, where the single cover
// stands for every pixel: the library's own adaptor drops that cover and
// lets the mask alone decide, so a constant-opacity span would be drawn
// opaque.
//
// A mask byte of 255 keeps every cover as it is, so a horizontal span on a
// row the mask reports as all 255 (full_row) goes straight to the format,
// without the scratch copy of its covers.
#pragma once

#include <cstring>

#include <agg_array.h>
#include <agg_basics.h>
#include <agg_rendering_buffer.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

template <class PixFmt, class AlphaMask>
class pixfmt_amask_adaptor
{
public:
    typedef PixFmt pixfmt_type;
    typedef typename pixfmt_type::color_type color_type;
    typedef typename pixfmt_type::row_data row_data;
    typedef AlphaMask amask_type;
    typedef typename amask_type::cover_type cover_type;

    // Spans longer than the scratch array replace it by one this much
    // longer, so that drawing stops allocating once it has grown.
    enum
    {
        span_extra_tail = 256
    };

    pixfmt_amask_adaptor(pixfmt_type& pixf, amask_type& mask) : m_pixf(&pixf), m_mask(&mask) {}

    void attach_pixfmt(pixfmt_type& pixf) { m_pixf = &pixf; }
    void attach_alpha_mask(amask_type& mask) { m_mask = &mask; }

    unsigned width() const { return m_pixf->width(); }
    unsigned height() const { return m_pixf->height(); }
    color_type pixel(int x, int y) const { return m_pixf->pixel(x, y); }

    // The scratch array's length, for checks of its growth.
    unsigned span_capacity() const { return m_span.size(); }

    void copy_pixel(int x, int y, const color_type& c) { m_pixf->blend_pixel(x, y, c, m_mask->pixel(x, y)); }
    void blend_pixel(int x, int y, const color_type& c, cover_type cover)
    {
        m_pixf->blend_pixel(x, y, c, m_mask->combine_pixel(x, y, cover));
    }

    void copy_hline(int x, int y, unsigned len, const color_type& c)
    {
        if (m_mask->full_row(y))
            return m_pixf->blend_hline(x, y, len, c, agg::cover_full);
        Fill(len, agg::cover_full);
        m_mask->combine_hspan(x, y, &m_span[0], len);
        m_pixf->blend_solid_hspan(x, y, len, c, &m_span[0]);
    }
    // A run of one cover is drawn at full cover through the mask, as the
    // renderer's painters rely on.
    void blend_hline(int x, int y, unsigned len, const color_type& c, cover_type)
    {
        if (m_mask->full_row(y))
            return m_pixf->blend_hline(x, y, len, c, agg::cover_full);
        Fill(len, agg::cover_full);
        m_mask->combine_hspan(x, y, &m_span[0], len);
        m_pixf->blend_solid_hspan(x, y, len, c, &m_span[0]);
    }
    void copy_vline(int x, int y, unsigned len, const color_type& c)
    {
        Fill(len, agg::cover_full);
        m_mask->combine_vspan(x, y, &m_span[0], len);
        m_pixf->blend_solid_vspan(x, y, len, c, &m_span[0]);
    }
    void blend_vline(int x, int y, unsigned len, const color_type& c, cover_type)
    {
        Fill(len, agg::cover_full);
        m_mask->combine_vspan(x, y, &m_span[0], len);
        m_pixf->blend_solid_vspan(x, y, len, c, &m_span[0]);
    }

    template <class RenBuf2>
    void copy_from(const RenBuf2& from, int xdst, int ydst, int xsrc, int ysrc, unsigned len)
    {
        m_pixf->copy_from(from, xdst, ydst, xsrc, ysrc, len);
    }

    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const cover_type* covers)
    {
        if (m_mask->full_row(y))
            return m_pixf->blend_solid_hspan(x, y, len, c, covers);
        Copy(len, covers);
        m_mask->combine_hspan(x, y, &m_span[0], len);
        m_pixf->blend_solid_hspan(x, y, len, c, &m_span[0]);
    }
    void blend_solid_vspan(int x, int y, unsigned len, const color_type& c, const cover_type* covers)
    {
        Copy(len, covers);
        m_mask->combine_vspan(x, y, &m_span[0], len);
        m_pixf->blend_solid_vspan(x, y, len, c, &m_span[0]);
    }

    void copy_color_hspan(int x, int y, unsigned len, const color_type* colors)
    {
        blend_color_hspan(x, y, len, colors, nullptr, agg::cover_full);
    }
    void copy_color_vspan(int x, int y, unsigned len, const color_type* colors)
    {
        blend_color_vspan(x, y, len, colors, nullptr, agg::cover_full);
    }

    // Covers per pixel when given, else the one cover for every pixel; the
    // format always receives a cover array.
    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const cover_type* covers,
                           cover_type cover = agg::cover_full)
    {
        if (m_mask->full_row(y))
            return m_pixf->blend_color_hspan(x, y, len, colors, covers, cover);
        if (covers != nullptr)
            Copy(len, covers);
        else
            Fill(len, cover);
        m_mask->combine_hspan(x, y, &m_span[0], len);
        m_pixf->blend_color_hspan(x, y, len, colors, &m_span[0], 0);
    }
    void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const cover_type* covers,
                           cover_type cover = agg::cover_full)
    {
        if (covers != nullptr)
            Copy(len, covers);
        else
            Fill(len, cover);
        m_mask->combine_vspan(x, y, &m_span[0], len);
        m_pixf->blend_color_vspan(x, y, len, colors, &m_span[0], 0);
    }

private:
    void Reserve(unsigned len)
    {
        if (len > m_span.size())
            m_span.resize(len + span_extra_tail);
    }
    void Fill(unsigned len, cover_type cover)
    {
        Reserve(len);
        std::memset(&m_span[0], cover, len * sizeof(cover_type));
    }
    void Copy(unsigned len, const cover_type* covers)
    {
        Reserve(len);
        std::memcpy(&m_span[0], covers, len * sizeof(cover_type));
    }

    pixfmt_type* m_pixf;
    const amask_type* m_mask;
    agg::pod_array<cover_type> m_span;
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
