/*
 * Breaks a text into lines that fit the columns of a box and turns them into PDF text operators.
 * Init runs the whole layout: the options are checked, EncodeThroughFont turns the text into font
 * codes, Tokenize groups these into measured words, spaces and line feeds, and the token loop
 * fills m_Columns, calling MoveToNextLine at each break while wrapping. GetLineBoxes and
 * GenerateOps only read the result, and both start from FirstBaseline. Positions are relative to
 * the lower left corner of the box, whose own origin is not added.
 */
#include "Folvex/DAL/Forms/TypeSetter.h"

#include <memory>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// Words and spaces form runs; a line feed is a token of its own, so two in a row give an empty
// line.
enum class TokenKind
{
    Word,
    Space,
    LineFeed
};

// The codes stay separate so that a word wider than a column can be split between characters, even
// where one code takes several bytes.
struct Token
{
    TokenKind kind = TokenKind::Word;
    // The character codes of the token, one entry per character.
    std::vector<std::string> codes;
    double width = 0.0;
};

// One character of the text: its code in the font and the character it
// came from, which alone decides where lines and words break.
struct Coded
{
    std::string code;
    char16_t source = 0;
};

// Any other failure of the font has to reach the caller instead of turning into a question mark.
bool IsCannotMap(const Bastra::Errors& errors)
{
    return !errors.empty() && errors.back().code == GetErrorCodeString(ERR_CANNOT_MAP_CHARACTER);
}

// The text as the font's character codes; a character the font cannot
// show becomes the font's code for "?".
std::vector<Coded> EncodeThroughFont(const BasicFont& font, const std::wstring& text)
{
    // A value that is no character (a lone surrogate, one above U+10FFFF)
    // is laid out and written as "?", as a character the font lacks is.
    std::wstring checked(text);
    for (wchar_t& c : checked) {
        const std::uint32_t value = static_cast<std::uint32_t>(c);
        if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            c = L'?';
    }
    std::u16string units;
    Bastra::WStrToU16(checked, units);
    // The font may lack even "?"; the plain byte then stands in, so there is always a replacement
    // code.
    std::string question;
    try {
        font.GetCharCode(u"?", question);
    } catch (const Bastra::Errors& errors) {
        if (!IsCannotMap(errors))
            throw;
    }
    if (question.empty())
        question = "?";
    std::vector<Coded> codes;
    std::size_t at = 0;
    while (at < units.size()) {
        const char16_t unit = units[at];
        Coded coded;
        coded.source = unit;
        std::size_t used = 1;
        try {
            // Two units are offered so that a surrogate pair reaches the font whole; the result
            // tells how many of them the code covers.
            used = font.GetCharCode(units.substr(at, 2), coded.code);
        } catch (const Bastra::Errors& errors) {
            if (!IsCannotMap(errors))
                throw;
            // A surrogate pair is one character.
            used = (unit >= 0xD800 && unit < 0xDC00 && at + 1 < units.size()) ? 2 : 1;
            coded.code = question;
        }
        if (coded.code.empty())
            coded.code = question;
        codes.push_back(coded);
        // Moves on by at least one unit, so a result of 0 cannot keep the loop from ending.
        at += used == 0 ? 1 : used;
    }
    return codes;
}

// The source character decides the kind, so a line feed breaks the line even where the font has no
// code for it. "a  b\n" gives a word, one space token of two codes, a word and a line feed.
std::vector<Token> Tokenize(const BasicFont& font, double size, const std::vector<Coded>& codes)
{
    std::vector<Token> tokens;
    for (const Coded& coded : codes) {
        const bool lineFeed = coded.source == u'\n';
        const bool space = coded.source == u' ' || coded.source == u'\t';
        const TokenKind kind = lineFeed ? TokenKind::LineFeed : space ? TokenKind::Space : TokenKind::Word;
        if (lineFeed || tokens.empty() || tokens.back().kind != kind) {
            tokens.push_back(Token());
            tokens.back().kind = kind;
        }
        if (lineFeed)
            continue;
        Token& token = tokens.back();
        token.codes.push_back(coded.code);
        // GetWidth is in ems: a space of 0.278 at size 8 adds 2.224.
        token.width += font.GetWidth(coded.code) * size;
    }
    return tokens;
}

std::string Joined(const std::vector<std::string>& codes)
{
    std::string result;
    for (const std::string& code : codes)
        result += code;
    return result;
}

} // namespace

