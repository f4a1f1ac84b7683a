/*
 * Converts packed samples to another depth and makes colour-key masks, for a whole image or for a
 * window of it given by x0, w, y0 and h. The overloads without a window pass on the full width and
 * height, so the rules stand in one place. The windowed methods make their checks before the first
 * byte is written. Conversion is then left to SamplesIntToInt, while the colour key is worked out
 * here pixel by pixel.
 */
#include "Folvex/DAL/Images/MaskHelpers.h"

#include <limits>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/PackedSamples.h"
#include "Folvex/DAL/Colors/SampleConversion.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// The 32-bit size the sample conversions take; a larger buffer is simply
// used up to the largest 32-bit size.
std::uint32_t Size32(std::size_t size)
{
    // A plain cast would wrap: a buffer of 5 GiB would count as 1 GiB. Cut to the largest 32-bit
    // number it still counts as nearly 4 GiB.
    return size > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                             : std::uint32_t(size);
}

} // namespace

void ResampleAndDecodeImage(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                            std::uint32_t y0, std::uint32_t h, std::uint8_t components,
                            const std::vector<double>& decode, std::uint8_t srcBits, std::int32_t srcStride,
                            const std::uint8_t* src, std::uint8_t dstComponents, std::uint8_t dstBits,
                            std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize)
{
    if (components == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The decode array holds one pair, lowest and highest value, for each component; an empty one
    // is allowed.
    if (!decode.empty() && decode.size() != 2 * std::size_t(components))
        FOLVEX_THROW(ERR_WRONG_PARAM, decode.size());
    if (!IsSampleDepth(srcBits))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (height == 0 || width == 0 || src == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The sum is taken in 64 bits. In 32 bits an x0 of 4294967295 and a w of 1 would add up to 0
    // and pass.
    if (w == 0 || std::uint64_t(x0) + w > width)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (h == 0 || std::uint64_t(y0) + h > height)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (dst == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The source may have any sample depth, but the target only 8 or 16 bits, so a request for 1
    // or 4 bits that needs converting ends here.
    if (dstBits != 8 && dstBits != 16)
        FOLVEX_THROW(ERR_WRONG_PARAM, dstBits);
    if (Packed::SaturatingProduct(h, CalcMinStride(w, dstComponents, dstBits)) > dstSize)
        FOLVEX_THROW(ERR_SMALL_BUFFER, dstSize);
    SamplesIntToInt(width, height, x0, w, y0, h, components, decode, srcBits, srcStride, src, dstBits, dstStride,
                    dst, Size32(dstSize));
}

void ResampleAndDecodeImage(std::uint32_t width, std::uint32_t height, std::uint8_t components,
                            const std::vector<double>& decode, std::uint8_t srcBits, std::int32_t srcStride,
                            const std::uint8_t* src, std::uint8_t dstComponents, std::uint8_t dstBits,
                            std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize)
{
    ResampleAndDecodeImage(width, height, 0, width, 0, height, components, decode, srcBits, srcStride, src,
                           dstComponents, dstBits, dstStride, dst, dstSize);
}

// A pixel is keyed out only when every component lies within its own range, both ends included.
// With the range 10 to 20, the gray samples 0, 10, 20, 30 give painted, 0, 0, painted.
void GenerateColorKeyMask(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                          std::uint32_t y0, std::uint32_t h, std::uint8_t components, std::uint8_t srcBits,
                          std::int32_t srcStride, const std::uint8_t* src, const std::vector<std::uint16_t>& ranges,
                          std::uint8_t dstBits, std::int32_t dstStride, std::uint8_t* dst, std::uint32_t dstSize)
{
    if (width == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (w == 0 || std::uint64_t(x0) + w > width)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (h == 0 || std::uint64_t(y0) + h > height)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (components == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!IsSampleDepth(srcBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, srcBits);
    const std::uint64_t srcStep = Packed::Magnitude(srcStride);
    // A stride of 0 is allowed for the source: each output row then reads the same source row. Any
    // other stride must cover the full width, not just the window.
    if (srcStride != 0 && srcStep < CalcMinStride(width, components, srcBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, srcStride);
    if (src == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (ranges.size() != 2 * std::size_t(components))
        FOLVEX_THROW(ERR_WRONG_PARAM, ranges.size(), components);
    if (!IsSampleDepth(dstBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, dstBits);
    // A zero output stride would put every row on the first.
    const std::uint64_t dstStep = Packed::Magnitude(dstStride);
    // The output holds only the window, so its rows are measured by w and not by width.
    if (dstStride == 0 || dstStep < CalcMinStride(w, 1, dstBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, dstStride);
    if (dst == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The product can't wrap: the step is at most 2^31 and h is below 2^32, so it stays under
    // 2^63.
    if (dstStep * h > dstSize)
        FOLVEX_THROW(ERR_SMALL_BUFFER, dstSize);
    // Samples have at most 16 bits, so the largest one fits. A bound above it, such as 256 for
    // 8-bit samples, is refused.
    const std::uint16_t srcMax = std::uint16_t(Packed::MaxSample(srcBits));
    for (std::uint16_t value : ranges)
        if (value > srcMax)
            FOLVEX_THROW(ERR_WRONG_PARAM, value, srcMax);

    const std::uint32_t painted = Packed::MaxSample(dstBits);
    // Positions are counted in bits from the start of the row. With 8-bit RGB a pixel takes 24
    // bits, so pixel 2 starts at bit 48; beyond 178956970 such pixels the count no longer fits 32
    // bits, hence the 64-bit type.
    const std::uint64_t pixelBits = std::uint64_t(components) * srcBits;
    for (std::uint32_t r = 0; r < h; ++r) {
        const std::uint8_t* in = src + srcStep * (std::uint64_t(y0) + r);
        std::uint8_t* out = dst + dstStep * r;
        std::uint64_t inBit = std::uint64_t(x0) * pixelBits;
        for (std::uint32_t c = 0; c < w; ++c, inBit += pixelBits) {
            bool keyed = true;
            // Stops at the first component outside its range, as the pixel is then painted
            // whatever the others hold.
            for (std::uint8_t k = 0; k < components && keyed; ++k) {
                const std::uint32_t sample = Packed::Read(in, inBit + std::uint64_t(k) * srcBits, srcBits);
                // A range whose lower bound is above its upper one matches no sample, so such a
                // pixel is painted.
                keyed = ranges[2 * k] <= sample && sample <= ranges[2 * k + 1];
            }
            Packed::Write(out, std::uint64_t(c) * dstBits, dstBits, keyed ? 0 : painted);
        }
    }
}

void GenerateColorKeyMask(std::uint32_t width, std::uint32_t height, std::uint8_t components, std::uint8_t srcBits,
                          std::int32_t srcStride, const std::uint8_t* src, const std::vector<std::uint16_t>& ranges,
                          std::uint8_t dstBits, std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize)
{
    // The size is cut to 32 bits here, so a mask that needs more than 4294967295 bytes fails with
    // ERR_SMALL_BUFFER even if the buffer is large enough.
    GenerateColorKeyMask(width, height, 0, width, 0, height, components, srcBits, srcStride, src, ranges, dstBits,
                         dstStride, dst, Size32(dstSize));
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
