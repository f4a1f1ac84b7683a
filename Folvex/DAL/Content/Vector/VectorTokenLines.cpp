// Edits of one line of a vector token's subpath: deleting it, moving one of
// its ends without moving the neighbouring line, and making it a curve.
// A closed subpath is first opened (its closing becomes an explicit line
// back to its first point) wherever an edit would otherwise change the
// shape of the lines it does not touch.
#include <iterator>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Vector/VectorOperators.h"
#include "Folvex/DAL/Content/Vector/VectorToken.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;
using namespace VectorOps;

namespace {

// Which of the three cases of a line edit applies.
enum class LineCase
{
    First,
    Last,
    Middle
};

// A subpath's only line counts as the first, not the last, because k == 0 is tested before lines -
// 1. Callers check k with CheckLine beforehand.
LineCase Classify(std::size_t k, std::size_t lines)
{
    if (k == 0)
        return LineCase::First;
    return k == lines - 1 ? LineCase::Last : LineCase::Middle;
}

} // namespace

// Turns the implied closing line into a real one back to first, so that a later edit can move or
// split the subpath without changing where that line ends. The callers read first before they
// touch the m.
void VectorToken::OpenSubpath(OpIt closing, const PointC& first)
{
    if (Is(*closing, OperatorType_h)) {
        m_Content->ReplaceOperator(closing, NewL(first));
        return;
    }
    // The operators s, b and b* close and paint at once, so the line is added at the end of the
    // path, ahead of any W, and the painting then becomes the form that does not close. With first
    // at 0 0, 0 10 l W b becomes 0 10 l 0 0 l W B.
    m_Content->InsertOperator(PathEnd(), NewL(first));
    ReplacePainting(Unclosed((*m_Op)->m_Type));
}

// Line k is drawn by the operator k + 1 steps after the subpath's m; for the last line of a closed
// subpath that is the closing operator. The checks come before ExpandedBegin, which may rewrite a
// re as m, l and h, so a refused index changes nothing.
void VectorToken::DeleteLine(const std::size_t n, const std::size_t k)
{
    CheckNotNull();
    CheckLine(n, k);
    const std::size_t lines = GetLinesNum(n);
    const OpIt begin = ExpandedBegin(n);
    const OpIt closing = ClosingOp(begin);
    const bool closed = closing != m_Content->GetOperators().end();
    PointC first;
    EndPoint(*begin, first);
    switch (Classify(k, lines)) {
    case LineCase::First: {
        // Left in place, an h would close to the new start: 0 0 m 10 0 l 10 10 l h has to become
        // 10 0 m 10 10 l 0 0 l, not run back to 10 0.
        if (closed)
            OpenSubpath(closing, first);
        const OpIt next = NextLive(begin);
        PointC end;
        if (IsLine(*next) && EndPoint(*next, end)) {
            // The backup has to precede the change in place, or Undo would have no old point to
            // restore.
            m_Content->BackupOperator(begin, Content::Modify);
            SetEndPoint(*begin, end);
            m_Content->EraseOperator(next);
        }
        return;
    }
    case LineCase::Last:
        // Here the last line is the closing itself, so dropping the closing is enough; no other
        // line depends on it and no explicit line is needed.
        if (closed) {
            if (Is(*closing, OperatorType_h))
                m_Content->EraseOperator(closing);
            else
                ReplacePainting(Unclosed((*closing)->m_Type));
        } else {
            const OpIt at = Walk(begin, k + 1);
            if (IsLine(*at))
                m_Content->EraseOperator(at);
        }
        return;
    case LineCase::Middle: {
        if (closed)
            OpenSubpath(closing, first);
        const OpIt at = Walk(begin, k + 1);
        PointC end;
        // The m splits the subpath and keeps the start of the next line: 10 0 l 10 10 l 0 10 l
        // becomes 10 0 l 10 10 m 0 10 l.
        if (IsLine(*at) && EndPoint(*at, end))
            m_Content->ReplaceOperator(at, NewM(end));
        return;
    }
    }
}

