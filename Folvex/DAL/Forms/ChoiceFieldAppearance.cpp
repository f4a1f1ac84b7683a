// What combo boxes and list boxes draw alike: the frame of their streams
// and single entries of their option lists.
#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/DAL/Forms/ChoiceField.h"
#include "Folvex/DAL/Forms/FieldFrameOps.h"
#include "Folvex/DAL/Forms/FieldText.h"
#include "Folvex/DAL/Forms/FieldRenderOptions.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

// Takes two corners, while the re operator wants a corner and a size: (10, 20) and (110, 50)
// become 10 20 100 30.
void Rect(Operators& ops, double x0, double y0, double x1, double y1)
{
    ops.push_back(new Operator_re(x0, y0, x1 - x0, y1 - y0));
}

} // namespace

ChoiceField::ContentBuilder ChoiceField::Framed(const ContentBuilder& content) const
{
    // The content is captured by value because the returned builder outlives this call. The field
    // is captured as a pointer, so the builder must not be used after the field is gone.
    return [this, content](const Layout& layout, Operators& ops) {
        // The frame goes first: its fill would otherwise cover the content, and its clip acts only
        // on operators that follow it.
        AppendFrame(layout, ops);
        content(layout, ops);
    };
}

void ChoiceField::CreateAppStms(const ContentBuilder& content)
{
    // The appearance asked for is ignored, so the normal, rollover and down streams all get the
    // same content.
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
    const Layout layout = ReadFieldLayout(*this);
    if (!layout.drawable)
        return;
    const FieldStreamBox& box = layout.box;
    Operators ops;
    // The matrix has to come before any other operator, since it acts only on what follows. An
    // unrotated field does without it.
    if (GetRotation().GetDegrees() != 0) {
        const auto& m = box.matrix;
        ops.push_back(new Operator_cm(m[0], m[1], m[2], m[3], m[4], m[5]));
    }
    // An empty colour means no background, and then nothing is filled.
    const RawColorT background = GetBGColorRaw();
    if (!background.empty()) {
        ops.push_back(CreateColorOp(false, background, 1.0));
        Rect(ops, box.x0, box.y0, box.x1, box.y1);
        ops.push_back(new Operator_f());
    }
    // Painted after the background and before the text, because later operators cover earlier
    // ones.
    if (highlight) {
        ops.push_back(new Operator_rg(0.6, 0.85, 0.91));
        Rect(ops, box.x0, box.y0, box.x1, box.y1);
        ops.push_back(new Operator_f());
    }
    text(layout, ops);
    // Drawn, never written: nothing the text needs is added to the
    // document.
    renderer.Render(m_Core, RelativeToField(rect), rotation, Rendering::Renderer::NoAdjustment, ops,
                    FieldTextResources(*m_Core, Form(), layout.text, true), FieldRenderOptions(), nullptr, nullptr);
}

RectAltUS ChoiceField::RelativeToField(const RectAltUS& rect) const
{
    // With the field at (100, 200, 300, 220), an entry at (100, 180, 300, 200) just below it
    // becomes (0, -20, 200, 0). Negative coordinates are therefore normal here.
    const RectAltUS r = GetRect();
    return RectAltUS(rect.GetX0() - r.GetX0(), rect.GetY0() - r.GetY0(), rect.GetX1() - r.GetX0(),
                     rect.GetY1() - r.GetY0());
}

void ChoiceField::AppendEntryText(const Layout& layout, const std::wstring& text, bool centred, Operators& ops)
{
    // The box and font come from the layout; the zeros leave out the margins, so the text may use
    // the whole box.
    Helpers::TypeSetter::Options options = FieldTextOptions(layout, 0, 0, 0, 0);
    options.m_Text = text;
    options.SetTextVerAlignment(centred ? Helpers::TypeSetter::Options::VerCenter
                                        : Helpers::TypeSetter::Options::VerTop);
    AppendFieldText(options, ops);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
