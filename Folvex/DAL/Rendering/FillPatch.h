// Painting of one Coons or tensor-product patch: cut into quarters (de
// Casteljau at one half in both directions) until the corner colours of a
// piece agree within 2 levels, its corner quadrilateral is small beside the
// whole patch's, or the piece is within a pixel; each leaf is filled without
// anti-aliasing in the colour of its corner (0, 0), where it overlaps the
// area that may be painted (and the shading's box). Pieces that miss the
// target are dropped, and a piece too large to flatten safely is always cut,
// so far-away or huge control points cost a few cuts and nothing else.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <agg_conv_curve.h>
#include <agg_gamma_functions.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_boolean_algebra.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>

#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Rendering/AGG/ScanlineBand.h"
#include "Folvex/DAL/Rendering/BezierPatch.h"
#include "Folvex/DAL/Rendering/ColorTypeOfModel.h"
#include "Folvex/DAL/Rendering/GouraudFill.h"
#include "Folvex/DAL/Rendering/Patch.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// Splits the patch into its four quarters, in the order of their corners
// (0, 0), (3, 0), (0, 3), (3, 3); count: the colour bytes of a corner.
void SplitPatch(const Patch& patch, int count, Patch quarters[4]);

// Whether the corner colours agree within 2 along every edge.
bool PatchColorFlat(const Patch& patch, int count);

template <class Chain>
class PatchPainter
{
public:
    typedef typename Chain::color_type color_type;

    // Cuts deeper than this are not made: a piece still too large there is
    // dropped, any other is a leaf.
    static const int MaxDepth = 48;
    // A piece wider or higher than this many pixels is cut whatever its
    // colours.
    static constexpr double MaxLeafExtent = 8192.0;

    // ramp: when not null, each corner's first byte is an index into it,
    // which gives the colour.
    PatchPainter(Chain& chain, Renderer::Rasterizer& shape, Renderer::Rasterizer* box, std::uint32_t width,
              std::uint32_t height, int count, const std::vector<color_type>* ramp)
        : m_Shape(shape), m_Box(box), m_Count(count), m_Ramp(ramp), m_Solid(chain.base)
    {
        m_Limits[0] = -GouraudPainter<Chain, AGG::span_gouraud_cmyka<color_type>>::Margin;
        m_Limits[1] = m_Limits[0];
        m_Limits[2] = double(width) - m_Limits[0];
        m_Limits[3] = double(height) - m_Limits[0];
        m_Leaf.clip_box(m_Limits[0], m_Limits[1], m_Limits[2], m_Limits[3]);
        // Every pixel the leaf touches at all counts as covered, through one
        // rasteriser for every leaf: the same pixels as a fresh rasteriser
        // swept as bare scanlines, without one built for each leaf.
        m_Leaf.gamma(agg::gamma_threshold(0.5 / 255.0));
    }

    // Paints the patch; area: its corner quadrilateral's area, the
    // reference of the size rule; tolerance: in percent of it.
    void Paint(const Patch& patch, double area, double tolerance) { Fill(patch, area, tolerance, 0); }

    // Leaves painted so far.
    std::size_t Leaves() const { return m_Leaves; }

private:
    void Fill(const Patch& patch, double area, double tolerance, int depth)
    {
        double x0 = patch.m_X[0], x1 = x0, y0 = patch.m_Y[0], y1 = y0;
        for (int i = 0; i < 16; ++i)
        {
            if (!std::isfinite(patch.m_X[i]) || !std::isfinite(patch.m_Y[i]))
                return;
            x0 = std::min(x0, patch.m_X[i]);
            x1 = std::max(x1, patch.m_X[i]);
            y0 = std::min(y0, patch.m_Y[i]);
            y1 = std::max(y1, patch.m_Y[i]);
        }
        // The piece lies within the hull of its control points.
        if (x1 < m_Limits[0] || x0 > m_Limits[2] || y1 < m_Limits[1] || y0 > m_Limits[3])
            return;
        bool leaf;
        if (x1 - x0 > MaxLeafExtent || y1 - y0 > MaxLeafExtent)
        {
            if (depth >= MaxDepth)
                return;
            leaf = false;
        }
        else if (PatchColorFlat(patch, m_Count))
            leaf = true;
        else
        {
            BezierPatch outline;
            outline.init(&patch);
            leaf = tolerance >= outline.area() / area * 100.0 || (x1 - x0 <= 1.0 && y1 - y0 <= 1.0) ||
                   depth >= MaxDepth;
        }
        if (leaf)
        {
            Leaf(patch);
            return;
        }
        Patch quarters[4];
        SplitPatch(patch, m_Count, quarters);
        for (const Patch& quarter : quarters)
            Fill(quarter, area, tolerance, depth + 1);
    }

