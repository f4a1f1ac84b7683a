// The characters of a text token as records, the box of its glyphs and the
// hit test on it, and deleting the token's operators.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextObject.h"
#include "Folvex/DAL/Content/Text/TextReplay.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

// Strict comparisons: a box with no width or no height is empty, and so is one with its edges
// swapped.
bool NotEmpty(const RectAltUTS& r)
{
    return r.GetX0() < r.GetX1() && r.GetY0() < r.GetY1();
}

// Grows r to cover box. An empty r means nothing has been added yet, so it is replaced, not
// united: otherwise the zero rectangle a caller starts from would pull the origin into the result.
void AddBox(RectAltUTS& r, const RectAltUTS& box)
{
    if (!NotEmpty(box))
        return;
    if (!NotEmpty(r)) {
        r = box;
        return;
    }
    r = RectAltUTS(std::min(r.GetX0(), box.GetX0()), std::min(r.GetY0(), box.GetY0()),
                   std::max(r.GetX1(), box.GetX1()), std::max(r.GetY1(), box.GetY1()));
}

} // namespace

TextObject::OldChar::OldChar(const std::wstring& t, const std::string& c, const RectAltOC& b, const SegmentOC& s)
    : text(t), code(c), box(b), baseline(s)
{
    if (code.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

TextObject::NewChar::NewChar(const std::string& c, ObjectContextSpace::Unit o) : code(c), offset(o)
{
    if (code.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

TextObject::NewChars TextObject::Convert(const OldChars& chars)
{
    NewChars result;
    result.reserve(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // Boxes from 0 to 5 and from 7 to 12 give the offsets 0 and 2. Overlapping boxes give a
        // negative offset, which is kept.
        const double previousRight = i > 0 ? chars[i - 1].box.GetX1() : 0.0;
        result.push_back(NewChar(chars[i].code, chars[i].box.GetX0() - previousRight));
    }
    return result;
}

std::vector<Operator_TJ::Item> TextObject::CharsToTJItems(const NewChars& chars, double size, bool horizontal,
                                                         double charSpacing, double wordSpacing, double scaling)
{
    std::vector<Operator_TJ::Item> items;
    if (chars.empty())
        return items;
    // Horizontal scaling does not act on vertical writing. Replacing it before the checks means
    // that its value cannot cause a refusal there.
    if (!horizontal)
        scaling = 1.0;
    // Each offset other than 0 is divided by the size and the scaling: a
    // value that is not a number would write an adjustment no reader can
    // take, and a zero is refused below where an offset meets it.
    if (!std::isfinite(size) || !std::isfinite(scaling) || !std::isfinite(charSpacing) ||
        !std::isfinite(wordSpacing))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    items.reserve(chars.size());
    for (const NewChar& c : chars) {
        if (c.offset != 0.0) {
            const double w = c.code.size() == 1 && c.code[0] == ' ' ? wordSpacing : 0.0;
            const double adjustment = (c.offset / scaling - w - charSpacing) / size;
            if (!std::isfinite(adjustment))
                FOLVEX_THROW(ERR_WRONG_PARAM);
            items.push_back(Operator_TJ::Item::MakeAdjustment(adjustment));
        }
        // A string item stays open until an adjustment follows it. With size 10, scaling 1 and no
        // spacing, the codes a, b and c with offsets 0, 0 and 3 become the string ab, the
        // adjustment 0.3 and the string c.
        if (items.empty() || items.back().m_IsAdjustment)
            items.push_back(Operator_TJ::Item::MakeString(c.code));
        else
            items.back().m_Str += c.code;
    }
    return items;
}

// Replays the operators from the first TJ of the line, not from the token, because earlier text on
// the line decides where the token's glyphs begin. (lx, ly) is the start of the current line and
// (px, py) the pen; both begin at 0, the origin of the token's own space.
RectAltUTS TextObject::GetBoundingRectOUTS() const
{
    CheckNotNull();
    const OpIt s = GetLineFirstOpIt(m_Op);
    const OpIt last = GetTokenLastOpIt();
    TextReplay state(*this, *m_Core, m_Content->GetResources(), s);
    if (last == m_Op)
        state.m_TL = 0.0;

    RectAltUTS r(0, 0, 0, 0);
    double px = 0.0, py = 0.0, lx = 0.0, ly = 0.0;
    bool inToken = false, lineHasChars = false;
    // The small width matters: AddBox would drop a caret of width 0, and the empty line would not
    // count. At a scaling of 0.5 the caret is 0.0005 wide.
    auto caret = [&]() {
        AddBox(r, RectAltUTS(px, py + state.m_Rise + state.m_BoxLow, px + 0.001 * state.m_Th,
                             py + state.m_Rise + state.m_BoxHigh));
    };
    for (OpIt it = s;; ++it) {
        const Operator* op = *it;
        if (!state.Apply(*op, true)) {
            switch (op->m_Type) {
            case OperatorType_Td: {
                const auto* td = static_cast<const Operator_Td*>(op);
                // A Td without a vertical part stays on the same line, so it does not close it.
                // The caret has to be added before the pen moves, as it marks the line being left.
                if (inToken && td->m_TY != 0.0) {
                    if (!lineHasChars)
                        caret();
                    lineHasChars = false;
                }
                // Td counts from the start of the line, not from the pen, so the advance of the
                // text shown before is discarded.
                lx += td->m_TX;
                ly += td->m_TY;
                px = lx;
                py = ly;
                break;
            }
            case OperatorType_T_star:
                if (inToken) {
                    if (!lineHasChars)
                        caret();
                    lineHasChars = false;
                }
                ly -= state.m_TL;
                px = lx;
                py = ly;
                break;
            case OperatorType_TJ:
                // Set once and kept to the end of the range. TJs before it run through the same
                // walk but only move the pen.
                if (it == m_Op)
                    inToken = true;
                state.Walk(*static_cast<const Operator_TJ*>(op),
                           [&](double tx, double ty, const std::string& code, double w) {
                               if (!code.empty() && inToken) {
                                   // A step with an empty code adds no box. The min and max keep
                                   // the left edge below the right one when a glyph's width is
                                   // negative, provided the scaling is positive; NotEmpty would
                                   // reject swapped edges.
                                   AddBox(r, RectAltUTS(px + state.m_Th * std::min(0.0, w),
                                                        py + state.m_Rise + state.m_BoxLow,
                                                        px + state.m_Th * std::max(0.0, w),
                                                        py + state.m_Rise + state.m_BoxHigh));
                                   lineHasChars = true;
                               }
                               px += tx;
                               py += ty;
                           });
                break;
            default:
                break;
            }
        }
        if (it == last)
            break;
    }
    // Line changes close only the lines before them, so the last line gets its caret here.
    if (!lineHasChars)
        caret();
    return r;
}

// Takes the point back into the token's own space, where the box is upright, so rotated or skewed
// text needs no special case. The edges count as inside, and so does blank space beside a short
// line if a longer line widens the box.
bool TextObject::IsInside(const PointUS& point) const
{
    CheckNotNull();
    const RectAltUTS r = GetBoundingRectOUTS();
    const MatrixUTS2US f = GetTMCTMCacheRef().GetComposed();
    const PointUTS q = f.GetInverted().Transform(point);
    return r.GetX0() <= q.GetX() && q.GetX() <= r.GetX1() && r.GetY0() <= q.GetY() && q.GetY() <= r.GetY1();
}

RectAltOC TextObject::GetBoundingRectO() const
{
    CheckNotNull();
    const RectAltUTS r = GetBoundingRectOUTS();
    return RectAltOC(r.GetX0(), r.GetY0(), r.GetX1(), r.GetY1());
}

void TextObject::Delete()
{
    CheckNotNull();
    if (m_Op == m_Content->GetOperators().end())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // Read before the following text is detached: the operator that adds after the token must lie
    // beyond the range erased below.
    const OpIt last = GetTokenLastOpIt();
    // Has to come before the erasing, while the token's operators still determine where the
    // following text lies. A token of several operators asks for a Tm, a single TJ for a Td.
    ExcludeOpFromLinePar(last != m_Op);
    for (OpIt it = m_Op;; ++it) {
        const OperatorType type = (*it)->m_Type;
        switch (type) {
        case OperatorType_Td:
        case OperatorType_T_star:
        case OperatorType_TJ:
            m_Content->EraseOperator(it);
            break;
        // These set state that text after the token may still read, so erasing them would change
        // its spacing or leading.
        case OperatorType_Tc:
        case OperatorType_Tw:
        case OperatorType_TL:
        case OperatorType_Null:
            break;
        default:
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>(type));
        }
        if (it == last)
            break;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
