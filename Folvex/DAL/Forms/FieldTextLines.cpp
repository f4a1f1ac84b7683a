/*
 * Breaks a field's text into encoded lines once, in the constructor, and afterwards only places
 * those lines. Options that could not be laid out are refused there, so the other methods rely on
 * a font, a positive size and a box with width. GetLineBoxes and GenerateOps both start at
 * FirstBaseline and step down by Leading, which keeps the reported boxes and the written text in
 * agreement.
 */
#include "Folvex/DAL/Forms/FieldTextLines.h"

#include <cmath>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The code of the character at the start of text, or of "?" when the font
// cannot show it; the UTF-16 units the character takes.
std::size_t EncodeOne(const Helpers::BasicFont& font, const std::u16string& text, std::string& code)
{
    try {
        return font.GetCharCode(text, code);
    } catch (const Bastra::Errors&) {
    }
    // The failed call gives no length, so it is worked out here. A surrogate pair counts as two
    // units and so becomes one "?" rather than two.
    std::size_t used = 1;
    if (text.size() > 1 && text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
        used = 2;
    try {
        font.GetCharCode(u"?", code);
    } catch (const Bastra::Errors&) {
        // With no "?" in the font either, the character adds no code, but its units still count as
        // used so that the constructor's loop moves on.
        code.clear();
    }
    return used;
}

} // namespace

bool FieldTextLines::HasTextArea(const Options& o)
{
    // Margins of 2 and -2 take 2 - (-2) = 4 from the width, so a box 4 wide has no text area and
    // one 5 wide has. The upper and lower margins are not looked at.
    const double width = o.box.x1 - o.box.x0;
    return o.box.x0 < o.box.x1 && o.box.y0 < o.box.y1 && o.margins.x0 >= 0 && o.margins.x1 <= 0 &&
           o.margins.x0 - o.margins.x1 < width;
}

FieldTextLines::FieldTextLines(const Options& options) : m_Options(options)
{
    const Options& o = m_Options;
    // The comparisons are negated so that a NaN corner is refused as well.
    if (!(o.box.x0 < o.box.x1) || !(o.box.y0 < o.box.y1))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!HasTextArea(o))
        FOLVEX_THROW(ERR_WRONG_PARAM, o.margins.x0, o.margins.x1, o.box.x1 - o.box.x0);
    if (!o.font)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!(o.fontSize > 0) || !std::isfinite(o.fontSize))
        FOLVEX_THROW(ERR_WRONG_PARAM, o.fontSize);
    std::u16string text;
    Bastra::WStrToU16(o.text, text);
    // Without wrapping only line feeds break lines; a trailing line feed
    // adds no empty line, and an empty text gives none.
    Line line;
    // True once the current line has taken a character, even one that gave no code. "a\n\nb" makes
    // three lines, the middle one empty.
    bool pending = false;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == u'\n') {
            m_Lines.push_back(line);
            line = Line();
            pending = false;
            ++at;
            continue;
        }
        std::string code;
        // Two units are enough for any one character, a surrogate pair included. The loop depends
        // on at least one unit being reported as used.
        at += EncodeOne(*o.font, text.substr(at, 2), code);
        if (!code.empty()) {
            line.codes += code;
            line.width += o.font->GetWidth(code) * o.fontSize;
        }
        pending = true;
    }
    if (pending)
        m_Lines.push_back(line);
}

// Margins that cross in either direction make both the width and the height 0. The constructor
// checks only the left and right ones, so crossed upper and lower margins do get this far.
double FieldTextLines::InnerWidth() const
{
    const Options& o = m_Options;
    const double x0 = o.box.x0 + o.margins.x0, x1 = o.box.x1 + o.margins.x1;
    const double y0 = o.box.y0 + o.margins.y0, y1 = o.box.y1 + o.margins.y1;
    return x1 < x0 || y1 < y0 ? 0.0 : x1 - x0;
}

double FieldTextLines::InnerHeight() const
{
    const Options& o = m_Options;
    const double x0 = o.box.x0 + o.margins.x0, x1 = o.box.x1 + o.margins.x1;
    const double y0 = o.box.y0 + o.margins.y0, y1 = o.box.y1 + o.margins.y1;
    return x1 < x0 || y1 < y0 ? 0.0 : y1 - y0;
}

// Centred, the block of lines is Leading high per line and its middle lies on the middle of the
// inner area. For a box 20 high, margins 2 and -2, size 10 and one line, that is 2 + 8 + 6 - 10 =
// 6; at the top it is 20 - 2 - 10 = 8.
double FieldTextLines::FirstBaseline() const
{
    const Options& o = m_Options;
    if (o.vertical == VerCenter)
        return o.margins.y0 + InnerHeight() / 2 + static_cast<double>(m_Lines.size()) * Leading() / 2 - o.fontSize;
    return (o.box.y1 - o.box.y0) + o.margins.y1 - o.fontSize;
}

std::vector<FieldTextLines::Box> FieldTextLines::GetLineBoxes() const
{
    std::vector<Box> boxes;
    const double left = m_Options.margins.x0;
    // Nothing is cut off at the bottom: with enough lines the baselines go below 0.
    double baseline = FirstBaseline();
    for (std::size_t k = 0; k < m_Lines.size(); ++k, baseline -= Leading()) {
        Box box;
        box.x0 = left;
        box.x1 = left + InnerWidth();
        box.y0 = baseline;
        box.y1 = baseline + m_Options.fontSize;
        boxes.push_back(box);
    }
    return boxes;
}

void FieldTextLines::GenerateOps(ADP::Content::Operators& operators) const
{
    const Options& o = m_Options;
    // Everything is made before anything is appended.
    std::unique_ptr<ADP::Content::Operator> color(FormField::CreateColorOp(false, o.color, 1.0));
    ADP::Content::Operators made;
    made.push_back(new ADP::Content::Operator_BMC("Tx"));
    made.push_back(new ADP::Content::Operator_BT());
    made.push_back(new ADP::Content::Operator_Tf(o.fontName, o.fontSize));
    made.push_back(color.release());
    made.push_back(new ADP::Content::Operator_TL(Leading()));
    double baseline = FirstBaseline();
    for (const Line& line : m_Lines) {
        // An inner width of 96 and a line of 40 give an offset of 28. A line wider than the area
        // gets a negative offset and sticks out equally on both sides.
        const double offset = o.horizontal == HorCenter ? (InnerWidth() - line.width) / 2 : 0.0;
        // Tm replaces the text matrix instead of adding to it, so each line needs its full
        // position and not a step from the line before.
        made.push_back(new ADP::Content::Operator_Tm(1, 0, 0, 1, o.margins.x0 + offset, baseline));
        made.push_back(new ADP::Content::Operator_TJ(ADP::Content::Operator_TJ::Item::MakeString(line.codes)));
        baseline -= Leading();
    }
    made.push_back(new ADP::Content::Operator_ET());
    made.push_back(new ADP::Content::Operator_EMC());
    operators.splice(operators.end(), made);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
