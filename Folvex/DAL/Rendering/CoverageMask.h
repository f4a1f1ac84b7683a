// The coverage mask that every drawing chain paints through: one byte per
// target pixel, 255 where painting goes through unchanged. It is seen by the
// chains as an alpha mask without bounds tests (callers stay inside the
// target), with the interface of the rasteriser library's masks.
//
// A page that never limits its painting (no soft mask, no pattern tiles, no
// constant alpha of an opaque painter) leaves the mask at 255 everywhere, so
// the mask keeps its rows apart: a row never written reads one shared row
// of 255s, a row set whole to another value reads a shared row of that
// value (a soft mask is mostly its backdrop's one value outside its group),
// and only the rows written otherwise get bytes of their own, taken from a
// block reserved for the whole mask but never touched elsewhere
// (PageBuffer). A row that shares a row again gives its bytes back to the
// next row written, so the memory of a page-size mask is spent only on the
// rows that vary at the same time (a soft mask's group's rows), not on
// every row that ever varied.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <agg_basics.h>
#include <agg_rendering_buffer.h>
#include <boost/shared_array.hpp>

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
    // Whether row y is the shared row of 255s, through which painting
    // passes unchanged.
    bool full_row(int y) const { return m_Rows[y] == m_Full.data(); }
    // Row y to write (given bytes of its own first when it has none, a
    // copy of the shared row it read).
    agg::int8u* writable_row(std::uint32_t y);
    // Bytes x0 <= x < x1 of row y set to the value; the whole row of an
    // allocated mask shares the row of that value again.
    void fill_value(std::uint32_t y, std::uint32_t x0, std::uint32_t x1, agg::int8u value);
    // Bytes x0 <= x < x1 of row y back to 255.
    void fill_full(std::uint32_t y, std::uint32_t x0, std::uint32_t x1) { fill_value(y, x0, x1, cover_full); }
    // All bytes, rows top first, and how many rows have bytes of their own
    // (for the tests).
    std::vector<agg::int8u> bytes() const;
    std::uint32_t own_rows() const;
    // The bytes of the block of own rows in memory now (for the tests).
    std::size_t resident_bytes() const;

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
    // The shared row of the value, made on first use.
    const agg::int8u* constant_row(agg::int8u value);
    static constexpr std::uint32_t NoSlot = 0xffffffffu;
    // Whether row y of an allocated mask has bytes of its own.
    bool own_row(std::uint32_t y) const { return m_Block && m_Slots[y] != NoSlot; }

    // Where each row's bytes are: a shared row, its slot in the block, or
    // the caller's row.
    std::vector<agg::int8u*> m_Rows;
    // The block of own rows (slots of width bytes), whose pages take memory
    // only once written; the slot of each row (NoSlot for none), the slots
    // given back, and the first slot never used. Then the shared rows: of
    // 255s, and of other values.
    boost::shared_array<agg::int8u> m_Block;
    std::vector<std::uint32_t> m_Slots;
    std::vector<std::uint32_t> m_FreeSlots;
    std::uint32_t m_NextSlot = 0;
    std::vector<agg::int8u> m_Full;
    std::vector<std::vector<agg::int8u>> m_Constants;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
