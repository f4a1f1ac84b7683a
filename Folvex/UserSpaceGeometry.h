// The Foundation library's geometry templates in default user space, as the
// page boxes and the page scaling of the access layer use them.
#pragma once

#include "Bastra/Geometry.h"
#include "Bastra/GeometryMatrix.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {

// Left, bottom, right, top.
typedef Bastra::RectAlt<UserSpace> RectAltUS;
typedef Bastra::Point<UserSpace> PointUS;
// Two points, as a line annotation's ends.
typedef Bastra::Segment<UserSpace> SegmentUS;
// A transformation of the page as a whole, as page resizing applies it.
typedef Bastra::Matrix<UserSpace, UserSpace> MatrixUS2US;

} // namespace Folvex
} // namespace Vantrelle
