// The list box's appearance: the frame, every option on a row of its own
// from the top, and a highlight behind each selected row; entries of the
// list drawn alone; drawing without a stream.
#include <algorithm>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FieldText.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Draws the list box by turning its options and a selection into content operators. Content builds
// one reusable callback that holds copies of the text and selection, so it stays valid after the
// call returns. The stream creators hand that callback to ChoiceField, and the two missing-stream
// renderers run it through RenderTemporary. RenderOption takes a separate path and draws a single
// entry without the other rows. Rows follow GetOptions, so selection indices must count in that
// same order.
ChoiceField::ContentBuilder ListBox::Content(const Selection& selection) const
{
    const ChoiceOptions options = GetOptions();
    std::wstring text;
    // Line breaks go between options and not after the last, so "a", "b", "c" become three lines
    // and line j belongs to option j.
    for (std::size_t i = 0; i < options.size(); ++i)
        text += (i ? L"\n" : L"") + options[i].ShownText();
    return Framed([selection, text, count = options.size()](const Layout& layout, ADP::Content::Operators& ops) {
        const double b = layout.border;
        Helpers::TypeSetter::Options o = FieldTextOptions(layout, b, b, -b, -b);
        o.m_Text = text;
        // A border that takes the whole width leaves no room for rows.
        if (!o.LeavesTextArea() || !(o.m_FontSize > 0))
            return;
        const Helpers::TypeSetter lines(o);
        const std::vector<RectAltU> boxes = lines.GetLineBoxes();
        // Highlights are emitted before the text because later operators paint over earlier ones.
        for (std::size_t j = 0; j < count && j < boxes.size(); ++j) {
            if (std::find(selection.begin(), selection.end(), j) == selection.end())
                continue;
            const RectAltU& row = boxes[j];
            const double h = row.GetY1() - row.GetY0();
            // The 2.5 lightens the colour by dividing its distance from white: red becomes 1 - (1
            // - 0.00392) / 2.5 = 0.601568.
            ops.push_back(CreateColorOp(false, RawColor{0.00392, 0.70588, 0.96078}, 2.5));
            // The rectangle reaches a sixth of the row height below the row while its top stays at
            // Y1: a row from 36 to 46 gives y 34.3333 and height 11.6667.
            ops.push_back(new ADP::Content::Operator_re(row.GetX0(), row.GetY0() - 0.16667 * h,
                                                        row.GetX1() - row.GetX0(), h + 0.16667 * h));
            ops.push_back(new ADP::Content::Operator_f());
        }
        lines.GenerateOps(ops);
    });
}

void ListBox::CreateAppStms(const Selection& selection)
{
    ChoiceField::CreateAppStms(Content(selection));
}

ADP::Stream_XObject_FormPtr ListBox::CreateAppStm(Appearance, const Selection& selection) const
{
    return ChoiceField::CreateAppStm(Content(selection));
}

void ListBox::CreateAppStm(Appearance, const Selection& selection, ADP::Stream_XObject_FormPtr stream) const
{
    FillAppStm(Content(selection), stream);
}

// Highlight rectangles are stored as numbers measured from the laid-out rows, so changing the font
// size alone would leave them at the old height.
bool ListBox::UpdateAppStms(double)
{
    return false;
}

void ListBox::RenderOption(Rendering::Renderer& renderer, std::size_t index, bool selected, const RectAltUS& rect,
                           const Bastra::RightAnglesDegs& rotation) const
{
    const ChoiceOptions options = GetOptions();
    if (index >= options.size())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(index));
    // The flag only permits a highlight; the option must also be in the current selection.
    const Selection current = selected ? GetSelection() : Selection();
    const bool highlight = std::find(current.begin(), current.end(), index) != current.end();
    const std::wstring text = options[index].ShownText();
    RenderEntry(renderer, highlight,
                [&](const Layout& layout, ADP::Content::Operators& ops) {
                    // The text is captured by reference, so this callback must run before the
                    // method returns.
                    AppendEntryText(layout, text, false, ops);
                },
                rect, rotation);
}

void ListBox::RenderOption(std::size_t index, bool selected, std::uint8_t* buffer, std::uint32_t width,
                           std::uint32_t height, ColorSpace space, const std::vector<double>& background, bool alpha,
                           std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& rect,
                           const Bastra::RightAnglesDegs& rotation) const
{
    Rendering::Renderer renderer(buffer, width, height, space, background, alpha, stride, RelativeToField(pageRect));
    RenderOption(renderer, index, selected, rect, rotation);
}

bool ListBox::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                            const Bastra::RightAnglesDegs& rotation) const
{
    // Without a value GetSelection falls back to the default, so this then draws the same as
    // RenderDefaultMissing.
    RenderTemporary(renderer, Content(GetSelection()), rect, rotation);
    return true;
}

bool ListBox::RenderDefaultMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                                   const Bastra::RightAnglesDegs& rotation) const
{
    RenderTemporary(renderer, Content(GetDefaultSelection()), rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
