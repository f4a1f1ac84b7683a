// Painting of one smooth-shaded triangle of a mesh into a drawing chain: the
// corner colours interpolated by a Gouraud span generator between the
// corners themselves, painted over the triangle dilated by one pixel (the
// colours continuing outwards there) where it overlaps the area that may be
// painted (and the shading's box, when it has one). Triangles reaching far
// outside the target are first cut to a box around it, so the rasteriser and
// the generator only ever see coordinates near the target.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <agg_scanline_boolean_algebra.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

#include "Folvex/DAL/Rendering/AGG/ScanlineBand.h"
#include "Folvex/DAL/Rendering/AGG/SpanGouraudCMYKA.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// A mesh vertex in device pixels with its values (target colour components,
// or the parameter scaled to 0 to 1), each 0 to 1.
struct MeshPoint
{
    double x = 0.0;
    double y = 0.0;
    double v[4] = {0.0, 0.0, 0.0, 0.0};
};

// Opaque 8-bit colours of values 0 to 1: each byte trunc(v x 255 + 0.5); a
// parameter as 16 bits.
inline int GouraudByte(double v)
{
    return int(v * 255.0 + 0.5);
}
inline void GouraudColor(const double* v, agg::gray8& c)
{
    c = agg::gray8(GouraudByte(v[0]), 255);
}
inline void GouraudColor(const double* v, agg::rgba8& c)
{
    c = agg::rgba8(GouraudByte(v[0]), GouraudByte(v[1]), GouraudByte(v[2]), 255);
}
inline void GouraudColor(const double* v, AGG::cmyka8& c)
{
    c = AGG::cmyka8(GouraudByte(v[0]), GouraudByte(v[1]), GouraudByte(v[2]), GouraudByte(v[3]), 255);
}
inline void GouraudColor(const double* v, agg::gray16& c)
{
    c = agg::gray16(int(v[0] * 65535.0 + 0.5), 65535);
}

template <class Chain, class Span>
class GouraudPainter
{
public:
    typedef typename Chain::color_type color_type;
    typedef typename Span::input_type input_type;

    // Paints into the chain through the span generator, within the shape
    // and, when not null, the box; width and height: the target's. values:
    // how many values of a point count.
    GouraudPainter(Chain& chain, Span& span, Renderer::Rasterizer& shape, Renderer::Rasterizer* box,
                   std::uint32_t width, std::uint32_t height, unsigned values)
        : m_Span(span), m_Shape(shape), m_Box(box), m_Values(values),
          m_Renderer(chain.base, m_Allocator, span)
    {
        m_Limits[0] = -Margin;
        m_Limits[1] = -Margin;
        m_Limits[2] = double(width) + Margin;
        m_Limits[3] = double(height) + Margin;
        m_Triangle.clip_box(m_Limits[0], m_Limits[1], m_Limits[2], m_Limits[3]);
    }

    // A triangle with a corner that is not a number paints nothing; one that
    // reaches beyond the box around the target is cut to it and painted as a
    // fan of triangles, whose colours follow the same plane.
    void Triangle(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c)
    {
        const MeshPoint* corners[3] = {&a, &b, &c};
        bool inside = true;
        for (const MeshPoint* p : corners)
        {
            if (!std::isfinite(p->x) || !std::isfinite(p->y))
                return;
            inside = inside && p->x >= m_Limits[0] && p->x <= m_Limits[2] && p->y >= m_Limits[1] &&
                     p->y <= m_Limits[3];
        }
        if (inside)
        {
            FillGouraudTriangle(a, b, c);
            return;
        }
        std::vector<MeshPoint> polygon{a, b, c};
        for (int side = 0; side < 4 && !polygon.empty(); ++side)
            polygon = Cut(polygon, side);
        for (std::size_t i = 2; i < polygon.size(); ++i)
            FillGouraudTriangle(polygon[0], polygon[i - 1], polygon[i]);
    }

