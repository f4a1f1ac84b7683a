// The rectangular frame of a generated field appearance: the empty path
// over the box, the background, the border in one of five styles and the
// clip to the inner box (text and signature fields draw theirs so).
#pragma once

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

struct FieldFrame
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The border width used, at most half the smaller side.
    double border = 0;
    FormField::BorderStyle style = FormField::BorderStyle::Solid;
    LineDashPattern dash;
    RawColorT borderColor;
    RawColorT background;
};

// Appends the frame. Without a border colour there is neither border nor
// clip; a border that leaves no inner box clips to an empty one.
void AppendFieldFrame(const FieldFrame& frame, ADP::Content::Operators& ops);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
