// The numbered view of a vector token's path: subpaths, their lines and
// points, read and edited in place. Every call recounts from the operator
// list, so indices refer to the path as it stands at the call.
#include <cmath>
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

// Counts, reads and edits a token's path directly on the operators from the start of its run up to
// m_Op. A subpath number is resolved to the m or re that begins it, a point number is walked to
// from there, and the operator found gives or takes the coordinates. Reading computes a
// rectangle's corners and leaves it as it is, while the point edits first spell it out as lines.
// Numbers and user space points are checked before the list is touched, and changes go through the
// content's insert, erase, replace and backup calls so that Undo can restore them.
PointC Corner(const Operator* op, std::size_t k)
{
    const auto* re = static_cast<const Operator_re*>(op);
    const double x = re->m_X, y = re->m_Y, w = re->m_Width, h = re->m_Height;
    // Corners run along the width first: 10 20 30 40 re gives (10,20), (40,20), (40,60) and
    // (10,60). CheckPoint allows a rectangle four points, so k stays within 0 to 3 when reading.
    switch (k) {
    case 0:
        return PointC(x, y);
    case 1:
        return PointC(x + w, y);
    case 2:
        return PointC(x + w, y + h);
    default:
        return PointC(x, y + h);
    }
}

} // namespace

// ---- Coordinates ----

MatrixC2US VectorToken::CTM() const
{
    return GetCTMCacheRef().GetComposed();
}

PointC VectorToken::ToContent(const PointUS& point) const
{
    if (!Finite(point))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The matrix leads from content to user space, so the way back needs its inverse: under 2 0 0
    // 2 10 10, user (20,30) becomes ((20-10)/2, (30-10)/2) = (5,10). A matrix without an inverse
    // makes the inversion itself throw.
    const PointC p = CTM().GetInverted().Transform(point);
    // A nearly singular transformation can send a point beyond every
    // number; such a point must never reach the content.
    if (!Finite(p))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return p;
}

PointUS VectorToken::ToUser(const PointC& point) const
{
    return CTM().Transform(point);
}

// ---- Finding subpaths ----

void VectorToken::FindNextPathBeginOperator(OpIt& it) const
{
    CheckNotNull();
    // Without an m or re ahead the walk would leave the list: refused, with
    // the iterator where it was.
    const OpIt end = m_Content->GetOperators().end();
    OpIt current = it;
    do {
        // The first test catches an iterator already at the end, which must not be advanced; the
        // second catches the step onto the end, which must not be read.
        if (current == end || ++current == end)
            FOLVEX_THROW(ERR_OUT_OF_RANGE);
    } while (!IsBegin(*current));
    it = current;
}

// Steps back before it looks, so a starting operator that is itself an m or re is passed over, and
// end() is a valid place to start from.
void VectorToken::FindPrevPathBeginOperator(OpIt& it) const
{
    CheckNotNull();
    const OpIt begin = m_Content->GetOperators().begin();
    OpIt current = it;
    do {
        if (current == begin)
            FOLVEX_THROW(ERR_OUT_OF_RANGE);
        --current;
    } while (!IsBegin(*current));
    it = current;
}

VectorToken::OpIt VectorToken::SubpathBegin(std::size_t n) const
{
    OpIt it = GetTokenFirstOpIt();
    // The run may start with a line drawn from the origin before any m;
    // subpath 0 is the first m or re all the same.
    if (!IsBegin(*it))
        FindNextPathBeginOperator(it);
    // The walk is bounded by the operator list and not by m_Op, so n must already be below
    // GetSubpathsNum; a larger n could run into the next token's path.
    for (; n > 0; --n)
        FindNextPathBeginOperator(it);
    return it;
}

// Finds the h, or the painting operator that closes as it paints, such as s or b. The answer for a
// rectangle is end() as well, so callers must test for re themselves.
VectorToken::OpIt VectorToken::ClosingOp(OpIt begin) const
{
    const OpIt none = m_Content->GetOperators().end();
    if (Is(*begin, OperatorType_re))
        return none;
    // No test for the end of the list is needed, because the token's painting operator follows its
    // subpaths and stops the walk.
    for (OpIt it = std::next(begin);; ++it) {
        const Operator* op = *it;
        if (IsClosing(op))
            return it;
        if (IsBegin(op) || op->IsPathPaintingOperator())
            return none;
    }
}

