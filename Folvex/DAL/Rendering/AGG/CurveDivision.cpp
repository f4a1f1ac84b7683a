/*
 * Halves a cubic until each piece is flat enough and bends little enough, and keeps the resulting
 * points for vertex to hand out one by one. init does all the work: it squares the distance
 * tolerance, then stores the start point, whatever recursive_bezier adds in between, and the end
 * point. The scale, angle tolerance and cusp limit therefore have to be set before init; later
 * changes leave the stored points as they are.
 */
#include "Folvex/DAL/Rendering/AGG/CurveDivision.h"

#include <cmath>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

namespace {

// The library's limits of the division.
constexpr double collinearity_epsilon = 1e-30;
// Under this tolerance (radians) the angle test is skipped and flatness alone ends the division.
constexpr double angle_tolerance_epsilon = 0.01;
// Levels 0 to 32 are worked on; a deeper piece returns without adding a point.
constexpr unsigned recursion_limit = 32;

inline double square_distance(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return dx * dx + dy * dy;
}

// An angle difference folded into 0 to pi, as the library folds it.
inline double folded(double d)
{
    // Two atan2 results can differ by up to 2 pi. Directions of 170 and -170 degrees differ by
    // 340, which folds to the real turn of 20.
    return d >= agg::pi ? 2 * agg::pi - d : d;
}

// The library's turns from a to b and from b to c, through atan2.
inline void exact_turns(double ax, double ay, double bx, double by, double cx, double cy, double& first,
                        double& second)
{
    const double k = std::atan2(by, bx);
    first = folded(std::fabs(k - std::atan2(ay, ax)));
    second = folded(std::fabs(std::atan2(cy, cx) - k));
}

} // namespace

// Divides the smaller magnitude by the bigger, so the polynomial only sees 0 to 1, then mirrors
// the angle into its octant. For y = 1, x = -1 the ratio is 1, the angle about pi / 4, and the
// negative x makes it 3 pi / 4.
double curve4_division::approximate_atan2(double y, double x)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const double big = ax > ay ? ax : ay;
    const double small = ax > ay ? ay : ax;
    // Guards 0 / 0 when both are zero; the sign bits below still choose between 0 and pi.
    const double t = big > 0.0 ? small / big : 0.0;
    const double t2 = t * t;
    // Within 1e-5 of atan(t) for t from 0 to 1 (a fifth-order odd
    // polynomial of the classic tables).
    double r = t * (0.9998660 + t2 * (-0.3302995 + t2 * (0.1801410 + t2 * (-0.0851330 + t2 * 0.0208351))));
    if (ay > ax)
        r = agg::pi / 2 - r;
    // The sign bit and not x < 0, because atan2 counts -0.0 as negative.
    if (std::signbit(x))
        r = agg::pi - r;
    return std::signbit(y) ? -r : r;
}

void curve4_division::cusp_limit(double v)
{
    // Zero stays zero and switches the cusp test off. A v of 0.3 keeps about 2.84, so only turns
    // sharper than that count as cusps.
    m_cusp_limit = v == 0.0 ? 0.0 : agg::pi - v;
}

void curve4_division::init(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    m_points.clear();
    // Half a unit at scale 1, less at finer scales, then squared so that no test needs a square
    // root: scale 1.5 gives 0.333 and 0.111.
    m_distance_tolerance_square = 0.5 / m_approximation_scale;
    m_distance_tolerance_square *= m_distance_tolerance_square;
    // The recursion never stores the ends, so they are added around it and the result has at least
    // two points.
    add(x1, y1);
    recursive_bezier(x1, y1, x2, y2, x3, y3, x4, y4, 0);
    add(x4, y4);
    m_count = 0;
}

unsigned curve4_division::vertex(double* x, double* y)
{
    // Past the end x and y are left untouched, and the stop repeats until a rewind.
    if (m_count >= m_points.size())
        return agg::path_cmd_stop;
    const agg::point_d& p = m_points[m_count++];
    *x = p.x;
    *y = p.y;
    // The count has already moved on, so 1 means the first point was just given.
    return m_count == 1 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
}

