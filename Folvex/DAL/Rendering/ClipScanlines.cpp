/*
 * Keeps the scanlines of one clip: a call that differs in path or box from the last fill refills
 * the same store, so a reference returned earlier then shows the new clip.
 */
#include "Folvex/DAL/Rendering/ClipScanlines.h"

#include <agg_renderer_scanline.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

agg::scanline_storage_aa8& ClipScanlines::Of(const agg::path_storage& clip, const double box[4])
{
    if (m_Valid && Same(clip, box))
        return m_Stored;
    // Stays false until path, box and scanlines agree again, so after an exception midway the next
    // call rasterises anew.
    m_Valid = false;
    m_Rasterizer.reset();
    m_Rasterizer.filling_rule(agg::fill_non_zero);
    m_Rasterizer.clip_box(box[0], box[1], box[2], box[3]);
    m_Path = clip;
    m_Rasterizer.add_path(m_Path);
    m_Stored.prepare();
    agg::render_scanlines(m_Rasterizer, m_Scanline, m_Stored);
    for (int i = 0; i < 4; ++i)
        m_Box[i] = box[i];
    m_Valid = true;
    ++m_Rasterised;
    return m_Stored;
}

bool ClipScanlines::Same(const agg::path_storage& clip, const double box[4]) const
{
    for (int i = 0; i < 4; ++i)
        if (m_Box[i] != box[i])
            return false;
    const unsigned count = clip.total_vertices();
    if (count != m_Path.total_vertices())
        return false;
    for (unsigned i = 0; i < count; ++i)
    {
        double x = 0, y = 0, storedX = 0, storedY = 0;
        // Compared exactly, without tolerance: 12.5 against 12.6 is another path, and a NaN
        // coordinate never matches.
        if (clip.vertex(i, &x, &y) != m_Path.vertex(i, &storedX, &storedY) || x != storedX || y != storedY)
            return false;
    }
    return true;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
