// A vertex source that keeps device coordinates within reach of the
// rasteriser and of Clipper: a coordinate beyond the bound (infinities
// included) is held at the bound, and a point with a NaN coordinate is
// left out (the next point then starts its contour when the left-out one
// did).
#pragma once

#include <cmath>

#include <agg_basics.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

// Far beyond any target, well inside Clipper's range at 1/100 pixel, and
// small enough that products of two coordinates stay finite.
constexpr double device_coordinate_bound = 1e15;

template <class VertexSource>
class conv_bounded
{
public:
    explicit conv_bounded(VertexSource& source, double bound = device_coordinate_bound)
        : m_source(&source), m_bound(bound)
    {
    }

    void rewind(unsigned path_id)
    {
        m_move_pending = false;
        m_source->rewind(path_id);
    }

    unsigned vertex(double* x, double* y)
    {
        for (;;) {
            unsigned cmd = m_source->vertex(x, y);
            if (!agg::is_vertex(cmd))
                return cmd;
            if (std::isnan(*x) || std::isnan(*y)) {
                if (agg::is_move_to(cmd))
                    m_move_pending = true;
                continue;
            }
            *x = limit(*x);
            *y = limit(*y);
            if (m_move_pending) {
                m_move_pending = false;
                cmd = agg::path_cmd_move_to;
            }
            return cmd;
        }
    }

private:
    double limit(double v) const { return v > m_bound ? m_bound : v < -m_bound ? -m_bound : v; }

    VertexSource* m_source;
    double m_bound;
    bool m_move_pending = false;
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