std::size_t VectorToken::GetSubpathsNum() const
{
    std::size_t count = 0;
    for (OpIt it = GetTokenFirstOpIt(); it != m_Op; ++it)
        if (IsBegin(*it))
            ++count;
    return count;
}

void VectorToken::CheckSubpath(std::size_t n) const
{
    if (n >= GetSubpathsNum())
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
}

void VectorToken::CheckLine(std::size_t n, std::size_t k) const
{
    CheckSubpath(n);
    if (k >= GetLinesNum(n))
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
}

void VectorToken::CheckPoint(std::size_t n, std::size_t k) const
{
    CheckSubpath(n);
    const std::size_t lines = GetLinesNum(n);
    // An open subpath has one point more than it has lines, a closed one has as many. With 0 0 m
    // 10 0 l 10 10 l the last valid k is 2, equal to the two lines; adding h makes three lines,
    // and 2 is still the last.
    if (k > lines || (IsSubpathClosed(n) && k >= lines))
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
}

bool VectorToken::IsSubpathClosed(const std::size_t n) const
{
    CheckSubpath(n);
    const OpIt begin = SubpathBegin(n);
    return Is(*begin, OperatorType_re) || ClosingOp(begin) != m_Content->GetOperators().end();
}

std::size_t VectorToken::GetLinesNum(const std::size_t n) const
{
    CheckSubpath(n);
    const OpIt begin = SubpathBegin(n);
    if (Is(*begin, OperatorType_re))
        return 4;
    // A closing operator counts as a line back to the start: 0 0 m 10 0 l 10 10 l h gives 3, and 2
    // without the h. A path painted with f counts as open and gives 2 as well. Clipping operators
    // are passed over.
    std::size_t count = 0;
    for (OpIt it = std::next(begin);; ++it) {
        const Operator* op = *it;
        if (IsLine(op))
            ++count;
        else if (IsClosing(op))
            return count + 1;
        else if (IsBegin(op) || op->IsPathPaintingOperator())
            return count;
    }
}

std::size_t VectorToken::GetPointsNum(const std::size_t n) const
{
    return GetLinesNum(n) + (IsSubpathClosed(n) ? 0 : 1);
}

// ---- Reading ----

PointC VectorToken::GetPointC(const std::size_t n, const std::size_t k) const
{
    CheckPoint(n, k);
    const OpIt begin = SubpathBegin(n);
    if (Is(*begin, OperatorType_re))
        return Corner(*begin, k);
    const OpIt at = Walk(begin, k);
    PointC p;
    if (!EndPoint(*at, p))
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, static_cast<unsigned int>((*at)->m_Type));
    return p;
}

PointUS VectorToken::GetPoint(const std::size_t n, const std::size_t k) const
{
    return ToUser(GetPointC(n, k));
}

PointC VectorToken::GetLineBeginC(const std::size_t n, const std::size_t k) const
{
    CheckLine(n, k);
    return GetPointC(n, k);
}

PointC VectorToken::GetLineEndC(const std::size_t n, const std::size_t k) const
{
    CheckLine(n, k);
    const std::size_t lines = GetLinesNum(n);
    if (k == lines - 1 && IsSubpathClosed(n))
        return GetPointC(n, 0);
    return GetPointC(n, k + 1);
}

PointUS VectorToken::GetLineBegin(const std::size_t n, const std::size_t k) const
{
    return ToUser(GetLineBeginC(n, k));
}

PointUS VectorToken::GetLineEnd(const std::size_t n, const std::size_t k) const
{
    return ToUser(GetLineEndC(n, k));
}

