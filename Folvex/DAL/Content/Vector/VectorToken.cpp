/*
 * Reads and edits one painted path in place, inside the operator list it shares with the content
 * object. Everything is anchored at m_Op, the painting operator: the start of the run is found by
 * walking backwards from it, and new operators go in before it or before the clipping operator in
 * front of it. Modes are not stored but looked up in the paint tables from the operator's type,
 * and are changed by swapping operators. The path is likewise decoded from the operators at each
 * read, so edits by other holders of the content show up at once.
 */
#include "Folvex/DAL/Content/Vector/VectorToken.h"

#include <cmath>
#include <iterator>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Vector/PaintOperatorTable.h"
#include "Folvex/DAL/Content/Vector/VectorOperators.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;
using namespace VectorOps;

namespace VectorOps {

// Makes a fresh operator owned by the caller, or null for a type that does not paint.
// ReplacePainting passes the result straight on to the content, so it must be given one of the
// nine types below.
std::unique_ptr<Operator> NewPainting(OperatorType type)
{
    switch (type) {
    case OperatorType_S:
        return std::unique_ptr<Operator>(new Operator_S());
    case OperatorType_s:
        return std::unique_ptr<Operator>(new Operator_s());
    case OperatorType_f:
        return std::unique_ptr<Operator>(new Operator_f());
    case OperatorType_f_star:
        return std::unique_ptr<Operator>(new Operator_f_star());
    case OperatorType_B:
        return std::unique_ptr<Operator>(new Operator_B());
    case OperatorType_B_star:
        return std::unique_ptr<Operator>(new Operator_B_star());
    case OperatorType_b:
        return std::unique_ptr<Operator>(new Operator_b());
    case OperatorType_b_star:
        return std::unique_ptr<Operator>(new Operator_b_star());
    case OperatorType_n:
        return std::unique_ptr<Operator>(new Operator_n());
    default:
        return nullptr;
    }
}

} // namespace VectorOps

namespace {

// Finds the table row by the operator's type code. It throws rather than return a "not found"
// value, so callers use the row without a test.
const VectorPaint::Row& PaintRow(const Operator* op)
{
    for (const VectorPaint::Row& row : VectorPaint::kRows)
        if (row.m_Type == op->m_Type)
            return row;
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>(op->m_Type));
}

// Needed beside the determinant test in the constructor: a NaN determinant does not compare equal
// to 0.0 and would pass there.
template <class CS>
bool FiniteMatrix(const Bastra::Matrix<CS, UserSpace>& m)
{
    return std::isfinite(m.GetA()) && std::isfinite(m.GetB()) && std::isfinite(m.GetC()) &&
           std::isfinite(m.GetD()) && std::isfinite(m.GetE()) && std::isfinite(m.GetF());
}

// The operator an element is written as; null for an unknown kind.
std::unique_ptr<Operator> ElementOperator(const PathElementOC& e)
{
    // The coordinates are carried over unchanged; only the point type differs. Curves come out as
    // c, so a v or y read by GetPathOC is written back in the longer form.
    const PointC p1(e.m_Point1.GetX(), e.m_Point1.GetY()), p2(e.m_Point2.GetX(), e.m_Point2.GetY());
    const PointC p3(e.m_Point3.GetX(), e.m_Point3.GetY());
    switch (e.m_Type) {
    case PathElementOC::Close:
        return std::unique_ptr<Operator>(new Operator_h());
    case PathElementOC::Move:
        return NewM(p3);
    case PathElementOC::Line:
        return NewL(p3);
    case PathElementOC::Curve:
        return NewC(p1, p2, p3);
    default:
        return nullptr;
    }
}

// Looks at all three points whatever the kind, so a line is refused for a non-finite control point
// it would not write.
bool FinitePoints(const PathElementOC& e)
{
    return Finite(e.m_Point1) && Finite(e.m_Point2) && Finite(e.m_Point3);
}

} // namespace

VectorToken::VectorToken(Core::Ptr core, Content::Ptr content, const OpIt& position)
    : PathToken(Type::Vector, core, content, position)
{
    if (!(*m_Op)->IsPathPaintingOperator())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned int>((*m_Op)->m_Type));
}

