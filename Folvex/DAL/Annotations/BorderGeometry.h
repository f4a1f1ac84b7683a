// The border geometry that circles and free texts share: the margin a
// cloudy border (or a line ending) keeps around /Rect, the inner indent of
// /RD, and the border effect of /BE.
#pragma once

#include "Folvex/ADP/Annotations/Dictionary_BorderEffect.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Distances from the edges of /Rect inwards, in the order bottom, top,
// left, right (/RD stores them as [left top right bottom]); -1 in all four
// stands for no /RD.
struct InnerIndent
{
    double bottom = -1;
    double top = -1;
    double left = -1;
    double right = -1;
};

// The rectangle grown by the margin on all four sides (a negative margin
// shrinks it). An axis turned inside out, or a margin that is not finite,
// collapses to the centre of the given rectangle on that axis, so a shrunk
// annotation stays where it was instead of jumping to the origin.
RectAltUS GrowRect(const RectAltUS& rect, double margin);

// The indent /RD gives; no /RD gives -1 in all four. Left plus right wider
// than the rectangle, or top plus bottom higher, is ERR_INCONSISTENCY.
InnerIndent ReadInnerIndent(const ADP::RectangleDiffPtr& rd, const RectAltUS& rect);
// The same checks for a new indent, after a value that is not finite is
// refused with ERR_WRONG_PARAM.
void CheckInnerIndent(const InnerIndent& indent, const RectAltUS& rect);
// Replaces /RD by a new direct one holding the indent (negative values
// kept). The caller has opened the annotation for change.
void WriteInnerIndent(ADP::RectangleDiffPtr& rd, const InnerIndent& indent);

// /BE /S and /I; no /BE gives no effect and 0.
enum ADP::Dictionary_BorderEffect::S ReadBorderEffect(const ADP::Dictionary_BorderEffectPtr& be);
double ReadBorderEffectIntensity(const ADP::Dictionary_BorderEffectPtr& be);
// The cloud margin: intensity x width x 7 for a cloudy border (a width of 0
// counts as 1), else 0.
double CloudMargin(const ADP::Dictionary_BorderEffectPtr& be, double borderWidth);
// An intensity outside 0..2, or not finite, is ERR_WRONG_PARAM with it.
void CheckBorderEffectIntensity(double intensity);
// The annotation's own writable /BE: a new one when absent, a private copy
// of one held as an object of its own, every entry included (other
// annotations may share it and keep theirs). The caller has opened the
// annotation for change.
ADP::Dictionary_BorderEffect& PrivateBorderEffect(ADP::Dictionary_BorderEffectPtr& be);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
