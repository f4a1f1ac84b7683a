// The matrix of a rotated field appearance: it turns the content by a
// clockwise right angle and fits it into the box [0 0 w h].
#pragma once

#include "Bastra/Geometry.h"
#include "Bastra/GeometryAngle.h"
#include "Bastra/GeometryMatrix.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// 0: [sx 0 0 sy 0 0]; 90: [0 -sx sy 0 0 h]; 180: [-sx 0 0 -sy w h];
// 270: [0 sx -sy 0 w 0]. Another angle: ERR_INCONSISTENCY with the angle.
Bastra::SimpleMatrix<ContentSpace, ContentSpace> CreateScaleRotateFitMtx(const Bastra::RectAlt<ContentSpace>& box,
                                                                        double sx, double sy,
                                                                        const Bastra::RightAnglesDegs& angle);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
