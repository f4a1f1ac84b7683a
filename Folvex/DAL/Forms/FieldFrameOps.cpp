/*
 * Draws a field's background and border as content operators, then clips to the area inside the
 * border. ReadFieldFrame collects the field's style, dash and colors around a rectangle given by
 * the caller, and AppendFieldFrame turns that into operators. The order matters: the fill comes
 * first so that the border paints over it, and the clip comes last so that it doesn't cut the
 * border.
 */
#include "Folvex/DAL/Forms/FieldFrameOps.h"

#include <algorithm>
#include <cmath>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

void AppendFieldFrame(const FieldFrame& frame, ADP::Content::Operators& ops)
{
    using namespace ADP::Content;
    const double x0 = frame.x0, y0 = frame.y0, x1 = frame.x1, y1 = frame.y1, b = frame.border;
    const double W = x1 - x0, H = y1 - y0;
    const RawColorT& border = frame.borderColor;
    ops.push_back(new Operator_re(x0, y0, W, H));
    ops.push_back(new Operator_n());
    if (!frame.background.empty()) {
        ops.push_back(FormField::CreateColorOp(false, frame.background, 1.0));
        ops.push_back(new Operator_re(x0, y0, W, H));
        ops.push_back(new Operator_f());
    }
    // Without a border color there is no stroke and no inner clip either.
    if (border.empty())
        return;
    ops.push_back(new Operator_w(b));
    const auto inset = [&] {
        // A stroke straddles its path, so half the width keeps it inside the frame: 0..100 with
        // b=2 gives a path from 1 to 99. If b exceeds the frame size the corners swap, and min and
        // fabs keep the sizes from going negative.
        const double ax = x0 + b / 2, ay = y0 + b / 2, bx = x1 - b / 2, by = y1 - b / 2;
        ops.push_back(new Operator_re(std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay)));
    };
    // The second stroke is clipped to the bottom and right sides.
    const auto bevel = [&](double first, double second) {
        ops.push_back(FormField::CreateColorOp(true, border, first));
        inset();
        ops.push_back(new Operator_S());
        // Saved state confines the side clip and second color; without the restore, the final clip
        // would be intersected with this one.
        ops.push_back(new Operator_q());
        ops.push_back(FormField::CreateColorOp(true, border, second));
        ops.push_back(new Operator_m(x0, y0));
        ops.push_back(new Operator_l(x0 + b, y0 + b));
        ops.push_back(new Operator_l(x1 - b, y0 + b));
        ops.push_back(new Operator_l(x1 - b, y1 - b));
        ops.push_back(new Operator_l(x1, y1));
        ops.push_back(new Operator_l(x1, y0));
        ops.push_back(new Operator_h());
        ops.push_back(new Operator_W());
        ops.push_back(new Operator_n());
        inset();
        ops.push_back(new Operator_S());
        ops.push_back(new Operator_Q());
    };
    switch (frame.style) {
    case ADP::Dictionary_BorderStyle::S::Solid:
        ops.push_back(FormField::CreateColorOp(true, border, 1.0));
        inset();
        ops.push_back(new Operator_S());
        break;
    case ADP::Dictionary_BorderStyle::S::Dashed:
        ops.push_back(FormField::CreateColorOp(true, border, 1.0));
        ops.push_back(new Operator_d(frame.dash.dashArray, frame.dash.dashPhase));
        inset();
        ops.push_back(new Operator_S());
        break;
    case ADP::Dictionary_BorderStyle::S::Beveled:
        bevel(1.25, 0.8);
        break;
    case ADP::Dictionary_BorderStyle::S::Inset:
        bevel(0.8, 1.25);
        break;
    case ADP::Dictionary_BorderStyle::S::Underline:
        ops.push_back(FormField::CreateColorOp(true, border, 1.0));
        ops.push_back(new Operator_J(Operator_J::ButtCap));
        // Raised by b/2, the line covers y0 to y0+b.
        ops.push_back(new Operator_m(x0, y0 + b / 2));
        ops.push_back(new Operator_l(x1, y0 + b / 2));
        ops.push_back(new Operator_S());
        break;
    default:
        // Nothing is stroked here, yet the clip below still insets by b.
        break;
    }
    // Borders that meet leave no interior: width 10 with b=6 compares 6 > 4, and an empty
    // rectangle replaces negative sizes.
    if (x0 + b > x1 - b || y0 + b > y1 - b)
        ops.push_back(new Operator_re(0, 0, 0, 0));
    else
        ops.push_back(new Operator_re(x0 + b, y0 + b, W - 2 * b, H - 2 * b));
    // No restore follows, so this clip also governs operators appended later.
    ops.push_back(new Operator_W());
    ops.push_back(new Operator_n());
}

FieldFrame ReadFieldFrame(const FormField& field, double x0, double y0, double x1, double y1, double border)
{
    FieldFrame frame;
    frame.x0 = x0;
    frame.y0 = y0;
    frame.x1 = x1;
    frame.y1 = y1;
    frame.border = border;
    frame.style = field.GetBorderStyle();
    frame.dash = field.GetBorderDashPattern();
    frame.borderColor = field.GetBorderColorRaw();
    frame.background = field.GetBGColorRaw();
    return frame;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
