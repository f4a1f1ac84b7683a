// How a stroke is drawn: the cap at open ends, the join at corners, and the
// dash pattern. The numbers of the two styles are those of the J and j
// operands.
#pragma once

#include <cstdint>
#include <vector>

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

// The lengths of the alternating dashes and gaps, in user-space units, and
// the distance into the pattern at which the stroke starts. An empty array
// is a solid line.
struct LineDashPattern
{
    std::vector<double> dashArray;
    double dashPhase = 0.0;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
