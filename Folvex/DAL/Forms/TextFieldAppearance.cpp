// The text field's appearance streams: background, border in one of five
// styles, the clip to the inner box and the value laid out in the DA's
// font; the patches of a new font name, size or colour into existing
// streams; drawing a widget without a stream.
#include <algorithm>
#include <cmath>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Forms/FieldFrameOps.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"
#include "Folvex/DAL/Forms/TextField.h"
#include "Folvex/DAL/Forms/TypeSetter.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
using namespace ADP::Content;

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

    FieldStreamBox box;
    Operators ops;
    if (drawable) {
        box = TurnFieldBox(w, h, GetRotation());
        const double W = box.x1 - box.x0;
        const double H = box.y1 - box.y0;
        const double b = std::max(0.0, std::min(GetBorderWidth(), std::min(W, H) / 2));
        const double x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;

        AppendFieldFrame(ReadFieldFrame(*this, x0, y0, x1, y1, b), ops);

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
    const ADP::Dictionary_ResourcePtr resources = FieldStreamResources(Form());
    if (drawable && !resources->font.values.count(fontName)) {
        const FontADPStd found = GetFontADPStd(fontName);
        resources->font.values[fontName] =
            found.first.IsEmpty() ? m_Core->AddStdFontResADP(found.second) : found.first;
    }
    WriteFieldStream(form, box, resources, content);
}

FormPtr Text::CreateAppStm(Appearance appearance, const std::u16string& text) const
{
    FormPtr form(new ADP::Stream_XObject_Form());
    CreateAppStm(appearance, text, form);
    m_Core->m_Document.AddNewObject(form);
    return form;
}

bool Text::UpdateAppStm(FormPtr form, const std::string& fontName)
{
    return PatchStreamFontName(*m_Core, form, fontName);
}

bool Text::UpdateAppStm(FormPtr form, double fontSize)
{
    if (!(fontSize > 0) || !std::isfinite(fontSize))
        FOLVEX_THROW(ERR_WRONG_PARAM, fontSize);
    return PatchStreamFontSize(*m_Core, form, fontSize);
}

bool Text::UpdateAppStm(FormPtr form, const RawColor& color)
{
    return PatchStreamFillColor(*m_Core, form, color);
}

bool Text::UpdateAppStms(const std::string& fontName)
{
    Validate();
    return PatchWidgetStreams(m_Widget, [&](const FormPtr& form) { return UpdateAppStm(form, fontName); });
}

bool Text::UpdateAppStms(const std::vector<double>& color)
{
    Validate();
    return PatchWidgetStreams(m_Widget, [&](const FormPtr& form) { return UpdateAppStm(form, color); });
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
