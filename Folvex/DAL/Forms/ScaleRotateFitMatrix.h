// The box a turned field appearance is laid out in: the widget box carried
// back through the fit matrix (FieldFitMatrix.h) that turns it.
#pragma once

#include "Bastra/GeometryAngle.h"
#include "Bastra/GeometryMatrix.h"
#include "Folvex/CoordinateSpaces.h"
#include "Folvex/DAL/Forms/FieldFitMatrix.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

typedef Bastra::SimpleMatrix<ContentSpace, ContentSpace> ContentMatrix;
typedef Bastra::RectAlt<ContentSpace> ContentRect;

// The box [0 0 w h] carried back through the inverse of m: the box in
// which content is laid out before m turns it (w and h swap at 90 and
// 270). A singular m gives the empty box.
ContentRect InverseMappedBox(const ContentMatrix& m, double w, double h);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
