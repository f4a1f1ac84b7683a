// The coverage mask that every drawing chain paints through: one byte per
// target pixel, 255 where painting goes through unchanged. It is seen by the
// chains as an alpha mask without bounds tests (callers stay inside the
// target), with the interface of the rasteriser library's masks.
//
// A page that never limits its painting (no soft mask, no pattern tiles, no
// constant alpha of an opaque painter) leaves the mask at 255 everywhere, so
// the mask keeps its rows apart: a row never written reads one shared row
// of 255s, and only the rows written get bytes of their own, taken from a
// block reserved for the whole mask but never touched elsewhere. The memory
// of a page-size mask is spent only where the mask is used.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <agg_basics.h>
#include <agg_rendering_buffer.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class CoverageMask
{
public:
    typedef agg::int8u cover_type;
    enum cover_scale_e
    {
        cover_shift = 8,
        cover_none = 0,
        cover_full = 255
    };

    CoverageMask() = default;
    // Over the caller's rows, all of them read and written in place.
    explicit CoverageMask(agg::rendering_buffer& rows) { attach(rows); }
    CoverageMask(const CoverageMask&) = delete;
    CoverageMask& operator=(const CoverageMask&) = delete;

    void attach(agg::rendering_buffer& rows);
    // Its own rows for a target of this size, all 255.
    void allocate(std::uint32_t width, std::uint32_t height);
    bool empty() const { return m_Rows.empty(); }
    std::uint32_t width() const { return m_Width; }
    std::uint32_t height() const { return m_Height; }

    // Row y to read.
    const agg::int8u* row(std::uint32_t y) const { return m_Rows[y]; }
    // Row y to write (given bytes of its own first when it has none).
    agg::int8u* writable_row(std::uint32_t y);
    // Bytes x0 <= x < x1 of row y back to 255.
    void fill_full(std::uint32_t y, std::uint32_t x0, std::uint32_t x1);
    // All bytes, rows top first, and how many rows have bytes of their own
    // (for the tests).
    std::vector<agg::int8u> bytes() const;
    std::uint32_t own_rows() const;

    // ---- The alpha mask's interface for the masked pixel formats ----
    cover_type pixel(int x, int y) const { return m_Rows[y][x]; }
    cover_type combine_pixel(int x, int y, cover_type val) const
    {
        return cover_type((cover_full + val * m_Rows[y][x]) >> cover_shift);
    }
    void fill_hspan(int x, int y, cover_type* dst, int num_pix) const
    {
        const agg::int8u* mask = m_Rows[y] + x;
        do
            *dst++ = *mask++;
        while (--num_pix);
    }
    void combine_hspan(int x, int y, cover_type* dst, int num_pix) const
    {
        const agg::int8u* mask = m_Rows[y] + x;
        do
        {
            *dst = cover_type((cover_full + (*dst) * (*mask++)) >> cover_shift);
            ++dst;
        } while (--num_pix);
    }
    void fill_vspan(int x, int y, cover_type* dst, int num_pix) const
    {
        do
            *dst++ = m_Rows[y++][x];
        while (--num_pix);
    }
    void combine_vspan(int x, int y, cover_type* dst, int num_pix) const
    {
        do
        {
            *dst = cover_type((cover_full + (*dst) * m_Rows[y++][x]) >> cover_shift);
            ++dst;
        } while (--num_pix);
    }

private:
    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    // Where each row's bytes are: the shared row, its own place in the
    // block, or the caller's row.
    std::vector<agg::int8u*> m_Rows;
    // The block of own rows (row y at y x width), reserved uninitialised so
    // that the rows never written cost no memory, and the shared row.
    std::unique_ptr<agg::int8u[]> m_Block;
    std::vector<agg::int8u> m_Full;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
