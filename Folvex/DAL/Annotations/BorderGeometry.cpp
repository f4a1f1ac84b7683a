/*
 * Computes and checks the numbers behind a border: a rectangle grown or shrunk by a margin, the
 * insets of /RD, and the style and intensity of /BE. The read functions turn an empty handle into
 * a default and otherwise go through LoadTyped. ReadInnerIndent and CheckInnerIndent share
 * CheckFits, so stored and new indents meet the same size limit. The functions that change an
 * entry take its handle by reference and may replace it.
 */
#include "Folvex/DAL/Annotations/BorderGeometry.h"

#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

RectAltUS GrowRect(const RectAltUS& rect, double margin)
{
    double x0 = rect.GetX0() - margin, x1 = rect.GetX1() + margin;
    double y0 = rect.GetY0() - margin, y1 = rect.GetY1() + margin;
    // Each axis on its own (a wide, thin shape keeps its width); written so
    // that NaN collapses too.
    if (!(x0 <= x1))
        x0 = x1 = (rect.GetX0() + rect.GetX1()) / 2;
    // For x 0..10, y 0..4 and a margin of -3, x becomes 3..7, while y would run from 3 to 1 and
    // collapses to 2..2.
    if (!(y0 <= y1))
        y0 = y1 = (rect.GetY0() + rect.GetY1()) / 2;
    return RectAltUS(x0, y0, x1, y1);
}

namespace {

// An indent that exactly fills the rectangle passes, since only a larger sum throws. A NaN sum
// compares false and does not throw, which is why CheckInnerIndent tests for finite values first.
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
    // A new object is filled and then put in the handle, so the values of the old one are not
    // altered.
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
    // With intensity 2 and width 0 the margin is 2 x 1 x 7 = 14.
    const double width = borderWidth == 0 ? 1.0 : borderWidth;
    return ReadBorderEffectIntensity(be) * width * 7;
}

void CheckBorderEffectIntensity(double intensity)
{
    // NaN makes both comparisons false, so isfinite has to catch it.
    if (!std::isfinite(intensity) || intensity < 0 || intensity > 2)
        FOLVEX_THROW(ERR_WRONG_PARAM, intensity);
}

ADP::Dictionary_BorderEffect& PrivateBorderEffect(ADP::Dictionary_BorderEffectPtr& be)
{
    if (be.IsEmpty()) {
        be = ADP::Dictionary_BorderEffectPtr(new ADP::Dictionary_BorderEffect());
    } else if (be.IsIndirect()) {
        // Other annotations may share the object and keep theirs: this one
        // gets a whole copy, with every entry it holds.
        be = ADP::Dictionary_BorderEffectPtr(new ADP::Dictionary_BorderEffect(LoadTyped(be)));
    }
    return *be;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
