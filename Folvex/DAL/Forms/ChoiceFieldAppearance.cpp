// The appearance streams combo boxes and list boxes draw alike, the
// patches of a new font name or text colour, and drawing without a stream.
#include <cmath>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/CloneResources.h"
#include "Folvex/DAL/Forms/ChoiceField.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Forms/FieldRenderOptions.h"
#include "Folvex/DAL/Forms/ScaleRotateFitMatrix.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
using namespace ADP::Content;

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

// Where a colour may follow: a painting operator ends a path object, and
// Q, gs, Do and inline images are whole. A path construction operator
// such as re is no place for a colour.
bool IsBoundary(const Operator& op)
{
    return op.IsPathPaintingOperator() || op.m_Type == OperatorType_Q || op.m_Type == OperatorType_gs ||
           op.m_Type == OperatorType_Do || op.m_Type == OperatorType_BI_ID_EI;
}

void Rect(Operators& ops, double x0, double y0, double x1, double y1)
{
    ops.push_back(new Operator_re(x0, y0, x1 - x0, y1 - y0));
}

} // namespace

ChoiceField::Layout ChoiceField::ReadLayout() const
{
    Validate();
    Layout layout;
    const RectAltUS rect = GetRect();
    const double w = rect.GetX1() - rect.GetX0();
    const double h = rect.GetY1() - rect.GetY0();
    layout.fontName = GetFontName();
    layout.fontSize = GetFontSize();
    layout.fontColor = GetFontColorRaw();
    // A damaged rectangle (empty, inverted or not finite) gets an empty
    // appearance: one bad widget must not stop a page from being drawn or
    // scaled.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return layout;
    layout.width = w;
    layout.height = h;
    const Bastra::RightAnglesDegs rotation = GetRotation();
    layout.box.x1 = w;
    layout.box.y1 = h;
    if (rotation.GetDegrees() != 0) {
        const ContentMatrix m = CreateScaleRotateFitMtx(ContentRect(0, 0, w, h), 1, 1, rotation);
        layout.matrix = {{m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()}};
        const ContentRect box = InverseMappedBox(m, w, h);
        layout.box.x0 = box.GetX0();
        layout.box.y0 = box.GetY0();
        layout.box.x1 = box.GetX1();
        layout.box.y1 = box.GetY1();
    }
    const double bw = layout.box.x1 - layout.box.x0;
    const double bh = layout.box.y1 - layout.box.y0;
    layout.border = std::max(0.0, std::min(GetBorderWidth(), std::min(bw, bh) * 0.5));
    layout.font = GetBasicFont(layout.fontName);
    return layout;
}

