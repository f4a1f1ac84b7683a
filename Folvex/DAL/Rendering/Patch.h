// One patch of a tensor-product or Coons shading, ready for filling: its
// 4 x 4 control points in device space and the colours of its corners.
#pragma once

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// The coordinates keep the names the outline's vertex source reads them by,
// and the corner colours the name the patch filler gives them. (A second
// name for each array would take a union, whose arrays C++ lets be read
// only under the name last written.)
struct Patch
{
    // Row-major: the point of row r and column c (0 to 3) is element 4r + c.
    double m_X[16];
    double m_Y[16];
    // Four corners of four channel bytes each, corner-major: channel m of
    // corner k is element 4k + m. Corner 0 is the point (0, 0), 1 is (0, 3),
    // 2 is (3, 0) and 3 is (3, 3). Only the target's channels are set.
    unsigned char color[16];
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
