// An 8-bit CMYK colour with alpha in the colour concept of the rasteriser
// library: the value and calculation types, the fixed-point helpers that its
// renderers, adaptors and span generators call, and the colour operations
// (premultiply, gradient, add). Ink counts: 0 is no ink, 255 full ink.
#pragma once

#include <agg_basics.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

// The byte order of a CMYK pixel with or without a trailing alpha byte.
struct order_cmyka
{
    enum order_e
    {
        C = 0,
        M = 1,
        Y = 2,
        K = 3,
        A = 4
    };
};

// Nothing in the value records whether the inks are already multiplied by alpha, so the caller has
// to keep track: premultiply() run twice scales the inks twice.
struct cmyka8
{
    typedef agg::int8u value_type;
    typedef agg::int32u calc_type;
    typedef agg::int32 long_type;
    enum base_scale_e
    {
        base_shift = 8,
        base_scale = 1 << base_shift,
        base_mask = base_scale - 1,
        // Half of base_scale, 128, added before a shift by 8 so that the fixed-point products
        // round instead of truncating.
        base_MSB = 1 << (base_shift - 1)
    };
    typedef cmyka8 self_type;

    value_type c;
    value_type m;
    value_type y;
    value_type k;
    value_type a;

    cmyka8() : c(0), m(0), y(0), k(0), a(0) {}
    // Arguments are cut to their low byte, not clamped: 256 becomes 0. Leaving out alpha gives an
    // opaque colour.
    cmyka8(unsigned c_, unsigned m_, unsigned y_, unsigned k_, unsigned a_ = base_mask)
        : c(value_type(c_)), m(value_type(m_)), y(value_type(y_)), k(value_type(k_)), a(value_type(a_))
    {
    }
    cmyka8(const self_type& other, unsigned a_) : c(other.c), m(other.m), y(other.y), k(other.k), a(value_type(a_))
    {
    }

    static AGG_INLINE double to_double(value_type v) { return double(v) / base_mask; }
    // Rounds to nearest, so 0.5 gives 127.5 and then 128. There is no clamp here, unlike in
    // opacity(), so v has to lie in 0 to 1.
    static AGG_INLINE value_type from_double(double v) { return value_type(agg::uround(v * base_mask)); }
    static AGG_INLINE value_type empty_value() { return 0; }
    static AGG_INLINE value_type full_value() { return base_mask; }
    AGG_INLINE bool is_transparent() const { return a == 0; }
    AGG_INLINE bool is_opaque() const { return a == base_mask; }
    static AGG_INLINE value_type invert(value_type x) { return value_type(base_mask - x); }

    // Fixed-point multiply, exact over 8 bits.
    static AGG_INLINE value_type multiply(value_type a_, value_type b_)
    {
        // Adding t's own high byte back turns the division by 256 into one by 255. For 128 x 128,
        // t is 16512, then 16512 + 64 = 16576, and the shift gives 64; 255 x 255 stays 255.
        const calc_type t = calc_type(a_) * b_ + base_MSB;
        return value_type(((t >> base_shift) + t) >> base_shift);
    }
    static AGG_INLINE value_type demultiply(value_type a_, value_type b_)
    {
        // Tested before the comparison below, so that 0 over 0 gives 0 rather than full, and no
        // zero divisor reaches the division.
        if (calc_type(a_) * b_ == 0)
            return 0;
        if (a_ >= b_)
            return base_mask;
        // Half the divisor is added to round: 64 over 128 is (16320 + 64) / 128 = 128.
        return value_type((calc_type(a_) * base_mask + (b_ >> 1)) / b_);
    }
    template <typename T>
    static AGG_INLINE T downscale(T v)
    {
        return v >> base_shift;
    }
    template <typename T>
    static AGG_INLINE T downshift(T v, unsigned n)
    {
        return v >> n;
    }
    static AGG_INLINE value_type mult_cover(value_type v, agg::cover_type cover) { return multiply(v, cover); }
    static AGG_INLINE agg::cover_type scale_cover(agg::cover_type cover, value_type v) { return multiply(v, cover); }
    // p towards q by a, q premultiplied by a.
    static AGG_INLINE value_type prelerp(value_type p, value_type q, value_type a_)
    {
        // Stays within a byte as long as q is at most a_. With p 200, q 64 and a_ 128 it is 200 +
        // 64 - 100 = 164.
        return value_type(p + q - multiply(p, a_));
    }
    // p towards q by a.
    static AGG_INLINE value_type lerp(value_type p, value_type q, value_type a_)
    {
        // The difference can be negative, hence the signed int. Taking off one when p > q makes
        // falling values reach their end exactly: 255 towards 0 at 255 gives 0. From 200 to 100 at
        // 128, t is -12673, the step is -50 and the result 150.
        const int t = (int(q) - int(p)) * a_ + base_MSB - (p > q);
        return value_type(p + (((t >> base_shift) + t) >> base_shift));
    }

