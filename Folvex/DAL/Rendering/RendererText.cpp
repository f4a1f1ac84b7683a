// The text object, the text state and text positioning.
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void Renderer::ProcessOperator_BT()
{
    if (m_PathOpen || m_ClipPending || m_InTextObject)
        return;
    m_InTextObject = true;
    m_TextMatrix.reset();
    m_TextLineMatrix.reset();
    m_TextClipPath.remove_all();
}

void Renderer::ProcessOperator_ET(const Options&)
{
    if (!m_InTextObject)
        return;
    m_InTextObject = false;
    m_TextClipPath.remove_all();
}

void Renderer::ProcessOperator_Tc(const ADP::Content::Operator_Tc& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_CharSpacing = op.m_CharSpacing;
}

void Renderer::ProcessOperator_Tw(const ADP::Content::Operator_Tw& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_WordSpacing = op.m_WordSpacing;
}

void Renderer::ProcessOperator_Tz(const ADP::Content::Operator_Tz& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_HorizScaling = op.m_HorizontalScaling;
}

void Renderer::ProcessOperator_TL(const ADP::Content::Operator_TL& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_Leading = op.m_Leading;
}

void Renderer::ProcessOperator_Tr(const ADP::Content::Operator_Tr& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_TextRenderMode = static_cast<int>(op.m_TextRenderingMode);
}

void Renderer::ProcessOperator_Ts(const ADP::Content::Operator_Ts& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_TextRise = op.m_Rise;
}

void Renderer::ProcessOperator_Tf(ADP::Dictionary_ResourcePtr, const ADP::Content::Operator_Tf&, Core&, bool) {}

void Renderer::ProcessOperator_Td(const ADP::Content::Operator_Td& op)
{
    if (m_InTextObject)
        ProcessOperator_Td_Common(op.m_TX, op.m_TY);
}

void Renderer::ProcessOperator_Td_Common(double tx, double ty)
{
    m_TextLineMatrix.premultiply(agg::trans_affine_translation(tx, ty));
    m_TextMatrix = m_TextLineMatrix;
}

void Renderer::ProcessOperator_Tm(const ADP::Content::Operator_Tm& op)
{
    if (!m_InTextObject)
        return;
    m_TextLineMatrix = agg::trans_affine(op.m_A, op.m_B, op.m_C, op.m_D, op.m_E, op.m_F);
    m_TextMatrix = m_TextLineMatrix;
}

void Renderer::ProcessOperator_T_star()
{
    if (m_InTextObject)
        ProcessOperator_Td_Common(0.0, -m_State.m_Leading);
}

void Renderer::ProcessOperator_TJ(const Options&, Core&, ADP::Dictionary_ResourcePtr,
                                  const ADP::Content::Operator_TJ&, bool)
{
}

void Renderer::ResynchroniseGlyphCache() {}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
