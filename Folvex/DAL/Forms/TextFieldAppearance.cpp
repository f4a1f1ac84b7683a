// The text field's appearance streams: background, border in one of five
// styles, the clip to the inner box and the value laid out in the DA's
// font; drawing a widget without a stream.
#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Forms/FieldFrameOps.h"
#include "Folvex/DAL/Forms/FieldText.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
using namespace ADP::Content;

} // namespace

DrawnField::ContentBuilder Text::Content(const std::u16string& text) const
{
    std::wstring shown;
    Bastra::U16ToWStr(text, shown);
    const bool multiline = GetFieldFlag(0x1000);
    if (GetFieldFlag(0x2000)) {
        for (wchar_t& c : shown)
            if (c != L'\n')
                c = 0x2022; // the bullet, 149 in WinAnsiEncoding
    } else if (!multiline) {
        // A single-line field shows one line: its line ends show as spaces
        // rather than starting lines below the box that the clip cuts off.
        std::wstring joined;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == L'\r' && i + 1 < shown.size() && shown[i + 1] == L'\n')
                continue;
            joined += shown[i] == L'\r' || shown[i] == L'\n' ? L' ' : shown[i];
        }
        shown = joined;
    }
    return [this, shown, multiline](const Layout& layout, Operators& ops) {
        const FieldStreamBox& box = layout.box;
        const double b = layout.border;
        AppendFieldFrame(ReadFieldFrame(*this, box.x0, box.y0, box.x1, box.y1, b), ops);
        // The text, inset by b at the sides; a single line is centred on
        // the font's height. A border that takes the whole width leaves no
        // room for text: none is written.
        double v = 0.0;
        if (!multiline) {
            RectAltTS fontBox;
            layout.text.font->GetBoundingBox(fontBox);
            const double fontHeight = (fontBox.GetY1() - fontBox.GetY0()) * layout.text.fontSize;
            v = ((box.y1 - box.y0) - fontHeight - b) * 0.5;
        }
        Helpers::TypeSetter::Options options = FieldTextOptions(layout, b, v + b, -b, -(v + b));
        options.m_Text = shown;
        options.SetTextLineWrapping(multiline);
        AppendFieldText(options, ops);
    };
}

void Text::CreateAppStm(Appearance, const std::u16string& text, FormPtr form) const
{
    FillAppStm(Content(text), form);
}

FormPtr Text::CreateAppStm(Appearance, const std::u16string& text) const
{
    return DrawnField::CreateAppStm(Content(text));
}

bool Text::UpdateAppStms(double)
{
    return false;
}

bool Text::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                         const Bastra::RightAnglesDegs& rotation) const
{
    RenderTemporary(renderer, Content(GetText()), rect, rotation);
    return true;
}

bool Text::RenderDefaultMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                                const Bastra::RightAnglesDegs& rotation) const
{
    RenderTemporary(renderer, Content(GetDefaultText()), rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
