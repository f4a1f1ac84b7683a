// The appearance streams of a check box: paths only (background square,
// border in one of five styles, clip to the inside of the border, and a
// filled tick for the template look or a stroked cross without it), the
// automatic symbol size, the default-state stream and the drawing of a
// widget that has no stream.
#include <cmath>

#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Turns the properties of a widget into drawing operators and stores the result as its appearance
// streams. CreateAppStm reads rectangle, rotation, colours and border, builds the complete
// operator list and writes it into a form. CreateAppStms decides which of the /N, /R and /D
// entries need such a form and opens the object that holds them. The render methods use the same
// drawing code on a temporary form, so a widget without streams looks as if it had them. The
// automatic font size and the symbol size rest on the same geometry and must be changed together.
typedef ADP::Stream_XObject_FormPtr FormPtr;
typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
const char* const OffState = "Off";

// The first factor goes with the colour of the full frame, the second with that of the lower and
// right edges drawn over it.
struct BorderFactors
{
    double first;
    double second;
};

// The two factors of a pair are reciprocals, for example 1.25 and 0.8, or 4/7 and 1.75. Pressing a
// beveled border swaps its pair, which makes it equal to an inset border at rest. Other styles use
// 1 for both.
BorderFactors FactorsOf(FormField::BorderStyle style, FormField::Appearance appearance)
{
    const bool down = appearance == FormField::AppearanceDown;
    if (style == FormField::BorderStyle::Beveled)
        return down ? BorderFactors{0.8, 1.25} : BorderFactors{1.25, 0.8};
    if (style == FormField::BorderStyle::Inset)
        return down ? BorderFactors{4.0 / 7.0, 1.75} : BorderFactors{0.8, 1.25};
    return BorderFactors{1.0, 1.0};
}

// A reference is returned so that callers can store a new dictionary right in the appearance
// entry. Any value other than normal and rollover ends at /D.
ADP::Dictionary_AppearanceStatesPtr& StatesOf(ADP::Dictionary_Appearance& ap, FormField::Appearance appearance)
{
    return appearance == FormField::AppearanceNormal ? ap.N_Dictionary
           : appearance == FormField::AppearanceRollover ? ap.R_Dictionary
                                                         : ap.D_Dictionary;
}

FormPtr& StreamOf(ADP::Dictionary_Appearance& ap, FormField::Appearance appearance)
{
    return appearance == FormField::AppearanceNormal ? ap.N_Stream
           : appearance == FormField::AppearanceRollover ? ap.R_Stream
                                                         : ap.D_Stream;
}

const FormField::Appearance AllAppearances[] = {FormField::AppearanceNormal, FormField::AppearanceRollover,
                                                FormField::AppearanceDown};

} // namespace

// Page and field stay the same and only the widget differs, so getters such as GetRect and
// GetBorderWidth answer for that widget.
CheckBox CheckBox::ForWidget(ADPType widget) const
{
    return CheckBox(m_Core, m_Page, m_Field, widget);
}

double CheckBox::GetFontSize() const
{
    const double size = GetShownDA().fontSize;
    if (size != 0)
        return size;
    const RectAltUS rect = GetRect();
    const FieldStreamBox box = TurnFieldBox(rect.GetX1() - rect.GetX0(), rect.GetY1() - rect.GetY0(), GetRotation());
    // Half the shorter side is the measure: a box of 40 by 20 gives 10, the same as one of 20 by
    // 20.
    const double half = std::min(box.x1 - box.x0, box.y1 - box.y0) * 0.5;
    // The result is the size at which the symbol just fills its room in CreateAppStm. With half 10
    // and a border of 1 it is 2 * (9 / 5 * 6) = 21.6, and 21.6 * 0.5 / 6 gives the unit 1.8 = 9 /
    // 5. The minimum keeps a very wide border from making the size negative.
    if (!GetBorderColorRaw().empty())
        return 2 * ((half - std::min(half, GetBorderWidth())) / 5 * 6);
    // Without a border colour no border is drawn, so its width is ignored: half 10 gives 20.
    return 2 * (half / 6 * 6);
}

