// The push button's appearance: a background with rounded corners, a frame
// in the border style (following the rounded background for widgets with
// the template look), and the caption centred on its lines. Rollover and
// down darken the background and turn bevels; a template widget still in
// the colours of a new button shows them in light blues.
#include <algorithm>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FieldText.h"
#include "Folvex/DAL/Forms/PushButton.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;
typedef enum ADP::Dictionary_BorderStyle::S Style;

// Turns 0 to 255 components into the 0 to 1 range of PDF colours: 216 becomes 0.847.
RawColor Rgb255(double r, double g, double b)
{
    return RawColor{r / 255, g / 255, b / 255};
}

// The closed outline of a box with rounded corners: inset by e, corners
// about the centres r in from the sides, arcs of radius rho.
void Rounded(Operators& ops, double W, double H, double e, double r, double rho)
{
    // Distance of the Bézier control points from the arc ends, which makes each curve close to a
    // quarter circle. A radius of 2.5 gives 1.38, so in a box 24 high the first arc leaves 21.5
    // with its control point at 22.88.
    const double k = rho * 0.552;
    // Runs clockwise from the left side and only builds the path; the caller must fill or stroke
    // it.
    ops.push_back(new Operator_m(e, r));
    ops.push_back(new Operator_l(e, H - r));
    ops.push_back(new Operator_c(e, H - r + k, r - k, H - e, r, H - e));
    ops.push_back(new Operator_l(W - r, H - e));
    ops.push_back(new Operator_c(W - r + k, H - e, W - e, H - r + k, W - e, H - r));
    ops.push_back(new Operator_l(W - e, r));
    ops.push_back(new Operator_c(W - e, r - k, W - r + k, e, W - r, e));
    ops.push_back(new Operator_l(r, e));
    ops.push_back(new Operator_c(r - k, e, e, r - k, e, r));
    ops.push_back(new Operator_h());
}

} // namespace

