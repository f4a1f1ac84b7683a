// A dash pattern of a border or a stroke: the dash lengths, then the phase.
#pragma once

#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

struct LineDashPattern
{
    std::vector<double> dashes;
    double phase = 0.0;

    friend bool operator==(const LineDashPattern& a, const LineDashPattern& b)
    {
        return a.dashes == b.dashes && a.phase == b.phase;
    }
    friend bool operator!=(const LineDashPattern& a, const LineDashPattern& b) { return !(a == b); }
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