// The two flags hold the enum value plus one, m_Flags[2] being the low bit: left is 1, centre 2,
// right 3. That leaves 0 for "not set", which Decode reports as 3.
TypeSetter::Options& TypeSetter::Options::SetTextHorAlignment(HorAlignment alignment)
{
    switch (alignment) {
    case HorLeft: m_Flags[2] = true; m_Flags[3] = false; break;
    case HorCenter: m_Flags[2] = false; m_Flags[3] = true; break;
    case HorRight: m_Flags[2] = true; m_Flags[3] = true; break;
    default: break;
    }
    return *this;
}

TypeSetter::Options& TypeSetter::Options::SetTextVerAlignment(VerAlignment alignment)
{
    switch (alignment) {
    case VerTop: m_Flags[0] = true; m_Flags[1] = false; break;
    case VerCenter: m_Flags[0] = false; m_Flags[1] = true; break;
    case VerBottom: m_Flags[0] = true; m_Flags[1] = true; break;
    default: break;
    }
    return *this;
}

TypeSetter::Options& TypeSetter::Options::SetTextLineWrapping(bool wrap)
{
    if (m_ColsNum == 1)
        m_Flags[4] = wrap;
    return *this;
}

TypeSetter::Options& TypeSetter::Options::SetColsNum(std::size_t n)
{
    m_ColsNum = n == 0 ? 1 : n;
    // Going back to one column does not switch wrapping off again.
    if (n > 1)
        m_Flags[4] = true;
    return *this;
}

namespace {
std::int32_t Decode(bool first, bool second)
{
    if (first && second)
        return 2;
    if (first)
        return 0;
    if (second)
        return 1;
    return 3;
}
} // namespace

std::int32_t TypeSetter::Options::GetTextHorAlignment() const
{
    return Decode(m_Flags[2], m_Flags[3]);
}

std::int32_t TypeSetter::Options::GetTextVerAlignment() const
{
    return Decode(m_Flags[0], m_Flags[1]);
}

// Stops at the first broken rule, so later checks can build on earlier ones: the column count is
// known not to be 0 before it divides the width.
void TypeSetter::Options::CheckArguments() const
{
    const double width = m_Box.GetX1() - m_Box.GetX0();
    // The negated comparisons also refuse NaN.
    if (!(m_Box.GetX0() < m_Box.GetX1()) || !(m_Box.GetY0() < m_Box.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const double mx0 = m_Margins.GetX0();
    const double mx1 = m_Margins.GetX1();
    // mx1 is zero or negative, so mx0 - mx1 is the total inset: 60 and -40 use up a box 100 wide
    // and are refused.
    if (mx0 < 0 || mx1 > 0 || mx0 - mx1 >= width)
        FOLVEX_THROW(ERR_WRONG_PARAM, mx0, mx1, width);
    if (m_ColsNum == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A gap below an equal share of the width leaves every column some room: with 100 units and
    // two columns, a gap of 49 still gives columns of 25.5.
    if (m_ColGap >= (width - (mx0 - mx1)) / static_cast<double>(m_ColsNum))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!m_Font)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!(m_FontSize > 0))
        FOLVEX_THROW(ERR_WRONG_PARAM, m_FontSize);
    if (!m_Flags[0] && !m_Flags[1])
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!m_Flags[2] && !m_Flags[3])
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_ColsNum != 1 && !m_Flags[4])
        FOLVEX_THROW(ERR_WRONG_PARAM, m_ColsNum, m_Flags[4]);
}

// Repeats the box and margin rules of CheckArguments without throwing, so the two have to change
// together.
bool TypeSetter::Options::LeavesTextArea() const
{
    const double mx0 = m_Margins.GetX0();
    const double mx1 = m_Margins.GetX1();
    return m_Box.GetX0() < m_Box.GetX1() && m_Box.GetY0() < m_Box.GetY1() && mx0 >= 0 && mx1 <= 0 &&
           mx0 - mx1 < m_Box.GetX1() - m_Box.GetX0();
}

namespace {
struct Inner
{
    double width = 0.0;
    double height = 0.0;
};

Inner InnerOf(const TypeSetter::Options& o)
{
    const double x0 = o.m_Box.GetX0() + o.m_Margins.GetX0();
    const double y0 = o.m_Box.GetY0() + o.m_Margins.GetY0();
    const double x1 = o.m_Box.GetX1() + o.m_Margins.GetX1();
    const double y1 = o.m_Box.GetY1() + o.m_Margins.GetY1();
    Inner inner;
    // Margins that cross in one direction leave both sizes at 0.
    if (x1 < x0 || y1 < y0)
        return inner;
    inner.width = x1 - x0;
    inner.height = y1 - y0;
    return inner;
}
} // namespace