void CheckBox::CreateAppStm(Appearance appearance, bool on, FormPtr form) const
{
    using namespace ADP::Content;
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const RectAltUS rect = GetRect();
    const Bastra::Size<ContentSpace> size(rect.GetX1() - rect.GetX0(), rect.GetY1() - rect.GetY0());
    const double w = size.GetWidth();
    const double h = size.GetHeight();
    const Bastra::RightAnglesDegs rotation = GetRotation();
    const double fontSize = GetFontSize();
    const RawColor fontColor = GetShownDA().color;
    const BorderStyle style = GetBorderStyle();
    const RawColorT borderColor = GetBorderColorRaw();
    const double borderWidth = GetBorderWidth();
    const LineDashPattern dash = GetBorderDashPattern();
    const RawColorT background = GetBGColorRaw();
    // The template decides between two looks: a filled tick scaled by the font size, or a stroked
    // cross that ignores it.
    const bool withTemplate = m_Widget->appearanceTemplate != FieldDict::AppearanceTemplate::None;

    const FieldStreamBox box = TurnFieldBox(w, h, rotation);
    const double bx0 = box.x0, by0 = box.y0, bx1 = box.x1, by1 = box.y1;
    const double half = std::min(bx1 - bx0, by1 - by0) * 0.5;
    // A border wider than half the square would cross the centre, so it is cut down to half.
    const double bw = borderWidth > half ? half : borderWidth;
    // The unit is the room for the symbol divided by 5 inside a border, or by 6 without one, which
    // leaves a margin.
    const double u = borderColor.empty() ? half / 6 : (half - bw) / 5;
    // The font size can shrink the symbol but not push it past the border. With u at 1.8, size 12
    // gives 1 and is used, while size 48 would give 4 and is held at 1.8.
    const double s = std::min(fontSize * 0.5 / 6, u);
    const double cx = (bx0 + bx1) * 0.5, cy = (by0 + by1) * 0.5;
    // Background and border use a centred square, not the whole box: for a box from 0 0 to 40 20
    // it runs from 10 to 30 across and from 0 to 20 upward.
    const double qx0 = cx - half, qy0 = cy - half, qx1 = cx + half, qy1 = cy + half;

    // The whole content first: a failure leaves the stream as it was.
    Operators ops;
    const auto add = [&](Operator* op) { ops.push_back(op); };
    const auto square = [&](double inset) {
        add(new Operator_re(qx0 + inset, qy0 + inset, (qx1 - inset) - (qx0 + inset), (qy1 - inset) - (qy0 + inset)));
    };
    square(0);
    add(new Operator_n());
    if (!background.empty()) {
        // Only the look without a template changes its background when pressed; with a template
        // the square behind the symbol marks that state.
        const double factor = appearance == AppearanceDown && !withTemplate ? 0.8 : 1.0;
        add(CreateColorOp(false, background, factor));
        square(0);
        add(new Operator_f());
    }
    if (!borderColor.empty()) {
        // The line width is set outside any q and Q pair, so it also applies to the cross stroked
        // at the end.
        add(new Operator_w(bw));
        const BorderFactors factors = FactorsOf(style, appearance);
        switch (style) {
        case BorderStyle::Dashed:
            add(CreateColorOp(true, borderColor, 1.0));
            add(new Operator_d(dash.dashArray, dash.dashPhase));
            // A stroke lies half on each side of its path. Moving the path in by half the width
            // keeps the line inside the square: width 2 puts the path at 1 and covers 0 to 2.
            square(bw / 2);
            add(new Operator_S());
            break;
        case BorderStyle::Beveled:
        case BorderStyle::Inset:
            // The whole frame is stroked in the first colour, and then the same frame again in the
            // second, clipped to the lower and right edges.
            add(CreateColorOp(true, borderColor, factors.first));
            square(bw / 2);
            add(new Operator_S());
            // The state is saved because a clip can only be narrowed, never widened; without the
            // matching Q the symbol would be confined to the two edges.
            add(new Operator_q());
            add(CreateColorOp(true, borderColor, factors.second));
            // The outline follows the lower and right strips of the border. Its slanted ends, from
            // the outer to the inner corner at lower left and upper right, give the mitred joins
            // between the two colours.
            add(new Operator_m(qx0, qy0));
            add(new Operator_l(qx0 + bw, qy0 + bw));
            add(new Operator_l(qx1 - bw, qy0 + bw));
            add(new Operator_l(qx1 - bw, qy1 - bw));
            add(new Operator_l(qx1, qy1));
            add(new Operator_l(qx1, qy0));
            add(new Operator_h());
            add(new Operator_W());
            add(new Operator_n());
            square(bw / 2);
            add(new Operator_S());
            add(new Operator_Q());
            break;
        case BorderStyle::Underline:
            add(CreateColorOp(true, borderColor, 1.0));
            // Butt caps end the line exactly at the sides of the square; a cap left from another
            // setting could stick out.
            add(new Operator_J(Operator_J::ButtCap));
            add(new Operator_m(qx0, qy0 + bw / 2));
            add(new Operator_l(qx1, qy0 + bw / 2));
            add(new Operator_S());
            break;
        default:
            add(CreateColorOp(true, borderColor, 1.0));
            square(bw / 2);
            add(new Operator_S());
            break;
        }
        // As the width is at most half, only rounding can bring the edges past each other. A
        // rectangle of negative width would still enclose an area, so an empty one is used to clip
        // everything away.
        if (qx0 + bw > qx1 - bw || qy0 + bw > qy1 - bw)
            add(new Operator_re(0, 0, 0, 0));
        else
            square(bw);
        // W takes effect only with the path operator that follows, here n, which paints nothing.
        // The clip then stays in force to the end of the stream and keeps the symbol off the
        // border.
        add(new Operator_W());
        add(new Operator_n());
    }
    if (withTemplate) {
        // Rollover and down put a filled square 8 units wide behind the symbol, so it has to be
        // drawn before the tick.
        if (appearance != AppearanceNormal) {
            add(CreateColorOp(false, fontColor, 10));
            add(new Operator_re(cx - 4 * s, cy - 4 * s, 8 * s, 8 * s));
            add(new Operator_f());
        }
        // A tick is drawn for every on state, and for off only while pressed, with its own factor.
        // Normal and rollover off leave the pointer null and draw none.
        Operator* color = nullptr;
        if (appearance == AppearanceNormal && on)
            color = CreateColorOp(false, RawColor{0.4}, 1.0);
        else if (appearance != AppearanceNormal && on)
            color = CreateColorOp(false, fontColor, 1.0);
        else if (appearance == AppearanceDown)
            color = CreateColorOp(false, fontColor, 2.5);
        if (color) {
            add(color);
            // The tick reaches 0.996 k to the left and 0.98 k to the right. With half 10, border 1
            // and s at 1.8, k is 9, so it ends 8.964 from the centre, just inside the border at 9.
            const double k = 5 * s;
            add(new Operator_m(cx - 0.996 * k, cy + 0.04 * k));
            add(new Operator_l(cx - 0.712 * k, cy + 0.32 * k));
            add(new Operator_l(cx - 0.14 * k, cy - 0.244 * k));
            add(new Operator_l(cx + 0.7 * k, cy + 0.604 * k));
            add(new Operator_l(cx + 0.98 * k, cy + 0.32 * k));
            add(new Operator_l(cx - 0.152 * k, cy - 0.812 * k));
            // Filling closes the open outline by itself, so no h is needed.
            add(new Operator_f());
        }
    } else if (on) {
        // The cross joins the corners of the whole turned box, not of the square. It sets no
        // colour or width of its own and takes those left by the border, or the defaults when
        // there is none.
        add(new Operator_m(bx0, by0));
        add(new Operator_l(bx1, by1));
        add(new Operator_m(bx0, by1));
        add(new Operator_l(bx1, by0));
        add(new Operator_S());
    }
    const std::string content = WriteFieldContent(*m_Core, ops);
    // The box is in the form's own space, where the content is drawn: the
    // matrix turns it onto the widget.
    WriteFieldStream(form, box, FieldStreamResources(Form()), content);
}

