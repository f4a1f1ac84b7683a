// The ramp positions of axial and radial shadings at chosen points,
// including the circle arrangements whose quadratic degenerates and
// coordinates far beyond any page.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Folvex/DAL/Rendering/AGG/ShadingGradients.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {
namespace {

const double None = -1.0; // the point is not painted

double Axial(const double coords[4], bool e0, bool e1, double x, double y)
{
    gradient_axial_shading gradient;
    EXPECT_TRUE(gradient.init(coords[0], coords[1], coords[2], coords[3], e0, e1));
    double s = 0.0;
    return gradient.calculate(x, y, s) ? s : None;
}

double Radial(const double c[6], bool e0, bool e1, double x, double y)
{
    gradient_radial_shading gradient;
    EXPECT_TRUE(gradient.init(c[0], c[1], c[2], c[3], c[4], c[5], e0, e1));
    double s = 0.0;
    return gradient.calculate(x, y, s) ? s : None;
}

TEST(ShadingGradients, AxialPositionsFollowTheAxisAndItsExtends)
{
    struct Case
    {
        double coords[4];
        bool e0, e1;
        double x, y, s;
    };
    const double steep[4] = {0, 0, 0.001, 100};
    const Case cases[] = {
        {{0, 0, 100, 0}, false, false, 50.5, 7, 0.505},
        {{0, 0, 100, 0}, false, false, 0, -3, 0.0},
        {{0, 0, 100, 0}, false, false, 100, 0, 1.0},
        {{0, 0, 100, 0}, false, false, -0.01, 0, None},
        {{0, 0, 100, 0}, true, false, -50, 0, 0.0},
        {{0, 0, 100, 0}, false, false, 100.01, 0, None},
        {{0, 0, 100, 0}, false, true, 1e6, 0, 1.0},
        {{1, 0, 0, 0}, false, false, 0.25, 0, 0.75},
        // A nearly vertical axis keeps its whole resolution: no bands.
        {{steep[0], steep[1], steep[2], steep[3]}, false, false, 0, 37, 0.37},
        // Far beyond any page the position stays exact.
        {{0, 0, 1e30, 0}, false, false, 2.5e29, 1e29, 0.25},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Axial(c.coords, c.e0, c.e1, c.x, c.y), c.s, 1e-9)
            << c.coords[2] << " " << c.coords[3] << " at " << c.x << " " << c.y;
}

// An axis without numbers paints nothing; one of no length (or too short
// to measure) paints the start's colour everywhere when the start is
// extended, and nothing when it is not.
TEST(ShadingGradients, AxesWithoutLengthOrNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double unmeasurable[][4] = {{0, 0, nan, 0}, {0, 0, inf, 0}, {nan, 0, 1, 0}};
    for (const auto& c : unmeasurable)
    {
        gradient_axial_shading gradient;
        EXPECT_FALSE(gradient.init(c[0], c[1], c[2], c[3], true, true)) << c[2];
    }
    const double flat[][4] = {{5, 5, 5, 5}, {0, 0, 1e-200, 0}};
    for (const auto& c : flat)
    {
        gradient_axial_shading notExtended;
        EXPECT_FALSE(notExtended.init(c[0], c[1], c[2], c[3], false, true)) << c[2];
        gradient_axial_shading gradient;
        ASSERT_TRUE(gradient.init(c[0], c[1], c[2], c[3], true, false)) << c[2];
        for (const double x : {-1e6, 0.0, 5.0, 1e6})
        {
            double s = -1.0;
            EXPECT_TRUE(gradient.calculate(x, 3.0, s)) << x;
            EXPECT_EQ(s, 0.0) << x;
        }
    }
}

TEST(ShadingGradients, RadialPositionsTakeTheLargestAllowedCircle)
{
    struct Case
    {
        double c[6];
        bool e0, e1;
        double x, y, s;
    };
    const Case cases[] = {
        // Concentric: the radius grows linearly from 0 to 100.
        {{0, 0, 0, 0, 0, 100}, false, false, 50, 0, 0.5},
        {{0, 0, 0, 0, 0, 100}, false, false, 0, 101, None},
        {{0, 0, 0, 0, 0, 100}, false, true, 0, 101, 1.0},
        // One circle inside the other: inside the small one only with the
        // start extended.
        {{0, 0, 10, 0, 0, 100}, false, false, 55, 0, 0.5},
        {{0, 0, 10, 0, 0, 100}, false, false, 5, 0, None},
        {{0, 0, 10, 0, 0, 100}, true, false, 5, 0, 0.0},
        // Shrinking: the same circles the other way round.
        {{0, 0, 100, 0, 0, 10}, false, false, 55, 0, 0.5},
        {{0, 0, 100, 0, 0, 10}, false, true, 5, 0, 1.0},
        {{0, 0, 100, 0, 0, 10}, true, false, 200, 0, 0.0},
        // Equal radii keep their geometry: the circle at t = 0.75 is
        // centred at 75 and passes through 25.
        {{0, 0, 50, 100, 0, 50}, false, false, 25, 0, 0.75},
        {{0, 0, 50, 100, 0, 50}, false, false, 0, 50, 0.0},
        {{0, 0, 50, 100, 0, 50}, false, false, 50, 60, None},
        // Tangent circles (the start circle inside the end circle, touching
        // it at (-10, 0)): the quadratic term vanishes and the linear
        // equation is solved.
        {{0, 0, 10, 40, 0, 50}, false, false, 20, 0, 0.125},
        {{0, 0, 10, 40, 0, 50}, false, false, 90, 0, 1.0},
        {{0, 0, 10, 40, 0, 50}, true, false, 0, 0, 0.0},
        // Overlapping circles outside each other: the larger root wins
        // where both circles pass, and the cone ends the painting.
        {{0, 0, 10, 100, 0, 20}, false, false, 10, 0, 2.0 / 9.0},
        {{0, 0, 10, 100, 0, 20}, true, true, -10, 0, 0.0},
        {{0, 0, 10, 100, 0, 20}, false, false, 50, 0, 2.0 / 3.0},
        {{0, 0, 10, 100, 0, 20}, false, false, 0, -60, None},
        {{0, 0, 10, 100, 0, 20}, true, true, -200, 0, None},
        // A point far beyond any page.
        {{0, 0, 0, 0, 0, 1e30}, false, false, 6e29, 8e29, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Radial(c.c, c.e0, c.e1, c.x, c.y), c.s, 1e-9)
            << c.c[0] << " " << c.c[2] << " " << c.c[3] << " " << c.c[5] << " at " << c.x << " " << c.y << " extend "
            << c.e0 << c.e1;
}

TEST(ShadingGradients, NegativeOrUnmeasurableCirclesPaintNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][6] = {{0, 0, -1, 0, 0, 10}, {0, 0, 1, 0, 0, -10}, {nan, 0, 1, 0, 0, 10}};
    for (const auto& c : cases)
    {
        gradient_radial_shading gradient;
        EXPECT_FALSE(gradient.init(c[0], c[1], c[2], c[3], c[4], c[5], true, true)) << c[2] << " " << c[5];
    }
    // The same circle twice has no circle through any other point.
    gradient_radial_shading same;
    ASSERT_TRUE(same.init(0, 0, 10, 0, 0, 10, true, true));
    double s = 0.0;
    EXPECT_FALSE(same.calculate(3, 4, s));
}

} // namespace
} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
