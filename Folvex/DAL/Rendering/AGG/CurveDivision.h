// A cubic curve divided into line segments as the rasteriser library's
// curve4_div divides it (the same points, to the bit), with a cheaper angle
// test: the library takes four arc tangents to compare the turn of a piece
// with the angle tolerance; here a polynomial arc tangent decides every
// comparison that is not within a safe margin of the tolerance, and only
// those within it take the library's exact arc tangents.
#pragma once

#include <vector>

#include <agg_basics.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

class curve4_division
{
public:
    // The margin around the angle tolerance (radians) within which the
    // exact arc tangents decide; the polynomial's error, four times over,
    // stays far below it.
    static constexpr double angle_margin = 1e-3;

    void approximation_scale(double s) { m_approximation_scale = s; }
    void angle_tolerance(double a) { m_angle_tolerance = a; }
    // As the library's: 0 for none, else the cusp angle (pi - v kept).
    void cusp_limit(double v);

    void init(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

    void rewind(unsigned) { m_count = 0; }
    unsigned vertex(double* x, double* y);

    // The polynomial arc tangent of y / x (the quadrant as atan2's, signed
    // zeros included), within angle_margin / 8 of atan2 (for the tests).
    static double approximate_atan2(double y, double x);

private:
    void recursive_bezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                          unsigned level);
    // Whether the turn the arc tangents give is below the angle tolerance:
    // the turn from (ax, ay) to (bx, by), plus the one from (bx, by) to
    // (cx, cy) when three.
    bool below_tolerance(double ax, double ay, double bx, double by, double cx, double cy, bool three) const;
    void add(double x, double y) { m_points.push_back(agg::point_d(x, y)); }

    double m_approximation_scale = 1.0;
    double m_distance_tolerance_square = 0.0;
    double m_angle_tolerance = 0.0;
    double m_cusp_limit = 0.0;
    unsigned m_count = 0;
    std::vector<agg::point_d> m_points;
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
