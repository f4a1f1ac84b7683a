/*
 * Reads and writes packed samples of 1 to 16 bits and builds two conversions on them: a colour-key
 * mask, and a change of depth through an optional Decode array. Both conversions finish their
 * argument checks, most of them in CheckImage, before they walk the rows. The walk steps from row
 * to row by the strides and reaches samples through ReadSample and WriteSample, which check
 * nothing themselves and so depend on those checks. No state outlives a call, and the caller owns
 * both buffers.
 */
#include "Folvex/DAL/Images/ImageSamples.h"

#include <cmath>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// Gives 1 for 1 bit, 15 for 4 and 65535 for 16. A shift by 32 or more is undefined, so a depth
// must have passed IsSampleDepth before it gets here.
std::uint32_t MaxSample(std::uint8_t bits)
{
    return (std::uint32_t(1) << bits) - 1;
}

// Sample index of a row, packed from the most significant bit.
std::uint32_t ReadSample(const std::uint8_t* row, std::uint64_t index, std::uint8_t bits)
{
    if (bits == 8)
        return row[index];
    if (bits == 16)
        return (std::uint32_t(row[2 * index]) << 8) | row[2 * index + 1];
    // The depths below 8 all divide 8, so a sample never straddles two bytes. Sample 5 at 2 bits
    // starts at bit 10: byte 1, shift 8 - 2 - 2 = 4.
    const std::uint64_t bit = index * bits;
    const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
    return (row[bit / 8] >> shift) & MaxSample(bits);
}

void WriteSample(std::uint8_t* row, std::uint64_t index, std::uint8_t bits, std::uint32_t value)
{
    if (bits == 8) {
        row[index] = static_cast<std::uint8_t>(value);
    } else if (bits == 16) {
        row[2 * index] = static_cast<std::uint8_t>(value >> 8);
        row[2 * index + 1] = static_cast<std::uint8_t>(value);
    } else {
        const std::uint64_t bit = index * bits;
        const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
        std::uint8_t& byte = row[bit / 8];
        // Replaces the sample's own bits and keeps its neighbours in the byte. Padding bits at the
        // end of a row therefore keep what the caller's buffer held.
        byte = static_cast<std::uint8_t>((byte & ~(MaxSample(bits) << shift)) | ((value & MaxSample(bits)) << shift));
    }
}