// An inner width of 210 with two columns and a gap of 10 gives 100. A count of 0 is taken as 1
// because the options may not have been checked yet.
double TypeSetter::Options::GetColWidth() const
{
    const double cols = static_cast<double>(m_ColsNum == 0 ? 1 : m_ColsNum);
    return (InnerOf(*this).width - (cols - 1) * m_ColGap) / cols;
}

TypeSetter::TypeSetter(const Options& options) : m_Options(options)
{
    Init();
}

TypeSetter::~TypeSetter() = default;

void TypeSetter::SetNewOptions(const Options& options)
{
    m_Options = options;
    // Has to come before Init, which adds its columns behind those already in the list.
    Deinit();
    Init();
}

void TypeSetter::Deinit()
{
    m_Columns.clear();
}

void TypeSetter::Init()
{
    m_Options.CheckArguments();
    const Options& o = m_Options;
    const std::vector<Token> tokens = Tokenize(*o.m_Font, o.m_FontSize, EncodeThroughFont(*o.m_Font, o.m_Text));
    const double colWidth = o.GetColWidth();
    std::list<Column> columns;
    for (std::size_t j = 0; j < o.m_ColsNum; ++j) {
        Column column;
        column.m_Left = o.m_Margins.GetX0() + static_cast<double>(j) * (colWidth + o.m_ColGap);
        column.m_Right = column.m_Left + colWidth;
        columns.push_back(column);
    }
    m_Columns.splice(m_Columns.end(), columns);

    // Without wrapping only a line feed ends a line, and neither width nor height limits the text.
    // CheckArguments has ensured that there is just one column to fill.
    if (!o.m_Flags[4]) {
        Column& first = m_Columns.front();
        Line line;
        for (const Token& token : tokens) {
            if (token.kind == TokenKind::LineFeed) {
                first.m_Lines.push_back(line);
                line = Line();
                continue;
            }
            line.m_Text += Joined(token.codes);
            line.m_Width += token.width;
        }
        // A closing line feed has already stored its line, so "ab\n" gives one line and empty text
        // none.
        if (!tokens.empty() && tokens.back().kind != TokenKind::LineFeed)
            first.m_Lines.push_back(line);
        return;
    }

    // MoveToNextLine updates this state by reference: the height committed in the current column,
    // and the pending line with its width, which belongs to no column yet.
    double usedHeight = 0.0;
    double lineWidth = 0.0;
    std::list<Column>::iterator column = m_Columns.begin();
    std::ostringstream line;
    bool noRoom = false;
    const auto append = [&](const std::string& text, double width) {
        line << text;
        lineWidth += width;
    };
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::LineFeed) {
            MoveToNextLine(usedHeight, lineWidth, column, line, noRoom);
        } else if (token.kind == TokenKind::Space) {
            // Spaces at the start of a line are dropped, and so is a run that no line could hold.
            if (lineWidth == 0.0 || token.width >= colWidth)
                continue;
            // For a space, reaching the edge is enough to break, and the space goes with the
            // break. In a column of 11.12, "a" and two spaces (5.56 + 5.56) break; at 11.13 the
            // spaces stay.
            if (lineWidth + token.width >= colWidth)
                MoveToNextLine(usedHeight, lineWidth, column, line, noRoom);
            else
                append(Joined(token.codes), token.width);
        } else if (token.width < colWidth) {
            // A word may fill the line exactly, hence the strict comparison.
            if (lineWidth + token.width > colWidth)
                MoveToNextLine(usedHeight, lineWidth, column, line, noRoom);
            if (!noRoom)
                append(Joined(token.codes), token.width);
        } else {
            // A word at least as wide as the column starts on the current line and breaks before
            // each code that would pass the edge.
            for (const std::string& code : token.codes) {
                const double width = o.m_Font->GetWidth(code) * o.m_FontSize;
                if (lineWidth + width > colWidth) {
                    MoveToNextLine(usedHeight, lineWidth, column, line, noRoom);
                    if (noRoom)
                        break;
                }
                append(code, width);
            }
        }
        // The rest of the text is dropped, together with the pending line.
        if (noRoom)
            return;
    }
    // The last line is stored without a height test and even when empty, so wrapped empty text
    // still has one line.
    if (column != m_Columns.end()) {
        Line last;
        last.m_Text = line.str();
        last.m_Width = lineWidth;
        column->m_Lines.push_back(last);
    }
}

