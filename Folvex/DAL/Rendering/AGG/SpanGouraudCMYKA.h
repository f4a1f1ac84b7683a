// Gouraud span generators: the colours of a triangle's three corners
// interpolated linearly over its rows, the way the rasteriser library's own
// generators do it, with one difference: steps and accumulators are 64-bit,
// so a narrow span that starts far left of its edge (the apex of a flat
// triangle) gets clamped fringe values instead of wrapped ones.
// span_gouraud_cmyka serves the CMYK colour, which the library has no
// generator for, and also gray, RGB and 16-bit gray (a parameter that
// span_gouraud_ramp turns into colours through a table). The gray colours
// keep the library's gray rules: a near-flat edge below 1e-10 in height,
// either sign, and the middle row taken from the lower edge.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include <agg_basics.h>
#include <agg_color_gray.h>
#include <agg_color_rgba.h>
#include <agg_span_gouraud.h>

#include "Folvex/DAL/Rendering/AGG/ColorCMYKA.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {

// The channels a Gouraud generator interpolates, alpha last.
template <class ColorT>
struct gouraud_channels;

template <>
struct gouraud_channels<agg::gray8>
{
    enum { count = 2, limit = 255, gray_rules = true };
    static int get(const agg::gray8& c, unsigned i) { return i == 0 ? c.v : c.a; }
    static void set(agg::gray8& c, const int* v)
    {
        c.v = agg::int8u(v[0]);
        c.a = agg::int8u(v[1]);
    }
};

template <>
struct gouraud_channels<agg::gray16>
{
    enum { count = 2, limit = 65535, gray_rules = true };
    static int get(const agg::gray16& c, unsigned i) { return i == 0 ? c.v : c.a; }
    static void set(agg::gray16& c, const int* v)
    {
        c.v = agg::int16u(v[0]);
        c.a = agg::int16u(v[1]);
    }
};

template <>
struct gouraud_channels<agg::rgba8>
{
    enum { count = 4, limit = 255, gray_rules = false };
    static int get(const agg::rgba8& c, unsigned i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }
    static void set(agg::rgba8& c, const int* v)
    {
        c.r = agg::int8u(v[0]);
        c.g = agg::int8u(v[1]);
        c.b = agg::int8u(v[2]);
        c.a = agg::int8u(v[3]);
    }
};

template <>
struct gouraud_channels<cmyka8>
{
    enum { count = 5, limit = 255, gray_rules = false };
    static int get(const cmyka8& c, unsigned i)
    {
        return i == 0 ? c.c : i == 1 ? c.m : i == 2 ? c.y : i == 3 ? c.k : c.a;
    }
    static void set(cmyka8& c, const int* v)
    {
        c.c = agg::int8u(v[0]);
        c.m = agg::int8u(v[1]);
        c.y = agg::int8u(v[2]);
        c.k = agg::int8u(v[3]);
        c.a = agg::int8u(v[4]);
    }
};

template <class ColorT, bool GrayRules = bool(gouraud_channels<ColorT>::gray_rules)>
class span_gouraud_cmyka : public agg::span_gouraud<ColorT>
{
public:
    typedef ColorT color_type;
    // The colour type of the corners.
    typedef ColorT input_type;
    typedef agg::span_gouraud<ColorT> base_type;
    typedef typename base_type::coord_type coord_type;
    typedef gouraud_channels<ColorT> channels;
    enum { count = channels::count, subpixel_shift = 4, subpixel_scale = 1 << subpixel_shift };

    // One edge from its start to its end corner, evaluated at a row.
    struct edge
    {
        void init(const coord_type& s, const coord_type& e)
        {
            x1 = s.x - 0.5;
            y1 = s.y - 0.5;
            dx = e.x - s.x;
            const double h = e.y - s.y;
            if (GrayRules)
                inverse_dy = std::fabs(h) < 1e-10 ? 1e10 : 1.0 / h;
            else
                inverse_dy = h < 1e-5 ? 1e5 : 1.0 / h;
            for (unsigned i = 0; i < count; ++i)
            {
                start[i] = channels::get(s.color, i);
                delta[i] = channels::get(e.color, i) - start[i];
            }
        }
        void calc(double row)
        {
            double k = (row - y1) * inverse_dy;
            if (!(k > 0.0))
                k = 0.0;
            if (k > 1.0)
                k = 1.0;
            for (unsigned i = 0; i < count; ++i)
                current[i] = start[i] + agg::iround(delta[i] * k);
            // The corners lie within the rasteriser's range, so this stays
            // far inside 64 bits; the clamp only guards the conversion.
            // Rounded half away from zero.
            const double exact = (x1 + dx * k) * subpixel_scale;
            const double sub = std::trunc(exact < 0.0 ? exact - 0.5 : exact + 0.5);
            x = sub > 4.0e15 ? 4000000000000000LL : sub < -4.0e15 ? -4000000000000000LL : (long long)sub;
        }

