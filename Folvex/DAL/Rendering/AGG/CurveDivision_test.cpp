#include "Folvex/DAL/Rendering/AGG/CurveDivision.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <agg_curves.h>
#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {
namespace {

struct Settings
{
    double scale;
    double angle;
    double cusp;
};

template <class Curve>
std::vector<double> Points(Curve& curve, const Settings& settings, const double (&c)[8])
{
    curve.approximation_scale(settings.scale);
    curve.angle_tolerance(settings.angle);
    curve.cusp_limit(settings.cusp);
    curve.init(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    curve.rewind(0);
    std::vector<double> points;
    double x = 0.0, y = 0.0;
    unsigned command = 0;
    while (!agg::is_stop(command = curve.vertex(&x, &y))) {
        points.push_back(command);
        points.push_back(x);
        points.push_back(y);
    }
    return points;
}

// The same commands and the same coordinates, to the bit, as the library's
// division: for the renderer's settings and others (no angle test, a cusp
// limit, coarse and fine scales), over drawn curves (circles' quarters,
// loops, cusps, straight and degenerate ones, turns near the tolerance) and
// random ones of every size.
TEST(CurveDivision, GivesTheLibrarysPointsToTheBit)
{
    const Settings settings[] = {{1.5, 0.4363323129985824, 0.0}, {7.5, 0.4363323129985824, 0.0},
                                 {1.0, 0.0, 0.0},                {3.0, 0.2, 0.3},
                                 {0.05, 0.4363323129985824, 0.0}, {40.0, 1.2, 0.0}};
    std::vector<std::vector<double>> curves = {
        {0, 0, 0, 55.2285, 44.7715, 100, 100, 100},       // a quarter of a circle
        {0, 0, 100, 100, 0, 100, 100, 0},                 // a loop
        {0, 0, 100, 50, 0, 50, 100, 0},                   // a cusp
        {0, 0, 10, 10, 20, 20, 30, 30},                   // straight, in order
        {0, 0, 30, 30, 10, 10, 20, 20},                   // straight, out of order
        {5, 5, 5, 5, 5, 5, 5, 5},                         // one point
        {0, 0, 10, 0, 10, 0, 0, 0},                       // there and back
        {0, 0, 0, 0, 50, 80, 100, 0},                     // first control at the start
        {-0.0, 0.0, 0.0, -0.0, -0.0, -0.0, 0.0, 0.0},     // signed zeros
        {1e-9, 2e-9, 3e-9, -1e-9, 4e-9, 4e-9, 0, 1e-9},   // tiny
        {-4e8, 2e8, 9e8, 7e8, -3e8, -6e8, 5e8, 1e8},      // huge
        {0, 0, 0.9, 0.5, 1.8, 0.5, 1.8, 0},               // a small dot's quarter
    };
    // Gentle bends whose pieces turn by about the tolerance.
    for (int k = 0; k < 200; ++k) {
        const double bend = 0.40 + 0.0004 * k;
        curves.push_back({0, 0, 10, 0, 10 + 10 * std::cos(bend), 10 * std::sin(bend), 30, 12});
    }
    std::mt19937_64 random(20261228);
    for (int k = 0; k < 2000; ++k) {
        const double size = std::pow(10.0, std::uniform_real_distribution<double>(-3.0, 4.0)(random));
        std::uniform_real_distribution<double> coordinate(-size, size);
        std::vector<double> curve(8);
        for (double& v : curve)
            v = coordinate(random);
        curves.push_back(curve);
    }
    for (const Settings& setting : settings)
        for (const std::vector<double>& curve : curves) {
            double c[8];
            std::copy(curve.begin(), curve.end(), c);
            agg::curve4_div library;
            curve4_division ours;
            ASSERT_EQ(Points(library, setting, c), Points(ours, setting, c))
                << "scale " << setting.scale << " angle " << setting.angle << " cusp " << setting.cusp << " curve "
                << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << " " << c[4] << " " << c[5] << " " << c[6]
                << " " << c[7];
        }
}

// The polynomial's angles stay well within the margin the division allows
// them, in every quadrant, on the axes and at signed zeros.
TEST(CurveDivision, ApproximateAnglesStayWithinTheirMargin)
{
    const double bound = curve4_division::angle_margin / 8;
    for (int k = 0; k <= 100000; ++k) {
        const double angle = -agg::pi + 2 * agg::pi * k / 100000;
        for (double length : {1e-6, 1.0, 3e7}) {
            const double x = length * std::cos(angle), y = length * std::sin(angle);
            ASSERT_NEAR(std::atan2(y, x), curve4_division::approximate_atan2(y, x), bound) << x << " " << y;
        }
    }
    for (double y : {0.0, -0.0, 1.0, -1.0})
        for (double x : {0.0, -0.0, 1.0, -1.0})
            if (x == 0.0 || y == 0.0)
                EXPECT_EQ(std::atan2(y, x), curve4_division::approximate_atan2(y, x)) << x << " " << y;
}

} // namespace
} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
