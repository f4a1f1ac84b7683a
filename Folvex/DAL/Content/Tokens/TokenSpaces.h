// The matrices, points and rectangles that tokens hand out, by the spaces
// they map between: content space (C), the token's own object-context space
// (OC, its operands as they stand in the content), user space (US) and the
// space between a token's base matrix and its decomposed parts (U).
#pragma once

#include "Bastra/Geometry.h"
#include "Bastra/GeometryAngle.h"
#include "Bastra/GeometryMatrix.h"
#include "Folvex/CoordinateSpaces.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {

// After a token's base matrix, before its translation, scale, rotation and
// skew.
struct TokenIntermediateSpace
{
    typedef double Unit;
};

typedef Bastra::Matrix<ContentSpace, UserSpace> MatrixC2US;
typedef Bastra::Matrix<ContentSpace, ContentSpace> MatrixC2C;
typedef Bastra::Matrix<ObjectContextSpace, UserSpace> MatrixOC2US;
typedef Bastra::Matrix<ObjectContextSpace, TokenIntermediateSpace> MatrixOC2U;
typedef Bastra::Matrix<TokenIntermediateSpace, UserSpace> MatrixU2US;
typedef Bastra::Offset<UserSpace> OffsetUS;
typedef Bastra::Point<ContentSpace> PointC;
typedef Bastra::Angle<DegsCS> AngleDegs;
typedef Bastra::RectAlt<ObjectContextSpace> RectAltOC;
typedef Bastra::RectAlt<TokenIntermediateSpace> RectAltU;

// The same six numbers read between other spaces.
template <class To, class From>
To RetagMatrix(const From& m)
{
    return To(m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF());
}

} // namespace Folvex
} // namespace Vantrelle
