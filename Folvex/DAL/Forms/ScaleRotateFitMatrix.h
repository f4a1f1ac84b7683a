// The matrix that turns a field appearance by a right angle and fits it
// back into its box, shared by every generated widget appearance.
#pragma once

#include "Bastra/GeometryAngle.h"
#include "Bastra/GeometryMatrix.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

typedef Bastra::SimpleMatrix<ContentSpace, ContentSpace> ContentMatrix;
typedef Bastra::RectAlt<ContentSpace> ContentRect;

// Turns content clockwise by angle and scales it by sx, sy so that it
// fills box again. With w, h the box's size: 0 gives [sx 0 0 sy 0 0], 90
// [0 -sx sy 0 0 h], 180 [-sx 0 0 -sy w h] and 270 [0 sx -sy 0 w 0].
// Another angle is ERR_INCONSISTENCY with the angle.
ContentMatrix CreateScaleRotateFitMtx(const ContentRect& box, double sx, double sy,
                                      const Bastra::RightAnglesDegs& angle);

// The box [0 0 w h] carried back through the inverse of m: the box in
// which content is laid out before m turns it (w and h swap at 90 and
// 270). A singular m gives the empty box.
ContentRect InverseMappedBox(const ContentMatrix& m, double w, double h);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