void ChoiceField::AppendFrame(const Layout& layout, Operators& ops) const
{
    const double x0 = layout.box.x0, y0 = layout.box.y0, x1 = layout.box.x1, y1 = layout.box.y1;
    const double b = layout.border;
    Rect(ops, x0, y0, x1, y1);
    ops.push_back(new Operator_n());
    const RawColorT background = GetBGColorRaw();
    if (!background.empty()) {
        ops.push_back(CreateColorOp(false, background, 1.0));
        Rect(ops, x0, y0, x1, y1);
        ops.push_back(new Operator_f());
    }
    const RawColorT border = GetBorderColorRaw();
    if (border.empty())
        return;
    ops.push_back(new Operator_w(b));
    const double hx0 = std::min(x1 - b / 2, x0 + b / 2), hx1 = std::max(x1 - b / 2, x0 + b / 2);
    const double hy0 = std::min(y1 - b / 2, y0 + b / 2), hy1 = std::max(y1 - b / 2, y0 + b / 2);
    const auto bevel = [&](double outer, double inner) {
        ops.push_back(CreateColorOp(true, border, outer));
        Rect(ops, hx0, hy0, hx1, hy1);
        ops.push_back(new Operator_S());
        ops.push_back(new Operator_q());
        ops.push_back(CreateColorOp(true, border, inner));
        ops.push_back(new Operator_m(x0, y0));
        ops.push_back(new Operator_l(x0 + b, y0 + b));
        ops.push_back(new Operator_l(x1 - b, y0 + b));
        ops.push_back(new Operator_l(x1 - b, y1 - b));
        ops.push_back(new Operator_l(x1, y1));
        ops.push_back(new Operator_l(x1, y0));
        ops.push_back(new Operator_h());
        ops.push_back(new Operator_W());
        ops.push_back(new Operator_n());
        Rect(ops, hx0, hy0, hx1, hy1);
        ops.push_back(new Operator_S());
        ops.push_back(new Operator_Q());
    };
    switch (GetBorderStyle()) {
    case ADP::Dictionary_BorderStyle::S::Solid:
        ops.push_back(CreateColorOp(true, border, 1.0));
        Rect(ops, hx0, hy0, hx1, hy1);
        ops.push_back(new Operator_S());
        break;
    case ADP::Dictionary_BorderStyle::S::Dashed: {
        const LineDashPattern dash = GetBorderDashPattern();
        ops.push_back(CreateColorOp(true, border, 1.0));
        ops.push_back(new Operator_d(dash.dashes, dash.phase));
        Rect(ops, hx0, hy0, hx1, hy1);
        ops.push_back(new Operator_S());
        break;
    }
    case ADP::Dictionary_BorderStyle::S::Beveled:
        bevel(1.25, 0.8);
        break;
    case ADP::Dictionary_BorderStyle::S::Inset:
        bevel(0.8, 1.25);
        break;
    case ADP::Dictionary_BorderStyle::S::Underline:
        ops.push_back(CreateColorOp(true, border, 1.0));
        ops.push_back(new Operator_J(Operator_J::ButtCap));
        ops.push_back(new Operator_m(x0, y0 + b / 2));
        ops.push_back(new Operator_l(x1, y0 + b / 2));
        ops.push_back(new Operator_S());
        break;
    default:
        break;
    }
    if (x0 + b > x1 - b || y0 + b > y1 - b)
        ops.push_back(new Operator_re(0, 0, 0, 0));
    else
        ops.push_back(new Operator_re(x0 + b, y0 + b, x1 - x0 - 2 * b, y1 - y0 - 2 * b));
    ops.push_back(new Operator_W());
    ops.push_back(new Operator_n());
}

void ChoiceField::FillAppStm(const ContentBuilder& content, FormPtr stream) const
{
    if (stream.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Layout layout = ReadLayout();
    Operators ops;
    if (layout.width > 0) {
        AppendFrame(layout, ops);
        content(layout, ops);
    }
    const std::string text = WriteFieldContent(*m_Core, ops);
    // The resources: a copy of the form's /DR, which must also hold the
    // font the text names (a standard font /DR lacks is added).
    const ADP::Dictionary_InteractiveFormPtr form = Form();
    ADP::Dictionary_ResourcePtr resources;
    if (!form.IsEmpty() && !form->defaultResources.IsEmpty())
        resources = CloneResources(form->defaultResources);
    else
        resources = stream->Resources;
    ADP::Dictionary_FontPtr standard;
    if (layout.width > 0 && (resources.IsEmpty() || !resources->font.values.count(layout.fontName))) {
        const FontADPStd found = GetFontADPStd(layout.fontName);
        standard = found.first.IsEmpty() ? m_Core->AddStdFontResADP(found.second) : found.first;
    }

    // Everything is built: write the stream.
    MarkModified(stream);
    ADP::Stream_XObject_Form& target = *stream;
    if (!standard.IsEmpty()) {
        if (resources.IsEmpty() || resources.GetRef() == target.Resources.GetRef()) {
            ADP::Dictionary_ResourcePtr own = resources.IsEmpty() ? ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource())
                                                                  : resources;
            if (!own.IsEmpty() && !MarkModified(own))
                MarkModified(stream);
            resources = own;
        }
        resources->font.values[layout.fontName] = standard;
    }
    target.BBox = {{0, 0, layout.width, layout.height}};
    // A stream rebuilt unturned must not keep the turn of an older one.
    target.Matrix = layout.matrix;
    target.Resources = resources;
    target.keptEntries.Erase("Filter");
    target.keptEntries.Erase("DecodeParms");
    target.data = text;
}