VectorToken::VectorToken(Core::Ptr core, Content::Ptr content, const OpIt& position, const PathOC& path,
                         FillMode, bool, const MatrixOC2US& matrix)
    : PathToken(Type::Vector, core, content, position)
{
    if (!(*m_Op)->IsPathPaintingOperator())
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>((*m_Op)->m_Type));
    // The determinant must be non-zero for the matrix to have an inverse: a=2, b=4, c=1, d=2 gives
    // 4 - 4 = 0 and is refused.
    if (!FiniteMatrix(matrix) || matrix.GetA() * matrix.GetD() - matrix.GetB() * matrix.GetC() == 0.0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Every element is checked before the first operator goes in, so that a
    // refused path leaves no part of itself in the content.
    for (const PathElementOC& e : path) {
        // The insertion loop below does not test for a null operator, so unknown kinds must be
        // stopped here. The comparison counts on Curve having the highest value of the known
        // kinds.
        if (e.m_Type > PathElementOC::Curve)
            FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned int>(e.m_Type));
        if (!FinitePoints(e))
            FOLVEX_THROW(ERR_WRONG_PARAM);
    }
    if (path.empty())
        m_Content->InsertOperator(m_Op, NewM(PointC(0.0, 0.0)));
    // Each operator goes in right before m_Op, which keeps the elements in path order: M L Z in
    // front of S becomes "m l h S".
    for (const PathElementOC& e : path)
        m_Content->InsertOperator(m_Op, ElementOperator(e));
    ResetPropertiesToDefaults();
    SetTransMtxF(matrix);
}

VectorToken::~VectorToken() = default;

// ---- Walking the run ----

VectorToken::OpIt VectorToken::NextLive(OpIt it) const
{
    // The end is tested first because it must not be advanced.
    const OpIt end = m_Content->GetOperators().end();
    if (it == end)
        return end;
    for (++it; it != end && VectorOps::IsNull(*it); ++it) {
    }
    return it;
}

// Looks strictly before the given position. The end of the list stands for "none", since the first
// position can hold a real operator; callers must compare with it before reading the result.
VectorToken::OpIt VectorToken::PrevLive(OpIt it) const
{
    Content::Operators& ops = m_Content->GetOperators();
    while (it != ops.begin()) {
        --it;
        if (!VectorOps::IsNull(*it))
            return it;
    }
    return ops.end();
}

// In "m l l W S", two steps from m reach the second l, and three or more reach S. The start must
// not lie beyond m_Op, or the walk would miss its stop.
VectorToken::OpIt VectorToken::Walk(OpIt it, std::size_t k) const
{
    for (; k > 0 && it != m_Op; --k) {
        do
            ++it;
        while (it != m_Op && (VectorOps::IsNull(*it) || IsClip(*it)));
    }
    return it;
}

VectorToken::OpIt VectorToken::PathEnd() const
{
    const OpIt before = PrevLive(m_Op);
    if (before != m_Content->GetOperators().end() && IsClip(*before))
        return before;
    return m_Op;
}

VectorToken::OpIt VectorToken::GetTokenFirstOpIt() const
{
    CheckNotNull();
    if (!(*m_Op)->IsPathPaintingOperator())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const OpIt begin = m_Content->GetOperators().begin();
    // Moves back only onto live operators of the run, so erased ones ahead of the first are left
    // out, and a run without any yields m_Op itself.
    OpIt first = m_Op;
    // An erased operator writes nothing, so the path runs on across it: the
    // painting operator paints what stands before the gap too.
    for (OpIt it = m_Op; it != begin;) {
        --it;
        const Operator* op = *it;
        if (VectorOps::IsNull(op))
            continue;
        if (!op->IsPathConstructionOperator() && !IsClip(op))
            break;
        first = it;
    }
    return first;
}

void VectorToken::ReplacePainting(OperatorType type)
{
    if ((*m_Op)->m_Type == type)
        return;
    m_Content->ReplaceOperator(m_Op, NewPainting(type));
}

// ---- Modes ----

bool VectorToken::GetStrokeMode() const
{
    CheckNotNull();
    return PaintRow(*m_Op).m_Stroke;
}

