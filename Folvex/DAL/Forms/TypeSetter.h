// The text layout of every generated field appearance that shows text: a
// piece of text laid out inside a box, in one or more columns, with or
// without wrapping, and turned into text operators. It knows nothing of
// forms: it measures through the font it is given and writes no resources.
//
// Text is encoded through the font (a standard font's WinAnsi, a composite
// font's own codes), one character code at a time, so what is measured is
// exactly what is written and the layout does not depend on the process
// locale. A character the font cannot show is laid out and written as "?".
#pragma once

#include <cstddef>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Bastra/Geometry.h"
#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {

typedef Bastra::RectAlt<UndefinedSpace> RectAltU;

namespace DAL {
namespace Helpers {

class BasicFont;

class TypeSetter
{
public:
    class Options
    {
    public:
        enum HorAlignment : std::int32_t
        {
            HorLeft = 0,
            HorCenter = 1,
            HorRight = 2
        };
        enum VerAlignment : std::int32_t
        {
            VerTop = 0,
            VerCenter = 1,
            VerBottom = 2
        };

        RectAltU m_Box{0.0, 0.0, 100.0, 100.0};
        // Added corner by corner: insets are positive x0/y0 and negative
        // x1/y1 offsets.
        RectAltU m_Margins{0.0, 0.0, 0.0, 0.0};
        std::size_t m_ColsNum = 1;
        double m_ColGap = 0.0;
        boost::shared_ptr<BasicFont> m_Font;
        std::string m_FontName;
        double m_FontSize = 8.0;
        std::vector<double> m_Color{0.0, 0.0, 0.0};
        std::wstring m_Text;
        // Bits 0-1 vertical, 2-3 horizontal alignment, 4 wrapping.
        std::vector<bool> m_Flags{true, false, true, false, true};

        Options& SetTextHorAlignment(HorAlignment alignment);
        Options& SetTextVerAlignment(VerAlignment alignment);
        // Only while there is one column: more columns always wrap.
        Options& SetTextLineWrapping(bool wrap);
        // 0 counts as 1; more than one turns wrapping on.
        Options& SetColsNum(std::size_t n);
        // 3 when neither bit is set.
        std::int32_t GetTextHorAlignment() const;
        std::int32_t GetTextVerAlignment() const;
        bool GetTextLineWrapping() const { return m_Flags[4]; }
        // Nine checks in order, each ERR_WRONG_PARAM.
        void CheckArguments() const;
        // Whether the box is not empty and the margins leave a text area of
        // some width: a field whose border takes its whole width shows no
        // text rather than failing.
        bool LeavesTextArea() const;
        double GetColWidth() const;
    };

    struct Line
    {
        std::string m_Text;
        double m_Width = 0.0;
    };

    struct Column
    {
        std::list<Line> m_Lines;
        double m_Left = 0.0;
        double m_Right = 0.0;
    };

    // Validates and lays out at once.
    explicit TypeSetter(const Options& options);
    ~TypeSetter();

    // After a failure the new options stay and there are no columns.
    void SetNewOptions(const Options& options);
    void Init();
    void Deinit();
    // Commits the pending line to the current column, moving to the next
    // column when it has no room; noRoom when there is no next one.
    void MoveToNextLine(double& usedHeight, double& lineWidth, std::list<Column>::iterator& column,
                        std::ostringstream& line, bool& noRoom);

    // One rectangle per line, column by column: the whole column wide, from
    // the baseline up by the font size.
    std::vector<RectAltU> GetLineBoxes() const;
    // BMC /Tx, BT, Tf, the fill colour, TL, Tm and TJ per line, ET, EMC.
    void GenerateOps(ADP::Content::Operators& operators) const;

    const std::list<Column>& GetColumns() const { return m_Columns; }

private:
    double FirstBaseline(const Column& column) const;

    Options m_Options;
    std::list<Column> m_Columns;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