void VectorToken::SetLineBegin(const std::size_t n, const std::size_t k, const PointUS& point)
{
    CheckNotNull();
    const PointC p = ToContent(point);
    CheckLine(n, k);
    const std::size_t lines = GetLinesNum(n);
    const OpIt begin = ExpandedBegin(n);
    const OpIt closing = ClosingOp(begin);
    const bool closed = closing != m_Content->GetOperators().end();
    PointC first;
    EndPoint(*begin, first);
    switch (Classify(k, lines)) {
    case LineCase::First:
        if (closed)
            OpenSubpath(closing, first);
        m_Content->BackupOperator(begin, Content::Modify);
        SetEndPoint(*begin, p);
        return;
    case LineCase::Last:
        if (closed) {
            // The closing line becomes a subpath of its own, from P back to
            // the first point.
            if (Is(*closing, OperatorType_h)) {
                // The m goes in ahead of the h while the h still marks the place; with p at 7 8
                // and first at 0 0 the result is 7 8 m 0 0 l.
                m_Content->InsertOperator(closing, NewM(p));
                m_Content->ReplaceOperator(closing, NewL(first));
            } else {
                ReplacePainting(Unclosed((*closing)->m_Type));
                // Both operators go in front of this one position, so the m must be inserted
                // before the l. It lies ahead of any W, which path operators may not follow.
                const OpIt end = PathEnd();
                m_Content->InsertOperator(end, NewM(p));
                m_Content->InsertOperator(end, NewL(first));
            }
        } else {
            const OpIt at = Walk(begin, k + 1);
            if (IsLine(*at))
                m_Content->InsertOperator(at, NewM(p));
        }
        return;
    case LineCase::Middle:
        if (closed)
            OpenSubpath(closing, first);
        // The line before keeps its end and only this one starts at p: 10 0 l 10 10 l becomes 10 0
        // l 7 8 m 10 10 l.
        m_Content->InsertOperator(Walk(begin, k + 1), NewM(p));
        return;
    }
}

void VectorToken::SetLineEnd(const std::size_t n, const std::size_t k, const PointUS& point)
{
    CheckNotNull();
    const PointC p = ToContent(point);
    CheckLine(n, k);
    const std::size_t lines = GetLinesNum(n);
    const OpIt begin = ExpandedBegin(n);
    const OpIt closing = ClosingOp(begin);
    const bool closed = closing != m_Content->GetOperators().end();
    PointC first;
    EndPoint(*begin, first);
    // The line's own end moves to P; the lines after it start a new subpath
    // at its old end.
    const auto moveAndSplit = [&](const OpIt& at) {
        PointC old;
        if (!IsLine(*at) || !EndPoint(*at, old))
            return;
        m_Content->BackupOperator(at, Content::Modify);
        SetEndPoint(*at, p);
        // Without this m the next line would start at p. When the line is the only one of an open
        // subpath, the m stays behind with nothing drawn from it.
        m_Content->InsertOperator(std::next(at), NewM(old));
    };
    switch (Classify(k, lines)) {
    case LineCase::First:
        if (closed)
            OpenSubpath(closing, first);
        moveAndSplit(NextLive(begin));
        return;
    case LineCase::Last:
        if (closed) {
            if (Is(*closing, OperatorType_h)) {
                // No line follows the closing one, so its new end needs no split; the subpath
                // simply stays open at p.
                m_Content->ReplaceOperator(closing, NewL(p));
            } else {
                ReplacePainting(Unclosed((*closing)->m_Type));
                m_Content->InsertOperator(PathEnd(), NewL(p));
            }
        } else {
            const OpIt at = Walk(begin, k + 1);
            if (IsLine(*at)) {
                m_Content->BackupOperator(at, Content::Modify);
                SetEndPoint(*at, p);
            }
        }
        return;
    case LineCase::Middle:
        if (closed)
            OpenSubpath(closing, first);
        moveAndSplit(Walk(begin, k + 1));
        return;
    }
}

void VectorToken::SetControlPointsC(const std::size_t n, const std::size_t k, const PointC& c1, const PointC& c2)
{
    GetSubpathsNum();
    if (!Finite(c1) || !Finite(c2))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckLine(n, k);
    const OpIt begin = ExpandedBegin(n);
    PointC first;
    EndPoint(*begin, first);
    const OpIt at = Walk(begin, k + 1);
    Operator* op = *at;
    PointC end;
    switch (op->m_Type) {
    case OperatorType_l:
    case OperatorType_v:
    case OperatorType_y:
        EndPoint(op, end);
        m_Content->ReplaceOperator(at, NewC(c1, c2, end));
        return;
    case OperatorType_c: {
        m_Content->BackupOperator(at, Content::Modify);
        auto* c = static_cast<Operator_c*>(op);
        c->m_X1 = c1.GetX();
        c->m_Y1 = c1.GetY();
        c->m_X2 = c2.GetX();
        c->m_Y2 = c2.GetY();
        return;
    }
    case OperatorType_h:
        // The curve ends at the first point but no longer closes the subpath, so a stroke gets two
        // line caps there instead of a join.
        m_Content->ReplaceOperator(at, NewC(c1, c2, first));
        return;
    case OperatorType_s:
    case OperatorType_b:
    case OperatorType_b_star:
        // The curve is inserted while op is still the painting operator, whose type then selects
        // the replacement.
        m_Content->InsertOperator(PathEnd(), NewC(c1, c2, first));
        ReplacePainting(Unclosed(op->m_Type));
        return;
    default:
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
    }
}

// Takes the points in user space: under 2 0 0 2 0 0 cm, (2, 4) becomes (1, 2) in the operators.
// Both are converted before any edit starts.
void VectorToken::SetControlPoints(const std::size_t n, const std::size_t k, const PointUS& first,
                                   const PointUS& second)
{
    CheckNotNull();
    const PointC c1 = ToContent(first), c2 = ToContent(second);
    SetControlPointsC(n, k, c1, c2);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
