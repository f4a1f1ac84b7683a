// The clip path: W and W* make the path under construction a pending clip,
// n and the painting operators apply it, and every new clip is the
// intersection of the old clip path with the new path in device pixels.
#include <cmath>
#include <utility>
#include <vector>

#include <agg_conv_transform.h>

#include "Folvex/DAL/Rendering/AGG/ConvBounded.h"
#include "Folvex/DAL/Rendering/AGG/ConvClipper.h"
#include "Folvex/DAL/Rendering/ClipCut.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::ProcessOperator_n(const Options& options, bool skip)
{
    if (!m_PathOpen && !m_ClipPending)
    {
        m_ClipBeforePath = false;
        return;
    }
    EndPath(options, skip);
}

void Renderer::ProcessOperator_W()
{
    ProcessOperator_W(agg::fill_non_zero);
}

void Renderer::ProcessOperator_W_star()
{
    ProcessOperator_W(agg::fill_even_odd);
}

void Renderer::ProcessOperator_W(int rule)
{
    // Before any path, W takes effect at the end of the path that follows,
    // as other readers apply it; ignoring it drew what it should hide.
    if (!m_PathOpen)
    {
        if (!m_ClipPending)
        {
            m_ClipBeforePath = true;
            m_PendingClipRule = rule;
        }
        return;
    }
    // The clip is the path as it stands now: later construction operators
    // are ignored until the path ends.
    m_ClipPending = true;
    m_PathOpen = false;
    m_PendingClipRule = rule;
}

void Renderer::ApplyPendingClip(const Options& options)
{
    if (options.m_Clip)
        UpdateClippingPath(m_CurrentPath, m_PendingClipRule);
}

namespace {

// Copies the contours of a source into the path, leaving out those of
// fewer than three distinct points, which enclose nothing (as the polygon
// intersection leaves them out).
template <class Source, class Path>
void CopyContours(Source& source, Path& path)
{
    path.remove_all();
    std::vector<std::pair<double, double>> contour;
    // The first distinct points of the contour, up to three.
    std::pair<double, double> firsts[3];
    std::size_t distinct = 0;
    const auto flush = [&] {
        if (distinct >= 3)
        {
            path.move_to(contour[0].first, contour[0].second);
            for (std::size_t i = 1; i < contour.size(); ++i)
                path.line_to(contour[i].first, contour[i].second);
            path.close_polygon();
        }
        contour.clear();
        distinct = 0;
    };
    source.rewind(0);
    double x = 0.0;
    double y = 0.0;
    unsigned cmd = 0;
    while (!agg::is_stop(cmd = source.vertex(&x, &y)))
    {
        if (agg::is_move_to(cmd))
            flush();
        if (agg::is_vertex(cmd))
        {
            if (distinct < 3)
            {
                bool seen = false;
                for (std::size_t k = 0; k < distinct; ++k)
                    seen = seen || (firsts[k].first == x && firsts[k].second == y);
                if (!seen)
                    firsts[distinct++] = std::make_pair(x, y);
            }
            contour.emplace_back(x, y);
        }
        else if (agg::is_end_poly(cmd))
            flush();
    }
    flush();
}

} // namespace

template <class Source>
bool Renderer::ClipWithoutIntersection(Source& placed, int rule)
{
    // The new clip from its box, where that decides it without a polygon
    // intersection: a path that lies within the old clip (read with the
    // non-zero rule, or a rectangle, which either rule reads alike) becomes
    // the clip itself; a rectangle holding the whole old clip leaves it as
    // it is; a rectangular old clip cuts a non-zero path by its box.
    ClipPath& clip = m_State.m_ClipPath;
    double box[4];
    if (!PointsBox(placed, box))
        return false;
    agg::path_storage path;
    CopyContours(placed, path);
    double rectangle[4];
    const bool isRectangle = RectangleOf(path, rectangle);
    const ClipCut cut = CutOf(clip, box);
    if (cut.kind == ClipCut::Nothing)
    {
        clip.remove_all();
        return true;
    }
    if (cut.kind == ClipCut::Whole && (rule == agg::fill_non_zero || isRectangle))
    {
        clip = path;
        return true;
    }
    double clipBox[4];
    if (isRectangle && clip.Box(clipBox) && clipBox[0] >= rectangle[0] && clipBox[1] >= rectangle[1] &&
        clipBox[2] <= rectangle[2] && clipBox[3] <= rectangle[3])
        return true;
    if (cut.kind == ClipCut::Box && rule == agg::fill_non_zero)
    {
        agg::conv_clip_polygon<agg::path_storage> cutPath(path);
        cutPath.clip_box(cut.box[0], cut.box[1], cut.box[2], cut.box[3]);
        CopyContours(cutPath, clip);
        return true;
    }
    return false;
}

void Renderer::UpdateClippingPath(agg::path_storage& path, int rule)
{
    GraphicsState& state = m_State;
    agg::trans_affine ctm = state.m_CTM;
    const bool finite = std::isfinite(ctm.sx) && std::isfinite(ctm.shy) && std::isfinite(ctm.shx) &&
                        std::isfinite(ctm.sy) && std::isfinite(ctm.tx) && std::isfinite(ctm.ty);
    // A region that cannot be computed clips everything away: drawing
    // nothing under it is safer than drawing what it should have hidden.
    state.m_ClipPathSet = true;
    if (!finite)
    {
        state.m_ClipPath.remove_all();
        return;
    }
    typedef agg::conv_transform<agg::path_storage> Placed;
    typedef AGG::conv_bounded<Placed> Bounded;
    Placed placed(path, ctm);
    Bounded bounded(placed);
    if (ClipWithoutIntersection(bounded, rule))
        return;
    // The intersection runs over the old clip's polygons near the path
    // only (see ClipPath.h).
    ClipperLib::Paths cut;
    try
    {
        ClipperLib::Paths subject;
        AGG::clipper_guarded([&] { AGG::clipper_read(bounded, subject); });
        IntersectNear(subject, rule == agg::fill_even_odd ? AGG::clipper_even_odd : AGG::clipper_non_zero,
                      state.m_ClipPath, cut);
    }
    catch (...)
    {
        state.m_ClipPath.remove_all();
        throw;
    }
    state.m_ClipPath.remove_all();
    AGG::clipper_paths_source clipper(cut);
    double x = 0.0;
    double y = 0.0;
    unsigned cmd = 0;
    clipper.rewind(0);
    while (!agg::is_stop(cmd = clipper.vertex(&x, &y)))
    {
        if (agg::is_move_to(cmd))
            state.m_ClipPath.move_to(x, y);
        else if (agg::is_vertex(cmd))
            state.m_ClipPath.line_to(x, y);
        else if (agg::is_end_poly(cmd))
            state.m_ClipPath.end_poly(cmd & agg::path_flags_close);
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
