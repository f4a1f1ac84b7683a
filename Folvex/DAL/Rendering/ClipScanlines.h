// The scanlines of the clip path, rasterised once and kept while the clip
// path and the device clip box stay the same: every image drawn under a clip
// is cut by them, and a page of many clipped images (or one image in many
// strips) would otherwise rasterise the same clip again for each.
#pragma once

#include <cstddef>

#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_u.h>

#include "Folvex/DAL/Rendering/ClipPath.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class ClipScanlines
{
public:
    // The scanlines the rasteriser sweeps from the clip path (non-zero rule,
    // clipped to the box x1, y1, x2, y2), from the last call's store when
    // the path's vertices and the box are the same as then.
    agg::scanline_storage_aa8& Of(const agg::path_storage& clip, const double box[4]);
    agg::scanline_storage_aa8& Of(const ClipPath& clip, const double box[4]) { return Of(clip.Path(), box); }

    // How often the clip was rasterised (for the tests).
    std::size_t Rasterised() const { return m_Rasterised; }

private:
    bool Same(const agg::path_storage& clip, const double box[4]) const;

    agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> m_Rasterizer;
    agg::scanline_u8 m_Scanline;
    agg::scanline_storage_aa8 m_Stored;
    // What m_Stored was made from.
    agg::path_storage m_Path;
    double m_Box[4] = {0.0, 0.0, 0.0, 0.0};
    bool m_Valid = false;
    std::size_t m_Rasterised = 0;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