    self_type& clear()
    {
        c = m = y = k = a = 0;
        return *this;
    }
    self_type& transparent()
    {
        // The inks stay, so a later opacity(double) brings the colour back.
        a = 0;
        return *this;
    }
    // Clamped to 0 to 1.
    self_type& opacity(double a_)
    {
        // Written as a negation so that NaN also ends up as 0.
        if (!(a_ > 0.0))
            a = 0;
        else if (a_ > 1.0)
            a = base_mask;
        else
            a = value_type(agg::uround(a_ * double(base_mask)));
        return *this;
    }
    double opacity() const { return double(a) / double(base_mask); }

    AGG_INLINE self_type& premultiply()
    {
        // Multiplying by 255 changes nothing, so opaque colours skip the work.
        if (a != base_mask)
        {
            if (a == 0)
                c = m = y = k = 0;
            else
            {
                c = multiply(c, a);
                m = multiply(m, a);
                y = multiply(y, a);
                k = multiply(k, a);
            }
        }
        return *this;
    }
    // Moves an already premultiplied colour from its alpha to a_, expected in 0 to 255: ink 100 at
    // alpha 200 becomes 50 at a_ 100.
    AGG_INLINE self_type& premultiply(unsigned a_)
    {
        if (a != base_mask || a_ < base_mask)
        {
            if (a == 0 || a_ == 0)
                c = m = y = k = a = 0;
            else
            {
                c = Scaled(c, a_);
                m = Scaled(m, a_);
                y = Scaled(y, a_);
                k = Scaled(k, a_);
                // Set last, because Scaled divides by the old alpha.
                a = value_type(a_);
            }
        }
        return *this;
    }
    // Takes alpha back out of the inks and keeps alpha itself. The division truncates: ink 50 at
    // alpha 100 becomes 127.
    AGG_INLINE self_type& demultiply()
    {
        if (a < base_mask)
        {
            if (a == 0)
                c = m = y = k = 0;
            else
            {
                c = Scaled(c, base_mask);
                m = Scaled(m, base_mask);
                y = Scaled(y, base_mask);
                k = Scaled(k, base_mask);
            }
        }
        return *this;
    }

    AGG_INLINE self_type gradient(const self_type& other, double t) const
    {
        // The position is reduced to 255 steps, without a clamp, so t has to lie in 0 to 1. At 0.5
        // the weight is 128, and an ink going from 0 to 200 becomes 100.
        const value_type ik = value_type(agg::uround(t * base_mask));
        self_type result;
        result.c = lerp(c, other.c, ik);
        result.m = lerp(m, other.m, ik);
        result.y = lerp(y, other.y, ik);
        result.k = lerp(k, other.k, ik);
        result.a = lerp(a, other.a, ik);
        return result;
    }

    AGG_INLINE void add(const self_type& other, unsigned cover)
    {
        // An opaque colour at full cover replaces the pixel instead of being summed with it.
        if (cover == agg::cover_mask && other.a == base_mask)
        {
            *this = other;
            return;
        }
        const bool full = cover == agg::cover_mask;
        // The sum is formed wider than a byte and then capped: 220 plus 100 at cover 128 is 220 +
        // 50 = 270, stored as 255.
        c = Saturated(c + (full ? other.c : mult_cover(other.c, agg::cover_type(cover))));
        m = Saturated(m + (full ? other.m : mult_cover(other.m, agg::cover_type(cover))));
        y = Saturated(y + (full ? other.y : mult_cover(other.y, agg::cover_type(cover))));
        k = Saturated(k + (full ? other.k : mult_cover(other.k, agg::cover_type(cover))));
        a = Saturated(a + (full ? other.a : mult_cover(other.a, agg::cover_type(cover))));
    }

    // The table is applied to the inks as they are stored; alpha is left alone because it is
    // coverage, not ink.
    template <class GammaLUT>
    AGG_INLINE void apply_gamma_dir(const GammaLUT& gamma)
    {
        c = gamma.dir(c);
        m = gamma.dir(m);
        y = gamma.dir(y);
        k = gamma.dir(k);
    }
    template <class GammaLUT>
    AGG_INLINE void apply_gamma_inv(const GammaLUT& gamma)
    {
        c = gamma.inv(c);
        m = gamma.inv(m);
        y = gamma.inv(y);
        k = gamma.inv(k);
    }

    // Alpha is passed explicitly, since the constructor's default would make this opaque.
    static self_type no_color() { return self_type(0, 0, 0, 0, 0); }

private:
    // v x scale / a, at most scale.
    AGG_INLINE value_type Scaled(value_type v, unsigned scale) const
    {
        // The caller must have ruled out a zero alpha. An ink above its alpha would overshoot: 120
        // at alpha 100 and scale 255 gives 306, held at 255.
        const calc_type scaled = (calc_type(v) * scale) / a;
        return value_type(scaled > scale ? scale : scaled);
    }
    static AGG_INLINE value_type Saturated(calc_type v) { return value_type(v > base_mask ? base_mask : v); }
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
