// The codec scale a JPEG is decoded at for the size it is drawn at: never
// fewer samples than device pixels on either axis.
#include "Folvex/DAL/Rendering/ReducedJpeg.h"

#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

TEST(ReducedJpeg, DenominatorKeepsASampleADevicePixel)
{
    struct Case
    {
        const char* name;
        agg::trans_affine ctm;
        unsigned denominator;
    };
    // An image of 800 x 600 samples.
    const Case cases[] = {
        {"drawn whole", agg::trans_affine_scaling(800, 600), 1},
        {"a little under half", agg::trans_affine_scaling(420, 315), 1},
        {"half", agg::trans_affine_scaling(400, 300), 2},
        // A page's scale of 150 / 72 in floating point lands a hair off.
        {"half at 150 dpi", agg::trans_affine_scaling(192, 144) * agg::trans_affine_scaling(150.0 / 72.0), 2},
        {"a little over a quarter", agg::trans_affine_scaling(210, 157.5), 2},
        {"a quarter", agg::trans_affine_scaling(200, 150), 4},
        {"an eighth", agg::trans_affine_scaling(100, 75), 8},
        {"a twentieth", agg::trans_affine_scaling(40, 30), 8},
        {"turned, a quarter", agg::trans_affine_scaling(200, 150) * agg::trans_affine_rotation(0.7), 4},
        {"one axis half, the other whole", agg::trans_affine_scaling(400, 600), 1},
        {"one axis an eighth, the other half", agg::trans_affine_scaling(100, 300), 2},
        {"squashed onto a line", agg::trans_affine(100, 0, 0, 0, 0, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReducedJpegDenominator(c.ctm, 800, 600), c.denominator) << c.name;
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
