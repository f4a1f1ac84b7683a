// The radio button's appearance streams: paths only, a round background,
// the border by style, the clip to the inner box and the indicator; the
// patches of streams other producers wrote; drawing without a stream.
#include <algorithm>
#include <array>
#include <cmath>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/CloneResources.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Forms/FieldFitMatrix.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
using namespace ADP::Content;

const double kCircle = 0.552;

// A circle of radius rho around (cx, cy): m and four c, from the left
// through the top, right and bottom.
void Circle(Operators& ops, double cx, double cy, double rho)
{
    const double k = rho * kCircle;
    ops.push_back(new Operator_m(cx - rho, cy));
    ops.push_back(new Operator_c(cx - rho, cy + k, cx - k, cy + rho, cx, cy + rho));
    ops.push_back(new Operator_c(cx + k, cy + rho, cx + rho, cy + k, cx + rho, cy));
    ops.push_back(new Operator_c(cx + rho, cy - k, cx + k, cy - rho, cx, cy - rho));
    ops.push_back(new Operator_c(cx - k, cy - rho, cx - rho, cy - k, cx - rho, cy));
}

bool IsFillColor(const Operator& op)
{
    switch (op.m_Type) {
    case OperatorType_cs: case OperatorType_sc: case OperatorType_scn: case OperatorType_g: case OperatorType_rg:
    case OperatorType_k:
        return true;
    default:
        return false;
    }
}

// A colour may stand after these only: a painting operator ends a path
// object; Q, gs, Do and inline images are whole. re builds a path: a
// colour after it would stand inside the path object.
bool IsBoundary(const Operator& op)
{
    return op.IsPathPaintingOperator() || op.m_Type == OperatorType_Q || op.m_Type == OperatorType_gs ||
           op.m_Type == OperatorType_Do || op.m_Type == OperatorType_BI_ID_EI;
}

} // namespace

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
    if (!drawable)
        W = H = 0;
    std::array<double, 6> matrix{{1, 0, 0, 1, 0, 0}};
    double X0 = 0, Y0 = 0, X1 = W, Y1 = H;
    Operators ops;
    if (drawable) {
        const Bastra::RightAnglesDegs rotation = GetRotation();
        const double fs = GetFontSize();
        const RawColor FC = GetFontColorRaw();
        const BorderStyle style = GetBorderStyle();
        const RawColorT BC = GetBorderColorRaw();
        const double bw = GetBorderWidth();
        const LineDashPattern dash = GetBorderDashPattern();
        const RawColorT BG = GetBGColorRaw();
        const bool T = m_Widget->appearanceTemplate != FieldDict::AppearanceTemplate::None;
        if (rotation.GetDegrees() != 0) {
            const auto m = CreateScaleRotateFitMtx(Bastra::RectAlt<ContentSpace>(0, 0, W, H), 1, 1, rotation);
            matrix = {{m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()}};
            const auto box = m.GetInverted().Transform(Bastra::RectAlt<ContentSpace>(0, 0, W, H));
            X0 = std::min(box.GetX0(), box.GetX1());
            Y0 = std::min(box.GetY0(), box.GetY1());
            X1 = std::max(box.GetX0(), box.GetX1());
            Y1 = std::max(box.GetY0(), box.GetY1());
        }
        const double cx = (X0 + X1) * 0.5, cy = (Y0 + Y1) * 0.5;
        const double r = std::min(X1 - X0, Y1 - Y0) * 0.5;
        const double b = bw <= r ? bw : r;
        const double s = BC.empty() ? r / 6 : (r - b) / 5;
        const double m = std::max(0.0, std::min(fs * 0.5 / 6, s));
        const double left = cx - r, bottom = cy - r, right = cx + r, top = cy + r;

        // A. The frame.
        ops.push_back(new Operator_re(left, bottom, right - left, top - bottom));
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
                ops.push_back(new Operator_d(dash.dashes, dash.phase));
                outline();
                break;
            case ADP::Dictionary_BorderStyle::S::Beveled:
            case ADP::Dictionary_BorderStyle::S::Inset: {
                const bool down = appearance == AppearanceDown;
                const bool beveled = style == ADP::Dictionary_BorderStyle::S::Beveled;
                const double f1 = beveled ? (down ? 0.8 : 1.25) : (down ? 4.0 / 7.0 : 0.8);
                const double f2 = beveled ? (down ? 1.25 : 0.8) : (down ? 1.75 : 1.25);
                ops.push_back(CreateColorOp(true, BC, f1));
                outline();
                ops.push_back(new Operator_q());
                ops.push_back(CreateColorOp(true, BC, f2));
                ops.push_back(new Operator_m(left, bottom));
                if (T) {
                    ops.push_back(new Operator_l(right, bottom));
                    ops.push_back(new Operator_l(right, top));
                } else {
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
                    ops.push_back(new Operator_J(Operator_J::ButtCap));
                    ops.push_back(new Operator_m(left, bottom + 0.5 * b));
                    ops.push_back(new Operator_l(right, bottom + 0.5 * b));
                    ops.push_back(new Operator_S());
                }
                break;
            default:
                break;
            }
            ops.push_back(new Operator_re(left + b, bottom + b, (right - b) - (left + b), (top - b) - (bottom + b)));
            ops.push_back(new Operator_W());
            ops.push_back(new Operator_n());
        }
        // D. The indicator.
        if (T) {
            if (appearance != AppearanceNormal) {
                ops.push_back(CreateColorOp(false, FC, 10));
                Circle(ops, cx, cy, 4 * m);
                ops.push_back(new Operator_f());
            }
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
            ops.push_back(new Operator_m(X0, Y0));
            ops.push_back(new Operator_l(X1, Y1));
            ops.push_back(new Operator_m(X0, Y1));
            ops.push_back(new Operator_l(X1, Y0));
            ops.push_back(new Operator_S());
        }
    }
    const std::string content = WriteFieldContent(*m_Core, ops);
    // The form's /DR, or empty resources without one: the caller's stream
    // always receives the whole appearance.
    const ADP::Dictionary_InteractiveFormPtr acroForm = Form();
    const ADP::Dictionary_ResourcePtr resources =
        acroForm.IsEmpty() || acroForm->defaultResources.IsEmpty()
            ? ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource())
            : CloneResources(acroForm->defaultResources);

    // Everything is built: write.
    MarkModified(form);
    ADP::Stream_XObject_Form& target = *form;
    target.BBox = {{X0, Y0, X1, Y1}};
    // An unturned stream drawn anew must not keep an older turn.
    target.Matrix = matrix;
    target.Resources = resources;
    target.keptEntries.Erase("Filter");
    target.keptEntries.Erase("DecodeParms");
    target.data = content;
}

