// The geometry of axial and radial shadings: for a point of shading space,
// the position along the colour ramp (0 at the start, 1 at the end), or no
// position when the point is not painted. Both work in doubles on the
// shading's own coordinates, so neither the length of an axis nor the size
// of a circle limits the range or the resolution of the ramp.
#pragma once

#include <cmath>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

// The ramp position s (0 to 1) of the parameter t of a shading's family of
// lines or circles: t itself from 0 to 1, an end's position beyond it when
// that end is extended; false beyond an end that is not, and for NaN.
inline bool shading_ramp_position(double t, bool extendStart, bool extendEnd, double& s)
{
    if (t >= 0.0 && t <= 1.0)
        s = t;
    else if (t < 0.0 && extendStart)
        s = 0.0;
    else if (t > 1.0 && extendEnd)
        s = 1.0;
    else
        return false;
    return true;
}

// The colour runs along the axis from P0 to P1 and stays constant across
// it. An axis of zero length gives every point the start's colour when the
// start is extended; init() is false for it otherwise, and for an axis of
// unmeasurable length, which paints nothing.
class gradient_axial_shading
{
public:
    bool init(double x0, double y0, double x1, double y1, bool extendStart, bool extendEnd)
    {
        m_x0 = x0;
        m_y0 = y0;
        m_dx = x1 - x0;
        m_dy = y1 - y0;
        m_extend_start = extendStart;
        m_extend_end = extendEnd;
        const double length2 = m_dx * m_dx + m_dy * m_dy;
        if (!std::isfinite(length2) || !std::isfinite(x0) || !std::isfinite(y0))
            return false;
        m_flat = length2 == 0.0;
        if (m_flat)
            return extendStart;
        m_dx /= length2;
        m_dy /= length2;
        return std::isfinite(m_dx) && std::isfinite(m_dy);
    }

    // s in 0 to 1: the ramp position of the point (x, y).
    bool calculate(double x, double y, double& s) const
    {
        if (m_flat)
        {
            s = 0.0;
            return true;
        }
        const double t = (x - m_x0) * m_dx + (y - m_y0) * m_dy;
        return shading_ramp_position(t, m_extend_start, m_extend_end, s);
    }

private:
    double m_x0 = 0.0;
    double m_y0 = 0.0;
    double m_dx = 0.0;
    double m_dy = 0.0;
    bool m_extend_start = false;
    bool m_extend_end = false;
    bool m_flat = false;
};

// The colour runs over the family of circles whose centre and radius move
// linearly with t from the start circle (t = 0) to the end circle (t = 1).
// A point takes the largest t whose circle passes through it with a radius
// of at least 0, among the t that the Extend flags allow (0 to 1, below 0
// with the start extended, above 1 with the end extended). init() is false
// for a negative or unmeasurable radius or a centre that is not finite.
class gradient_radial_shading
{
public:
    bool init(double x0, double y0, double r0, double x1, double y1, double r1, bool extendStart, bool extendEnd)
    {
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(r0) || !std::isfinite(x1) ||
            !std::isfinite(y1) || !std::isfinite(r1) || r0 < 0.0 || r1 < 0.0)
            return false;
        m_x0 = x0;
        m_y0 = y0;
        m_r0 = r0;
        m_dx = x1 - x0;
        m_dy = y1 - y0;
        m_dr = r1 - r0;
        m_a = m_dx * m_dx + m_dy * m_dy - m_dr * m_dr;
        // Tangent circles (the smaller inside the larger, touching it) make
        // the quadratic term vanish; within rounding of the terms it is
        // solved as the linear equation it is.
        const double scale = m_dx * m_dx + m_dy * m_dy + m_dr * m_dr;
        if (std::fabs(m_a) <= scale * 1e-12)
            m_a = 0.0;
        m_extend_start = extendStart;
        m_extend_end = extendEnd;
        return std::isfinite(m_a) && std::isfinite(scale);
    }

    // s in 0 to 1: the ramp position of the point (x, y).
    bool calculate(double x, double y, double& s) const
    {
        // |P - C(t)| = r(t) with C(t) = C0 + t dC, r(t) = r0 + t dr:
        // a t^2 - 2 b t + c = 0.
        const double px = x - m_x0;
        const double py = y - m_y0;
        const double b = px * m_dx + py * m_dy + m_r0 * m_dr;
        const double c = px * px + py * py - m_r0 * m_r0;
        if (m_a == 0.0)
        {
            if (b == 0.0)
                return false;
            return Accept(c / (2.0 * b), s);
        }
        const double discriminant = b * b - m_a * c;
        if (!(discriminant >= 0.0))
            return false;
        const double root = std::sqrt(discriminant);
        const double t1 = (b + root) / m_a;
        const double t2 = (b - root) / m_a;
        const double larger = t1 > t2 ? t1 : t2;
        const double smaller = t1 > t2 ? t2 : t1;
        return Accept(larger, s) || Accept(smaller, s);
    }

private:
    bool Accept(double t, double& s) const
    {
        if (!std::isfinite(t) || m_r0 + t * m_dr < 0.0)
            return false;
        return shading_ramp_position(t, m_extend_start, m_extend_end, s);
    }

    double m_x0 = 0.0;
    double m_y0 = 0.0;
    double m_r0 = 0.0;
    double m_dx = 0.0;
    double m_dy = 0.0;
    double m_dr = 0.0;
    double m_a = 0.0;
    bool m_extend_start = false;
    bool m_extend_end = false;
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
