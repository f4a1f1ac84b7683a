// How a stroke is drawn: the cap at open ends, the join at corners, and the
// dash pattern. The numbers of the two styles are those of the J and j
// operands.
#pragma once

#include <cstdint>

#include "Folvex/DAL/Values/LineDashPattern.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

enum class LineCapStyle : std::int32_t
{
    Butt = 0,
    Round = 1,
    ProjectingSquare = 2
};

enum class LineJoinStyle : std::int32_t
{
    Miter = 0,
    Round = 1,
    Bevel = 2
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
