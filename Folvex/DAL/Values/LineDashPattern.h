// A dash pattern of a border or a stroke: the lengths of the alternating
// dashes and gaps in user-space units, then the distance into the pattern
// at which the stroke starts. No lengths is a solid line.
#pragma once

#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

struct LineDashPattern
{
    std::vector<double> dashArray;
    double dashPhase = 0.0;

    friend bool operator==(const LineDashPattern& a, const LineDashPattern& b)
    {
        return a.dashArray == b.dashArray && a.dashPhase == b.dashPhase;
    }
    friend bool operator!=(const LineDashPattern& a, const LineDashPattern& b) { return !(a == b); }
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