FormPtr ChoiceField::CreateAppStm(const ContentBuilder& content) const
{
    FormPtr stream(new ADP::Stream_XObject_Form());
    FillAppStm(content, stream);
    m_Core->m_Document.AddNewObject(stream);
    return stream;
}

void ChoiceField::CreateAppStms(const ContentBuilder& content)
{
    Validate();
    ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty()) {
        ADP::Dictionary_AppearancePtr made(new ADP::Dictionary_Appearance());
        made->N_Stream = CreateAppStm(content);
        made->R_Stream = CreateAppStm(content);
        made->D_Stream = CreateAppStm(content);
        m_Widget.PrepareChange();
        m_Widget->appearance = made;
        return;
    }
    const auto rebuild = [&](FormPtr& single, ADP::Dictionary_AppearanceStatesPtr& states) {
        if (!states.IsEmpty() || single.IsEmpty()) {
            if (!MarkModified(ap))
                m_Widget.PrepareChange();
            states = ADP::Dictionary_AppearanceStatesPtr();
        }
        if (!single.IsEmpty())
            FillAppStm(content, single);
        else
            single = CreateAppStm(content);
    };
    rebuild(ap->N_Stream, ap->N_Dictionary);
    rebuild(ap->R_Stream, ap->R_Dictionary);
    rebuild(ap->D_Stream, ap->D_Dictionary);
}

bool ChoiceField::UpdateAllStreams(const std::function<bool(const FormPtr&)>& patch)
{
    Validate();
    const ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty())
        return true;
    const auto walk = [&](const FormPtr& single, const ADP::Dictionary_AppearanceStatesPtr& states) {
        if (!states.IsEmpty()) {
            for (const auto& entry : states->values)
                if (!entry.second.IsEmpty() && !patch(entry.second))
                    return false;
            return true;
        }
        return single.IsEmpty() || patch(single);
    };
    return walk(ap->N_Stream, ap->N_Dictionary) && walk(ap->R_Stream, ap->R_Dictionary) &&
           walk(ap->D_Stream, ap->D_Dictionary);
}

bool ChoiceField::UpdateAppStms(const std::string& fontName)
{
    return UpdateAllStreams([&](const FormPtr& stream) { return UpdateAppStm(stream, fontName); });
}

bool ChoiceField::UpdateAppStms(const RawColor& color)
{
    return UpdateAllStreams([&](const FormPtr& stream) { return UpdateAppStm(stream, color); });
}

void ChoiceField::LoadStream(const FormPtr& stream, Operators& operators) const
{
    const ADP::Memory::AutoLockPtr pin(stream);
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(stream->data),
                       m_Core->m_Document.GetFormat().version, false, operators);
}

void ChoiceField::SaveStream(const FormPtr& stream, Operators& operators) const
{
    const std::string text = WriteFieldContent(*m_Core, operators);
    MarkModified(stream);
    stream->data = text;
}

