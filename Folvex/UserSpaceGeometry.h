// The Foundation library's geometry templates in default user space, as the
// page boxes and the page scaling of the access layer use them.
#pragma once

#include "Bastra/Geometry.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {

// Left, bottom, right, top.
typedef Bastra::RectAlt<UserSpace> RectAltUS;
typedef Bastra::Point<UserSpace> PointUS;

} // namespace Folvex
} // namespace Vantrelle