// Reads the field's colours, border and caption now and returns a builder that draws them once a
// layout is known. A builder made before a setter call therefore still draws the old values; make
// a new one after each change.
DrawnField::ContentBuilder PushButton::Content(Appearance appearance) const
{
    const RawColorT background = GetBGColorRaw();
    const RawColorT border = GetBorderColorRaw();
    const Style style = GetBorderStyle();
    const LineDashPattern dash = GetBorderDashPattern();
    const std::wstring caption = GetCaption(appearance);
    const auto mk = m_Widget->appearanceCharacteristics;
    // TP 1 means icon only: the caption stays stored but is not drawn.
    const bool captionShown = mk.IsEmpty() || mk->TP != 1;
    const bool templateLook = m_Widget->appearanceTemplate != FieldDict::AppearanceTemplate::None;
    // A template widget still in the colours of a new push button.
    const bool templateDefault = templateLook && border == RawColorT{0.6, 0.6, 0.6} &&
                                 background == RawColorT{0.83, 0.83, 0.83};

    return [=](const Layout& layout, Operators& ops) {
        const double W = layout.box.x1 - layout.box.x0;
        const double H = layout.box.y1 - layout.box.y0;
        const double b = layout.border;
        // A stroke is centred on its path, so moving the path in by half the width puts the outer
        // edge on the box: width 1 gives 0.5.
        const double e = b * 0.5;
        const double s = layout.text.fontSize;
        // A quarter of the font size, but at most half the shorter side so that opposite corners
        // cannot overlap. A 72 by 24 box at size 10 gives min(12, 2.5) = 2.5.
        const double r = std::min(std::min(W, H) * 0.5, s * 0.25);
        ops.push_back(new Operator_re(0, 0, W, H));
        ops.push_back(new Operator_n());
        if (!background.empty()) {
            if (templateDefault && appearance == AppearanceRollover)
                ops.push_back(CreateColorOp(false, Rgb255(216, 243, 254), 1.0));
            else if (templateDefault && appearance == AppearanceDown)
                ops.push_back(CreateColorOp(false, Rgb255(179, 231, 252), 1.0));
            else
                ops.push_back(CreateColorOp(false, background, appearance == AppearanceDown ? 0.8 : 1.0));
            // The face is rounded for every widget, even where the frame below is a plain
            // rectangle.
            Rounded(ops, W, H, 0, r, r);
            ops.push_back(new Operator_f());
        }
        if (!border.empty()) {
            RawColor base = border;
            if (templateDefault && appearance == AppearanceRollover)
                base = Rgb255(161, 225, 251);
            else if (templateDefault && appearance == AppearanceDown)
                base = Rgb255(82, 195, 247);
            // Shades for the upper left and lower right of the frame. A factor above 1 lightens
            // and one below 1 darkens, but not by plain multiplication: black at 1.25 becomes 0.2.
            // Beveled swaps its two factors when down, so the button looks pressed, while inset
            // deepens its contrast.
            double first = 1.0, second = 1.0;
            if (style == Style::Beveled) {
                first = appearance == AppearanceDown ? 0.8 : 1.25;
                second = appearance == AppearanceDown ? 1.25 : 0.8;
            } else if (style == Style::Inset) {
                first = appearance == AppearanceDown ? 4.0 / 7.0 : 0.8;
                second = appearance == AppearanceDown ? 1.75 : 1.25;
            }
            // A border wider than the corners leaves no arc to draw: the
            // frame's corners become sharp instead of looping back.
            const double rho = std::max(r - e, 0.0);
            const auto outline = [&] {
                if (templateLook) {
                    Rounded(ops, W, H, e, r, rho);
                } else {
                    // Ordering the edges keeps the size from going negative under a very wide
                    // border: W 6 and b 8 give e 4, edges at 2 and 4, and a width of 2.
                    const double x0 = std::min(W - e, e), x1 = std::max(W - e, e);
                    const double y0 = std::min(H - e, e), y1 = std::max(H - e, e);
                    ops.push_back(new Operator_re(x0, y0, x1 - x0, y1 - y0));
                }
            };
            ops.push_back(new Operator_w(b));
            switch (style) {
            case Style::Solid:
                ops.push_back(CreateColorOp(true, base, first));
                outline();
                ops.push_back(new Operator_S());
                break;
            case Style::Dashed:
                ops.push_back(CreateColorOp(true, base, first));
                ops.push_back(new Operator_d(dash.dashArray, dash.dashPhase));
                outline();
                ops.push_back(new Operator_S());
                break;
            case Style::Beveled:
            case Style::Inset: {
                // How far in the diagonal cuts at the corners reach: to the arc centres for the
                // template look, else to the inner edge of the border.
                const double c = templateLook ? r : b;
                ops.push_back(CreateColorOp(true, base, first));
                outline();
                ops.push_back(new Operator_S());
                // The whole frame is already stroked in the first shade; the second is laid over
                // its lower right half through a clip. q and Q confine that clip, which would
                // otherwise cut off the caption too.
                ops.push_back(new Operator_q());
                ops.push_back(CreateColorOp(true, base, second));
                // The clip covers the bottom and right bands, split from the others along the
                // corner diagonals. For 72 by 24 with c 1 it runs 0 0, 1 1, 71 1, 71 23, 72 24, 72
                // 0.
                ops.push_back(new Operator_m(0, 0));
                ops.push_back(new Operator_l(c, c));
                ops.push_back(new Operator_l(W - c, c));
                ops.push_back(new Operator_l(W - c, H - c));
                ops.push_back(new Operator_l(W, H));
                ops.push_back(new Operator_l(W, 0));
                ops.push_back(new Operator_h());
                ops.push_back(new Operator_W());
                ops.push_back(new Operator_n());
                outline();
                ops.push_back(new Operator_S());
                ops.push_back(new Operator_Q());
                break;
            }
            case Style::Underline:
                ops.push_back(CreateColorOp(true, base, first));
                if (templateLook) {
                    // Strokes the full rounded outline but lets only the bottom band through, so
                    // the underline curves up into both corners.
                    ops.push_back(new Operator_q());
                    ops.push_back(new Operator_m(0, 0));
                    ops.push_back(new Operator_l(r, r));
                    ops.push_back(new Operator_l(W - r, r));
                    ops.push_back(new Operator_l(W, 0));
                    ops.push_back(new Operator_h());
                    ops.push_back(new Operator_W());
                    ops.push_back(new Operator_n());
                    Rounded(ops, W, H, e, r, rho);
                    ops.push_back(new Operator_S());
                    ops.push_back(new Operator_Q());
                } else {
                    // Butt caps end the line exactly at the sides of the box.
                    ops.push_back(new Operator_J(Operator_J::ButtCap));
                    ops.push_back(new Operator_m(0, e));
                    ops.push_back(new Operator_l(W, e));
                    ops.push_back(new Operator_S());
                }
                break;
            default:
                break;
            }
            // Clips what follows to the inside of the border. In a box 12 wide, a border of 8
            // would give a width of -4, which PDF reads as a rectangle drawn the other way, so an
            // empty one is used to shut everything out. No q precedes this clip, so it still holds
            // for the caption.
            if (b > W - b || b > H - b)
                ops.push_back(new Operator_re(0, 0, 0, 0));
            else
                ops.push_back(new Operator_re(b, b, W - 2 * b, H - 2 * b));
            ops.push_back(new Operator_W());
            ops.push_back(new Operator_n());
        }
        // Leaves after the clip is written, so an icon-only button still gets its face and frame.
        if (!captionShown)
            return;
        // The text area is inset by the border width even when no border colour is set and no
        // frame was drawn.
        Helpers::TypeSetter::Options o = FieldTextOptions(layout, b, b, -b, -b);
        o.m_Text = caption;
        o.SetTextVerAlignment(Helpers::TypeSetter::Options::VerCenter);
        o.SetTextHorAlignment(Helpers::TypeSetter::Options::HorCenter);
        // A border that takes the whole width leaves no room for a caption.
        AppendFieldText(o, ops);
    };
}

void PushButton::CreateAppStms()
{
    // The base class asks for one builder per appearance, so each stream gets its own caption and
    // shading.
    DrawnField::CreateAppStms([this](Appearance appearance) { return Content(appearance); });
}

void PushButton::CreateAppStm(Appearance appearance, ADP::Stream_XObject_FormPtr stream) const
{
    // Draws into the stream passed in, where the overload below has the base class make a new one.
    FillAppStm(Content(appearance), stream);
}

ADP::Stream_XObject_FormPtr PushButton::CreateAppStm(Appearance appearance) const
{
    return DrawnField::CreateAppStm(Content(appearance));
}

bool PushButton::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                               const Bastra::RightAnglesDegs& rotation) const
{
    // Draws from the field's current state through the same builder as the stored streams, so the
    // fallback follows the same drawing rules.
    RenderTemporary(renderer, Content(appearance), rect, rotation);
    return true;
}

bool PushButton::RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                      const Bastra::RightAnglesDegs& rotation) const
{
    // A button without a value looks the same in its default state, so both fallbacks draw alike.
    return RenderMissing(renderer, appearance, rect, rotation);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
