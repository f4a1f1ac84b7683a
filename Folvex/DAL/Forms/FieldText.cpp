/*
 * Carries a field layout's box and text style over into type-setter options and appends the
 * operators those options lay out; FieldTextOptions sets no text itself.
 */
#include "Folvex/DAL/Forms/FieldText.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Helpers::TypeSetter::Options FieldTextOptions(const FieldLayout& layout, double left, double bottom, double right,
                                              double top)
{
    Helpers::TypeSetter::Options options;
    options.m_Box = RectAltU(layout.box.x0, layout.box.y0, layout.box.x1, layout.box.y1);
    options.m_Margins = RectAltU(left, bottom, right, top);
    options.m_Font = layout.text.font;
    options.m_FontName = layout.text.fontName;
    options.m_FontSize = layout.text.fontSize;
    options.m_Color = layout.text.color;
    options.SetTextLineWrapping(false);
    return options;
}

void AppendFieldText(const Helpers::TypeSetter::Options& options, ADP::Content::Operators& ops)
{
    // Negating the comparison also stops a NaN size, which a plain test for 0 or below would let
    // through.
    if (!options.LeavesTextArea() || !(options.m_FontSize > 0))
        return;
    Helpers::TypeSetter(options).GenerateOps(ops);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
