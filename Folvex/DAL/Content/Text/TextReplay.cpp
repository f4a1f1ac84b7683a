/*
 * Keeps a running text state that starts from a token's lookups at one position and is then
 * carried forward operator by operator. The constructor takes the values in effect there, and
 * Apply changes them as state operators go by, returning false for those it leaves to the caller.
 * Both set fonts through SetFont, which keeps the helper, size, writing direction and box edges in
 * step. Walk measures with these fields, so operators must be applied in content order before the
 * TJ they affect is walked.
 */
#include "Folvex/DAL/Content/Text/TextReplay.h"

#include <algorithm>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/ResourceNames.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;

TextReplay::TextReplay(const TextObject& token, Core& core, const ADP::Dictionary_ResourcePtr& resources,
                       const Token::OpIt& at)
    : m_Core(core), m_Resources(resources)
{
    m_Tc = token.GetTc(at);
    m_Tw = token.GetTw(at);
    m_Th = token.GetTh(at);
    m_TL = token.GetTl(at);
    m_Rise = token.GetTrise(at);
    const TextObject::Tffs tffs = token.GetTffs(at);
    // Having no font is not an error yet: the helper stays empty, and a later Tf or gs may still
    // supply one before Walk needs it.
    if (!tffs.first.IsEmpty())
        SetFont(tffs.first, tffs.second);
}

void TextReplay::SetFont(const ADP::Dictionary_FontPtr& font, double size)
{
    m_Helper = m_Core.m_Fonts.CacheFont(font);
    m_Size = size;
    m_Horizontal = m_Helper->IsHorWriteMode();
    RectAltTS box(0, 0, 0, 0);
    m_Helper->GetBoundingBox(box);
    // A negative size turns the box over: edges of -0.2 and 0.9 at size -10 become 2 and -9, so
    // they are sorted again into low and high.
    const double a = size * box.GetY0(), b = size * box.GetY1();
    m_BoxLow = std::min(a, b);
    m_BoxHigh = std::max(a, b);
}

bool TextReplay::Apply(const Operator& op, bool lineState)
{
    switch (op.m_Type) {
    case OperatorType_gs: {
        if (m_Resources.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const ADP::Dictionary_GraphicsStateParameterPtr gs =
            MapGSNameToGS(m_Resources, static_cast<const Operator_gs&>(op).m_Name);
        // A graphics state without a usable Font entry leaves the current font alone but still
        // counts as handled.
        if (!gs->Font.IsEmpty() && !gs->Font->empty() && !gs->Font->front().first.IsEmpty()) {
            const auto& pair = gs->Font->front();
            SetFont(pair.first, pair.second.IsEmpty() ? 0.0 : pair.second->GetAsDouble());
        }
        return true;
    }
    case OperatorType_Tc:
        m_Tc = static_cast<const Operator_Tc&>(op).m_CharSpacing;
        return true;
    case OperatorType_Tw:
        m_Tw = static_cast<const Operator_Tw&>(op).m_WordSpacing;
        return true;
    case OperatorType_Tz:
        m_Th = static_cast<const Operator_Tz&>(op).m_HorizontalScaling;
        return true;
    case OperatorType_Tf: {
        const auto& tf = static_cast<const Operator_Tf&>(op);
        if (m_Resources.IsEmpty())
            return true;
        const auto& fonts = m_Resources->font.values;
        const auto found = fonts.find(tf.m_FontName);
        if (found != fonts.end() && !found->second.IsEmpty())
            SetFont(found->second, tf.m_FontSize);
        return true;
    }
    case OperatorType_TL:
        if (!lineState)
            return false;
        m_TL = static_cast<const Operator_TL&>(op).m_Leading;
        return true;
    case OperatorType_Ts:
        if (!lineState)
            return false;
        m_Rise = static_cast<const Operator_Ts&>(op).m_Rise;
        return true;
    default:
        return false;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