FormPtr CheckBox::CreateAppStm(Appearance appearance, bool on) const
{
    FormPtr form(new ADP::Stream_XObject_Form());
    // The form is drawn before it is added to the document, so a failure while drawing leaves no
    // empty object behind.
    CreateAppStm(appearance, on, form);
    m_Core->m_Document.AddNewObject(form);
    return form;
}

void CheckBox::CreateAppStms(bool replace, ADPType widget, bool on, const std::string& state)
{
    Validate();
    if (widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Each widget is drawn from its own rectangle, rotation and look.
    const CheckBox builder = ForWidget(widget);
    // A change must be recorded on an object that can be saved by itself. The states dictionary is
    // tried first, then the appearance dictionary, then the widget that contains them; if the
    // widget is not indirect either, the call fails before the entry is stored.
    const auto openHolder = [&](const ADP::Dictionary_AppearanceStatesPtr& states,
                                const ADP::Dictionary_AppearancePtr& ap) {
        if (MarkModified(states) || MarkModified(ap))
            return;
        if (!widget.IsIndirect())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        widget.PrepareChange();
    };
    const auto newStates = [&](Appearance appearance) {
        ADP::Dictionary_AppearanceStatesPtr states(new ADP::Dictionary_AppearanceStates());
        states->values[state] = builder.CreateAppStm(appearance, on);
        return states;
    };
    ADP::Dictionary_AppearancePtr ap = widget->appearance;
    if (ap.IsEmpty()) {
        ADP::Dictionary_AppearancePtr made(new ADP::Dictionary_Appearance());
        // All three appearances are built before the widget is opened, so it never receives a
        // partly filled /AP.
        for (const Appearance appearance : AllAppearances)
            StatesOf(*made, appearance) = newStates(appearance);
        if (!widget.IsIndirect())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        widget.PrepareChange();
        widget->appearance = made;
        return;
    }
    const ADP::Memory::AutoLockPtr pin(ap);
    for (const Appearance appearance : AllAppearances) {
        // Both are references into the appearance dictionary: assigning to them changes the
        // widget's entry itself.
        ADP::Dictionary_AppearanceStatesPtr& states = StatesOf(*ap, appearance);
        FormPtr& single = StreamOf(*ap, appearance);
        if (!states.IsEmpty()) {
            auto& values = states->values;
            const auto found = values.find(state);
            // A state listed without a stream is treated as missing and gets a new one even when
            // replace is not set.
            if (found != values.end() && !found->second.IsEmpty()) {
                if (replace)
                    builder.CreateAppStm(appearance, on, found->second);
            } else {
                // The stream is made before the holder is opened, so a failed drawing does not
                // leave the dictionary marked as changed.
                const FormPtr form = builder.CreateAppStm(appearance, on);
                openHolder(states, ap);
                states->values[state] = form;
            }
        } else if (!single.IsEmpty()) {
            if (replace)
                builder.CreateAppStm(appearance, on, single);
        } else {
            const ADP::Dictionary_AppearanceStatesPtr made = newStates(appearance);
            // No states dictionary exists yet, so an empty handle is passed and the search for a
            // holder effectively starts at the appearance dictionary.
            openHolder(ADP::Dictionary_AppearanceStatesPtr(), ap);
            states = made;
        }
    }
}

FormPtr CheckBox::GetDefaultAppStmADP(Appearance appearance) const
{
    Validate();
    const bool byDefault = IsDefaultChecked();
    // When default and current state agree, the stream already shown is the answer; the lookup by
    // name is needed only when they differ.
    if (byDefault == IsChecked())
        return GetAppStmADP(appearance);
    const std::string state = byDefault ? GetOnStateName(m_Widget) : std::string(OffState);
    const ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty())
        return FormPtr();
    const auto entry = [&](const ADP::Dictionary_AppearanceStatesPtr& states) {
        if (states.IsEmpty() || states->values.empty())
            return FormPtr();
        const auto found = states->values.find(state);
        return found == states->values.end() ? FormPtr() : found->second;
    };
    // The normal stream is the fallback. /D or /R replaces it only when it has an entry for this
    // very state, so a pressed look that lacks Off still gives the normal Off stream. Entries that
    // are single streams are not consulted here.
    FormPtr result = entry(ap->N_Dictionary);
    if (appearance != AppearanceNormal) {
        const FormPtr other = entry(appearance == AppearanceDown ? ap->D_Dictionary : ap->R_Dictionary);
        if (!other.IsEmpty())
            result = other;
    }
    return result;
}

