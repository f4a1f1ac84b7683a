/*
 * Picks a matrix by quarter turn and shifts the turned content back into the box by its width,
 * height or both.
 */
#include "Folvex/DAL/Forms/FieldFitMatrix.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Bastra::SimpleMatrix<ContentSpace, ContentSpace> CreateScaleRotateFitMtx(const Bastra::RectAlt<ContentSpace>& box,
                                                                        double sx, double sy,
                                                                        const Bastra::RightAnglesDegs& angle)
{
    typedef Bastra::SimpleMatrix<ContentSpace, ContentSpace> M;
    const double w = box.GetWidth();
    const double h = box.GetHeight();
    switch (angle.GetDegrees()) {
    case 0: return M(sx, 0, 0, sy, 0, 0);
    // Content x runs down the box height: with w=100, h=20 and both scales 1, (0,0) lands on
    // (0,20) and (20,100) on (100,0).
    case 90: return M(0, -sx, sy, 0, 0, h);
    case 180: return M(-sx, 0, 0, -sy, w, h);
    case 270: return M(0, sx, -sy, 0, w, 0);
    default: FOLVEX_THROW(ERR_INCONSISTENCY, angle.GetDegrees());
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
