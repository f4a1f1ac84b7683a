// Text of a generated field appearance laid out on lines that break only at
// line feeds, and written as one marked-content text object. Characters are
// encoded through the font that shows them (never through the C library's
// locale); a character the font cannot show is written as "?".
//
// Coordinates are local to the box: its lower-left corner is the origin,
// as the appearance builders lay text out in boxes that start at 0 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class FieldTextLines
{
public:
    enum VerAlignment { VerTop, VerCenter };
    enum HorAlignment { HorLeft, HorCenter };

    struct Box
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    struct Options
    {
        Box box;
        // Added corner by corner: insets are positive at the lower left and
        // negative at the upper right.
        Box margins;
        Helpers::BasicFont::Ptr font;
        std::string fontName;
        double fontSize = 8.0;
        RawColor color{0.0, 0.0, 0.0};
        std::wstring text;
        VerAlignment vertical = VerTop;
        HorAlignment horizontal = HorLeft;
    };

    struct Line
    {
        std::string codes;
        double width = 0.0;
    };

    // ERR_WRONG_PARAM for an empty box, margins that leave no width (data:
    // left and right margin, box width), no font, or a size not above 0.
    explicit FieldTextLines(const Options& options);

    // Whether the options leave a text area of some width: builders omit
    // the text of a field whose border takes its whole width.
    static bool HasTextArea(const Options& options);

    const std::vector<Line>& GetLines() const { return m_Lines; }
    // One box per line over the whole text width, from the baseline up by
    // the font size.
    std::vector<Box> GetLineBoxes() const;
    // BMC /Tx, BT, Tf, the colour, TL, per line Tm and TJ, ET, EMC. A colour
    // of other than 1, 3 or 4 components is ERR_WRONG_PARAM.
    void GenerateOps(ADP::Content::Operators& operators) const;

private:
    double Leading() const { return 1.2 * m_Options.fontSize; }
    double InnerWidth() const;
    double InnerHeight() const;
    double FirstBaseline() const;

    Options m_Options;
    std::vector<Line> m_Lines;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