bool curve4_division::below_tolerance(double ax, double ay, double bx, double by, double cx, double cy,
                                      bool three) const
{
    // The polynomial's turn is within 4e-5 of the library's (each folded
    // difference moves at most by the errors of its two angles).
    const double k = approximate_atan2(by, bx);
    double turn = folded(std::fabs(k - approximate_atan2(ay, ax)));
    if (three)
        turn += folded(std::fabs(approximate_atan2(cy, cx) - k));
    // With a tolerance of 0.4363, turns under 0.4353 pass here and those over 0.4373 fail below;
    // only the band between needs exact angles. Callers have already handled tolerances under
    // 0.01, so this bound stays positive.
    if (turn < m_angle_tolerance - angle_margin)
        return true;
    if (turn > m_angle_tolerance + angle_margin)
        return false;
    double first = 0.0, second = 0.0;
    if (three) {
        exact_turns(ax, ay, bx, by, cx, cy, first, second);
        return first + second < m_angle_tolerance;
    }
    // A single turn goes in as the second pair behind a zero vector, so its answer is in second
    // and first is ignored.
    exact_turns(0.0, 0.0, ax, ay, bx, by, first, second);
    return second < m_angle_tolerance;
}

// Works on the left half before the right, so points are stored in the order of the curve.
void curve4_division::recursive_bezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                       double y4, unsigned level)
{
    if (level > recursion_limit)
        return;

    // The midpoints of the segments.
    const double x12 = (x1 + x2) / 2;
    const double y12 = (y1 + y2) / 2;
    const double x23 = (x2 + x3) / 2;
    const double y23 = (y2 + y3) / 2;
    const double x34 = (x3 + x4) / 2;
    const double y34 = (y3 + y4) / 2;
    const double x123 = (x12 + x23) / 2;
    const double y123 = (y12 + y23) / 2;
    const double x234 = (x23 + x34) / 2;
    const double y234 = (y23 + y34) / 2;
    // The curve's own point at the middle parameter. It ends one half and starts the other, so the
    // halves meet exactly.
    const double x1234 = (x123 + x234) / 2;
    const double y1234 = (y123 + y234) / 2;

    // Whether one straight line does for the whole curve.
    const double dx = x4 - x1;
    const double dy = y4 - y1;
    // A cross product: the control's distance from the chord times the chord's length. The tests
    // below multiply the tolerance by the squared length instead of dividing. At scale 1 and
    // length 100, a control 0.4 off gives 40, and 1600 <= 0.25 * 10000 passes.
    double d2 = std::fabs(((x2 - x4) * dy - (y2 - y4) * dx));
    double d3 = std::fabs(((x3 - x4) * dy - (y3 - y4) * dx));

    // Bit 1 says the second point is off the chord, bit 0 the third.
    switch ((int(d2 > collinearity_epsilon) << 1) + int(d3 > collinearity_epsilon)) {
    case 0: {
        // All four collinear, or the ends the same.
        double k = dx * dx + dy * dy;
        // Without a chord there is nothing to project on, so each control is measured from its own
        // end.
        if (k == 0) {
            d2 = square_distance(x1, y1, x2, y2);
            d3 = square_distance(x4, y4, x3, y3);
        } else {
            k = 1 / k;
            double da1 = x2 - x1;
            double da2 = y2 - y1;
            // From here d2 and d3 are positions along the chord, 0 at the start and 1 at the end,
            // until they become squared distances below.
            d2 = k * (da1 * dx + da2 * dy);
            da1 = x3 - x1;
            da2 = y3 - y1;
            d3 = k * (da1 * dx + da2 * dy);
            if (d2 > 0 && d2 < 1 && d3 > 0 && d3 < 1)
                return; // in order along the line: the ends do
            // Distance to the nearest point of the chord. For ends at (0,0) and (20,20) and a
            // control at (30,30), the position is 1.5, so it is measured from the end: 200, too
            // far, and the piece is divided.
            if (d2 <= 0)
                d2 = square_distance(x2, y2, x1, y1);
            else if (d2 >= 1)
                d2 = square_distance(x2, y2, x4, y4);
            else
                d2 = square_distance(x2, y2, x1 + d2 * dx, y1 + d2 * dy);
            if (d3 <= 0)
                d3 = square_distance(x3, y3, x1, y1);
            else if (d3 >= 1)
                d3 = square_distance(x3, y3, x4, y4);
            else
                d3 = square_distance(x3, y3, x1 + d3 * dx, y1 + d3 * dy);
        }
        // The farther control decides, since the other is then within tolerance too, and it is the
        // one stored, so that an overshoot past the ends still shows.
        if (d2 > d3) {
            if (d2 < m_distance_tolerance_square) {
                add(x2, y2);
                return;
            }
        } else if (d3 < m_distance_tolerance_square) {
            add(x3, y3);
            return;
        }
        break;
    }
    case 1:
        // The first, second and last collinear; the third counts.
        if (d3 * d3 <= m_distance_tolerance_square * (dx * dx + dy * dy)) {
            if (m_angle_tolerance < angle_tolerance_epsilon) {
                add(x23, y23);
                return;
            }
            // Only the turn at the third point is tested, as the second lies on the chord.
            if (below_tolerance(x3 - x2, y3 - y2, x4 - x3, y4 - y3, 0.0, 0.0, false)) {
                add(x2, y2);
                add(x3, y3);
                return;
            }
            if (m_cusp_limit != 0.0) {
                double unused = 0.0, da1 = 0.0;
                exact_turns(0.0, 0.0, x3 - x2, y3 - y2, x4 - x3, y4 - y3, unused, da1);
                // A turn this sharp is kept as a corner at the control itself, and the piece is
                // not divided further.
                if (da1 > m_cusp_limit) {
                    add(x3, y3);
                    return;
                }
            }
        }
        break;
    case 2:
        // The first, third and last collinear; the second counts.
        if (d2 * d2 <= m_distance_tolerance_square * (dx * dx + dy * dy)) {
            if (m_angle_tolerance < angle_tolerance_epsilon) {
                add(x23, y23);
                return;
            }
            // The mirror of the case above: here the turn at the second point counts.
            if (below_tolerance(x2 - x1, y2 - y1, x3 - x2, y3 - y2, 0.0, 0.0, false)) {
                add(x2, y2);
                add(x3, y3);
                return;
            }
            if (m_cusp_limit != 0.0) {
                double unused = 0.0, da1 = 0.0;
                exact_turns(0.0, 0.0, x2 - x1, y2 - y1, x3 - x2, y3 - y2, unused, da1);
                if (da1 > m_cusp_limit) {
                    add(x2, y2);
                    return;
                }
            }
        }
        break;
    case 3:
        // The regular case.
        if ((d2 + d3) * (d2 + d3) <= m_distance_tolerance_square * (dx * dx + dy * dy)) {
            if (m_angle_tolerance < angle_tolerance_epsilon) {
                add(x23, y23);
                return;
            }
            // Both turns are added up against the one tolerance, and a single point midway between
            // the controls stands for the piece.
            if (below_tolerance(x2 - x1, y2 - y1, x3 - x2, y3 - y2, x4 - x3, y4 - y3, true)) {
                add(x23, y23);
                return;
            }
            if (m_cusp_limit != 0.0) {
                double da1 = 0.0, da2 = 0.0;
                exact_turns(x2 - x1, y2 - y1, x3 - x2, y3 - y2, x4 - x3, y4 - y3, da1, da2);
                // The second point is tried first, so when both turns are sharp only that one is
                // stored.
                if (da1 > m_cusp_limit) {
                    add(x2, y2);
                    return;
                }
                if (da2 > m_cusp_limit) {
                    add(x3, y3);
                    return;
                }
            }
        }
        break;
    }

    // Divided in two.
    recursive_bezier(x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1);
    // The point shared by the halves is not stored by either; only pieces that pass a test add
    // points.
    recursive_bezier(x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1);
}

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