namespace {
// A widget whose rectangle has no area has nothing to show; one damaged
// widget must not stop the drawing of its page.
bool Drawable(const RectAltUS& rect)
{
    const double w = rect.GetX1() - rect.GetX0();
    const double h = rect.GetY1() - rect.GetY0();
    // Damaged numbers can make a side infinite or not a number, so both are ruled out along with
    // zero and negative sides.
    return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
}
} // namespace

bool CheckBox::RenderTemporary(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                               const Bastra::RightAnglesDegs& rotation, bool on) const
{
    // The true result tells the caller that the widget is dealt with, although nothing is drawn.
    if (!Drawable(GetRect()))
        return true;
    // This form is filled through the overload that does not add it to the document, so drawing a
    // page leaves the file unchanged.
    const FormPtr form(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, on, form);
    RenderExisting(renderer, form, rect, rotation);
    return true;
}

bool CheckBox::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                             const Bastra::RightAnglesDegs& rotation) const
{
    // The current state picks the look here, while RenderDefaultMissing passes the default state;
    // everything else is shared.
    return RenderTemporary(renderer, appearance, rect, rotation, IsChecked());
}

bool CheckBox::RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                    const Bastra::RightAnglesDegs& rotation) const
{
    return RenderTemporary(renderer, appearance, rect, rotation, IsDefaultChecked());
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
