// The text block's structure: its operator range, the glyph walk every
// operation rests on, and the questions answered from that walk.
#include "Folvex/DAL/Content/Text/TextBlock.h"

#include <algorithm>
#include <cmath>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextEditing.h"
#include "Folvex/DAL/Core/ResourceNames.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;
typedef Operator_TJ::Item Item;
typedef TextBlock::GlyphProcessor GP;

// ---- The visitor's bookkeeping ----

GP::GlyphProcessor(bool geometry, std::size_t firstLine, std::size_t lastLine)
    : m_Geometry(geometry), m_FirstLine(firstLine), m_LastLine(lastLine)
{
    // Either bound may be None, which leaves that end open, so the order is checked only when both
    // are given. Equal bounds are valid and select one line.
    if (firstLine != None && lastLine != None && lastLine < firstLine)
        FOLVEX_THROW(ERR_WRONG_PARAM, firstLine, lastLine);
}

// Character bounds come with a single line because m_Char keeps counting upwards during the walk
// and is not set back when a new line begins.
GP::GlyphProcessor(bool geometry, std::size_t line, std::size_t firstChar, std::size_t lastChar)
    : m_Geometry(geometry), m_FirstLine(line), m_LastLine(line), m_FirstChar(firstChar), m_LastChar(lastChar)
{
    if (firstChar != None && lastChar != None && lastChar < firstChar)
        FOLVEX_THROW(ERR_WRONG_PARAM, firstChar, lastChar);
}

bool GP::InLines(std::size_t line) const
{
    return (m_FirstLine == None || m_FirstLine <= line) && (m_LastLine == None || m_LastLine >= line);
}

// Closes the line m_Line still points at, so EnumGlyphs must call it before it raises m_Line. A
// false result stops the walk, either because the visitor asked for it or because the range is
// already behind.
bool GP::EndLine(const RectAltTE& fontBox, const MatrixTE2UTS& effects, const MatrixUTS2UTS& pen)
{
    if (InLines(m_Line)) {
        // Catches a line that ends before the first wanted character: if the count stopped at 4
        // and the first index is 9, the request fails instead of quietly yielding nothing.
        if ((m_FirstChar != None && m_Char < m_FirstChar) || (m_LastChar != None && m_Char > m_LastChar))
            FOLVEX_THROW(ERR_WRONG_PARAM, m_FirstChar, m_Char, m_LastChar);
        if (!OnEndLine(fontBox, effects, pen))
            return false;
    }
    return m_LastLine == None || m_LastLine >= m_Line;
}

void GP::EndBlock()
{
    if (!InLines(m_Line))
        FOLVEX_THROW(ERR_WRONG_PARAM, m_FirstLine, m_Line, m_LastLine);
}

// ---- The block ----

TextBlock::TextBlock(Core::Ptr core, Content::Ptr content, const OpIt& principal)
    : TextObject(Type::TextBlock, core, content, principal)
{
}

// Unlike the constructor above, which takes the principal operator as it stands, this one goes on
// to start new text with the given font, size and matrix.
TextBlock::TextBlock(Core::Ptr core, Content::Ptr content, const OpIt& principal, Font::ConstPtr font, double size,
                     const MatrixOC2US& matrix)
    : TextObject(Type::TextBlock, core, content, principal)
{
    StartNewText(font, size, matrix);
}

