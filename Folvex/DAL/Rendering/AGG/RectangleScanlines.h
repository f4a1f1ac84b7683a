// The scanlines of an upright rectangle, worked out row by row without the
// rasteriser's cells: glyph bitmaps are blitted as rectangles thousands of
// times a page, and the cells' bookkeeping (allocation, sorting, the sweep)
// cost more than the blit itself.
//
// The spans and covers are exactly those that rasterizer_scanline_aa over
// rasterizer_sl_clip_dbl (non-zero rule, no gamma) sweeps from the outline
// move_to(c0) line_to(c1) line_to(c2) line_to(c3) close, for an upright
// rectangle within the rasteriser's clip box: its corners are rounded to
// 1/256 pixel as the rasteriser rounds them, each vertical edge leaves the
// rasteriser's cover and area in the cell it crosses on every row (the
// horizontal edges leave none), and the cells and the runs between them
// become covers by the sweep's own arithmetic.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <agg_basics.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

class rectangle_scanlines
{
public:
    // Whether the corners (x, y pairs in outline order) form an upright
    // rectangle whose edges c0-c1 and c2-c3 are horizontal and c1-c2 and
    // c3-c0 vertical, wholly within the clip box (x1, y1, x2, y2; bounds
    // included, as the rasteriser's clipper has them): the outlines whose
    // scanlines sweep() gives.
    static bool fits(const double corners[8], const double clip[4])
    {
        if (corners[1] != corners[3] || corners[5] != corners[7] || corners[0] != corners[6] ||
            corners[2] != corners[4])
            return false;
        for (int i = 0; i < 4; ++i)
        {
            const double x = corners[2 * i];
            const double y = corners[2 * i + 1];
            if (!(x >= clip[0] && x <= clip[2] && y >= clip[1] && y <= clip[3]))
                return false;
        }
        return true;
    }

    // Calls render(y, x, len, covers) for every span of the rectangle that
    // fits(), rows from the lowest y up, spans from the left, as the
    // rasteriser's sweep hands them to a scanline renderer.
    template <class Render>
    void sweep(const double corners[8], Render&& render)
    {
        if (!start(corners))
            return;
        // A row's covers and spans depend on the height of the rectangle
        // within it alone: the whole rows between the first and the last
        // take those of the row before.
        int rowHeight = -1;
        for (int y = m_low >> agg::poly_subpixel_shift; y <= m_lastRow; ++y)
        {
            const int dy = height(y);
            if (dy == rowHeight)
            {
                for (const Run& run : m_runs)
                    render(y, run.x, run.len, &m_covers[std::size_t(run.x - m_first)]);
                continue;
            }
            rowHeight = dy;
            covers_of(dy);
            // The runs of pixels with coverage, each one span.
            m_runs.clear();
            int x = m_first;
            while (x <= m_last)
            {
                if (m_covers[std::size_t(x - m_first)] == 0)
                {
                    ++x;
                    continue;
                }
                int end = x + 1;
                while (end <= m_last && m_covers[std::size_t(end - m_first)] != 0)
                    ++end;
                m_runs.push_back(Run{x, unsigned(end - x)});
                x = end;
            }
            for (const Run& run : m_runs)
                render(y, run.x, run.len, &m_covers[std::size_t(run.x - m_first)]);
        }
    }

