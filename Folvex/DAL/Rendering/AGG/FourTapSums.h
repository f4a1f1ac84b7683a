// The sums of a resampling footprint of RGB pixels four taps wide, the most
// common footprint of a picture drawn between one and two times smaller
// than its size: two rows at a time in 16-bit lanes. Each tap's weight is
// (wy x wx + 8192) >> 14 as the filters round it and each weight times a
// component is added in 32 bits: the same products and sums as tap by tap,
// added in another order, so the colours are exactly the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrelle {
namespace Folvex {
namespace AGG {

#if defined(__SSE2__)

// Whether SumFourTapsRGB is built here.
constexpr bool c_FourTapLanes = true;

// Adds to sums[0 .. 2] and total the sums of rows x 4 RGB pixels from
// first (rows stride bytes apart, every byte of the four pixels readable),
// with the column weights weightX[0 .. 3] (0 for a tap beyond the
// footprint) and the row weights weightY(j).
template <class RowWeight>
void SumFourTapsRGB(const std::uint8_t* first, std::ptrdiff_t stride, int rows, const int* weightX,
                    const RowWeight& weightY, int* sums, int& total)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(8192);
    const __m128i ones = _mm_set1_epi16(1);
    // Each column weight twice, for an upper and a lower row.
    const __m128i byX =
        _mm_setr_epi16(std::int16_t(weightX[0]), std::int16_t(weightX[0]), std::int16_t(weightX[1]),
                       std::int16_t(weightX[1]), std::int16_t(weightX[2]), std::int16_t(weightX[2]),
                       std::int16_t(weightX[3]), std::int16_t(weightX[3]));
    // 32-bit lanes, each an upper and a lower row's products: the
    // components r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3.
    __m128i lanes0 = zero, lanes1 = zero, lanes2 = zero, weights = zero;
    for (int j = 0; j < rows; j += 2)
    {
        const std::uint8_t* upper = first + std::ptrdiff_t(j) * stride;
        // An odd last row is paired with itself at weight 0.
        const bool pair = j + 1 < rows;
        const std::uint8_t* lower = pair ? upper + stride : upper;
        const std::uint32_t upperWeight = std::uint16_t(weightY(j));
        const std::uint32_t lowerWeight = pair ? std::uint16_t(weightY(j + 1)) : 0u;
        const __m128i byY = _mm_set1_epi32(int(upperWeight | (lowerWeight << 16)));
        // The eight tap weights w0 w0' w1 w1' w2 w2' w3 w3', from the full
        // 32-bit products of the 16-bit weights.
        const __m128i low = _mm_mullo_epi16(byX, byY), high = _mm_mulhi_epi16(byX, byY);
        const __m128i taps01 = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), half), 14);
        const __m128i taps23 = _mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(low, high), half), 14);
        const __m128i taps = _mm_packs_epi32(taps01, taps23);
        weights = _mm_add_epi32(weights, _mm_madd_epi16(taps, ones));
        // The twelve bytes of each row in 16 bits, upper and lower side by
        // side.
        std::int32_t upperTail = 0, lowerTail = 0;
        std::memcpy(&upperTail, upper + 8, 4);
        std::memcpy(&lowerTail, lower + 8, 4);
        const __m128i upperHead = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper)), zero);
        const __m128i lowerHead = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower)), zero);
        const __m128i tails =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(upperTail), zero),
                               _mm_unpacklo_epi8(_mm_cvtsi32_si128(lowerTail), zero));
        // Tap weights spread over the components: t0 t0 t0 t1 | t1 t1 t2 t2
        // | t2 t3 t3 t3.
        lanes0 = _mm_add_epi32(lanes0, _mm_madd_epi16(_mm_unpacklo_epi16(upperHead, lowerHead),
                                                      _mm_shuffle_epi32(taps, _MM_SHUFFLE(1, 0, 0, 0))));
        lanes1 = _mm_add_epi32(lanes1, _mm_madd_epi16(_mm_unpackhi_epi16(upperHead, lowerHead),
                                                      _mm_shuffle_epi32(taps, _MM_SHUFFLE(2, 2, 1, 1))));
        lanes2 = _mm_add_epi32(lanes2, _mm_madd_epi16(tails, _mm_shuffle_epi32(taps, _MM_SHUFFLE(3, 3, 3, 2))));
    }
    std::int32_t out[3][4], weight[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0]), lanes0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1]), lanes1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2]), lanes2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(weight), weights);
    sums[0] += out[0][0] + out[0][3] + out[1][2] + out[2][1];
    sums[1] += out[0][1] + out[1][0] + out[1][3] + out[2][2];
    sums[2] += out[0][2] + out[1][1] + out[2][0] + out[2][3];
    total += weight[0] + weight[1] + weight[2] + weight[3];
}

#else

constexpr bool c_FourTapLanes = false;

#endif

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
