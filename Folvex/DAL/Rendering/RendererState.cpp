// The graphics-state operators: q and Q with the stack floor and the depth
// limit, and the parameter operators cm w J j M d ri i.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// The name of a restored colour space; empty also for a space that cannot
// be read.
std::string RestoredName(const ADP::ColorSpacePtr& space)
{
    if (space.IsEmpty())
        return std::string();
    try
    {
        return Renderer::FamilyName(space->Family);
    }
    catch (...)
    {
        return std::string();
    }
}

} // namespace

void Renderer::ProcessOperator_q()
{
    if (!ParameterOperatorsAllowed() || m_InTextObject)
        return;
    // Each saved state holds its own vectors (the clip path is shared until
    // changed): past the limit a q saves nothing, and its Q restores
    // nothing.
    if (m_StateStack.size() >= MaxStateDepth)
    {
        ++m_IgnoredSaves;
        return;
    }
    m_StateStack.push_back(m_State);
}

void Renderer::ProcessOperator_Q()
{
    if (!ParameterOperatorsAllowed() || m_InTextObject)
        return;
    if (m_IgnoredSaves > 0)
    {
        --m_IgnoredSaves;
        return;
    }
    if (m_StateStack.empty() || m_StateStack.size() <= m_StackFloor)
        return;
    GraphicsState& saved = m_StateStack.back();
    if (!saved.m_StrokeColorSpace.IsSameObject(m_State.m_StrokeColorSpace))
        m_StrokeColorSpaceName = RestoredName(saved.m_StrokeColorSpace);
    if (!saved.m_FillColorSpace.IsSameObject(m_State.m_FillColorSpace))
        m_FillColorSpaceName = RestoredName(saved.m_FillColorSpace);
    const bool fontChanged = !saved.m_Font.IsSameObject(m_State.m_Font);
    const bool softMaskChanged = saved.m_SoftMaskBuffer != m_State.m_SoftMaskBuffer;
    if (!saved.m_BlackGeneration.IsSameObject(m_State.m_BlackGeneration) ||
        !saved.m_UndercolorRemoval.IsSameObject(m_State.m_UndercolorRemoval))
        m_ColorCache.clear();
    m_State = std::move(saved);
    m_StateStack.pop_back();
    if (fontChanged)
        ResynchroniseGlyphCache();
    if (softMaskChanged)
        ResetCoverageMask();
    if (!m_InUncolouredPattern)
        SetPainterColors(m_State.m_StrokeColor, m_State.m_FillColor);
}

void Renderer::ProcessOperator_cm(const ADP::Content::Operator_cm& op)
{
    if (!ParameterOperatorsAllowed())
        return;
    // The operand matrix applies first, then the old CTM.
    m_State.m_CTM.premultiply(agg::trans_affine(op.m_A, op.m_B, op.m_C, op.m_D, op.m_E, op.m_F));
}

void Renderer::ProcessOperator_w(const ADP::Content::Operator_w& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_LineWidth = op.m_LineWidth;
}

void Renderer::ProcessOperator_J(const ADP::Content::Operator_J& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_LineCap = static_cast<int>(op.m_LineCapStyle);
}

void Renderer::ProcessOperator_j(const ADP::Content::Operator_j& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_LineJoin = static_cast<int>(op.m_LineJoinStyle);
}

void Renderer::ProcessOperator_M(const ADP::Content::Operator_M& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_MiterLimit = op.m_MiterLimit;
}

void Renderer::ProcessOperator_d(const ADP::Content::Operator_d& op)
{
    if (!ParameterOperatorsAllowed())
        return;
    if (&op.m_DashArray != &m_State.m_DashArray)
        m_State.m_DashArray = op.m_DashArray;
    m_State.m_DashPhase = op.m_DashPhase;
}

void Renderer::ProcessOperator_ri(const ADP::Content::Operator_ri& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_RenderingIntent = static_cast<int>(op.m_RenderingIntent);
}

void Renderer::ProcessOperator_i(const ADP::Content::Operator_i& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_Flatness = op.m_Flatness;
}

void Renderer::ClearStateStack()
{
    m_StateStack.clear();
    m_StackFloor = 0;
    m_IgnoredSaves = 0;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
