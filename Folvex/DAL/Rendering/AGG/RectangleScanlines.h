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
        const int shift = agg::poly_subpixel_shift;
        const int scale = agg::poly_subpixel_scale;
        const int mask = agg::poly_subpixel_mask;
        // The vertical edges: c1-c2 at xa from ya to yb, c3-c0 at xb back.
        const int xa = agg::iround(corners[2] * scale);
        const int xb = agg::iround(corners[0] * scale);
        const int ya = agg::iround(corners[1] * scale);
        const int yb = agg::iround(corners[5] * scale);
        if (ya == yb)
            return;
        const int low = std::min(ya, yb);
        const int high = std::max(ya, yb);
        const int direction = yb > ya ? 1 : -1;
        const int first = std::min(xa, xb) >> shift;
        const int last = std::max(xa, xb) >> shift;
        m_covers.resize(std::size_t(last - first) + 1);
        // A row's covers and spans depend on the height of the rectangle
        // within it alone: the whole rows between the first and the last
        // take those of the row before.
        int rowHeight = -1;
        for (int y = low >> shift; y <= (high - 1) >> shift; ++y)
        {
            const int dy = std::min(high, (y + 1) * scale) - std::max(low, y * scale);
            if (dy == rowHeight)
            {
                for (const Run& run : m_runs)
                    render(y, run.x, run.len, &m_covers[std::size_t(run.x - first)]);
                continue;
            }
            rowHeight = dy;
            // Each edge's cell on this row, as the rasteriser's line leaves it.
            const int coverA = direction * dy;
            Cell edges[2] = {{xa >> shift, coverA, 2 * (xa & mask) * coverA},
                             {xb >> shift, -coverA, 2 * (xb & mask) * -coverA}};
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
                    m_covers[std::size_t(x - first)] = Alpha(cover * (2 * scale) - area);
                    ++x;
                }
                if (i < 2 && edges[i].x > x)
                {
                    const agg::int8u alpha = Alpha(cover * (2 * scale));
                    std::fill(m_covers.begin() + (x - first), m_covers.begin() + (edges[i].x - first), alpha);
                }
            }
            // The runs of pixels with coverage, each one span.
            m_runs.clear();
            int x = first;
            while (x <= last)
            {
                if (m_covers[std::size_t(x - first)] == 0)
                {
                    ++x;
                    continue;
                }
                int end = x + 1;
                while (end <= last && m_covers[std::size_t(end - first)] != 0)
                    ++end;
                m_runs.push_back(Run{x, unsigned(end - x)});
                x = end;
            }
            for (const Run& run : m_runs)
                render(y, run.x, run.len, &m_covers[std::size_t(run.x - first)]);
        }
    }

private:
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

    std::vector<agg::int8u> m_covers;
    std::vector<Run> m_runs;
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
