// Small pieces the vector token's files share: the kinds of path operator
// they tell apart, the end point each construction operator draws to, and
// new operators made from points.
#pragma once

#include <cmath>
#include <memory>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/DAL/Content/Tokens/TokenSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace VectorOps {

using ADP::Content::Operator;
using ADP::Content::OperatorType;

inline bool Is(const Operator* op, OperatorType type)
{
    return op->m_Type == type;
}

// l c v y: an operator that draws one line of a subpath.
inline bool IsLine(const Operator* op)
{
    return op->m_Type >= ADP::Content::OperatorType_l && op->m_Type <= ADP::Content::OperatorType_y;
}

// m re: an operator that begins a subpath.
inline bool IsBegin(const Operator* op)
{
    return op->m_Type == ADP::Content::OperatorType_m || op->m_Type == ADP::Content::OperatorType_re;
}

// h s b b*: an operator that closes a subpath.
inline bool IsClosing(const Operator* op)
{
    switch (op->m_Type) {
    case ADP::Content::OperatorType_h:
    case ADP::Content::OperatorType_s:
    case ADP::Content::OperatorType_b:
    case ADP::Content::OperatorType_b_star:
        return true;
    default:
        return false;
    }
}

inline bool IsClip(const Operator* op)
{
    return op->IsClippingPathOperator();
}

inline bool IsNull(const Operator* op)
{
    return op->m_Type == ADP::Content::OperatorType_Null;
}

// The point m, l, c, v or y draws to; false for any other operator.
inline bool EndPoint(const Operator* op, PointC& point)
{
    using namespace ADP::Content;
    switch (op->m_Type) {
    case OperatorType_m: {
        const auto* o = static_cast<const Operator_m*>(op);
        point = PointC(o->m_X, o->m_Y);
        return true;
    }
    case OperatorType_l: {
        const auto* o = static_cast<const Operator_l*>(op);
        point = PointC(o->m_X, o->m_Y);
        return true;
    }
    case OperatorType_c: {
        const auto* o = static_cast<const Operator_c*>(op);
        point = PointC(o->m_X3, o->m_Y3);
        return true;
    }
    case OperatorType_v: {
        const auto* o = static_cast<const Operator_v*>(op);
        point = PointC(o->m_X3, o->m_Y3);
        return true;
    }
    case OperatorType_y: {
        const auto* o = static_cast<const Operator_y*>(op);
        point = PointC(o->m_X3, o->m_Y3);
        return true;
    }
    default:
        return false;
    }
}

// Sets the point an m, l, c, v or y draws to; false for any other.
inline bool SetEndPoint(Operator* op, const PointC& point)
{
    using namespace ADP::Content;
    switch (op->m_Type) {
    case OperatorType_m:
        static_cast<Operator_m*>(op)->m_X = point.GetX();
        static_cast<Operator_m*>(op)->m_Y = point.GetY();
        return true;
    case OperatorType_l:
        static_cast<Operator_l*>(op)->m_X = point.GetX();
        static_cast<Operator_l*>(op)->m_Y = point.GetY();
        return true;
    case OperatorType_c:
        static_cast<Operator_c*>(op)->m_X3 = point.GetX();
        static_cast<Operator_c*>(op)->m_Y3 = point.GetY();
        return true;
    case OperatorType_v:
        static_cast<Operator_v*>(op)->m_X3 = point.GetX();
        static_cast<Operator_v*>(op)->m_Y3 = point.GetY();
        return true;
    case OperatorType_y:
        static_cast<Operator_y*>(op)->m_X3 = point.GetX();
        static_cast<Operator_y*>(op)->m_Y3 = point.GetY();
        return true;
    default:
        return false;
    }
}

inline std::unique_ptr<Operator> NewM(const PointC& p)
{
    return std::unique_ptr<Operator>(new ADP::Content::Operator_m(p.GetX(), p.GetY()));
}

inline std::unique_ptr<Operator> NewL(const PointC& p)
{
    return std::unique_ptr<Operator>(new ADP::Content::Operator_l(p.GetX(), p.GetY()));
}

inline std::unique_ptr<Operator> NewC(const PointC& c1, const PointC& c2, const PointC& end)
{
    return std::unique_ptr<Operator>(
        new ADP::Content::Operator_c(c1.GetX(), c1.GetY(), c2.GetX(), c2.GetY(), end.GetX(), end.GetY()));
}

// A new painting operator of the type; null for any other type.
std::unique_ptr<Operator> NewPainting(OperatorType type);

// The painting operator without its implicit closing: S for s, B for b, B*
// for b*; any other type unchanged.
inline OperatorType Unclosed(OperatorType type)
{
    using namespace ADP::Content;
    switch (type) {
    case OperatorType_s:
        return OperatorType_S;
    case OperatorType_b:
        return OperatorType_B;
    case OperatorType_b_star:
        return OperatorType_B_star;
    default:
        return type;
    }
}

template <class CS>
bool Finite(const Bastra::Point<CS>& p)
{
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY());
}

} // namespace VectorOps
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
