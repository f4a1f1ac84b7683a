// Path construction, painting and clipping: the sequencing of an open path
// and a pending clip, which the other operators' guards read.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::ProcessOperator_m(const ADP::Content::Operator_m&)
{
    if (m_ClipPending || m_InTextObject)
        return;
    m_PathOpen = true;
}

void Renderer::ProcessOperator_l(const ADP::Content::Operator_l&) {}

void Renderer::ProcessOperator_c(const ADP::Content::Operator_c&) {}

void Renderer::ProcessOperator_v(const ADP::Content::Operator_v&) {}

void Renderer::ProcessOperator_y(const ADP::Content::Operator_y&) {}

void Renderer::ProcessOperator_h() {}

void Renderer::ProcessOperator_re(const ADP::Content::Operator_re&)
{
    if (m_ClipPending || m_InTextObject)
        return;
    m_PathOpen = true;
}

void Renderer::EndPath(const Options& options, bool skip)
{
    if (m_ClipPending && !skip)
        ApplyPendingClip(options);
    m_CurrentPath.remove_all();
    m_PathOpen = false;
    m_ClipPending = false;
}

void Renderer::ProcessOperator_S(const Options& options, Core&, ADP::Dictionary_ResourcePtr, bool skip)
{
    EndPath(options, skip);
}

void Renderer::ProcessOperator_s(const Options& options, Core&, ADP::Dictionary_ResourcePtr, bool skip)
{
    EndPath(options, skip);
}

void Renderer::ProcessOperator_f(const Options& options, Core&, ADP::Dictionary_ResourcePtr, bool skip)
{
    EndPath(options, skip);
}

void Renderer::ProcessOperator_f_star(const Options& options, Core&, ADP::Dictionary_ResourcePtr, bool skip)
{
    EndPath(options, skip);
}

void Renderer::ProcessOperator_B(const Options& options, Core&, ADP::Dictionary_ResourcePtr, bool skip)
{
    EndPath(options, skip);
}

void Renderer::ProcessOperator_B_star(const Options& options, Core&, ADP::Dictionary_ResourcePtr, bool skip)
{
    EndPath(options, skip);
}

void Renderer::ProcessOperator_b(const Options& options, Core&, ADP::Dictionary_ResourcePtr, bool skip)
{
    EndPath(options, skip);
}

void Renderer::ProcessOperator_b_star(const Options& options, Core&, ADP::Dictionary_ResourcePtr, bool skip)
{
    EndPath(options, skip);
}

void Renderer::ProcessOperator_n(const Options& options, bool skip)
{
    EndPath(options, skip);
}

void Renderer::ProcessOperator_W(int rule)
{
    if (!m_PathOpen)
        return;
    m_ClipPending = true;
    m_PathOpen = false;
    m_PendingClipRule = rule;
}

void Renderer::ApplyPendingClip(const Options&) {}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
