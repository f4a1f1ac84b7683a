// The radio button's appearance streams: paths only, a round background,
// the border by style, the clip to the inner box and the indicator; the
// patches of streams other producers wrote; drawing without a stream.
#include <algorithm>
#include <cmath>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"
#include "Folvex/DAL/Forms/RadioButton.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Turns a radio button's state into a list of PDF operators and stores it in a form XObject.
// Stages A to D follow the order of painting: later paint covers earlier paint, and the clip to
// the inner box holds for whatever comes after it. One CreateAppStm fills a stream the caller
// supplies, the other makes a stream and adds it to the document. RenderMissing and
// RenderDefaultMissing fill a temporary stream and draw it at once, while the UpdateAppStm pair
// changes an existing stream without rebuilding it.
typedef ADP::Stream_XObject_FormPtr FormPtr;
using namespace ADP::Content;

// Length of a Bezier handle for a quarter circle, as a share of the radius: for rho 10 the handles
// are 5.52 long.
const double kCircle = 0.552;

// A circle of radius rho around (cx, cy): m and four c, from the left
// through the top, right and bottom.
void Circle(Operators& ops, double cx, double cy, double rho)
{
    // The path ends where it began but is not closed. A caller that strokes adds h so that the two
    // ends are joined; one that fills may leave it out, because f closes open subpaths itself.
    const double k = rho * kCircle;
    ops.push_back(new Operator_m(cx - rho, cy));
    ops.push_back(new Operator_c(cx - rho, cy + k, cx - k, cy + rho, cx, cy + rho));
    ops.push_back(new Operator_c(cx + k, cy + rho, cx + rho, cy + k, cx + rho, cy));
    ops.push_back(new Operator_c(cx + rho, cy - k, cx + k, cy - rho, cx, cy - rho));
    ops.push_back(new Operator_c(cx - k, cy - rho, cx - rho, cy - k, cx - rho, cy));
}

} // namespace