bool VectorToken::GetControlPointsC(const std::size_t n, const std::size_t k, PointC& first, PointC& second) const
{
    // Cleared before the check, so the outputs are zero for a straight line and also when the line
    // number is refused.
    first = second = PointC(0.0, 0.0);
    CheckLine(n, k);
    const OpIt begin = SubpathBegin(n);
    if (Is(*begin, OperatorType_re))
        return false;
    // Line k ends at point k + 1, so the operator that draws it is the one found there. For the
    // closing line that is the closing operator, which falls to the default and reports no curve.
    const OpIt at = Walk(begin, k + 1);
    const Operator* op = *at;
    switch (op->m_Type) {
    case OperatorType_c: {
        const auto* o = static_cast<const Operator_c*>(op);
        first = PointC(o->m_X1, o->m_Y1);
        second = PointC(o->m_X2, o->m_Y2);
        return true;
    }
    case OperatorType_y: {
        const auto* o = static_cast<const Operator_y*>(op);
        first = PointC(o->m_X1, o->m_Y1);
        // With y the second control point coincides with the end of the curve.
        second = PointC(o->m_X3, o->m_Y3);
        return true;
    }
    case OperatorType_v: {
        const auto* o = static_cast<const Operator_v*>(op);
        second = PointC(o->m_X2, o->m_Y2);
        // With v the first control point is the current point, which is where the operator before
        // it ended.
        const OpIt before = PrevLive(at);
        if (before == m_Content->GetOperators().end() || !EndPoint(*before, first))
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        return true;
    }
    default:
        return false;
    }
}

bool VectorToken::GetControlPoints(const std::size_t n, const std::size_t k, PointUS& first, PointUS& second) const
{
    PointC c1, c2;
    const bool curve = GetControlPointsC(n, k, c1, c2);
    // The zeros of a straight line are transformed too, so they need not arrive as zeros; the
    // return value is what tells a line from a curve.
    first = ToUser(c1);
    second = ToUser(c2);
    return curve;
}

// ---- Editing ----

void VectorToken::ReplaceRectangleWithLines(ADP::Content::Operators::iterator& it)
{
    CheckNotNull();
    if (it == m_Content->GetOperators().end() || !Is(*it, OperatorType_re))
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    const OpIt re = it;
    const PointC corners[4] = {Corner(*re, 0), Corner(*re, 1), Corner(*re, 2), Corner(*re, 3)};
    // The new operators all go in front of re, which keeps its place until it is replaced by h at
    // the end, so they land in drawing order. 0 0 10 10 re becomes 0 0 m 10 0 l 10 10 l 0 10 l h,
    // and the caller's iterator moves to the m.
    it = m_Content->InsertOperator(re, NewM(corners[0]));
    for (int i = 1; i < 4; ++i)
        m_Content->InsertOperator(re, NewL(corners[i]));
    m_Content->ReplaceOperator(re, OpPtr(new Operator_h()));
}

// The expansion keeps four points, four lines and the closed state, so a point number checked
// against the rectangle still fits afterwards. The point edits call this after CheckPoint, so a
// bad number does not expand anything.
VectorToken::OpIt VectorToken::ExpandedBegin(std::size_t n)
{
    OpIt begin = SubpathBegin(n);
    if (Is(*begin, OperatorType_re))
        ReplaceRectangleWithLines(begin);
    return begin;
}

void VectorToken::AddSubpath(const PointUS& start)
{
    CheckNotNull();
    const PointC p = ToContent(start);
    // The m goes in front of the run and becomes subpath 0, so the numbers of the existing
    // subpaths all rise by one.
    m_Content->InsertOperator(GetTokenFirstOpIt(), NewM(p));
}

void VectorToken::DeleteSubpath(const std::size_t n)
{
    const std::size_t count = GetSubpathsNum();
    // The last remaining subpath cannot be deleted, so the painting operator keeps a path to
    // paint.
    if (n >= count || count < 2)
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    OpIt it = SubpathBegin(n);
    if (Is(*it, OperatorType_re)) {
        m_Content->EraseOperator(it);
        return;
    }
    for (;;) {
        if ((*it)->IsPathConstructionOperator())
            m_Content->EraseOperator(it);
        // An erased operator stays in the list as a gap, so the iterator can still be advanced
        // from it.
        const OpIt next = std::next(it);
        if (IsBegin(*next) || (*next)->IsPathPaintingOperator())
            return;
        it = next;
    }
}