    // Calls render(y0, y1, first, count, covers) for each band of rows y0
    // to y1 (both included) of the rectangle that fits() whose rows have the
    // same covers, bands from the lowest y up: covers[i] is the cover of
    // column first + i, 0 where sweep() gives that row no span.
    template <class Render>
    void bands(const double corners[8], Render&& render)
    {
        if (!start(corners))
            return;
        int y = m_low >> agg::poly_subpixel_shift;
        while (y <= m_lastRow)
        {
            const int dy = height(y);
            int end = y;
            while (end < m_lastRow && height(end + 1) == dy)
                ++end;
            covers_of(dy);
            render(y, end, m_first, unsigned(m_last - m_first + 1), m_covers.data());
            y = end + 1;
        }
    }

private:
    // The rectangle's vertical edges (c1-c2 at xa from ya to yb, c3-c0 at
    // xb back), as the rasteriser rounds them, and the rows and columns it
    // reaches; false when it has no height.
    bool start(const double corners[8])
    {
        const int scale = agg::poly_subpixel_scale;
        const int shift = agg::poly_subpixel_shift;
        m_xa = agg::iround(corners[2] * scale);
        m_xb = agg::iround(corners[0] * scale);
        const int ya = agg::iround(corners[1] * scale);
        const int yb = agg::iround(corners[5] * scale);
        if (ya == yb)
            return false;
        m_low = std::min(ya, yb);
        m_high = std::max(ya, yb);
        m_direction = yb > ya ? 1 : -1;
        m_first = std::min(m_xa, m_xb) >> shift;
        m_last = std::max(m_xa, m_xb) >> shift;
        m_lastRow = (m_high - 1) >> shift;
        m_covers.resize(std::size_t(m_last - m_first) + 1);
        return true;
    }

    // The height of the rectangle within row y, in subpixels.
    int height(int y) const
    {
        const int scale = agg::poly_subpixel_scale;
        return std::min(m_high, (y + 1) * scale) - std::max(m_low, y * scale);
    }

    // The covers of the columns first to last of a row the rectangle
    // crosses at the height dy.
    void covers_of(int dy)
    {
        const int shift = agg::poly_subpixel_shift;
        const int scale = agg::poly_subpixel_scale;
        const int mask = agg::poly_subpixel_mask;
        // Each edge's cell on this row, as the rasteriser's line leaves it.
        const int coverA = m_direction * dy;
        Cell edges[2] = {{m_xa >> shift, coverA, 2 * (m_xa & mask) * coverA},
                         {m_xb >> shift, -coverA, 2 * (m_xb & mask) * -coverA}};
        if (edges[0].x > edges[1].x)
            std::swap(edges[0], edges[1]);
        // The sweep below writes every cover from the first column up
        // to the last, and the last itself where its edge leaves an area.
        m_covers.back() = 0;
        // The sweep over the row's cells (cells of one x accumulated).
        int cover = 0;
        int i = 0;
        while (i < 2)
        {
            int x = edges[i].x;
            int area = edges[i].area;
            cover += edges[i].cover;
            ++i;
            while (i < 2 && edges[i].x == x)
            {
                area += edges[i].area;
                cover += edges[i].cover;
                ++i;
            }
            if (area != 0)
            {
                m_covers[std::size_t(x - m_first)] = Alpha(cover * (2 * scale) - area);
                ++x;
            }
            if (i < 2 && edges[i].x > x)
            {
                const agg::int8u alpha = Alpha(cover * (2 * scale));
                std::fill(m_covers.begin() + (x - m_first), m_covers.begin() + (edges[i].x - m_first), alpha);
            }
        }
    }

    struct Cell
    {
        int x;
        int cover;
        int area;
    };

    // The rasteriser's alpha of a cell's doubled area: an arithmetic shift
    // (which rounds negative areas away from zero), its magnitude, at most
    // full cover.
    static agg::int8u Alpha(int area)
    {
        int cover = area >> (agg::poly_subpixel_shift * 2 + 1 - 8);
        if (cover < 0)
            cover = -cover;
        return agg::int8u(cover > 255 ? 255 : cover);
    }

    struct Run
    {
        int x;
        unsigned len;
    };

    int m_xa = 0;
    int m_xb = 0;
    int m_low = 0;
    int m_high = 0;
    int m_direction = 1;
    int m_first = 0;
    int m_last = 0;
    int m_lastRow = 0;
    std::vector<agg::int8u> m_covers;
    std::vector<Run> m_runs;
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