// The checks both conversions share, in 64 bits.
void CheckImage(std::uint32_t width, std::uint32_t height, std::uint8_t components, std::uint8_t srcBits,
                std::int32_t srcStride, const std::uint8_t* src, std::size_t srcSize, std::uint8_t dstComponents,
                std::uint8_t dstBits, std::int32_t dstStride, const std::uint8_t* dst, std::size_t dstSize)
{
    if (width == 0 || height == 0 || components == 0 || src == nullptr || dst == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Covers the source depth alone; both callers check dstBits before they call.
    if (!IsSampleDepth(srcBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, srcBits);
    // The sign is tested first because a negative stride cast to 64 bits would become huge and
    // pass the comparison. The last row must be present at full stride too: 2 rows of stride 8
    // need 16 bytes.
    if (srcStride < 0 || std::uint64_t(srcStride) < CalcMinStride(width, components, srcBits) ||
        std::uint64_t(srcStride) * height > srcSize)
        FOLVEX_THROW(ERR_WRONG_PARAM, srcStride, srcSize);
    if (dstStride < 0 || std::uint64_t(dstStride) < CalcMinStride(width, dstComponents, dstBits) ||
        std::uint64_t(dstStride) * height > dstSize)
        FOLVEX_THROW(ERR_SMALL_BUFFER, dstStride, dstSize);
}

} // namespace

bool IsSampleDepth(std::uint8_t bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// Widening the first factor makes the whole product 64-bit. Adding 7 rounds up to a whole byte: 9
// one-bit samples give 16 / 8 = 2.
std::uint64_t CalcMinStride(std::uint32_t width, std::uint8_t components, std::uint8_t bitsPerComponent)
{
    return (std::uint64_t(width) * components * bitsPerComponent + 7) / 8;
}

void GenerateColorKeyMask(std::uint32_t width, std::uint32_t height, std::uint8_t components,
                          std::uint8_t bitsPerComponent, std::int32_t srcStride, const std::uint8_t* src,
                          std::size_t srcSize, const std::vector<std::uint16_t>& ranges, std::uint8_t dstBits,
                          std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize)
{
    if (!IsSampleDepth(dstBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, dstBits);
    CheckImage(width, height, components, bitsPerComponent, srcStride, src, srcSize, 1, dstBits, dstStride, dst,
               dstSize);
    // Makes the reads of ranges[2 * c + 1] below stay inside the vector.
    if (ranges.size() != 2 * std::size_t(components))
        FOLVEX_THROW(ERR_WRONG_PARAM, ranges.size());
    for (std::uint16_t limit : ranges)
        if (limit > MaxSample(bitsPerComponent))
            FOLVEX_THROW(ERR_WRONG_PARAM, limit);
    const std::uint32_t painted = MaxSample(dstBits);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = src + std::uint64_t(srcStride) * y;
        std::uint8_t* out = dst + std::uint64_t(dstStride) * y;
        for (std::uint32_t x = 0; x < width; ++x) {
            // Starts true and ends the component loop at the first value outside its pair. Both
            // limits are inclusive, so a pair 5-5 matches the value 5.
            bool keyed = true;
            for (std::uint8_t c = 0; c < components && keyed; ++c) {
                const std::uint32_t v = ReadSample(in, std::uint64_t(x) * components + c, bitsPerComponent);
                keyed = v >= ranges[2 * c] && v <= ranges[2 * c + 1];
            }
            WriteSample(out, x, dstBits, keyed ? 0 : painted);
        }
    }
}

void ResampleAndDecodeImage(std::uint32_t width, std::uint32_t height, std::uint8_t components,
                            const std::vector<double>& decode, std::uint8_t srcBits, std::int32_t srcStride,
                            const std::uint8_t* src, std::size_t srcSize, std::uint8_t dstComponents,
                            std::uint8_t dstBits, std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize)
{
    if (dstBits != 8 && dstBits != 16)
        FOLVEX_THROW(ERR_WRONG_PARAM, dstBits);
    // Needed because the loop below writes one target sample for each source sample, at the same
    // index.
    if (dstComponents != components)
        FOLVEX_THROW(ERR_WRONG_PARAM, dstComponents);
    CheckImage(width, height, components, srcBits, srcStride, src, srcSize, dstComponents, dstBits, dstStride, dst,
               dstSize);
    if (!decode.empty() && decode.size() != 2 * std::size_t(components))
        FOLVEX_THROW(ERR_WRONG_PARAM, decode.size());
    // A NaN would fail both comparisons of the clamp below and reach the integer cast, where the
    // result is undefined.
    for (double value : decode)
        if (!std::isfinite(value))
            FOLVEX_THROW(ERR_WRONG_PARAM);
    const double srcMax = MaxSample(srcBits);
    const double dstMax = MaxSample(dstBits);
    // One table per component: at most 65536 entries, built once.
    std::vector<std::vector<std::uint16_t>> tables(components);
    for (std::uint8_t c = 0; c < components; ++c) {
        const double low = decode.empty() ? 0.0 : decode[2 * c];
        const double high = decode.empty() ? 1.0 : decode[2 * c + 1];
        tables[c].resize(std::size_t(srcMax) + 1);
        for (std::uint32_t v = 0; v <= MaxSample(srcBits); ++v) {
            // 2 bits to 8 without decode: v = 1 gives 1 / 3 x 255 = 85. With decode 0 to 0.5 and v
            // = 255 of 255, 127.5 rounds away from zero to 128.
            const double mapped = std::round((low + v * (high - low) / srcMax) * dstMax);
            tables[c][v] = static_cast<std::uint16_t>(mapped < 0 ? 0 : mapped > dstMax ? dstMax : mapped);
        }
    }
    const std::uint64_t samples = std::uint64_t(width) * components;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = src + std::uint64_t(srcStride) * y;
        std::uint8_t* out = dst + std::uint64_t(dstStride) * y;
        // Runs over samples, not pixels, so i % components picks the table. ReadSample cannot
        // exceed the largest source value, which is the last index of a table.
        for (std::uint64_t i = 0; i < samples; ++i)
            WriteSample(out, i, dstBits, tables[i % components][ReadSample(in, i, srcBits)]);
    }
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
