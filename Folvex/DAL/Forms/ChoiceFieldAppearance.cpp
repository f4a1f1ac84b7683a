// What combo boxes and list boxes draw alike: the frame of their streams
// and single entries of their option lists.
#include <cmath>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/DAL/Forms/ChoiceField.h"
#include "Folvex/DAL/Forms/FieldFrameOps.h"
#include "Folvex/DAL/Forms/FieldRenderOptions.h"
#include "Folvex/DAL/Forms/ScaleRotateFitMatrix.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

void Rect(Operators& ops, double x0, double y0, double x1, double y1)
{
    ops.push_back(new Operator_re(x0, y0, x1 - x0, y1 - y0));
}

} // namespace

ChoiceField::ContentBuilder ChoiceField::Framed(const ContentBuilder& content) const
{
    return [this, content](const Layout& layout, Operators& ops) {
        AppendFrame(layout, ops);
        content(layout, ops);
    };
}

void ChoiceField::CreateAppStms(const ContentBuilder& content)
{
    DrawnField::CreateAppStms([&](Appearance) { return content; });
}

void ChoiceField::AppendFrame(const Layout& layout, Operators& ops) const
{
    AppendFieldFrame(ReadFieldFrame(*this, layout.box.x0, layout.box.y0, layout.box.x1, layout.box.y1, layout.border),
                     ops);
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
