// The combo box's appearance: the frame and its value on one line,
// vertically centred and left-aligned; entries of the open list; drawing
// without a stream.
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FieldText.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Both CreateAppStm overloads, CreateAppStms and the two missing-stream renderers take their text
// from here, so a bad selection fails here first. The index counts in the sorted view: with /Opt
// (c) (a) (b) and Sort set, index 2 shows "c". Edited text passes as it is; the Edit flag is not
// looked at.
std::wstring ComboBox::ShownText(const Selection& selection) const
{
    switch (selection.type) {
    case Selection::None:
        return std::wstring();
    case Selection::Option: {
        const ChoiceOptions options = GetOptions();
        // With no options every index throws, NoIndex included, as it is the largest size_t.
        if (selection.index >= options.size())
            FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(selection.index));
        return options[selection.index].ShownText();
    }
    case Selection::Edited:
        return selection.text;
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(selection.type));
    }
}

ChoiceField::ContentBuilder ComboBox::TextContent(const std::wstring& text) const
{
    // Bit 0x1000 (multiline) drops the centring offset.
    const bool multiline = GetFieldFlag(0x1000);
    // Text and flag are captured by value because the builder is returned and runs after this
    // method's locals are gone.
    return Framed([text, multiline](const Layout& layout, ADP::Content::Operators& ops) {
        const double b = layout.border;
        double v = 0.0;
        if (!multiline) {
            RectAltTS fontBox;
            layout.text.font->GetBoundingBox(fontBox);
            const double fb = fontBox.GetY1() - fontBox.GetY0();
            // Half the height left over by the font box and one border. Height 20, a font box 1.2
            // high at size 10 and border 1 give (20 - 12 - 1) * 0.5 = 3.5, so the vertical inset v
            // + b is 4.5. A font taller than the box makes v negative.
            v = ((layout.box.y1 - layout.box.y0) - fb * layout.text.fontSize - b) * 0.5;
        }
        Helpers::TypeSetter::Options options = FieldTextOptions(layout, b, v + b, -b, -(v + b));
        options.m_Text = text;
        // Set for multiline fields too; those lose only the offset v.
        options.SetTextVerAlignment(Helpers::TypeSetter::Options::VerCenter);
        // A border that takes the whole width leaves no room for text: the
        // frame is still drawn.
        AppendFieldText(options, ops);
    });
}

void ComboBox::CreateAppStms(const Selection& selection)
{
    // The text is worked out before the base method runs, so a refused selection leaves the
    // streams as they were.
    ChoiceField::CreateAppStms(TextContent(ShownText(selection)));
}

ADP::Stream_XObject_FormPtr ComboBox::CreateAppStm(Appearance, const Selection& selection) const
{
    return ChoiceField::CreateAppStm(TextContent(ShownText(selection)));
}

void ComboBox::CreateAppStm(Appearance, const Selection& selection, ADP::Stream_XObject_FormPtr stream) const
{
    // The appearance argument is ignored: N, R and D get the same content.
    FillAppStm(TextContent(ShownText(selection)), stream);
}

void ComboBox::RenderOption(Rendering::Renderer& renderer, std::size_t index, bool highlight, const RectAltUS& rect,
                            const Bastra::RightAnglesDegs& rotation) const
{
    const ChoiceOptions options = GetOptions();
    if (index >= options.size())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(index));
    // Read even without highlight, so a parent chain with a cycle fails here in either case.
    const Selection current = GetSelection();
    // An Edited value highlights no entry, even when its text equals an option's shown text.
    const bool selected = highlight && current.type == Selection::Option && current.index == index;
    const std::wstring text = options[index].ShownText();
    RenderEntry(renderer, selected,
                [&](const Layout& layout, ADP::Content::Operators& ops) {
                    AppendEntryText(layout, text, true, ops);
                },
                rect, rotation);
}

void ComboBox::RenderOption(std::size_t index, bool highlight, std::uint8_t* buffer, std::uint32_t width,
                            std::uint32_t height, ColorSpace space, const std::vector<double>& background, bool alpha,
                            std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& rect,
                            const Bastra::RightAnglesDegs& rotation) const
{
    // Only pageRect is converted; rect goes on unchanged. The index is checked in the other
    // overload, after the renderer is built.
    Rendering::Renderer renderer(buffer, width, height, space, background, alpha, stride, RelativeToField(pageRect));
    RenderOption(renderer, index, highlight, rect, rotation);
}

bool ComboBox::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                             const Bastra::RightAnglesDegs& rotation) const
{
    RenderTemporary(renderer, TextContent(ShownText(GetSelection())), rect, rotation);
    return true;
}

bool ComboBox::RenderDefaultMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                                    const Bastra::RightAnglesDegs& rotation) const
{
    // Uses the default even while a value is held: /V (b) with /DV (c) draws "c".
    RenderTemporary(renderer, TextContent(ShownText(DefaultSelection())), rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
