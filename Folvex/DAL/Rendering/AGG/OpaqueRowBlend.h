// An opaque colour blended over a row of pixels of a format without an
// alpha byte, many pixels at a time, with the bytes the pixel formats'
// one-at-a-time blend gives.
#pragma once

#include <cstdint>

#include <agg_basics.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrelle {
namespace Folvex {
namespace AGG {

// An opaque colour blended over pixels of Width (1 or 3) colour bytes and no
// alpha byte at covers, as the pixel formats blend it (a store at 255, each
// byte p to ((c - p) x cover + p x 256) >> 8 below, nothing at 0), eight
// pixels at a time: a cover w (0 to 255, 255 taken as 256) makes each byte
// p + floor((c - p) x w / 256), which is the formats' blend below 255, the
// colour itself at 256 and p at 0, so stores, blends and untouched pixels
// need no branch.
template <unsigned Width>
class opaque_row_blender
{
public:
    // The colour's Width bytes.
    explicit opaque_row_blender(const agg::int8u* colour)
    {
        for (unsigned k = 0; k < Width; ++k)
            m_Colour[k] = colour[k];
#if defined(__SSE2__)
        // The colour's bytes in 16-bit lanes, as they repeat along 8 x Width
        // bytes.
        for (unsigned r = 0; r < Width; ++r)
        {
            alignas(16) std::int16_t lanes[8];
            for (unsigned k = 0; k < 8; ++k)
                lanes[k] = colour[(r * 8 + k) % Width];
            m_Lanes[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        }
#endif
    }

    // Blends count pixels from pixel at their coverage in glyph times the
    // covers: (coverage x (cover + 1)) >> 8. glyph and covers may be read up
    // to 7 bytes past count. room: the pixels from pixel on that the row
    // holds (at least count); eight pixels at a time write the same bytes
    // back to those past the span.
    __attribute__((always_inline)) void blend(agg::int8u* pixel, const agg::int8u* glyph,
                                              const agg::int8u* covers, unsigned count, unsigned room) const
    {
        unsigned i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i one = _mm_set1_epi16(1);
        const __m128i full = _mm_set1_epi16(255);
        const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
        for (; i < count && i + 8 <= room; i += 8)
        {
            // At most 255 x 256 before the shift; 255 becomes 256; none for
            // the pixels past the span's end.
            const __m128i g = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyph + i)), zero);
            const __m128i c = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(covers + i)), zero);
            __m128i w = _mm_srli_epi16(_mm_mullo_epi16(g, _mm_add_epi16(c, one)), 8);
            w = _mm_sub_epi16(w, _mm_cmpeq_epi16(w, full));
            if (i + 8 > count)
                w = _mm_and_si128(w, _mm_cmplt_epi16(lane, _mm_set1_epi16(std::int16_t(count - i))));
            eight(pixel + i * Width, w);
        }
#else
        (void)room;
#endif
        for (; i < count; ++i)
        {
            const unsigned cover = (glyph[i] * (covers[i] + 1u)) >> 8;
            single(pixel + i * Width, cover + (cover == 255 ? 1u : 0u));
        }
    }

    // Blends count pixels from pixel at the covers alone (a solid span of
    // the colour); the covers are read up to count only.
    void blend_covers(agg::int8u* pixel, const agg::int8u* covers, unsigned count) const
    {
        unsigned i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(255);
        for (; i + 8 <= count; i += 8)
        {
            // (255 x (cover + 1)) >> 8 is the cover itself; 255 becomes 256.
            __m128i w = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(covers + i)), zero);
            w = _mm_sub_epi16(w, _mm_cmpeq_epi16(w, full));
            eight(pixel + i * Width, w);
        }
#endif
        for (; i < count; ++i)
            single(pixel + i * Width, covers[i] + (covers[i] == 255 ? 1u : 0u));
    }

private:
    // One pixel at the cover w (0 to 256).
    void single(agg::int8u* at, unsigned w) const
    {
        for (unsigned k = 0; k < Width; ++k)
        {
            const int p = at[k];
            at[k] = agg::int8u(((int(m_Colour[k]) - p) * int(w) + (p << 8)) >> 8);
        }
    }

#if defined(__SSE2__)
    // Eight pixels at the covers w (0 to 256, 16-bit lanes).
    __attribute__((always_inline)) void eight(agg::int8u* at, __m128i w) const
    {
        const __m128i zero = _mm_setzero_si128();
        if (Width == 1)
        {
            const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
            const __m128i r = Blend(_mm_unpacklo_epi8(p, zero), m_Lanes[0], w);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(r, r));
            return;
        }
        // Each pixel's cover for its three bytes: w0 w0 w0 w1 w1 w1 w2 w2,
        // w2 w3 w3 w3 w4 w4 w4 w5, w5 w5 w6 w6 w6 w7 w7 w7.
        const __m128i low = _mm_unpacklo_epi64(w, w);
        const __m128i high = _mm_unpackhi_epi64(w, w);
        const __m128i w0 =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(low, _MM_SHUFFLE(1, 0, 0, 0)), _MM_SHUFFLE(2, 2, 1, 1));
        const __m128i w1 =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, _MM_SHUFFLE(3, 3, 3, 2)), _MM_SHUFFLE(1, 0, 0, 0));
        const __m128i w2 =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(3, 3, 3, 2));
        const __m128i p01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i p2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + 16));
        const __m128i r0 = Blend(_mm_unpacklo_epi8(p01, zero), m_Lanes[0], w0);
        const __m128i r1 = Blend(_mm_unpackhi_epi8(p01, zero), m_Lanes[Width > 1 ? 1 : 0], w1);
        const __m128i r2 = Blend(_mm_unpacklo_epi8(p2, zero), m_Lanes[Width > 2 ? 2 : 0], w2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(r0, r1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 16), _mm_packus_epi16(r2, r2));
    }

    // Each byte p of eight lanes to p + floor((c - p) w / 256), the two
    // signs of the difference apart so that no product leaves 16 bits:
    // (max(c - p, 0) w) >> 8 - (max(p - c, 0) w + 255) >> 8.
    static __m128i Blend(__m128i p, __m128i c, __m128i w)
    {
        const __m128i rise = _mm_srli_epi16(_mm_mullo_epi16(_mm_subs_epu16(c, p), w), 8);
        const __m128i fall =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_subs_epu16(p, c), w), _mm_set1_epi16(255)), 8);
        return _mm_sub_epi16(_mm_add_epi16(p, rise), fall);
    }

    __m128i m_Lanes[Width];
#endif
    agg::int8u m_Colour[Width];
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