// Scans forward from the principal operator and remembers the latest TJ, so spacing or line
// operators that trail the last text stay outside the block. For TJ, Td, TJ, Tc and then a closing
// operator, the result is the second TJ.
Token::OpIt TextBlock::GetTokenLastOpIt() const
{
    const Content::Operators& ops = m_Content->GetOperators();
    OpIt last = m_Op;
    for (OpIt it = m_Op; it != ops.end(); ++it) {
        if (*it == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        switch ((*it)->m_Type) {
        case OperatorType_TJ:
            last = it;
            break;
        // These may stand between two text operators without ending the block. Tf, gs, Tz and Ts
        // are not among them, so font, scaling and rise stay the same from the principal operator
        // to the last one.
        case OperatorType_Null:
        case OperatorType_Tc:
        case OperatorType_Tw:
        case OperatorType_TL:
        case OperatorType_Td:
        case OperatorType_T_star:
            break;
        // Handled apart from the default so that an undocumented operator ends the block without
        // going through the keyword check.
        case OperatorType_Undocumented:
            return last;
        default:
            // Every other operator the content model knows ends the block;
            // a type no operator has means the list was built wrongly.
            if (*ADP::Content::GetKeyword((*it)->m_Type) == '\0')
                FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>((*it)->m_Type));
            return last;
        }
    }
    return last;
}

namespace {

// The text state the walk keeps.
struct WalkState
{
    // Without geometry the spacing, scaling and rise keep these defaults and are not used for
    // positions; only the font is then needed, to split strings into codes and turn them into
    // text.
    double tc = 0.0, tw = 0.0, tl = 0.0, th = 1.0, rise = 0.0, size = 0.0;
    bool horizontal = true;
    Helpers::BasicFont::Ptr font;
    RectAltTE box = RectAltTE(0, 0, 0, 0);
};

} // namespace