FillMode VectorToken::GetFillMode() const
{
    CheckNotNull();
    return PaintRow(*m_Op).m_Fill;
}

void VectorToken::SetStrokeMode(bool stroke)
{
    CheckNotNull();
    // Called only for its throw: without it an unknown code would match no row below and the call
    // would silently do nothing.
    PaintRow(*m_Op);
    for (const VectorPaint::StrokeSwitch& row : VectorPaint::kStrokeSwitches)
        if (row.m_Type == (*m_Op)->m_Type) {
            ReplacePainting(stroke ? row.m_On : row.m_Off);
            return;
        }
}

void VectorToken::SetFillMode(FillMode mode)
{
    CheckNotNull();
    const int m = static_cast<int>(mode);
    // The mode indexes m_Modes below, so the range check has to come first.
    if (m < 0 || m > 2)
        FOLVEX_THROW(ERR_WRONG_PARAM, m);
    PaintRow(*m_Op);
    for (const VectorPaint::FillSwitch& row : VectorPaint::kFillSwitches)
        if (row.m_Type == (*m_Op)->m_Type) {
            ReplacePainting(row.m_Modes[m]);
            return;
        }
}

FillMode VectorToken::GetClipMode() const
{
    CheckNotNull();
    // Only the nearest live operator counts; a W followed by further construction operators is not
    // reported.
    const OpIt before = PrevLive(m_Op);
    if (before == m_Content->GetOperators().end())
        return FillMode::None;
    if (VectorOps::Is(*before, OperatorType_W))
        return FillMode::NonZeroWinding;
    if (VectorOps::Is(*before, OperatorType_W_star))
        return FillMode::EvenOdd;
    return FillMode::None;
}

void VectorToken::SetClipMode(FillMode mode)
{
    CheckNotNull();
    const int m = static_cast<int>(mode);
    if (m < 0 || m > 2)
        FOLVEX_THROW(ERR_WRONG_PARAM, m);
    const OpIt before = PrevLive(m_Op);
    const bool clipped = before != m_Content->GetOperators().end() && IsClip(*before);
    if (m == 0) {
        if (clipped)
            m_Content->EraseOperator(before);
        return;
    }
    const OperatorType wanted = m == 1 ? OperatorType_W : OperatorType_W_star;
    // The cast gives both branches a common type. When the wanted operator is already in place,
    // this one is simply dropped and the content stays untouched.
    OpPtr op(m == 1 ? static_cast<Operator*>(new Operator_W()) : new Operator_W_star());
    if (!clipped)
        m_Content->InsertOperator(m_Op, std::move(op));
    else if ((*before)->m_Type != wanted)
        m_Content->ReplaceOperator(before, std::move(op));
}

// ---- The whole path ----

