/*
 * Pairs the matrix that turns a field's drawing onto its widget with the box that matrix's inverse
 * makes of the widget.
 */
#include "Folvex/DAL/Forms/ScaleRotateFitMatrix.h"

#include <algorithm>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

FieldStreamBox TurnFieldBox(double w, double h, const Bastra::RightAnglesDegs& rotation)
{
    FieldStreamBox result;
    result.x1 = w;
    result.y1 = h;
    if (rotation.GetDegrees() == 0)
        return result;
    const ContentMatrix m = CreateScaleRotateFitMtx(ContentRect(0, 0, w, h), 1, 1, rotation);
    result.matrix = {{m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()}};
    const ContentRect box = m.GetInverted().Transform(ContentRect(0, 0, w, h));
    // At 90 degrees the corners (0, 0) and (100, 20) go back to (20, 0) and (0, 100); min and max
    // order them as 0 0 20 100.
    result.x0 = std::min(box.GetX0(), box.GetX1());
    result.y0 = std::min(box.GetY0(), box.GetY1());
    result.x1 = std::max(box.GetX0(), box.GetX1());
    result.y1 = std::max(box.GetY0(), box.GetY1());
    return result;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