// The height is tested before the commit, so a line that finds its column full opens the next one.
// With a height of 24 and a leading of 12, the third call finds 24 + 12 > 24 and moves on. When
// noRoom is set, `column` is at the end and must not be dereferenced, and the pending text is left
// uncommitted.
void TypeSetter::MoveToNextLine(double& usedHeight, double& lineWidth, std::list<Column>::iterator& column,
                                std::ostringstream& line, bool& noRoom)
{
    noRoom = false;
    const double leading = 1.2 * m_Options.m_FontSize;
    if (usedHeight + leading > InnerOf(m_Options).height) {
        ++column;
        usedHeight = 0.0;
        if (column == m_Columns.end()) {
            noRoom = true;
            return;
        }
    }
    Line committed;
    committed.m_Text = line.str();
    committed.m_Width = lineWidth;
    column->m_Lines.push_back(committed);
    usedHeight += leading;
    // clear() resets only the state flags; the text itself is emptied through str().
    line.str(std::string());
    line.clear();
    lineWidth = 0.0;
}

double TypeSetter::FirstBaseline(const Column& column) const
{
    const Options& o = m_Options;
    const double n = static_cast<double>(column.m_Lines.size());
    const double leading = 1.2 * o.m_FontSize;
    const double fs = o.m_FontSize;
    switch (o.GetTextVerAlignment()) {
    case Options::VerTop:
        return (o.m_Box.GetY1() - o.m_Box.GetY0()) + o.m_Margins.GetY1() - fs;
    case Options::VerCenter:
        return o.m_Margins.GetY0() + InnerOf(o).height / 2 + n * leading / 2 - fs;
    case Options::VerBottom:
        return o.m_Margins.GetY0() + n * leading - fs;
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, o.GetTextVerAlignment());
    }
}

std::vector<RectAltU> TypeSetter::GetLineBoxes() const
{
    // Tested up front because after a failed SetNewOptions there is no column for which
    // FirstBaseline would report it.
    if (m_Options.GetTextVerAlignment() == 3)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const double leading = 1.2 * m_Options.m_FontSize;
    std::vector<RectAltU> boxes;
    for (const Column& column : m_Columns) {
        double baseline = FirstBaseline(column);
        for (std::size_t k = 0; k < column.m_Lines.size(); ++k, baseline -= leading)
            boxes.push_back(
                RectAltU(column.m_Left, baseline, column.m_Right, baseline + m_Options.m_FontSize).GetNormalized());
    }
    return boxes;
}

void TypeSetter::GenerateOps(ADP::Content::Operators& operators) const
{
    const Options& o = m_Options;
    operators.push_back(new ADP::Content::Operator_BMC("Tx"));
    operators.push_back(new ADP::Content::Operator_BT());
    operators.push_back(new ADP::Content::Operator_Tf(o.m_FontName, o.m_FontSize));
    // The number of components picks grey, RGB or CMYK. CheckArguments does not look at it, so a
    // wrong count throws only here, with BMC, BT and Tf already in the list.
    const std::vector<double>& c = o.m_Color;
    if (c.size() == 1)
        operators.push_back(new ADP::Content::Operator_g(c[0]));
    else if (c.size() == 3)
        operators.push_back(new ADP::Content::Operator_rg(c[0], c[1], c[2]));
    else if (c.size() == 4)
        operators.push_back(new ADP::Content::Operator_k(c[0], c[1], c[2], c[3]));
    else
        FOLVEX_THROW(ERR_WRONG_PARAM, c.size());
    const std::int32_t horizontal = o.GetTextHorAlignment();
    if (horizontal == 3)
        FOLVEX_THROW(ERR_WRONG_PARAM, horizontal);
    const double leading = 1.2 * o.m_FontSize;
    operators.push_back(new ADP::Content::Operator_TL(leading));
    const double colWidth = o.GetColWidth();
    for (const Column& column : m_Columns) {
        double baseline = FirstBaseline(column);
        for (const Line& line : column.m_Lines) {
            // The free width, or half of it, goes before the line. For a line wider than its
            // column it is negative and moves the start to the left.
            const double offset = horizontal == Options::HorLeft     ? 0.0
                                  : horizontal == Options::HorCenter ? (colWidth - line.m_Width) / 2
                                                                     : colWidth - line.m_Width;
            // Tm replaces the text matrix, so the place of a line does not depend on what was
            // shown before it.
            operators.push_back(new ADP::Content::Operator_Tm(1, 0, 0, 1, column.m_Left + offset, baseline));
            operators.push_back(
                new ADP::Content::Operator_TJ(ADP::Content::Operator_TJ::Item::MakeString(line.m_Text)));
            baseline -= leading;
        }
    }
    operators.push_back(new ADP::Content::Operator_ET());
    operators.push_back(new ADP::Content::Operator_EMC());
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
