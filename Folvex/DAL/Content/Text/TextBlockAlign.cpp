// Alignment of a text block: its lines' words moved between the block's
// edges by adjustments, and an even line spacing.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextBlock.h"
#include "Folvex/DAL/Content/Text/TextEditing.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;
// Sets an even line spacing for a text block and moves its words between its edges by editing the
// operators in place. The spacing comes from one leading set ahead of the block, with the line
// starts rewritten to use it. Horizontal alignment takes two passes: the first measures word boxes
// and the block's extent, a helper turns them into old and new left edges, and the second writes
// adjustments for the differences. The passes share words only by line and word number, so both
// must split words by the same tests. A block in a vertical font is left unchanged.
typedef Operator_TJ::Item Item;

// Makes the line spacing uniform by setting the leading once before the block and rewriting each
// line start to move by it. With size 12 and factor 1.5 the leading is 18, so Td (0, -14) becomes
// T* and Td (5, -14) becomes Td (5, -18).
void TextBlock::AlignVer(double factor)
{
    CheckNotNull();
    // A factor that is not finite would write one into the content.
    if (!std::isfinite(factor))
        FOLVEX_THROW(ERR_WRONG_PARAM, factor);
    if (!FontHelper(GetTf(m_Op))->IsHorWriteMode())
        return;
    const double leading = GetTfs(m_Op) * factor;
    // A finite factor can still overflow once multiplied by the font size, so the product is
    // tested as well, before the content is touched.
    if (!std::isfinite(leading))
        FOLVEX_THROW(ERR_WRONG_PARAM, factor);
    ExcludeOpFromLinePar(true);
    const OpIt last = GetTokenLastOpIt();
    Content::Operators& ops = m_Content->GetOperators();
    const auto newTL = [](double value) { return std::unique_ptr<Operator>(new Operator_TL(value)); };

    const OpIt after = std::next(last);
    // Text after the block that reads the leading gets the old value back. This must come before
    // the new leading is set, because GetTl(last) would otherwise return the new one.
    if (!IsGSParmSafeToChange(GSParamLeading, after, ops.end()))
        m_Content->InsertOperator(after, newTL(GetTl(last)));
    // In place only when nothing between reads the leading and no q that
    // encloses the block lies between (its Q would carry the new leading on
    // to what follows).
    const OpIt found = GetTlOpIt(m_Op);
    if (found != ops.end() && (*found)->m_Type == OperatorType_TL && !PassesEnclosingQ(m_Op, found) &&
        IsGSParmSafeToChange(GSParamLeading, std::next(found), m_Op))
        m_Content->ReplaceOperator(found, newTL(leading));
    else
        m_Content->InsertOperator(m_Op, newTL(leading));

    // Goes over the run up to and including its last TJ. An operator type that does not belong in
    // the run throws, and line starts already rewritten by then stay rewritten.
    for (OpIt it = m_Op;; ++it) {
        if (*it == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        switch ((*it)->m_Type) {
        case OperatorType_Td: {
            const auto* td = static_cast<const Operator_Td*>(*it);
            // A Td without a vertical move stays on the same line, so it has no part in the line
            // spacing.
            if (td->m_TY == 0.0)
                break;
            // T* moves by (0, -leading) and so says the same as a Td with no horizontal move. A
            // line with a horizontal offset needs the Td to keep it.
            if (td->m_TX == 0.0)
                m_Content->ReplaceOperator(it, std::unique_ptr<Operator>(new Operator_T_star()));
            else
                m_Content->ReplaceOperator(it, std::unique_ptr<Operator>(new Operator_Td(td->m_TX, -leading)));
            break;
        }
        case OperatorType_TL:
            // A TL inside the run would override the leading set before the block and change what
            // each later T* moves by.
            m_Content->EraseOperator(it);
            break;
        case OperatorType_Tc:
        case OperatorType_Tw:
        case OperatorType_T_star:
        case OperatorType_TJ:
        case OperatorType_Null:
            break;
        default:
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>((*it)->m_Type));
        }
        if (it == last)
            break;
    }
}

