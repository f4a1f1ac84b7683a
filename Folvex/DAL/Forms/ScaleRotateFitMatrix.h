// The box a turned field appearance is laid out in: the widget box carried
// back through the fit matrix (FieldFitMatrix.h) that turns it.
#pragma once

#include <array>

#include "Bastra/GeometryAngle.h"
#include "Bastra/GeometryMatrix.h"
#include "Folvex/CoordinateSpaces.h"
#include "Folvex/DAL/Forms/FieldFitMatrix.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

typedef Bastra::SimpleMatrix<ContentSpace, ContentSpace> ContentMatrix;
typedef Bastra::RectAlt<ContentSpace> ContentRect;

// The box a w x h widget is drawn in, which is the stream's BBox, and the
// matrix that turns it onto [0 0 w h], which is the stream's Matrix:
// unturned the identity (so an older turn never stays), turned by 90 or
// 270 the box is h wide and w high.
struct FieldStreamBox
{
    std::array<double, 6> matrix{{1, 0, 0, 1, 0, 0}};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
FieldStreamBox TurnFieldBox(double w, double h, const Bastra::RightAnglesDegs& rotation);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
