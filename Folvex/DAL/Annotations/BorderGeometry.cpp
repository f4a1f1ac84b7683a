#include "Folvex/DAL/Annotations/BorderGeometry.h"

#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

RectAltUS GrowRect(const RectAltUS& rect, double margin)
{
    const RectAltUS grown(rect.GetX0() - margin, rect.GetY0() - margin, rect.GetX1() + margin,
                          rect.GetY1() + margin);
    // Written so that NaN collapses too.
    if (grown.GetX0() <= grown.GetX1() && grown.GetY0() <= grown.GetY1())
        return grown;
    const double cx = (rect.GetX0() + rect.GetX1()) / 2;
    const double cy = (rect.GetY0() + rect.GetY1()) / 2;
    return RectAltUS(cx, cy, cx, cy);
}

namespace {

void CheckFits(const InnerIndent& indent, const RectAltUS& rect)
{
    if (indent.left + indent.right > rect.GetX1() - rect.GetX0())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (indent.top + indent.bottom > rect.GetY1() - rect.GetY0())
        FOLVEX_THROW(ERR_INCONSISTENCY);
}

} // namespace

InnerIndent ReadInnerIndent(const ADP::RectangleDiffPtr& rd, const RectAltUS& rect)
{
    InnerIndent indent;
    if (rd.IsEmpty())
        return indent;
    const ADP::RectangleDiff& values = LoadTyped(rd);
    indent.left = values.left.GetAsDouble();
    indent.top = values.top.GetAsDouble();
    indent.right = values.right.GetAsDouble();
    indent.bottom = values.bottom.GetAsDouble();
    CheckFits(indent, rect);
    return indent;
}

void CheckInnerIndent(const InnerIndent& indent, const RectAltUS& rect)
{
    for (const double value : {indent.bottom, indent.top, indent.left, indent.right})
        if (!std::isfinite(value))
            FOLVEX_THROW(ERR_WRONG_PARAM, value);
    CheckFits(indent, rect);
}

void WriteInnerIndent(ADP::RectangleDiffPtr& rd, const InnerIndent& indent)
{
    ADP::RectangleDiffPtr fresh(new ADP::RectangleDiff());
    fresh->left.SetValue(indent.left);
    fresh->top.SetValue(indent.top);
    fresh->right.SetValue(indent.right);
    fresh->bottom.SetValue(indent.bottom);
    rd = fresh;
}

enum ADP::Dictionary_BorderEffect::S ReadBorderEffect(const ADP::Dictionary_BorderEffectPtr& be)
{
    return be.IsEmpty() ? ADP::Dictionary_BorderEffect::S::None : LoadTyped(be).S;
}

double ReadBorderEffectIntensity(const ADP::Dictionary_BorderEffectPtr& be)
{
    return be.IsEmpty() ? 0.0 : LoadTyped(be).I;
}

double CloudMargin(const ADP::Dictionary_BorderEffectPtr& be, double borderWidth)
{
    if (ReadBorderEffect(be) != ADP::Dictionary_BorderEffect::S::Cloudy)
        return 0.0;
    const double width = borderWidth == 0 ? 1.0 : borderWidth;
    return ReadBorderEffectIntensity(be) * width * 7;
}

void CheckBorderEffectIntensity(double intensity)
{
    if (!std::isfinite(intensity) || intensity < 0 || intensity > 2)
        FOLVEX_THROW(ERR_WRONG_PARAM, intensity);
}

ADP::Dictionary_BorderEffect& PrivateBorderEffect(ADP::Dictionary_BorderEffectPtr& be)
{
    if (be.IsEmpty()) {
        be = ADP::Dictionary_BorderEffectPtr(new ADP::Dictionary_BorderEffect());
    } else if (be.IsIndirect()) {
        const ADP::Dictionary_BorderEffect& shared = LoadTyped(be);
        ADP::Dictionary_BorderEffectPtr own(new ADP::Dictionary_BorderEffect());
        own->S = shared.S;
        own->I = shared.I;
        be = own;
    }
    return *be;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