namespace {

typedef RectAltUTS Box;

// True for a box with positive width and height; a glyph of zero width, or a font box without
// height, fails and so cannot stretch the extent.
bool Valid(const Box& box)
{
    return box.GetX1() - box.GetX0() > 0.0 && box.GetY1() - box.GetY0() > 0.0;
}

// The smallest box around both. It expects corners in ascending order, which callers ensure by
// testing with Valid first.
Box Union(const Box& a, const Box& b)
{
    return Box(std::min(a.GetX0(), b.GetX0()), std::min(a.GetY0(), b.GetY0()), std::max(a.GetX1(), b.GetX1()),
               std::max(a.GetY1(), b.GetY1()));
}

// The text state of the measuring walk.
struct Measure
{
    // Seeded from the state at the line's first operator and then updated as the walk meets
    // operators. low and high are the font box's bottom and top already multiplied by the size,
    // before the rise.
    double tc = 0.0, tw = 0.0, tl = 0.0, th = 1.0, rise = 0.0, size = 0.0, low = 0.0, high = 0.0;
    bool horizontal = true;
    Helpers::BasicFont::Ptr font;
};

// Where every word of every line goes: its left edge before and after.
struct WordMove
{
    // Both edges are measured from the start of the line that holds the block's first operator, so
    // their difference is the move itself.
    double from;
    double to;
};

// Lays the words out in the order they are shown, keeping their widths. For words 30 and 20 wide,
// a space of 5 and edges 0 and 100, the spaced width is 55: right alignment starts them at 45 and
// 80, centring at 22.5 and 57.5.
std::vector<WordMove> AlignLine(const std::vector<Box>& words, TextBlock::AlignmentMethod method, double left,
                                double right, double space)
{
    std::vector<WordMove> moves;
    const std::size_t n = words.size();
    // Without this return, n - 1 would wrap around for an empty line. The empty result keeps the
    // line numbers in step with the writing pass.
    if (n == 0)
        return moves;
    double total = 0.0;
    for (const Box& word : words)
        total += word.GetX1() - word.GetX0();
    const double spaced = total + static_cast<double>(n - 1) * space;
    double start = left, gap = space;
    switch (method) {
    case TextBlock::AlignLeft:
        break;
    case TextBlock::AlignRight:
        start = right - spaced;
        break;
    case TextBlock::AlignCenter:
        start = left + (right - left - spaced) * 0.5;
        break;
    case TextBlock::AlignJustify:
        // The width left over is shared between the gaps: words of 30 and 20 between 0 and 100 get
        // a gap of 50, so the second starts at 80 and ends on the right edge. A single word has no
        // gap and stays at the left.
        gap = n > 1 ? (right - left - total) / static_cast<double>(n - 1) : 0.0;
        break;
    }
    double x = start;
    for (const Box& word : words) {
        moves.push_back(WordMove{word.GetX0(), x});
        x += word.GetX1() - word.GetX0() + gap;
    }
    return moves;
}

} // namespace