PathOC VectorToken::GetPathOC() const
{
    typedef Bastra::Point<ObjectContextSpace> P;
    const OpIt first = GetTokenFirstOpIt();
    PathOC path;
    P current, start;
    const auto lastIs = [&](PathElementOC::Type type) { return !path.empty() && path.back().m_Type == type; };
    // A line or curve with nothing before it gets a starting point at the origin: "3 4 l S" reads
    // as M0,0 L3,4.
    const auto ensure = [&]() {
        if (path.empty()) {
            path.push_back(PathElementOC(PathElementOC::Move, P(0.0, 0.0)));
            current = start = P(0.0, 0.0);
        }
    };
    const auto close = [&]() {
        if (path.empty() || lastIs(PathElementOC::Close))
            return;
        if (lastIs(PathElementOC::Move))
            path.pop_back();
        path.push_back(PathElementOC());
        // After a close the current point is where the subpath began.
        current = start;
    };
    // Needs no end test: GetTokenFirstOpIt has checked that m_Op paints, and only construction,
    // clipping and erased operators lie between.
    for (OpIt it = first;; ++it) {
        const Operator* op = *it;
        if (op->IsPathPaintingOperator()) {
            // A closing painting operator shows up as an explicit Z, so "0 0 m 5 0 l s" reads as
            // M0,0 L5,0 Z. After an h no second Z is added.
            if (PaintRow(op).m_Closes)
                close();
            break;
        }
        switch (op->m_Type) {
        case OperatorType_m: {
            const auto* o = static_cast<const Operator_m*>(op);
            // A move directly after a move replaces it: "1 1 m 2 2 m 3 3 l" reads as M2,2 L3,3.
            if (lastIs(PathElementOC::Move))
                path.pop_back();
            current = start = P(o->m_X, o->m_Y);
            path.push_back(PathElementOC(PathElementOC::Move, current));
            break;
        }
        case OperatorType_l: {
            const auto* o = static_cast<const Operator_l*>(op);
            ensure();
            current = P(o->m_X, o->m_Y);
            path.push_back(PathElementOC(PathElementOC::Line, current));
            break;
        }
        case OperatorType_c: {
            const auto* o = static_cast<const Operator_c*>(op);
            ensure();
            current = P(o->m_X3, o->m_Y3);
            path.push_back(PathElementOC(P(o->m_X1, o->m_Y1), P(o->m_X2, o->m_Y2), current));
            break;
        }
        case OperatorType_v: {
            const auto* o = static_cast<const Operator_v*>(op);
            ensure();
            // The first control point of v is the current point, which must be saved before it is
            // overwritten: "0 0 m 1 2 3 4 v" gives C0,0/1,2/3,4.
            const P from = current;
            current = P(o->m_X3, o->m_Y3);
            path.push_back(PathElementOC(from, P(o->m_X2, o->m_Y2), current));
            break;
        }
        case OperatorType_y: {
            const auto* o = static_cast<const Operator_y*>(op);
            ensure();
            current = P(o->m_X3, o->m_Y3);
            // In y the second control point coincides with the end: "1 2 3 4 y" gives
            // C1,2/3,4/3,4.
            path.push_back(PathElementOC(P(o->m_X1, o->m_Y1), current, current));
            break;
        }
        case OperatorType_h:
            close();
            break;
        case OperatorType_re: {
            const auto* o = static_cast<const Operator_re*>(op);
            if (lastIs(PathElementOC::Move))
                path.pop_back();
            // "1 2 3 4 re" becomes M1,2 L4,2 L4,6 L1,6 Z. The lines leave current alone because
            // close() sets it back to the corner.
            current = start = P(o->m_X, o->m_Y);
            path.push_back(PathElementOC(PathElementOC::Move, start));
            path.push_back(PathElementOC(PathElementOC::Line, P(o->m_X + o->m_Width, o->m_Y)));
            path.push_back(PathElementOC(PathElementOC::Line, P(o->m_X + o->m_Width, o->m_Y + o->m_Height)));
            path.push_back(PathElementOC(PathElementOC::Line, P(o->m_X, o->m_Y + o->m_Height)));
            close();
            break;
        }
        // Clipping and erased operators add no element.
        default:
            break;
        }
    }
    return path;
}

void VectorToken::SetPathOC(const PathOC& path)
{
    CheckNotNull();
    if (path.size() < 2)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, static_cast<unsigned long>(path.size()));
    for (const PathElementOC& e : path)
        if (!FinitePoints(e))
            FOLVEX_THROW(ERR_WRONG_PARAM);
    OpIt it = GetTokenFirstOpIt();
    std::size_t i = 0;
    // Stops when either the run or the path is used up, so at most one of the two loops below has
    // work: erasing the surplus or inserting the rest.
    for (; it != m_Op && i < path.size(); ++it) {
        if (!(*it)->IsPathConstructionOperator())
            continue;
        OpPtr op = ElementOperator(path[i++]);
        if (op)
            m_Content->ReplaceOperator(it, std::move(op));
    }
    for (; it != m_Op; ++it)
        if ((*it)->IsPathConstructionOperator())
            m_Content->EraseOperator(it);
    // With "m l W n" and four elements, the last two go in before W, which keeps the clipping
    // operator next to the painting one.
    const OpIt end = PathEnd();
    for (; i < path.size(); ++i) {
        OpPtr op = ElementOperator(path[i]);
        if (op)
            m_Content->InsertOperator(end, std::move(op));
    }
    // Closings are now written as h. A remaining s or b would also close a path whose last subpath
    // was given open.
    ReplacePainting(Unclosed((*m_Op)->m_Type));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