void VectorToken::CloseSubpath(const std::size_t n)
{
    CheckSubpath(n);
    const OpIt begin = SubpathBegin(n);
    if (Is(*begin, OperatorType_re))
        return;
    for (OpIt it = std::next(begin);; ++it) {
        const Operator* op = *it;
        if (IsBegin(op)) {
            // Another subpath follows, so an h is needed here: a closing painting operator would
            // close the last subpath instead of this one.
            m_Content->InsertOperator(it, OpPtr(new Operator_h()));
            return;
        }
        switch (op->m_Type) {
        case OperatorType_n:
            // There is no closing form of n, so an h is added at the end of the path, ahead of a
            // clipping operator: l W n becomes l h W n.
            m_Content->InsertOperator(PathEnd(), OpPtr(new Operator_h()));
            return;
        case OperatorType_S:
            // This is the last subpath, so s can close it and stroke in one operator, with no h
            // added.
            ReplacePainting(OperatorType_s);
            return;
        case OperatorType_B:
            ReplacePainting(OperatorType_b);
            return;
        case OperatorType_B_star:
            ReplacePainting(OperatorType_b_star);
            return;
        default:
            // h, s, b, b*: closed already; f, f*: the fill closes it.
            if (IsClosing(op) || op->IsPathPaintingOperator())
                return;
        }
    }
}

void VectorToken::AddPoint(const std::size_t n, const std::size_t k, const PointUS& point)
{
    CheckNotNull();
    const PointC p = ToContent(point);
    CheckPoint(n, k);
    const OpIt begin = ExpandedBegin(n);
    const OpIt at = Walk(begin, k);
    if (IsLine(*at)) {
        // The new point goes before point k and the old point k becomes k + 1. Since k must name
        // an existing point, nothing can be appended behind the last one.
        m_Content->InsertOperator(at, NewL(p));
    } else if (Is(*at, OperatorType_m)) {
        // Before point 0 there is no line to insert, so the m takes the new point and its old one
        // follows as a line: adding (7,8) to 0 0 m 10 0 l gives 7 8 m 0 0 l 10 0 l.
        PointC old;
        EndPoint(*at, old);
        m_Content->BackupOperator(at, Content::Modify);
        SetEndPoint(*at, p);
        m_Content->InsertOperator(std::next(at), NewL(old));
    } else {
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    }
}

void VectorToken::SetPoint(const std::size_t n, const std::size_t k, const PointUS& point)
{
    CheckNotNull();
    const PointC p = ToContent(point);
    CheckPoint(n, k);
    const OpIt begin = ExpandedBegin(n);
    OpIt at = Walk(begin, k);
    if (IsClosing(*at))
        FindPrevPathBeginOperator(at);
    else if (IsClip(*at))
        return;
    PointC old;
    if (!EndPoint(*at, old))
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    // The backup must come before the change, or Undo would have no old coordinates to return to.
    // Only the end point moves; the control points of a curve stay.
    m_Content->BackupOperator(at, Content::Modify);
    SetEndPoint(*at, p);
}

void VectorToken::DeletePoint(const std::size_t n, const std::size_t k)
{
    CheckNotNull();
    CheckSubpath(n);
    // A lone m has one point and no lines, and that point cannot be deleted.
    if (GetLinesNum(n) == 0)
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    CheckPoint(n, k);
    const OpIt begin = ExpandedBegin(n);
    const OpIt at = Walk(begin, k);
    if (IsLine(*at)) {
        // Erasing the line that ends at point k makes the following line start from point k - 1.
        m_Content->EraseOperator(at);
    } else if (Is(*at, OperatorType_m)) {
        const OpIt next = NextLive(at);
        PointC end;
        // Deleting point 0 moves the m to the end of the first line and erases that line: 0 0 m 10
        // 0 l 10 10 l becomes 10 0 m 10 10 l. If no line operator follows, nothing changes.
        if (next != m_Content->GetOperators().end() && IsLine(*next) && EndPoint(*next, end)) {
            m_Content->BackupOperator(at, Content::Modify);
            SetEndPoint(*at, end);
            m_Content->EraseOperator(next);
        }
    } else {
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