FormPtr RadioButton::CreateAppStm(Appearance appearance, bool on) const
{
    FormPtr form(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, on, form);
    m_Core->m_Document.AddNewObject(form);
    return form;
}

namespace {

bool LoadForPatch(Core& core, const FormPtr& form, Operators& ops)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Memory::AutoLockPtr pin(form);
    // Data still encoded cannot be read as content: rebuilt instead.
    if (form->keptEntries.Get("Filter"))
        return false;
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(form->data), core.m_Document.GetFormat().version,
                       false, ops);
    return true;
}

void SavePatched(Core& core, const FormPtr& form, Operators& ops)
{
    const std::string text = WriteFieldContent(core, ops);
    MarkModified(form);
    form->data = text;
}

} // namespace

bool RadioButton::UpdateAppStm(FormPtr form, double fontSize)
{
    Operators ops;
    if (!LoadForPatch(*m_Core, form, ops))
        return false;
    bool found = false;
    for (Operator* op : ops)
        if (op->m_Type == OperatorType_Tf) {
            static_cast<Operator_Tf*>(op)->m_FontSize = fontSize;
            found = true;
        }
    if (!found)
        return false;
    SavePatched(*m_Core, form, ops);
    return true;
}

bool RadioButton::UpdateAppStm(FormPtr form, const RawColor& color)
{
    if (color.size() != 1 && color.size() != 3 && color.size() != 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(color.size()));
    Operators ops;
    if (!LoadForPatch(*m_Core, form, ops))
        return false;
    bool changed = false;
    for (auto it = ops.begin(); it != ops.end(); ++it) {
        if ((*it)->m_Type != OperatorType_TJ)
            continue;
        if (it == ops.begin()) {
            ops.insert(it, CreateColorOp(false, color, 1));
            changed = true;
            continue;
        }
        auto textObject = ops.end();
        for (auto back = std::prev(it);; --back) {
            Operator* op = *back;
            if (IsFillColor(*op)) {
                *back = CreateColorOp(false, color, 1);
                delete op;
                changed = true;
                break;
            }
            if (IsBoundary(*op)) {
                // Before the text object's BT: nothing may come between a
                // path and its painting.
                ops.insert(textObject != ops.end() ? textObject : std::next(back), CreateColorOp(false, color, 1));
                changed = true;
                break;
            }
            if (op->m_Type == OperatorType_TJ)
                break;
            if (op->m_Type == OperatorType_BT)
                textObject = back;
            if (back == ops.begin())
                break;
        }
    }
    if (!changed)
        return false;
    SavePatched(*m_Core, form, ops);
    return true;
}

bool RadioButton::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                const Bastra::RightAnglesDegs& rotation) const
{
    // Never registered with the document: it lives for this call only.
    const FormPtr temporary(new ADP::Stream_XObject_Form());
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