// The on state is the caller's choice and is not read from the widget, so a button can be drawn in
// a state it is not in.
void RadioButton::CreateAppStm(Appearance appearance, bool on, FormPtr form) const
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Validate();
    const RectAltUS rect = GetRect();
    double W = rect.GetX1() - rect.GetX0();
    double H = rect.GetY1() - rect.GetY0();
    // A damaged rectangle gets an empty stream: one bad widget must not
    // stop a page from being drawn or scaled.
    const bool drawable = W > 0 && H > 0 && std::isfinite(W) && std::isfinite(H);
    // NaN fails the comparisons above and lands here too. No operator is collected then, but the
    // stream is still written at the end, with the box as it was constructed.
    if (!drawable)
        W = H = 0;
    FieldStreamBox box;
    Operators ops;
    if (drawable) {
        const Bastra::RightAnglesDegs rotation = GetRotation();
        const double fs = GetFontSize();
        const RawColor FC = GetShownDA().color;
        const BorderStyle style = GetBorderStyle();
        const RawColorT BC = GetBorderColorRaw();
        const double bw = GetBorderWidth();
        const LineDashPattern dash = GetBorderDashPattern();
        const RawColorT BG = GetBGColorRaw();
        // With a template the border and the indicator are circles; without one they are a square
        // and a cross, and rollover looks just like normal.
        const bool T = m_Widget->appearanceTemplate != FieldDict::AppearanceTemplate::None;
        box = TurnFieldBox(W, H, rotation);
        const double X0 = box.x0, Y0 = box.y0, X1 = box.x1, Y1 = box.y1;
        const double cx = (X0 + X1) * 0.5, cy = (Y0 + Y1) * 0.5;
        // Half the shorter side, so everything built on r lies in a centred square: a 30 x 20 box
        // gives r = 10 and x from 5 to 25.
        const double r = std::min(X1 - X0, Y1 - Y0) * 0.5;
        // A border wider than r is cut to r, which keeps r - b from going negative.
        const double b = bw <= r ? bw : r;
        // The unit for the circles. A 20 x 20 box with a border of 1 gives (10 - 1) / 5 = 1.8;
        // without a border it is 10 / 6 = 1.67.
        const double s = BC.empty() ? r / 6 : (r - b) / 5;
        // The font size can shrink the indicator but not push it past s: with s = 1.8, size 12
        // gives 1, while size 30 would give 2.5 and is held to 1.8. A negative size ends at 0.
        const double m = std::max(0.0, std::min(fs * 0.5 / 6, s));
        const double left = cx - r, bottom = cy - r, right = cx + r, top = cy + r;

        // A. The frame.
        ops.push_back(new Operator_re(left, bottom, right - left, top - bottom));
        // n ends the path unpainted, so the frame leaves no mark on the page.
        ops.push_back(new Operator_n());
        // B. The background.
        if (!BG.empty()) {
            ops.push_back(CreateColorOp(false, BG, appearance == AppearanceDown && !T ? 0.8 : 1.0));
            Circle(ops, cx, cy, r);
            ops.push_back(new Operator_h());
            ops.push_back(new Operator_f());
        }
        // C. The border.
        if (!BC.empty()) {
            ops.push_back(new Operator_w(b));
            // Strokes with the colour, dash and clip set before the call. A line is centred on its
            // path, so the path lies half a width inside: 5 * s is r - b here, and r = 10 with b =
            // 1 gives 9 + 0.5 = 9.5, the outer edge at 10.
            const auto outline = [&] {
                if (T) {
                    Circle(ops, cx, cy, 5 * s + 0.5 * b);
                    ops.push_back(new Operator_h());
                } else {
                    ops.push_back(new Operator_re(left + b / 2, bottom + b / 2, (right - b / 2) - (left + b / 2),
                                                  (top - b / 2) - (bottom + b / 2)));
                }
                ops.push_back(new Operator_S());
            };
            switch (style) {
            case ADP::Dictionary_BorderStyle::S::Solid:
                ops.push_back(CreateColorOp(true, BC, 1));
                outline();
                break;
            case ADP::Dictionary_BorderStyle::S::Dashed:
                ops.push_back(CreateColorOp(true, BC, 1));
                ops.push_back(new Operator_d(dash.dashArray, dash.dashPhase));
                outline();
                break;
            case ADP::Dictionary_BorderStyle::S::Beveled:
            case ADP::Dictionary_BorderStyle::S::Inset: {
                // The whole outline is stroked in one tone, then again in the other through a clip
                // that leaves its lower right part. Pressing swaps the two beveled factors and
                // moves the inset ones further apart.
                const bool down = appearance == AppearanceDown;
                const bool beveled = style == ADP::Dictionary_BorderStyle::S::Beveled;
                const double f1 = beveled ? (down ? 0.8 : 1.25) : (down ? 4.0 / 7.0 : 0.8);
                const double f2 = beveled ? (down ? 1.25 : 0.8) : (down ? 1.75 : 1.25);
                ops.push_back(CreateColorOp(true, BC, f1));
                outline();
                // A clip can only shrink, so q and Q enclose this one. Without them the indicator
                // would be cut to the lower right part as well.
                ops.push_back(new Operator_q());
                ops.push_back(CreateColorOp(true, BC, f2));
                ops.push_back(new Operator_m(left, bottom));
                if (T) {
                    ops.push_back(new Operator_l(right, bottom));
                    ops.push_back(new Operator_l(right, top));
                } else {
                    // The band along the bottom and right sides, cut diagonally at the two corners
                    // where the tones meet.
                    ops.push_back(new Operator_l(left + b, bottom + b));
                    ops.push_back(new Operator_l(right - b, bottom + b));
                    ops.push_back(new Operator_l(right - b, top - b));
                    ops.push_back(new Operator_l(right, top));
                    ops.push_back(new Operator_l(right, bottom));
                }
                ops.push_back(new Operator_h());
                ops.push_back(new Operator_W());
                ops.push_back(new Operator_n());
                outline();
                ops.push_back(new Operator_Q());
                break;
            }
            case ADP::Dictionary_BorderStyle::S::Underline:
                ops.push_back(CreateColorOp(true, BC, 1));
                if (T) {
                    ops.push_back(new Operator_re(left, bottom, right - left, (top - bottom) / 2));
                    ops.push_back(new Operator_W());
                    ops.push_back(new Operator_n());
                    outline();
                } else {
                    // Butt caps end the line exactly at left and right, and the path half a width
                    // up makes it cover bottom to bottom + b.
                    ops.push_back(new Operator_J(Operator_J::ButtCap));
                    ops.push_back(new Operator_m(left, bottom + 0.5 * b));
                    ops.push_back(new Operator_l(right, bottom + 0.5 * b));
                    ops.push_back(new Operator_S());
                }
                break;
            default:
                break;
            }
            // Keeps the indicator off the border: 1 1 18 18 for b = 1 in a 20 x 20 box. W takes
            // effect only when the path ends, hence the n.
            ops.push_back(new Operator_re(left + b, bottom + b, (right - b) - (left + b), (top - b) - (bottom + b)));
            ops.push_back(new Operator_W());
            ops.push_back(new Operator_n());
        }
        // D. The indicator.
        if (T) {
            if (appearance != AppearanceNormal) {
                // The disc behind the dot, for rollover and down. Its radius is at most 4 * s,
                // which stays inside the border's inner edge at 5 * s.
                ops.push_back(CreateColorOp(false, FC, 10));
                Circle(ops, cx, cy, 4 * m);
                ops.push_back(new Operator_f());
            }
            // Stays null when no dot is due: an unchecked button shows one only while pressed.
            Operator* dot = nullptr;
            if (on)
                dot = appearance == AppearanceNormal ? CreateColorOp(false, RawColor{0.4}, 1)
                                                     : CreateColorOp(false, FC, 1);
            else if (appearance == AppearanceDown)
                dot = CreateColorOp(false, FC, 2.5);
            if (dot) {
                ops.push_back(dot);
                Circle(ops, cx, cy, m + m);
                ops.push_back(new Operator_f());
            }
        } else if (on) {
            // Two separate diagonals painted by one S. They span the whole box, not just the
            // centred square.
            ops.push_back(new Operator_m(X0, Y0));
            ops.push_back(new Operator_l(X1, Y1));
            ops.push_back(new Operator_m(X0, Y1));
            ops.push_back(new Operator_l(X1, Y0));
            ops.push_back(new Operator_S());
        }
    }
    const std::string content = WriteFieldContent(*m_Core, ops);
    // Resources even without /DR: the caller's stream always receives the
    // whole appearance.
    WriteFieldStream(form, box, FieldStreamResources(Form()), content);
}

FormPtr RadioButton::CreateAppStm(Appearance appearance, bool on) const
{
    // Filled before it is added, so a throw while drawing leaves no stray object in the document.
    FormPtr form(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, on, form);
    m_Core->m_Document.AddNewObject(form);
    return form;
}

bool RadioButton::UpdateAppStm(FormPtr form, double fontSize)
{
    return PatchStreamFontSize(*m_Core, form, fontSize);
}

bool RadioButton::UpdateAppStm(FormPtr form, const RawColor& color)
{
    return PatchStreamFillColor(*m_Core, form, color);
}

bool RadioButton::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                const Bastra::RightAnglesDegs& rotation) const
{
    // Never registered with the document: it lives for this call only.
    const FormPtr temporary(new ADP::Stream_XObject_Form());
    // IsChecked decides, so a widget without /AS is drawn as the field's value has it.
    CreateAppStm(appearance, IsChecked(), temporary);
    RenderExisting(renderer, temporary, rect, rotation);
    return true;
}

bool RadioButton::RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                       const Bastra::RightAnglesDegs& rotation) const
{
    const FormPtr temporary(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, IsDefaultChecked(), temporary);
    RenderExisting(renderer, temporary, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