        double x1 = 0.0, y1 = 0.0, dx = 0.0, inverse_dy = 0.0;
        int start[count] = {};
        int delta[count] = {};
        int current[count] = {};
        long long x = 0;
    };

    void prepare()
    {
        coord_type coord[3];
        base_type::arrange_vertices(coord);
        m_middle = int(coord[1].y);
        m_swap = (coord[1].x - coord[2].x) * (coord[2].y - coord[0].y) -
                     (coord[1].y - coord[2].y) * (coord[2].x - coord[0].x) <
                 0.0;
        m_long.init(coord[0], coord[2]);
        m_upper.init(coord[0], coord[1]);
        m_lower.init(coord[1], coord[2]);
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        m_long.calc(y);
        const edge* left = &m_long;
        const edge* right = &m_upper;
        if (GrayRules ? y < m_middle : y <= m_middle)
            m_upper.calc(y + m_upper.inverse_dy);
        else
        {
            m_lower.calc(y - m_lower.inverse_dy);
            right = &m_lower;
        }
        if (m_swap)
            std::swap(left, right);

        long long n = std::llabs(right->x - left->x);
        if (n <= 0)
            n = 1;
        const long long s = left->x - (long long)x * subpixel_scale;
        long long step[count];
        long long acc[count];
        for (unsigned i = 0; i < count; ++i)
        {
            step[i] = ((long long)(right->current[i] - left->current[i]) << 14) / n;
            acc[i] = -step[i] * s;
        }
        // Left of the left edge and right of the right one the values are
        // extrapolated along the row; every value is clamped to the range.
        int value[count];
        for (; len > 0; --len, ++span)
        {
            for (unsigned i = 0; i < count; ++i)
            {
                long long v = left->current[i] + (acc[i] >> 14);
                v = v < 0 ? 0 : v > channels::limit ? channels::limit : v;
                value[i] = int(v);
                acc[i] += step[i] * subpixel_scale;
            }
            channels::set(*span, value);
        }
    }

    // The edge interpolator under the name the colour-type generators of
    // the library give theirs.
    typedef edge cmyka_calc;

private:
    bool m_swap = false;
    int m_middle = 0;
    edge m_long;
    edge m_upper;
    edge m_lower;
};

// A Gouraud generator over a parameter instead of a colour: the corners
// carry the parameter scaled to 0 to 65535, which is interpolated and looked
// up in a table of colours spread evenly over that range.
template <class ColorT>
class span_gouraud_ramp
{
public:
    typedef ColorT color_type;
    typedef agg::gray16 input_type;

    // The table (not owned) must hold at least one entry while spans are
    // generated.
    explicit span_gouraud_ramp(const std::vector<ColorT>& ramp) : m_Ramp(ramp) {}

    void colors(input_type c1, input_type c2, input_type c3) { m_Parameter.colors(c1, c2, c3); }
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3, double d)
    {
        m_Parameter.triangle(x1, y1, x2, y2, x3, y3, d);
    }
    void rewind(unsigned id) { m_Parameter.rewind(id); }
    unsigned vertex(double* x, double* y) { return m_Parameter.vertex(x, y); }
    void prepare() { m_Parameter.prepare(); }
    void generate(color_type* span, int x, int y, unsigned len)
    {
        m_Values.resize(len);
        m_Parameter.generate(m_Values.data(), x, y, len);
        const std::uint64_t last = m_Ramp.size() - 1;
        for (unsigned i = 0; i < len; ++i)
            span[i] = m_Ramp[std::size_t((m_Values[i].v * last + 32767) / 65535)];
    }

private:
    const std::vector<ColorT>& m_Ramp;
    // The parameter follows the rules of the colours it becomes.
    span_gouraud_cmyka<agg::gray16, bool(gouraud_channels<ColorT>::gray_rules)> m_Parameter;
    std::vector<agg::gray16> m_Values;
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
