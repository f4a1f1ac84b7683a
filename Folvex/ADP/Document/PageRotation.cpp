#include "Folvex/ADP/Document/PageRotation.h"

#include <cmath>


namespace Vantrelle {
namespace Folvex {
namespace ADP {

int NormalizeRotation(std::int64_t degrees)
{
    std::int64_t reduced = degrees % 360;
    if (reduced < 0)
        reduced += 360;
    return static_cast<int>(((reduced + 45) / 90) * 90 % 360);
}

int NormalizeRotation(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0)
        reduced += 360.0;
    // 0 <= reduced < 360, so the quarter turns stay within 0..4.
    return static_cast<int>(std::floor((reduced + 45.0) / 90.0)) * 90 % 360;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