bool ChoiceField::UpdateAppStm(FormPtr stream, const std::string& fontName)
{
    if (stream.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Data still encoded cannot be read as content: rebuilt instead.
    if (stream->keptEntries.Get("Filter"))
        return false;
    Operators ops;
    LoadStream(stream, ops);
    bool found = false;
    for (Operator* op : ops)
        if (op->m_Type == OperatorType_Tf) {
            static_cast<Operator_Tf*>(op)->m_FontName = fontName;
            found = true;
        }
    if (!found)
        return false;
    SaveStream(stream, ops);
    return true;
}

bool ChoiceField::UpdateAppStm(FormPtr stream, const RawColor& color)
{
    if (color.size() != 1 && color.size() != 3 && color.size() != 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(color.size()));
    if (stream.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (stream->keptEntries.Get("Filter"))
        return false;
    Operators ops;
    LoadStream(stream, ops);
    const auto make = [&] { return CreateColorOp(false, color, 1.0); };
    bool changed = false;
    for (auto it = ops.begin(); it != ops.end(); ++it) {
        if ((*it)->m_Type != OperatorType_TJ)
            continue;
        if (it == ops.begin()) {
            ops.insert(it, make());
            changed = true;
            continue;
        }
        auto textObject = ops.end();
        for (auto back = std::prev(it);; --back) {
            Operator* op = *back;
            if (IsFillColor(*op)) {
                *back = make();
                delete op;
                changed = true;
                break;
            }
            if (IsBoundary(*op)) {
                // Before the text object's BT: inside BT ... ET only text
                // and colour operators may stand, and nothing comes between
                // a path and its painting.
                ops.insert(textObject != ops.end() ? textObject : std::next(back), make());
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
    SaveStream(stream, ops);
    return true;
}

void ChoiceField::RenderTemporary(Rendering::Renderer& renderer, const ContentBuilder& content, const RectAltUS& rect,
                                  const Bastra::RightAnglesDegs& rotation) const
{
    // Never registered with the document: it lives for this call only.
    const FormPtr temporary(new ADP::Stream_XObject_Form());
    FillAppStm(content, temporary);
    RenderExisting(renderer, temporary, rect, rotation);
}

void ChoiceField::RenderEntry(Rendering::Renderer& renderer, bool highlight, const ContentBuilder& text,
                              const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation) const
{
    Validate();
    const RectAltUS r = GetRect();
    const double w = r.GetX1() - r.GetX0();
    const double h = r.GetY1() - r.GetY0();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    Layout layout;
    layout.width = w;
    layout.height = h;
    layout.box.x1 = w;
    layout.box.y1 = h;
    Operators ops;
    const Bastra::RightAnglesDegs turn = GetRotation();
    if (turn.GetDegrees() != 0) {
        const ContentMatrix m = CreateScaleRotateFitMtx(ContentRect(0, 0, w, h), 1, 1, turn);
        ops.push_back(new Operator_cm(m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()));
        const ContentRect box = InverseMappedBox(m, w, h);
        layout.box = FieldTextLines::Box{box.GetX0(), box.GetY0(), box.GetX1(), box.GetY1()};
    }
    const RawColorT background = GetBGColorRaw();
    if (!background.empty()) {
        ops.push_back(CreateColorOp(false, background, 1.0));
        Rect(ops, layout.box.x0, layout.box.y0, layout.box.x1, layout.box.y1);
        ops.push_back(new Operator_f());
    }
    if (highlight) {
        ops.push_back(new Operator_rg(0.6, 0.85, 0.91));
        Rect(ops, layout.box.x0, layout.box.y0, layout.box.x1, layout.box.y1);
        ops.push_back(new Operator_f());
    }
    layout.fontName = GetFontName();
    layout.font = GetBasicFont(layout.fontName);
    layout.fontSize = GetFontSize();
    layout.fontColor = GetFontColorRaw();
    text(layout, ops);
    const ADP::Dictionary_InteractiveFormPtr form = Form();
    renderer.Render(m_Core, RelativeToField(rect), rotation, Rendering::Renderer::NoAdjustment, ops,
                    form.IsEmpty() ? ADP::Dictionary_ResourcePtr() : form->defaultResources, FieldRenderOptions(),
                    nullptr, nullptr);
}

RectAltUS ChoiceField::RelativeToField(const RectAltUS& rect) const
{
    const RectAltUS r = GetRect();
    return RectAltUS(rect.GetX0() - r.GetX0(), rect.GetY0() - r.GetY0(), rect.GetX1() - r.GetX0(),
                     rect.GetY1() - r.GetY0());
}

void ChoiceField::AppendEntryText(const Layout& layout, const std::wstring& text,
                                  FieldTextLines::VerAlignment vertical, Operators& ops)
{
    FieldTextLines::Options o;
    o.box = layout.box;
    o.font = layout.font;
    o.fontName = layout.fontName;
    o.fontSize = layout.fontSize;
    o.color = layout.fontColor;
    o.text = text;
    o.vertical = vertical;
    if (FieldTextLines::HasTextArea(o) && layout.fontSize > 0)
        FieldTextLines(o).GenerateOps(ops);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
