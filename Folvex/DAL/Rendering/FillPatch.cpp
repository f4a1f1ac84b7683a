/*
 * Halves a patch in both directions and decides when its corner colours are close enough to stop
 * halving. Each coordinate's 4 x 4 control points become an 8 x 8 grid, from which the quarters
 * copy their 4 x 4 blocks, while corner colours are averaged separately in integers. Nothing is
 * kept between calls.
 */
#include "Folvex/DAL/Rendering/FillPatch.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// One cubic of four points cut at one half into seven, the middle shared.
void SplitCubic(const double p[4], double out[8])
{
    const double q1 = (p[0] + p[1]) * 0.5, q2 = (p[1] + p[2]) * 0.5, q3 = (p[2] + p[3]) * 0.5;
    const double r1 = (q1 + q2) * 0.5, r2 = (q2 + q3) * 0.5;
    const double s = (r1 + r2) * 0.5;
    // Entries 0 to 3 are the first half, 4 to 7 the second: 0, 0, 8, 8 gives 0, 0, 2, 4 and 4, 6,
    // 8, 8.
    out[0] = p[0];
    out[1] = q1;
    out[2] = r1;
    out[3] = s;
    out[4] = s;
    out[5] = r2;
    out[6] = q3;
    out[7] = p[3];
}

// The 8 x 8 grid of one coordinate: rows cut first, then columns.
void SplitGrid(const double in[16], double grid[8][8])
{
    double rows[4][8];
    for (int i = 0; i < 4; ++i)
        SplitCubic(&in[4 * i], rows[i]);
    for (int j = 0; j < 8; ++j)
    {
        const double column[4] = {rows[0][j], rows[1][j], rows[2][j], rows[3][j]};
        double out[8];
        SplitCubic(column, out);
        for (int i = 0; i < 8; ++i)
            grid[i][j] = out[i];
    }
}

} // namespace

// Diagonal corners are not compared, so they may differ by up to 4.
bool PatchColorFlat(const Patch& patch, int count)
{
    static const int edges[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    for (int k = 0; k < count && k < 4; ++k)
        for (const auto& e : edges)
            if (std::abs(int(patch.color[4 * e[0] + k]) - int(patch.color[4 * e[1] + k])) > 2)
                return false;
    return true;
}

void SplitPatch(const Patch& patch, int count, Patch quarters[4])
{
    double gx[8][8], gy[8][8];
    SplitGrid(patch.m_X, gx);
    SplitGrid(patch.m_Y, gy);
    // First row and column of each quarter in the 8 x 8 grid, in the order
    // of the corners (0, 0), (3, 0), (0, 3), (3, 3).
    static const int origin[4][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
    // Grid rows and columns 3 and 4 are equal, so neighbouring quarters share exactly the same
    // border points.
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                quarters[q].m_X[4 * i + j] = gx[origin[q][0] + i][origin[q][1] + j];
                quarters[q].m_Y[4 * i + j] = gy[origin[q][0] + i][origin[q][1] + j];
            }
    // Clears the bytes from count on, which a leaf reads even so; patch must not be one of the
    // quarters, as its colours are read afterwards.
    for (int q = 0; q < 4; ++q)
        std::fill(std::begin(quarters[q].color), std::end(quarters[q].color), 0);
    for (int k = 0; k < count && k < 4; ++k)
    {
        const int c0 = patch.color[k], c1 = patch.color[4 + k], c2 = patch.color[8 + k],
                  c3 = patch.color[12 + k];
        const int e01 = (c0 + c1) >> 1, e13 = (c1 + c3) >> 1, e32 = (c3 + c2) >> 1, e20 = (c2 + c0) >> 1;
        const int centre = (e20 + e13) >> 1;
        // Colour slot 1 lies at (0, 3) and slot 2 at (3, 0), the reverse of the quarters' order,
        // so the second quarter holds c2.
        const int slots[4][4] = {{c0, e01, e20, centre}, {e20, centre, c2, e32}, {e01, c1, centre, e13},
                                 {centre, e13, e32, c3}};
        for (int q = 0; q < 4; ++q)
            for (int s = 0; s < 4; ++s)
                quarters[q].color[4 * s + k] = static_cast<unsigned char>(slots[q][s]);
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