// Measures, lays out, then writes. Size, scaling and font are read once at the block's first
// operator and serve the whole writing pass, since the run it accepts holds no operator that
// changes them.
void TextBlock::AlignHor(AlignmentMethod method)
{
    CheckNotNull();
    const double th0 = GetTh(m_Op);
    const Tffs tffs = GetTffs(m_Op);
    const double s0 = tffs.second;
    const Helpers::BasicFont::Ptr blockFont = FontHelper(tffs.first);
    if (!blockFont->IsHorWriteMode())
        return;
    std::string spaceCode;
    // The width of one space in the units of the pen positions. It is both the gap put between
    // words and the smallest forward move that counts as a word break.
    const double space = TextEditing::SpaceWidth(*blockFont, m_Core->GetOptions().gapFactor, spaceCode) * s0 * th0;
    // Refused before anything changes: a size or scaling of 0 that no
    // adjustment could move a word by (the adjustment would divide by it).
    TextEditing::Adjustment(0.0, s0, th0);
    ExcludeOpFromLinePar(true);
    OptimizeOps();
    // Taken after OptimizeOps, which may join or erase TJ operators and so change where the run
    // ends.
    const OpIt last = GetTokenLastOpIt();
    const OpIt stop = std::next(last);
    // The block may begin in the middle of a line. Starting at the line's first operator lets the
    // pen position include what is shown before the block.
    const OpIt start = GetLineFirstOpIt(m_Op);
    const ADP::Dictionary_ResourcePtr resources = m_Content->GetResources();

    // ---- Measuring: the words of each line and the block's extent ----
    Measure st;
    st.tc = GetTc(start);
    st.tw = GetTw(start);
    st.tl = GetTl(start);
    st.th = GetTh(start);
    st.rise = GetTrise(start);
    const auto takeFont = [&](const ADP::Dictionary_FontPtr& font, double size) {
        st.font = FontHelper(font);
        st.size = size;
        st.horizontal = st.font->IsHorWriteMode();
        RectAltTS box(0, 0, 0, 0);
        st.font->GetBoundingBox(box);
        // A negative font size flips the box, so the lower and upper edges are picked after
        // scaling.
        st.low = std::min(box.GetY0() * size, box.GetY1() * size);
        st.high = std::max(box.GetY0() * size, box.GetY1() * size);
    };
    const Tffs startFont = GetTffs(start);
    takeFont(startFont.first, startFont.second);

    // x and y are the pen; x0 and y0 are the start of the current line, from which Td and T* move.
    double x = 0.0, y = 0.0, x0 = 0.0, y0 = 0.0;
    // One entry per line of the block, beginning with the first line, which no line-start operator
    // inside the block opens.
    std::vector<std::vector<Box>> words(1);
    bool inRange = false, inWord = false, haveExtent = false;
    Box extent(0, 0, 0, 0);
    for (OpIt o = start; o != stop; ++o) {
        if (*o == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const Operator* op = *o;
        Tffs font;
        // Font changes matter here because the walk may cross text before the block that is set in
        // another font or size.
        if (SetsFont(*op, resources, font))
            takeFont(font.first, font.second);
        switch (op->m_Type) {
        case OperatorType_Tc:
            st.tc = static_cast<const Operator_Tc*>(op)->m_CharSpacing;
            break;
        case OperatorType_Tw:
            st.tw = static_cast<const Operator_Tw*>(op)->m_WordSpacing;
            break;
        case OperatorType_Tz:
            st.th = static_cast<const Operator_Tz*>(op)->m_HorizontalScaling;
            break;
        case OperatorType_TL:
            st.tl = static_cast<const Operator_TL*>(op)->m_Leading;
            break;
        case OperatorType_Ts:
            st.rise = static_cast<const Operator_Ts*>(op)->m_Rise;
            break;
        case OperatorType_Td: {
            const auto* td = static_cast<const Operator_Td*>(op);
            x = x0 + td->m_TX;
            y = y0 + td->m_TY;
            x0 = x;
            y0 = y;
            if (inRange) {
                // Only a vertical move opens a new line. A purely horizontal Td keeps the line but
                // ends the word when it is at least a space wide.
                if (td->m_TY != 0.0)
                    words.emplace_back();
                if (td->m_TY != 0.0 || td->m_TX >= space)
                    inWord = false;
            }
            break;
        }
        case OperatorType_T_star:
            x = x0;
            y = y0 - st.tl;
            x0 = x;
            y0 = y;
            if (inRange) {
                words.emplace_back();
                inWord = false;
            }
            break;
        case OperatorType_TJ: {
            // Set at the block's first TJ and kept from then on. Earlier text moves the pen but
            // adds no words and does not widen the extent.
            inRange = inRange || o == m_Op;
            for (const Item& item : static_cast<const Operator_TJ*>(op)->m_Items) {
                if (item.m_IsAdjustment) {
                    // A positive adjustment moves the pen forward, scaled by the font size and, in
                    // horizontal writing, by the horizontal scaling.
                    if (st.horizontal)
                        x += item.m_AdjTS * st.size * st.th;
                    else
                        y += item.m_AdjTS * st.size;
                    if (item.m_AdjTS * st.size * st.th >= space)
                        inWord = false;
                    continue;
                }
                const std::string& bytes = item.m_Str;
                for (std::size_t b = 0; b < bytes.size();) {
                    const std::size_t n = TextEditing::CodeLength(*st.font, bytes, b);
                    const std::string code = bytes.substr(b, n);
                    const double w = st.font->GetWidth(code) * st.size;
                    if (inRange) {
                        // A negative size gives a negative width, so the box is ordered with 0 as
                        // one of its sides. Character and word spacing move the pen but are not
                        // part of the box.
                        const Box glyph(x + st.th * std::min(0.0, w), y + st.rise + st.low,
                                        x + st.th * std::max(0.0, w), y + st.rise + st.high);
                        if (Valid(glyph)) {
                            extent = haveExtent ? Union(extent, glyph) : glyph;
                            haveExtent = true;
                        }
                        if (!spaceCode.empty() && code == spaceCode) {
                            inWord = false;
                        } else if (!inWord) {
                            // The first glyph opens the word even when its box is empty. The
                            // writing pass has no boxes and counts such a word too, so skipping it
                            // here would shift the numbers of the words after it.
                            words.back().push_back(glyph);
                            inWord = true;
                        } else if (Valid(glyph)) {
                            Box& word = words.back().back();
                            // An empty first box is replaced by the first real glyph instead of
                            // being joined with it.
                            word = Valid(word) ? Union(word, glyph) : glyph;
                        }
                    }
                    double d = w + st.tc;
                    // Word spacing applies to the single-byte code 32 only, not to a longer code
                    // that contains that byte.
                    if (n == 1 && code[0] == ' ')
                        d += st.tw;
                    if (st.horizontal)
                        x += d * st.th;
                    else
                        y += d;
                    b += n;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    const double left = haveExtent ? extent.GetX0() : 0.0;
    const double right = haveExtent ? extent.GetX1() : 0.0;
    // The method is tested as the first line is aligned, after measuring:
    // the preparation above may have changed the run already.
    if (static_cast<int>(method) < 0 || static_cast<int>(method) > 3)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(method));
    std::vector<std::vector<WordMove>> moves;
    for (const std::vector<Box>& line : words)
        moves.push_back(AlignLine(line, method, left, right, space));

    // ---- Writing: an adjustment before every word that moves ----
    std::size_t line = 0, word = 0;
    // The sum of the moves already written since the last line-start operator. An adjustment
    // carries on to everything shown after it, so later words need only the difference.
    double shift = 0.0;
    inWord = false;
    for (OpIt o = m_Op; o != stop; ++o) {
        if (*o == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        switch ((*o)->m_Type) {
        case OperatorType_Tc:
        case OperatorType_Tw:
        case OperatorType_TL:
        case OperatorType_Null:
            break;
        case OperatorType_T_star:
            ++line;
            word = 0;
            shift = 0.0;
            inWord = false;
            break;
        case OperatorType_Td: {
            const auto* td = static_cast<const Operator_Td*>(*o);
            if (td->m_TY != 0.0) {
                ++line;
                word = 0;
                inWord = false;
            } else if (td->m_TX >= space) {
                inWord = false;
            }
            // Td moves from the line's start and not from the pen, so earlier adjustments no
            // longer act, even when the Td stays on the same line.
            shift = 0.0;
            break;
        }
        case OperatorType_TJ: {
            std::vector<Item>& items = static_cast<Operator_TJ*>(*o)->m_Items;
            bool backedUp = false;
            for (std::size_t j = 0; j < items.size(); ++j) {
                if (items[j].m_IsAdjustment) {
                    // The same word-break test as in the measuring pass; a different limit here
                    // would pair words with the wrong moves.
                    if (items[j].m_AdjTS * s0 * th0 >= space)
                        inWord = false;
                    continue;
                }
                for (std::size_t b = 0; b < items[j].m_Str.size();) {
                    const std::size_t n = TextEditing::CodeLength(*blockFont, items[j].m_Str, b);
                    const std::string code = items[j].m_Str.substr(b, n);
                    if (!spaceCode.empty() && code == spaceCode) {
                        inWord = false;
                    } else if (!inWord) {
                        inWord = true;
                        double d = 0.0;
                        // If two words move from 0 to 45 and from 40 to 80, the first gets 45 and
                        // the second 80 - 40 - 45 = -5, which leaves a shift of 40.
                        if (line < moves.size() && word < moves[line].size())
                            d = moves[line][word].to - moves[line][word].from - shift;
                        ++word;
                        if (d != 0.0) {
                            // One backup per TJ, made before its first change so that it holds the
                            // items as they were.
                            if (!backedUp)
                                m_Content->BackupOperator(o, Content::Modify);
                            backedUp = true;
                            const Item adjustment = Item::MakeAdjustment(TextEditing::Adjustment(d, s0, th0));
                            if (b == 0) {
                                // Inserting before the string pushes it up by one place; j follows
                                // it, so the scan goes on in the same string.
                                items.insert(items.begin() + static_cast<std::ptrdiff_t>(j), adjustment);
                                ++j;
                            } else {
                                // The word starts inside the string, which is split in two around
                                // the adjustment. The tail is copied before the string is cut, and
                                // the scan resumes in it with b at 0, so the word's first code is
                                // stepped over just once.
                                const Item tail = Item::MakeString(items[j].m_Str.substr(b));
                                items[j].m_Str.resize(b);
                                items.insert(items.begin() + static_cast<std::ptrdiff_t>(j + 1), adjustment);
                                items.insert(items.begin() + static_cast<std::ptrdiff_t>(j + 2), tail);
                                j += 2;
                                b = 0;
                            }
                            shift += d;
                        }
                    }
                    b += n;
                }
            }
            break;
        }
        default:
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>((*o)->m_Type));
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
