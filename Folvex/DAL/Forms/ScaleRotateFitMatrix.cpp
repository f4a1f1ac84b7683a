#include "Folvex/DAL/Forms/ScaleRotateFitMatrix.h"

#include <algorithm>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

ContentMatrix CreateScaleRotateFitMtx(const ContentRect& box, double sx, double sy,
                                      const Bastra::RightAnglesDegs& angle)
{
    const double w = box.GetX1() - box.GetX0();
    const double h = box.GetY1() - box.GetY0();
    switch (angle.GetDegrees()) {
    case 0:
        return ContentMatrix(sx, 0, 0, sy, 0, 0);
    case 90:
        return ContentMatrix(0, -sx, sy, 0, 0, h);
    case 180:
        return ContentMatrix(-sx, 0, 0, -sy, w, h);
    case 270:
        return ContentMatrix(0, sx, -sy, 0, w, 0);
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(angle.GetDegrees()));
    }
}

ContentRect InverseMappedBox(const ContentMatrix& m, double w, double h)
{
    if (m.GetDeterminant() == 0.0)
        return ContentRect(0, 0, 0, 0);
    const auto inverse = m.GetInverted();
    const auto a = inverse.Transform(Bastra::Point<ContentSpace>(0, 0));
    const auto b = inverse.Transform(Bastra::Point<ContentSpace>(w, h));
    return ContentRect(std::min(a.GetX(), b.GetX()), std::min(a.GetY(), b.GetY()), std::max(a.GetX(), b.GetX()),
                       std::max(a.GetY(), b.GetY()));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