    // The margin of the box around the target, in pixels.
    static constexpr double Margin = 8.0;

private:
    // Paints one triangle of the mesh (or of the fan a cut one becomes).
    void FillGouraudTriangle(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c)
    {
        input_type ca, cb, cc;
        GouraudColor(a.v, ca);
        GouraudColor(b.v, cb);
        GouraudColor(c.v, cc);
        m_Span.colors(ca, cb, cc);
        // The colours belong to the corners where they are given; only the
        // outline grows, so that neighbouring triangles leave no seam.
        m_Span.triangle(a.x, a.y, b.x, b.y, c.x, c.y, 0.0);
        m_Outline.triangle(a.x, a.y, b.x, b.y, c.x, c.y, 1.0);
        m_Triangle.reset();
        m_Triangle.add_path(m_Outline, 0);
        // The shape and the box are swept over the rows of this part only.
        AGG::scanline_band<Renderer::Rasterizer> shape(m_Shape, m_Triangle.min_y(), m_Triangle.max_y());
        if (m_Box == nullptr)
        {
            agg::sbool_intersect_shapes_aa(shape, m_Triangle, m_BandLine, m_Line2, m_Line, m_Renderer);
            return;
        }
        AGG::scanline_band<Renderer::Rasterizer> box(*m_Box, m_Triangle.min_y(), m_Triangle.max_y());
        m_Storage.prepare();
        agg::sbool_intersect_shapes_aa(m_Triangle, box, m_Line1, m_BandLine, m_Line, m_Storage);
        agg::sbool_intersect_shapes_aa(m_Storage, shape, m_Line1, m_BandLine, m_Line, m_Renderer);
    }

    // The part of the polygon on the inner side of one side of the box
    // (0 left, 1 top, 2 right, 3 bottom), values interpolated along the cut
    // edges.
    std::vector<MeshPoint> Cut(const std::vector<MeshPoint>& polygon, int side) const
    {
        const auto distance = [&](const MeshPoint& p) {
            switch (side)
            {
            case 0:
                return p.x - m_Limits[0];
            case 1:
                return p.y - m_Limits[1];
            case 2:
                return m_Limits[2] - p.x;
            default:
                return m_Limits[3] - p.y;
            }
        };
        std::vector<MeshPoint> result;
        for (std::size_t i = 0; i < polygon.size(); ++i)
        {
            const MeshPoint& p = polygon[i];
            const MeshPoint& q = polygon[(i + 1) % polygon.size()];
            const double dp = distance(p);
            const double dq = distance(q);
            if (dp >= 0.0)
                result.push_back(p);
            if ((dp >= 0.0) != (dq >= 0.0))
            {
                const double t = dp / (dp - dq);
                MeshPoint cut;
                cut.x = p.x + (q.x - p.x) * t;
                cut.y = p.y + (q.y - p.y) * t;
                // On the cut edge exactly, whatever the rounding.
                if (side == 0 || side == 2)
                    cut.x = m_Limits[side];
                else
                    cut.y = m_Limits[side];
                for (unsigned k = 0; k < m_Values; ++k)
                    cut.v[k] = p.v[k] + (q.v[k] - p.v[k]) * t;
                result.push_back(cut);
            }
        }
        return result;
    }

    Span& m_Span;
    Renderer::Rasterizer& m_Shape;
    Renderer::Rasterizer* m_Box;
    unsigned m_Values;
    double m_Limits[4];
    agg::span_allocator<color_type> m_Allocator;
    agg::renderer_scanline_aa<typename Chain::base_type, agg::span_allocator<color_type>, Span> m_Renderer;
    Renderer::Rasterizer m_Triangle;
    // The triangle dilated by one pixel, as a path only.
    agg::span_gouraud<agg::gray8> m_Outline;
    agg::scanline_u8 m_Line;
    agg::scanline_u8 m_Line1;
    agg::scanline_u8 m_Line2;
    agg::scanline_p8 m_BandLine;
    agg::scanline_storage_aa8 m_Storage;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
