// The scanlines of a rasteriser between two rows only, started at the first
// of them: a shape swept once per small part drawn inside it (a triangle of
// a mesh, a leaf of a patch) costs the rows of that part, not every row of
// the shape above it. Sweep it into a packed scanline (agg::scanline_p8),
// which holds a run of full cover as one span.
#pragma once

#include <algorithm>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

template <class Rasterizer>
class scanline_band
{
public:
    // Rows first to last, both included.
    scanline_band(Rasterizer& rasterizer, int first, int last) : m_Rasterizer(rasterizer), m_First(first), m_Last(last)
    {
    }

    bool rewind_scanlines()
    {
        if (!m_Rasterizer.rewind_scanlines())
            return false;
        const int first = min_y();
        return first <= max_y() && m_Rasterizer.navigate_scanline(first);
    }

    int min_x() const { return m_Rasterizer.min_x(); }
    int max_x() const { return m_Rasterizer.max_x(); }
    int min_y() const { return std::max(m_First, m_Rasterizer.min_y()); }
    int max_y() const { return std::min(m_Last, m_Rasterizer.max_y()); }

    template <class Scanline>
    bool sweep_scanline(Scanline& line)
    {
        return m_Rasterizer.sweep_scanline(line) && line.y() <= m_Last;
    }

private:
    Rasterizer& m_Rasterizer;
    int m_First;
    int m_Last;
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
