// The clip path: W and W* make the path under construction a pending clip,
// n and the painting operators apply it, and every new clip is the
// intersection of the old clip path with the new path in device pixels.
#include <cmath>

#include <agg_conv_transform.h>

#include "Folvex/DAL/Rendering/AGG/ConvBounded.h"
#include "Folvex/DAL/Rendering/AGG/ConvClipper.h"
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
    AGG::conv_clipper<Bounded, agg::path_storage> clipper(
        bounded, state.m_ClipPath, rule == agg::fill_even_odd ? AGG::clipper_even_odd : AGG::clipper_non_zero,
        AGG::clipper_non_zero);
    try
    {
        // Both inputs are read here; the result is held by the adapter.
        clipper.rewind(0);
    }
    catch (...)
    {
        state.m_ClipPath.remove_all();
        throw;
    }
    state.m_ClipPath.remove_all();
    double x = 0.0;
    double y = 0.0;
    unsigned cmd = 0;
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