    void Leaf(const Patch& patch)
    {
        ++m_Leaves;
        BezierPatch outline;
        outline.init(&patch);
        agg::conv_curve<BezierPatch> curve(outline);
        m_Leaf.reset();
        m_Leaf.add_path(curve, 0);
        color_type color;
        if (m_Ramp != nullptr)
            color = (*m_Ramp)[std::min<std::size_t>(patch.color[0], m_Ramp->size() - 1)];
        else
        {
            const double v[4] = {patch.color[0] / 255.0, patch.color[1] / 255.0, patch.color[2] / 255.0,
                                 patch.color[3] / 255.0};
            GouraudColor(v, color);
        }
        m_Solid.color(color);
        // The shape and the box are swept over the rows of this part only.
        AGG::scanline_band<Renderer::Rasterizer> shape(m_Shape, m_Leaf.min_y(), m_Leaf.max_y());
        if (m_Box == nullptr)
        {
            agg::sbool_intersect_shapes_aa(shape, m_Leaf, m_BandLine, m_Line2, m_Line, m_Solid);
            return;
        }
        AGG::scanline_band<Renderer::Rasterizer> box(*m_Box, m_Leaf.min_y(), m_Leaf.max_y());
        m_Storage.prepare();
        agg::sbool_intersect_shapes_aa(m_Leaf, box, m_Line1, m_BandLine, m_Line, m_Storage);
        agg::sbool_intersect_shapes_aa(m_Storage, shape, m_Line1, m_BandLine, m_Line, m_Solid);
    }

    Renderer::Rasterizer& m_Shape;
    Renderer::Rasterizer* m_Box;
    int m_Count;
    const std::vector<color_type>* m_Ramp;
    double m_Limits[4];
    std::size_t m_Leaves = 0;
    agg::renderer_scanline_aa_solid<typename Chain::base_type> m_Solid;
    Renderer::Rasterizer m_Leaf;
    agg::scanline_u8 m_Line;
    agg::scanline_u8 m_Line1;
    agg::scanline_u8 m_Line2;
    agg::scanline_p8 m_BandLine;
    agg::scanline_storage_aa8 m_Storage;
};

// The base renderer alone, as the painter's drawing chain.
template <class Base, class Color>
struct PatchBase
{
    typedef Base base_type;
    typedef Color color_type;
    Base& base;
};

// Paints the patch through the base renderer alone, within its clip box:
// count colour bytes per corner; target: the colour space whose model
// gives the leaf colour's type, which must be Color (else
// boost::bad_any_cast; ERR_INCONSISTENCY for a space of no model); area:
// the reference of the size rule; tolerance: in percent of it. The mesh
// drawing paints through a PatchPainter, which also keeps to the shape and
// the shading's box.
template <class Base, class Color>
void FillPatch(const Patch* patch, Base& base, int count, ColorSpace target, double area, double tolerance)
{
    CheckColorTypeOf<Color>(GetColorModel(target));
    if (base.xmax() < base.xmin() || base.ymax() < base.ymin())
        return;
    Renderer::Rasterizer whole;
    whole.move_to_d(base.xmin(), base.ymin());
    whole.line_to_d(base.xmax() + 1.0, base.ymin());
    whole.line_to_d(base.xmax() + 1.0, base.ymax() + 1.0);
    whole.line_to_d(base.xmin(), base.ymax() + 1.0);
    PatchBase<Base, Color> chain{base};
    PatchPainter<PatchBase<Base, Color>> painter(chain, whole, nullptr, std::uint32_t(base.xmax() + 1),
                                                 std::uint32_t(base.ymax() + 1), count, nullptr);
    painter.Paint(*patch, area, tolerance);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
