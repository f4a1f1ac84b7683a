// The matrix of a rotated field appearance: it turns the content by a
// clockwise right angle and fits it into the box [0 0 w h].
#pragma once

#include "Bastra/Geometry.h"
#include "Bastra/GeometryAngle.h"
#include "Bastra/GeometryMatrix.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// From the box's space into another (the same one unless named); only the
// box's width w and height h enter, and the translations are not scaled.
// 0: [sx 0 0 sy 0 0]; 90: [0 -sx sy 0 0 h]; 180: [-sx 0 0 -sy w h];
// 270: [0 sx -sy 0 w 0]. Another angle: ERR_INCONSISTENCY with the angle.
template <class From, class To = From>
Bastra::SimpleMatrix<From, To> CreateScaleRotateFitMtx(const Bastra::RectAlt<From>& box, double sx, double sy,
                                                       const Bastra::RightAnglesDegs& angle)
{
    typedef Bastra::SimpleMatrix<From, To> M;
    const double w = box.GetWidth();
    const double h = box.GetHeight();
    switch (angle.GetDegrees()) {
    case 0: return M(sx, 0, 0, sy, 0, 0);
    case 90: return M(0, -sx, sy, 0, 0, h);
    case 180: return M(-sx, 0, 0, -sy, w, h);
    case 270: return M(0, sx, -sy, 0, w, 0);
    default: FOLVEX_THROW(ERR_INCONSISTENCY, angle.GetDegrees());
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
