// The text field's appearance streams: background, border in one of five
// styles, the clip to the inner box and the value laid out in the DA's
// font; the patches of a new font name, size or colour into existing
// streams; drawing a widget without a stream.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/CloneResources.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Forms/FieldFitMatrix.h"
#include "Folvex/DAL/Forms/FieldFrameOps.h"
#include "Folvex/DAL/Forms/TextField.h"
#include "Folvex/DAL/Forms/TypeSetter.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
using namespace ADP::Content;

struct Box
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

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
// object; Q, gs, Do and inline images are whole. A path construction
// operator such as re is no place for a colour.
bool IsBoundary(const Operator& op)
{
    return op.IsPathPaintingOperator() || op.m_Type == OperatorType_Q || op.m_Type == OperatorType_gs ||
           op.m_Type == OperatorType_Do || op.m_Type == OperatorType_BI_ID_EI;
}

} // namespace

void Text::CreateAppStm(Appearance, const std::u16string& text, FormPtr form) const
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Validate();
    const RectAltUS rect = GetRect();
    double w = rect.GetX1() - rect.GetX0();
    double h = rect.GetY1() - rect.GetY0();
    // A damaged rectangle (empty, inverted or not finite) gets an empty
    // stream: one bad widget must not stop a page from being drawn or
    // scaled.
    const bool drawable = w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h);
    if (!drawable)
        w = h = 0;
    const std::string fontName = GetFontName();
    const double fontSize = GetFontSize();
    const RawColor fontColor = GetFontColorRaw();

    std::array<double, 6> matrix{{1, 0, 0, 1, 0, 0}};
    Box box;
    box.x1 = w;
    box.y1 = h;
    Operators ops;
    if (drawable) {
        const Bastra::RightAnglesDegs rotation = GetRotation();
        if (rotation.GetDegrees() != 0) {
            const auto m = CreateScaleRotateFitMtx(Bastra::RectAlt<ContentSpace>(0, 0, w, h), 1, 1, rotation);
            matrix = {{m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()}};
            const auto turned = m.GetInverted().Transform(Bastra::RectAlt<ContentSpace>(0, 0, w, h));
            box.x0 = std::min(turned.GetX0(), turned.GetX1());
            box.y0 = std::min(turned.GetY0(), turned.GetY1());
            box.x1 = std::max(turned.GetX0(), turned.GetX1());
            box.y1 = std::max(turned.GetY0(), turned.GetY1());
        }
        const double W = box.x1 - box.x0;
        const double H = box.y1 - box.y0;
        const double b = std::max(0.0, std::min(GetBorderWidth(), std::min(W, H) / 2));
        const double x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;

        FieldFrame frame;
        frame.x0 = x0;
        frame.y0 = y0;
        frame.x1 = x1;
        frame.y1 = y1;
        frame.border = b;
        frame.style = GetBorderStyle();
        frame.dash = GetBorderDashPattern();
        frame.borderColor = GetBorderColorRaw();
        frame.background = GetBGColorRaw();
        AppendFieldFrame(frame, ops);

        // The text, inset by b at the sides; a single line is centred on
        // the font's height. A border that takes the whole width leaves no
        // room for text: none is written.
        std::wstring shown;
        Bastra::U16ToWStr(text, shown);
        const bool multiline = GetFieldFlag(0x1000);
        if (GetFieldFlag(0x2000)) {
            for (wchar_t& c : shown)
                if (c != L'\n')
                    c = 0x2022; // the bullet, 149 in WinAnsiEncoding
        } else if (!multiline) {
            // One line: line ends show as spaces.
            std::wstring joined;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                if (shown[i] == L'\r' && i + 1 < shown.size() && shown[i + 1] == L'\n')
                    continue;
                joined += shown[i] == L'\r' || shown[i] == L'\n' ? L' ' : shown[i];
            }
            shown = joined;
        }
        const Helpers::BasicFont::Ptr font = GetBasicFont(fontName);
        double v = 0.0;
        if (!multiline) {
            RectAltTS fontBox;
            font->GetBoundingBox(fontBox);
            const double fontHeight = (fontBox.GetY1() - fontBox.GetY0()) * fontSize;
            v = (H - fontHeight - b) * 0.5;
        }
        if (x0 + b < x1 - b) {
            Helpers::TypeSetter::Options options;
            options.m_Box = RectAltU(x0, y0, x1, y1);
            options.m_Margins = RectAltU(b, v + b, -b, -(v + b));
            options.m_Font = font;
            options.m_FontName = fontName;
            options.m_FontSize = fontSize;
            options.m_Color = fontColor;
            options.m_Text = shown;
            options.SetTextLineWrapping(multiline);
            const Helpers::TypeSetter layout(options);
            layout.GenerateOps(ops);
        }
    }
    const std::string content = WriteFieldContent(*m_Core, ops);

    // The resources: a copy of the form's /DR, holding the DA's font too.
    const ADP::Dictionary_InteractiveFormPtr acroForm = Form();
    const ADP::Dictionary_ResourcePtr dr = acroForm.IsEmpty() ? ADP::Dictionary_ResourcePtr()
                                                              : acroForm->defaultResources;
    ADP::Dictionary_ResourcePtr resources =
        dr.IsEmpty() ? ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource()) : CloneResources(dr);
    if (drawable && !resources->font.values.count(fontName)) {
        const FontADPStd found = GetFontADPStd(fontName);
        resources->font.values[fontName] =
            found.first.IsEmpty() ? m_Core->AddStdFontResADP(found.second) : found.first;
    }

    // Everything is built: write.
    MarkModified(form);
    ADP::Stream_XObject_Form& target = *form;
    target.BBox = {{box.x0, box.y0, box.x1, box.y1}};
    // An unturned stream written anew must not keep an older turn.
    target.Matrix = matrix;
    target.Resources = resources;
    target.keptEntries.Erase("Filter");
    target.keptEntries.Erase("DecodeParms");
    target.data = content;
}

