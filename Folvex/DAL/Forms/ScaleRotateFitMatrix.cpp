#include "Folvex/DAL/Forms/ScaleRotateFitMatrix.h"

#include <algorithm>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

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
