// The rectangular frame of a generated field appearance: the empty path
// over the box, the background, the border in one of five styles and the
// clip to the inner box (every generated field frame is drawn so).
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

// The frame of the field's widget over the box x0 y0 x1 y1 with the border
// width given: the widget's border style, dash, border colour and
// background.
FieldFrame ReadFieldFrame(const FormField& field, double x0, double y0, double x1, double y1, double border);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