FormPtr Text::CreateAppStm(Appearance appearance, const std::u16string& text) const
{
    FormPtr form(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, text, form);
    m_Core->m_Document.AddNewObject(form);
    return form;
}

namespace {

// The stream's operators, or false when its data are still encoded.
bool LoadForPatch(Core& core, const FormPtr& form, Operators& ops)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Memory::AutoLockPtr pin(form);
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

bool Text::UpdateAppStm(FormPtr form, const std::string& fontName)
{
    Operators ops;
    if (!LoadForPatch(*m_Core, form, ops))
        return false;
    bool found = false;
    for (Operator* op : ops)
        if (op->m_Type == OperatorType_Tf) {
            static_cast<Operator_Tf*>(op)->m_FontName = fontName;
            found = true;
        }
    if (!found)
        return false;
    SavePatched(*m_Core, form, ops);
    return true;
}

bool Text::UpdateAppStm(FormPtr form, double fontSize)
{
    if (!(fontSize > 0) || !std::isfinite(fontSize))
        FOLVEX_THROW(ERR_WRONG_PARAM, fontSize);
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

bool Text::UpdateAppStm(FormPtr form, const RawColor& color)
{
    if (color.size() != 1 && color.size() != 3 && color.size() != 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(color.size()));
    Operators ops;
    if (!LoadForPatch(*m_Core, form, ops))
        return false;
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
                // Before the text object's BT: nothing may come between a
                // path and its painting.
                ops.insert(textObject != ops.end() ? textObject : std::next(back), make());
                changed = true;
                break;
            }
            if (op->m_Type == OperatorType_TJ)
                break;
            if (op->m_Type == OperatorType_BT)
                textObject = back;
            if (back == ops.begin()) {
                ops.insert(textObject != ops.end() ? textObject : back, make());
                changed = true;
                break;
            }
        }
    }
    if (!changed)
        return false;
    SavePatched(*m_Core, form, ops);
    return true;
}

bool Text::UpdateAppStms(const std::string& fontName)
{
    Validate();
    const ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty())
        return true;
    for (const auto& pair : {std::make_pair(ap->N_Stream, ap->N_Dictionary),
                             std::make_pair(ap->R_Stream, ap->R_Dictionary),
                             std::make_pair(ap->D_Stream, ap->D_Dictionary)}) {
        if (!pair.second.IsEmpty()) {
            for (const auto& entry : pair.second->values)
                if (!entry.second.IsEmpty() && !UpdateAppStm(entry.second, fontName))
                    return false;
        } else if (!pair.first.IsEmpty() && !UpdateAppStm(pair.first, fontName)) {
            return false;
        }
    }
    return true;
}

bool Text::UpdateAppStms(const std::vector<double>& color)
{
    Validate();
    const ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty())
        return true;
    for (const auto& pair : {std::make_pair(ap->N_Stream, ap->N_Dictionary),
                             std::make_pair(ap->R_Stream, ap->R_Dictionary),
                             std::make_pair(ap->D_Stream, ap->D_Dictionary)}) {
        if (!pair.second.IsEmpty()) {
            for (const auto& entry : pair.second->values)
                if (!entry.second.IsEmpty() && !UpdateAppStm(entry.second, color))
                    return false;
        } else if (!pair.first.IsEmpty() && !UpdateAppStm(pair.first, color)) {
            return false;
        }
    }
    return true;
}

bool Text::UpdateAppStms(double)
{
    return false;
}

bool Text::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                         const Bastra::RightAnglesDegs& rotation) const
{
    // Never registered with the document: it lives for this call only.
    const FormPtr temporary(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, GetText(), temporary);
    RenderExisting(renderer, temporary, rect, rotation);
    return true;
}

bool Text::RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                const Bastra::RightAnglesDegs& rotation) const
{
    const FormPtr temporary(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, GetDefaultText(), temporary);
    RenderExisting(renderer, temporary, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