// Replays the text state from the start of the principal's line to the block's last TJ and reports
// lines, text operators and glyphs to the visitor. A callback that returns false ends the walk at
// once, without the range check in EndBlock. Glyph boxes and points are real only when the visitor
// asked for geometry; otherwise they are zero.
void TextBlock::EnumGlyphs(GlyphProcessor& p) const
{
    CheckNotNull();
    const bool geometry = p.m_Geometry;
    // The walk may begin before the principal operator, because text earlier on the same line
    // moves the pen and so decides where the block's first glyph lands.
    const OpIt start = GetLineFirstOpIt(m_Op);
    const OpIt stop = std::next(GetTokenLastOpIt());
    const ADP::Dictionary_ResourcePtr resources = m_Content->GetResources();

    WalkState s;
    if (geometry) {
        s.tc = GetTc(start);
        s.tw = GetTw(start);
        s.tl = GetTl(start);
        s.th = GetTh(start);
        s.rise = GetTrise(start);
    }
    // Used for the starting font and for each later change. The font's bounding box is multiplied
    // by the size here, so a low edge of -0.2 at size 12 is kept as -2.4.
    const auto takeFont = [&](const ADP::Dictionary_FontPtr& font, double size) {
        s.font = FontHelper(font);
        s.size = size;
        if (geometry) {
            s.horizontal = s.font->IsHorWriteMode();
            RectAltTS box(0, 0, 0, 0);
            s.font->GetBoundingBox(box);
            s.box = RectAltTE(box.GetX0() * size, box.GetY0() * size, box.GetX1() * size, box.GetY1() * size);
        }
    };
    const Tffs tffs = GetTffs(start);
    takeFont(tffs.first, tffs.second);

    // sx and sy hold the start of the current line, px and py the pen within it. Line operators
    // move from the former, text advances only the latter. Both begin at zero, so reported
    // coordinates are relative to the start of the walk.
    double sx = 0.0, sy = 0.0, px = 0.0, py = 0.0;
    const auto effects = [&] { return MatrixTE2UTS(s.th, 0, 0, 1, 0, s.rise); };
    const auto pen = [&] { return MatrixUTS2UTS(1, 0, 0, 1, px, py); };

    p.m_Line = 0;
    if (p.InLines(0) && !p.OnStartLine(m_Content->GetOperators().end(), OffsetOC(0, 0), PointOC(0, 0)))
        return;
    bool inBlock = false;
    for (OpIt o = start; o != stop; ++o) {
        if (*o == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        // Stays true once the principal operator is met. Operators before it still update the
        // state below but are not reported.
        inBlock = inBlock || o == m_Op;
        const Operator* op = *o;
        const OperatorType type = op->m_Type;
        if (inBlock) {
            // A Td with no vertical part only shifts the pen sideways and stays on the same line,
            // so two columns set that way count as one line.
            const bool newLine =
                type == OperatorType_T_star ||
                (type == OperatorType_Td && static_cast<const Operator_Td*>(op)->m_TY != 0.0);
            if (newLine) {
                // The old line is closed before the switch below moves the pen, so OnEndLine sees
                // the position where that line stopped.
                if (!p.EndLine(s.box, effects(), pen()))
                    return;
                ++p.m_Line;
                OffsetOC offset(0, 0);
                PointOC point(0, 0);
                if (geometry) {
                    if (type == OperatorType_Td) {
                        const auto* td = static_cast<const Operator_Td*>(op);
                        offset = OffsetOC(td->m_TX, td->m_TY);
                    } else {
                        offset = OffsetOC(0, -s.tl);
                    }
                    // The state has not moved yet, so the new start is worked out ahead of it.
                    // With the line start at (0, 0) and a leading of 14, T_star gives offset (0,
                    // -14) and point (0, -14).
                    point = PointOC(sx + offset.GetDX(), sy + offset.GetDY());
                }
                if (p.InLines(p.m_Line) && !p.OnStartLine(o, offset, point))
                    return;
            } else if (type == OperatorType_TJ && p.InLines(p.m_Line) && !p.OnTextOp(o)) {
                return;
            }
        }
        Tffs font;
        // Within the block no operator can change the font, so this matters for the stretch
        // between the line's start and the principal operator.
        if (SetsFont(*op, resources, font))
            takeFont(font.first, font.second);
        switch (type) {
        case OperatorType_Tc:
            if (geometry)
                s.tc = static_cast<const Operator_Tc*>(op)->m_CharSpacing;
            break;
        case OperatorType_Tw:
            if (geometry)
                s.tw = static_cast<const Operator_Tw*>(op)->m_WordSpacing;
            break;
        case OperatorType_TL:
            if (geometry)
                s.tl = static_cast<const Operator_TL*>(op)->m_Leading;
            break;
        case OperatorType_Tz:
            if (geometry)
                s.th = static_cast<const Operator_Tz*>(op)->m_HorizontalScaling;
            break;
        case OperatorType_Ts:
            if (geometry)
                s.rise = static_cast<const Operator_Ts*>(op)->m_Rise;
            break;
        case OperatorType_Td:
            if (geometry) {
                const auto* td = static_cast<const Operator_Td*>(op);
                sx += td->m_TX;
                sy += td->m_TY;
                // The pen returns to the new line start, which drops whatever advance the previous
                // text had built up.
                px = sx;
                py = sy;
            }
            break;
        case OperatorType_T_star:
            if (geometry) {
                sy -= s.tl;
                px = sx;
                py = sy;
            }
            break;
        case OperatorType_TJ: {
            // Callbacks may edit the items: indices, with lengths read anew.
            const std::vector<Item>& items = static_cast<const Operator_TJ*>(op)->m_Items;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (items[i].m_IsAdjustment) {
                    if (geometry) {
                        // The adjustment is per unit of font size and is added with its own sign:
                        // -0.25 at size 12 with scaling 1 moves the pen by -3. Horizontal scaling
                        // applies only in horizontal writing.
                        if (s.horizontal)
                            px += items[i].m_AdjTS * s.size * s.th;
                        else
                            py += items[i].m_AdjTS * s.size;
                    }
                    continue;
                }
                std::size_t b = 0;
                // The item is looked at afresh on each turn, since a callback may have shortened
                // it, turned it into an adjustment or removed it.
                while (i < items.size() && !items[i].m_IsAdjustment && b < items[i].m_Str.size()) {
                    // Taken before the callback, so that the length afterwards shows whether this
                    // code was removed.
                    const std::size_t length = items[i].m_Str.size();
                    const std::size_t n = TextEditing::CodeLength(*s.font, items[i].m_Str, b);
                    const std::string code = items[i].m_Str.substr(b, n);
                    // The font's width is per unit of size: 0.5 at size 12 gives 6.
                    const double w = geometry ? s.font->GetWidth(code) * s.size : 0.0;
                    if (inBlock) {
                        std::u16string u16;
                        s.font->GetU16Code(code, u16);
                        std::wstring text;
                        Bastra::U16ToWStr(u16, text);
                        RectAltOC box(0, 0, 0, 0);
                        SegmentOC baseline(PointOC(0, 0), PointOC(0, 0));
                        if (geometry) {
                            // The vertical extent comes from the font's box, not from the single
                            // glyph, so glyphs on one line share the same height. Low and high are
                            // sorted because the box may come with its edges swapped.
                            const double low = std::min(s.box.GetY0(), s.box.GetY1());
                            const double high = std::max(s.box.GetY0(), s.box.GetY1());
                            box = RectAltOC(px + s.th * std::min(0.0, w), py + s.rise + low,
                                            px + s.th * std::max(0.0, w), py + s.rise + high);
                            baseline = SegmentOC(PointOC(px, py + s.rise), PointOC(px + s.th * w, py + s.rise));
                        }
                        if (p.InLines(p.m_Line)) {
                            // Glyphs are counted even when they lie before the first wanted
                            // character; only the report is held back.
                            ++p.m_Char;
                            if (p.m_FirstChar == GP::None || p.m_Char >= p.m_FirstChar) {
                                // Going past the last wanted character leaves the walk directly,
                                // so OnEndLine is not called for a line cut short in this way.
                                if (p.m_LastChar != GP::None && p.m_Char > p.m_LastChar)
                                    return;
                                if (!p.OnGlyph(o, i, b, code, text, box, baseline))
                                    return;
                            }
                        }
                    }
                    // This also runs for text before the principal operator, whose advance must
                    // reach the block's first glyph.
                    if (geometry) {
                        double adv = w + s.tc;
                        // Word spacing applies only to the single-byte code for a space, not to a
                        // longer code that shows one. With width 3, character spacing 0.5 and word
                        // spacing 2, a space advances 5.5 before scaling.
                        if (n == 1 && code[0] == ' ')
                            adv += s.tw;
                        if (s.horizontal)
                            px += adv * s.th;
                        else
                            py += adv;
                    }
                    // A callback that removed the code leaves the next one
                    // at the same byte.
                    if (i < items.size() && !items[i].m_IsAdjustment && items[i].m_Str.size() + n == length)
                        continue;
                    // Skipped when the code was removed: taking B out of ABC at byte 1 leaves two
                    // bytes, 2 + 1 equals the old 3, and b stays at 1 to read C next.
                    b += n;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // The final line has no line operator after it, so it is closed here. EndBlock is left out
    // when EndLine stopped the walk, because the wanted range has then been passed.
    if (p.EndLine(s.box, effects(), pen()))
        p.EndBlock();
}

// Returns true and fills tffs only if the operator really selects a font. On false tffs is
// untouched and the caller keeps the font it had.
bool TextBlock::SetsFont(const Operator& op, const ADP::Dictionary_ResourcePtr& resources, Tffs& tffs)
{
    if (op.m_Type == OperatorType_gs) {
        if (resources.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const ADP::Dictionary_GraphicsStateParameterPtr gs =
            MapGSNameToGS(resources, static_cast<const Operator_gs&>(op).m_Name);
        // A graphics state may set other parameters and carry no font, which is not an error.
        if (gs->Font.IsEmpty() || gs->Font->empty() || gs->Font->front().first.IsEmpty())
            return false;
        const auto& pair = gs->Font->front();
        // A font entry without a size gives size 0, which makes every width and box computed from
        // it zero.
        tffs = Tffs(pair.first, pair.second.IsEmpty() ? 0.0 : pair.second->GetAsDouble());
        return true;
    }
    if (op.m_Type != OperatorType_Tf || resources.IsEmpty())
        return false;
    const auto& tf = static_cast<const Operator_Tf&>(op);
    const auto found = resources->font.values.find(tf.m_FontName);
    // A name the resources do not know leaves the earlier font in force instead of failing.
    if (found == resources->font.values.end() || found->second.IsEmpty())
        return false;
    tffs = Tffs(found->second, tf.m_FontSize);
    return true;
}

void TextBlock::Detach(bool useTm)
{
    // The operators are optimised on both sides of the exclusion, so the second pass works on the
    // list as ExcludeOpFromLinePar left it.
    OptimizeOps();
    ExcludeOpFromLinePar(useTm);
    OptimizeOps();
}

// ---- Questions ----

std::wstring TextBlock::GetText() const
{
    CheckNotNull();
    struct GlyphProcessorImpl : GlyphProcessor
    {
        explicit GlyphProcessorImpl(std::vector<std::wstring>* lines) : GlyphProcessor(false, None, None), m_Lines(lines) {}
        bool OnStartLine(OpIt, const OffsetOC&, const PointOC&) override
        {
            m_Lines->emplace_back();
            return true;
        }
        bool OnGlyph(OpIt, std::size_t, std::size_t, const std::string&, const std::wstring& text, const RectAltOC&,
                     const SegmentOC&) override
        {
            m_Lines->back() += text;
            return true;
        }
        std::vector<std::wstring>* m_Lines;
    };
    std::vector<std::wstring> lines;
    GlyphProcessorImpl p(&lines);
    EnumGlyphs(p);
    std::wstring text;
    // The break goes between lines and not after the last one, so an empty line survives: A,
    // nothing and B become A, two line breaks and B.
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? L"\n" : L"") + lines[i];
    return text;
}

// An empty line gives an empty string, while a line past the end of the block throws from
// EndBlock.
std::wstring TextBlock::GetText(std::size_t line) const
{
    CheckNotNull();
    struct GlyphProcessorImpl : GlyphProcessor
    {
        GlyphProcessorImpl(std::size_t line, std::wstring* text) : GlyphProcessor(false, line, line), m_Text(text) {}
        bool OnGlyph(OpIt, std::size_t, std::size_t, const std::string&, const std::wstring& text, const RectAltOC&,
                     const SegmentOC&) override
        {
            *m_Text += text;
            return true;
        }
        std::wstring* m_Text;
    };
    std::wstring text;
    GlyphProcessorImpl p(line, &text);
    EnumGlyphs(p);
    return text;
}

std::size_t TextBlock::GetLinesNum() const
{
    CheckNotNull();
    struct GlyphProcessorImpl : GlyphProcessor
    {
        explicit GlyphProcessorImpl(std::size_t* count) : GlyphProcessor(false, None, None), m_Count(count) {}
        bool OnStartLine(OpIt, const OffsetOC&, const PointOC&) override
        {
            ++*m_Count;
            return true;
        }
        std::size_t* m_Count;
    };
    std::size_t count = 0;
    GlyphProcessorImpl p(&count);
    EnumGlyphs(p);
    return count;
}

// Gathers the characters of every line with the line's box and baseline. Lines with glyphs grow
// these in OnGlyph; a line without glyphs gets them in OnEndLine.
TextBlock::OldLines TextBlock::GetLines() const
{
    CheckNotNull();
    struct GlyphProcessorImpl : GlyphProcessor
    {
        explicit GlyphProcessorImpl(OldLines* lines) : GlyphProcessor(true, None, None), m_Lines(lines) {}
        bool OnStartLine(OpIt, const OffsetOC&, const PointOC& point) override
        {
            m_Lines->push_back(OldLine{OldChars(), RectAltOC(0, 0, 0, 0), SegmentOC(point, point)});
            return true;
        }
        bool OnGlyph(OpIt, std::size_t, std::size_t, const std::string& code, const std::wstring& text,
                     const RectAltOC& box, const SegmentOC& baseline) override
        {
            OldLine& line = m_Lines->back();
            // A box without area, such as that of a zero-width glyph, must not stretch the line's
            // box. If the first glyph had such a box, the next one with area replaces it.
            const auto empty = [](const RectAltOC& r) { return r.GetX0() >= r.GetX1() || r.GetY0() >= r.GetY1(); };
            if (line.chars.empty())
                line.box = box;
            else if (!empty(box)) {
                if (empty(line.box))
                    line.box = box;
                else
                    line.box = RectAltOC(std::min(line.box.GetX0(), box.GetX0()), std::min(line.box.GetY0(), box.GetY0()),
                                         std::max(line.box.GetX1(), box.GetX1()), std::max(line.box.GetY1(), box.GetY1()));
            }
            // The height stays that of the line's start, so a text rise on the glyphs does not
            // shift the line's baseline.
            const double y = line.baseline.GetStart().GetY();
            // The line's start point is part of the range from the beginning: a start at x 0 and a
            // single glyph from 5 to 11 give a baseline from 0 to 11.
            line.baseline = SegmentOC(
                PointOC(std::min(line.baseline.GetStart().GetX(), baseline.GetStart().GetX()), y),
                PointOC(std::max(line.baseline.GetEnd().GetX(), baseline.GetEnd().GetX()), y));
            line.chars.push_back(OldChar(text, code, box, baseline));
            return true;
        }
        bool OnEndLine(const RectAltTE& fontBox, const MatrixTE2UTS& e, const MatrixUTS2UTS& l) override
        {
            OldLine& line = m_Lines->back();
            if (!line.chars.empty())
                return true;
            // An empty line still needs a place and a height, so it takes the font's. With edges
            // -2.4 and 10.8, no rise and the pen at y -12, the box runs from -14.4 to -1.2.
            const double low = std::min(fontBox.GetY0(), fontBox.GetY1());
            const double high = std::max(fontBox.GetY0(), fontBox.GetY1());
            const auto map = [&](double x, double y) {
                const PointUTS q = l.Transform(e.Transform(Bastra::Point<TextEffectsSpace>(x, y)));
                return PointOC(q.GetX(), q.GetY());
            };
            // The tiny width keeps the box from being degenerate where there is no glyph to give
            // it one.
            const PointOC a = map(0, low), b = map(0.001, high);
            line.box = RectAltOC(std::min(a.GetX(), b.GetX()), std::min(a.GetY(), b.GetY()), std::max(a.GetX(), b.GetX()),
                                 std::max(a.GetY(), b.GetY()));
            line.baseline = SegmentOC(map(0, 0), map(0.001, 0));
            return true;
        }
        OldLines* m_Lines;
    };
    OldLines lines;
    GlyphProcessorImpl p(&lines);
    EnumGlyphs(p);
    return lines;
}

OffsetOC TextBlock::GetLineOffset(std::size_t line) const
{
    CheckNotNull();
    if (line == 0)
        return OffsetOC(0, 0);
    struct GlyphProcessorImpl : GlyphProcessor
    {
        // Geometry is needed even though no glyph is looked at, since the walk computes offsets
        // only then.
        GlyphProcessorImpl(std::size_t line, OffsetOC* offset) : GlyphProcessor(true, line, line), m_Offset(offset) {}
        bool OnStartLine(OpIt, const OffsetOC& offset, const PointOC&) override
        {
            *m_Offset = offset;
            // The offset is all that is wanted, so the walk ends before the line's glyphs are
            // read.
            return false;
        }
        OffsetOC* m_Offset;
    };
    OffsetOC offset(0, 0);
    GlyphProcessorImpl p(line, &offset);
    EnumGlyphs(p);
    // A walk that never reached the line ran through EndBlock, which fails.
    return offset;
}

// Counts character codes, not letters of the resulting text: one code that maps to two letters
// adds 1. A missing line throws, an empty one gives 0.
std::size_t TextBlock::GetCharsNum(std::size_t line) const
{
    CheckNotNull();
    struct GlyphProcessorImpl : GlyphProcessor
    {
        GlyphProcessorImpl(std::size_t line, std::size_t* count) : GlyphProcessor(false, line, line), m_Count(count) {}
        bool OnGlyph(OpIt, std::size_t, std::size_t, const std::string&, const std::wstring&, const RectAltOC&,
                     const SegmentOC&) override
        {
            ++*m_Count;
            return true;
        }
        std::size_t* m_Count;
    };
    std::size_t count = 0;
    GlyphProcessorImpl p(line, &count);
    EnumGlyphs(p);
    return count;
}

// Gives one entry for each code on the line, so the size matches GetCharsNum for the same line.
// Boxes and baselines are relative to the start of the walk, not to the line.
TextObject::OldChars TextBlock::GetChars(std::size_t line) const
{
    CheckNotNull();
    struct GlyphProcessorImpl : GlyphProcessor
    {
        GlyphProcessorImpl(std::size_t line, OldChars* chars) : GlyphProcessor(true, line, line), m_Chars(chars) {}
        bool OnGlyph(OpIt, std::size_t, std::size_t, const std::string& code, const std::wstring& text,
                     const RectAltOC& box, const SegmentOC& baseline) override
        {
            m_Chars->push_back(OldChar(text, code, box, baseline));
            return true;
        }
        OldChars* m_Chars;
    };
    OldChars chars;
    GlyphProcessorImpl p(line, &chars);
    EnumGlyphs(p);
    return chars;
}

// Limits the walk to a single character, so an index beyond the line's last glyph fails in EndLine
// and a missing line fails in EndBlock.
ObjectContextSpace::Unit TextBlock::GetCharOffset(std::size_t line, std::size_t index) const
{
    CheckNotNull();
    struct GlyphProcessorImpl : GlyphProcessor
    {
        GlyphProcessorImpl(std::size_t line, std::size_t index) : GlyphProcessor(true, line, index, index) {}
        bool OnStartLine(OpIt, const OffsetOC&, const PointOC& point) override
        {
            m_Start = point;
            return true;
        }
        bool OnGlyph(OpIt, std::size_t, std::size_t, const std::string&, const std::wstring&, const RectAltOC&,
                     const SegmentOC& baseline) override
        {
            m_Offset = baseline.GetStart().GetX() - m_Start.GetX();
            return false;
        }
        PointOC m_Start = PointOC(0, 0);
        double m_Offset = 0.0;
    };
    GlyphProcessorImpl p(line, index);
    EnumGlyphs(p);
    return p.m_Offset;
}

// Returns the text operators grouped by line, and the operators that open the lines after the
// first. For TJ, TJ, T_star, TJ the groups hold two and one, and the second list holds the T_star.
std::pair<std::vector<std::vector<Token::OpIt>>, std::vector<Token::OpIt>> TextBlock::GetOpIts() const
{
    struct GlyphProcessorImpl : GlyphProcessor
    {
        GlyphProcessorImpl() : GlyphProcessor(false, None, None) {}
        bool OnStartLine(OpIt o, const OffsetOC&, const PointOC&) override
        {
            if (!m_Result.first.empty())
                m_Result.second.push_back(o);
            m_Result.first.emplace_back();
            return true;
        }
        bool OnTextOp(OpIt o) override
        {
            m_Result.first.back().push_back(o);
            return true;
        }
        std::pair<std::vector<std::vector<OpIt>>, std::vector<OpIt>> m_Result;
    };
    GlyphProcessorImpl p;
    EnumGlyphs(p);
    return p.m_Result;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
