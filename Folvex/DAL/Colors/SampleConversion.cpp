/*
 * Converts rectangular regions of packed image samples between bit depths, through colour tables,
 * and to or from doubles. Each conversion first checks its arguments, then walks the region row by
 * row with 64-bit bit offsets. The two integer conversions share their checks and a Walk that
 * describes both buffers, and choose between copying bytes and repacking sample by sample; the
 * index and double conversions run loops of their own. Nothing is kept between calls, so the order
 * of calls does not matter. Strides count by their magnitude, so a negative one still steps
 * towards higher addresses.
 */
#include "Folvex/DAL/Colors/SampleConversion.h"

#include <cstring>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/PackedSamples.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

using Packed::Magnitude;
using Packed::MaxSample;

namespace {

// Empty, or every pair exactly (0, 1). Decode and Encode share the rule.
bool IsTrivialPairs(const std::vector<double>& pairs)
{
    if (pairs.size() % 2 != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, pairs.size());
    // The test is exact and negated as a whole, so a pair holding a NaN, or one a rounding error
    // away from (0, 1), counts as non-trivial and takes the slower path.
    for (std::size_t i = 0; i < pairs.size(); i += 2)
        if (!(pairs[i] == 0.0 && pairs[i + 1] == 1.0))
            return false;
    return true;
}

bool IsTrivialEncode(const std::vector<double>& encode)
{
    return IsTrivialPairs(encode);
}

// Leaves out 16 bits: these are the depths of indexes and of the conversion that keeps sample
// numbers unchanged.
bool IsExactDepth(std::uint8_t bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

// The region must lie inside the image; sums in 64 bits so none wraps.
void CheckRegion(std::uint32_t x0, std::uint32_t w, std::uint32_t width, std::uint32_t y0, std::uint32_t h,
                 std::uint32_t height)
{
    // An empty region is refused too. In 32 bits, x0 = 4294967295 with w = 2 would wrap to 1 and
    // pass for a region inside the image.
    if (w == 0 || std::uint64_t(x0) + w > width)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (h == 0 || std::uint64_t(y0) + h > height)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// A source stride of 0 reads one row again and again, which stays inside
// that row; any other must hold a whole row.
void CheckSourceStride(std::int32_t stride, std::uint64_t minStride)
{
    if (stride != 0 && Magnitude(stride) < minStride)
        FOLVEX_THROW(ERR_WRONG_PARAM, stride);
}

// A destination stride of 0 would pass any size check while every row is
// written over the first, so it is refused with the short strides.
void CheckDestinationStride(std::int32_t stride, std::uint64_t minStride)
{
    if (stride == 0 || Magnitude(stride) < minStride)
        FOLVEX_THROW(ERR_WRONG_PARAM, stride);
}

// Asks for a whole stride for every row, the last one included: 2 rows at stride 4 need 8 bytes
// even when a row fills only 3 of its 4.
void CheckDestinationSize(std::int32_t stride, std::uint32_t rows, std::uint64_t size)
{
    // |stride| <= 2^31 and rows < 2^32: the product fits 64 bits.
    if (Magnitude(stride) * rows > size)
        FOLVEX_THROW(ERR_SMALL_BUFFER, size);
}

// Where the region's rows lie, and how many samples one of them holds.
struct Walk
{
    // Points at the first row of the region, y0 already applied; the column offset is kept apart
    // in srcFirstBit because it need not fall on a byte.
    const std::uint8_t* src;
    std::uint64_t srcStep;
    std::uint64_t srcFirstBit;
    std::uint8_t srcBits;
    std::uint8_t* dst;
    std::uint64_t dstStep;
    std::uint8_t dstBits;
    std::uint32_t rows;
    // Samples in one row of the region, w x components, not pixels.
    std::uint64_t samples;
    std::uint32_t components;
};

Walk MakeWalk(std::uint32_t x0, std::uint32_t w, std::uint32_t y0, std::uint32_t h, std::uint32_t components,
              std::uint8_t srcBits, std::int32_t srcStride, const std::uint8_t* src, std::uint8_t dstBits,
              std::int32_t dstStride, std::uint8_t* dst)
{
    // Checks nothing itself: the region, depths, strides and pointers must have passed
    // CheckIntToInt before, since the pointer and offsets are computed from them directly.
    Walk walk;
    walk.srcStep = Magnitude(srcStride);
    walk.src = src + walk.srcStep * y0;
    // With x0 = 3, 3 components and 4 bits this is bit 36, the middle of byte 4 of the row.
    walk.srcFirstBit = std::uint64_t(x0) * components * srcBits;
    walk.srcBits = srcBits;
    walk.dst = dst;
    walk.dstStep = Magnitude(dstStride);
    walk.dstBits = dstBits;
    walk.rows = h;
    walk.samples = std::uint64_t(w) * components;
    walk.components = components;
    return walk;
}

// Calls convert(value, component) for every sample of the region in order
// and writes what it returns at the destination depth.
template <typename Convert>
void Repack(const Walk& walk, Convert convert)
{
    // Both bit positions start afresh in every row, because rows begin on byte boundaries even
    // when their samples do not fill the last byte.
    for (std::uint32_t y = 0; y < walk.rows; ++y) {
        const std::uint8_t* in = walk.src + walk.srcStep * y;
        std::uint8_t* out = walk.dst + walk.dstStep * y;
        std::uint64_t inBit = walk.srcFirstBit;
        std::uint64_t outBit = 0;
        std::uint32_t component = 0;
        for (std::uint64_t i = 0; i < walk.samples; ++i) {
            Packed::Write(out, outBit, walk.dstBits, convert(Packed::Read(in, inBit, walk.srcBits), component));
            inBit += walk.srcBits;
            outBit += walk.dstBits;
            // Tells convert which Decode pair applies. A region starts on a whole pixel, so
            // counting from 0 at each row start stays in step with the components.
            if (++component == walk.components)
                component = 0;
        }
    }
}

// Whole rows at one depth: the row bytes are copied, and nothing past them,
// even where the strides are equal: the last source row need not hold its
// padding, and the destination's padding is the caller's.
void CopyRows(const Walk& walk, std::uint64_t rowBytes)
{
    // One copy serves when neither buffer has padding. A source stride of 0 never equals rowBytes,
    // so a repeated row goes through the loop below. srcFirstBit is not used: the callers come
    // here with w == width, which the region check allows only for x0 = 0.
    if (walk.srcStep == rowBytes && walk.dstStep == rowBytes) {
        std::memcpy(walk.dst, walk.src, rowBytes * walk.rows);
        return;
    }
    for (std::uint32_t y = 0; y < walk.rows; ++y)
        std::memcpy(walk.dst + walk.dstStep * y, walk.src + walk.srcStep * y, rowBytes);
}

// Equal depths, a narrower region: byte-aligned samples move as bytes.
bool CopyAlignedSamples(const Walk& walk)
{
    // Returning false leaves the work to the caller's Repack: a sub-byte region may start inside a
    // byte, and unequal depths need each sample rewritten.
    if (walk.srcBits < 8 || walk.srcBits != walk.dstBits)
        return false;
    // Whole-byte samples make the division of srcFirstBit exact. For x0 = 2, w = 5, 3 components
    // and 16 bits, each row copies 30 bytes from byte 12, and big-endian samples keep their byte
    // order.
    const std::uint64_t bytes = walk.samples * (walk.srcBits / 8);
    for (std::uint32_t y = 0; y < walk.rows; ++y)
        std::memcpy(walk.dst + walk.dstStep * y, walk.src + walk.srcStep * y + walk.srcFirstBit / 8, bytes);
    return true;
}

// The checks SamplesIntToInt and SamplesIntExactlyToInt8 share.
void CheckIntToInt(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w, std::uint32_t y0,
                   std::uint32_t h, std::uint8_t components, const std::vector<double>& decode, std::uint8_t srcBits,
                   std::int32_t srcStride, const std::uint8_t* src, std::uint8_t dstBits, std::int32_t dstStride,
                   const std::uint8_t* dst, std::uint32_t dstSize, bool (*isDepth)(std::uint8_t))
{
    if (width == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckRegion(x0, w, width, y0, h, height);
    if (components == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The later loops read decode[2 * c + 1] for every component without a check of their own, so
    // the length has to be settled here.
    if (!decode.empty() && decode.size() != 2 * std::size_t(components))
        FOLVEX_THROW(ERR_WRONG_PARAM, decode.size());
    // isDepth is the caller's own rule: SamplesIntToInt admits 16 bits, SamplesIntExactlyToInt8
    // does not.
    if (!isDepth(srcBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, srcBits);
    // A source row is measured over the full image width, the destination row below over the
    // region's width w alone, because the output holds nothing but the region.
    CheckSourceStride(srcStride, CalcMinStride(width, components, srcBits));
    if (src == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!isDepth(dstBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, dstBits);
    CheckDestinationStride(dstStride, CalcMinStride(w, components, dstBits));
    if (dst == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckDestinationSize(dstStride, h, dstSize);
}

} // namespace

bool IsTrivialDecode(const std::vector<double>& decode)
{
    return IsTrivialPairs(decode);
}

bool IsSampleDepth(std::uint8_t bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

std::uint64_t CalcMinStride(std::uint32_t width, std::uint8_t components, std::uint8_t bitsPerComponent)
{
    // Adding 7 rounds up to a whole byte: 10 pixels of 3 components at 1 bit are 30 bits, and 37 /
    // 8 gives 4 bytes.
    return (std::uint64_t(width) * components * bitsPerComponent + 7) / 8;
}

void SamplesIntToInt(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                     std::uint32_t y0, std::uint32_t h, std::uint8_t components, const std::vector<double>& decode,
                     std::uint8_t srcBits, std::int32_t srcStride, const std::uint8_t* src, std::uint8_t dstBits,
                     std::int32_t dstStride, std::uint8_t* dst, std::uint32_t dstSize)
{
    CheckIntToInt(width, height, x0, w, y0, h, components, decode, srcBits, srcStride, src, dstBits, dstStride, dst,
                  dstSize, IsSampleDepth);
    const Walk walk = MakeWalk(x0, w, y0, h, components, srcBits, srcStride, src, dstBits, dstStride, dst);
    const std::uint32_t srcMax = MaxSample(srcBits);
    const std::uint32_t dstMax = MaxSample(dstBits);

    // A trivial Decode needs no arithmetic per component, so this branch copies at equal depths,
    // multiplies by an integer when widening and uses a double ratio when narrowing.
    if (IsTrivialDecode(decode)) {
        if (srcBits == dstBits) {
            // Full width implies x0 = 0, so whole rows can be copied even at sub-byte depths. A
            // narrower region is copied as bytes where its samples are whole bytes and repacked
            // otherwise.
            if (w == width)
                CopyRows(walk, CalcMinStride(width, components, srcBits));
            else if (!CopyAlignedSamples(walk))
                Repack(walk, [](std::uint32_t v, std::uint32_t) { return v; });
        } else if (srcBits < dstBits) {
            // The division leaves no remainder for any pair of these depths: 255 / 3 = 85 from 2
            // to 8 bits, 65535 / 255 = 257 from 8 to 16. The largest source sample therefore lands
            // exactly on the largest destination sample, 3 x 85 = 255.
            const std::uint32_t factor = dstMax / srcMax;
            Repack(walk, [factor](std::uint32_t v, std::uint32_t) { return v * factor; });
        } else {
            // From 8 to 4 bits the ratio is 15 / 255, so 100 becomes 5.88 and is rounded to 6.
            const double ratio = double(dstMax) / double(srcMax);
            Repack(walk, [ratio, dstMax](std::uint32_t v, std::uint32_t) { return Packed::Round(v * ratio, dstMax); });
        }
        return;
    }

    // Per component: the offset and the scale of one source step.
    std::vector<double> offsets(components), scales(components);
    // Dividing by srcMax here folds the normalisation of the sample into the scale, which leaves
    // one multiplication and one addition per sample.
    for (std::uint8_t c = 0; c < components; ++c) {
        offsets[c] = decode[2 * c];
        scales[c] = (decode[2 * c + 1] - decode[2 * c]) / srcMax;
    }
    Repack(walk, [&](std::uint32_t v, std::uint32_t c) {
        // With Decode (1, 0) at 8 bits the offset is 1 and the scale -1 / 255, so sample 51 gives
        // 0.8 and is written as 204 at 8 bits. The clamp matters for pairs that reach outside 0 to
        // 1, such as (0, 2), where sample 200 would give about 1.57.
        const double d = Packed::Clamp(v * scales[c] + offsets[c], 0.0, 1.0);
        return Packed::Round(d * dstMax, dstMax);
    });
}

void SamplesIntExactlyToInt8(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                             std::uint32_t y0, std::uint32_t h, std::uint8_t components,
                             const std::vector<double>& decode, std::uint8_t srcBits, std::int32_t srcStride,
                             const std::uint8_t* src, std::uint8_t dstBits, std::int32_t dstStride, std::uint8_t* dst,
                             std::uint32_t dstSize)
{
    CheckIntToInt(width, height, x0, w, y0, h, components, decode, srcBits, srcStride, src, dstBits, dstStride, dst,
                  dstSize, IsExactDepth);
    // Values keep their numbers, so a narrower destination could not hold them all: a 4-bit 15 has
    // no place in 2 bits.
    if (srcBits > dstBits)
        FOLVEX_THROW(ERR_WRONG_PARAM, srcBits, dstBits);
    const Walk walk = MakeWalk(x0, w, y0, h, components, srcBits, srcStride, src, dstBits, dstStride, dst);

    // Unlike SamplesIntToInt there is no widening factor: when the depths differ,
    // CopyAlignedSamples declines and Repack writes each value unchanged into its wider field.
    if (IsTrivialDecode(decode)) {
        if (srcBits == dstBits && w == width)
            CopyRows(walk, CalcMinStride(width, components, srcBits));
        else if (!CopyAlignedSamples(walk))
            Repack(walk, [](std::uint32_t v, std::uint32_t) { return v; });
        return;
    }

    // The Decode pair scales the value itself, not the value over the
    // depth's maximum: the result is a 0 or 1 flag.
    std::vector<double> offsets(components), scales(components);
    // For a 1-bit mask with Decode (1, 0) the offset is 1 and the scale -1, so 0 becomes 1 and 1
    // becomes 0.
    for (std::uint8_t c = 0; c < components; ++c) {
        offsets[c] = decode[2 * c];
        scales[c] = decode[2 * c + 1] - decode[2 * c];
    }
    Repack(walk, [&](std::uint32_t v, std::uint32_t c) {
        // A deeper sample saturates quickly, as its value is not normalised: a 4-bit 3 with Decode
        // (0, 0.5) gives 1.5, which is clamped to 1.
        return Packed::Round(Packed::Clamp(v * scales[c] + offsets[c], 0.0, 1.0), 1);
    });
}

void SamplesIndexToInt(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                       std::uint32_t y0, std::uint32_t h, std::uint8_t indexBits, std::int32_t srcStride,
                       const std::uint8_t* src, const std::uint8_t* table, std::uint32_t tableEntries,
                       std::uint8_t tableBits, std::uint8_t components, std::int32_t dstStride, std::uint8_t* dst,
                       std::uint32_t dstSize)
{
    if (width == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckRegion(x0, w, width, y0, h, height);
    if (!IsExactDepth(indexBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, indexBits);
    // A pixel is a single index in the source, hence one component here; `components` describes
    // the table entries and the destination pixels.
    CheckSourceStride(srcStride, CalcMinStride(width, 1, indexBits));
    if (src == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // No size is passed for the table, so the caller must supply tableEntries x components x
    // tableBits bits, rounded up to whole bytes.
    if (table == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (tableEntries == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, tableEntries);
    if (!IsSampleDepth(tableBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, tableBits);
    if (components == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckDestinationStride(dstStride, CalcMinStride(w, components, tableBits));
    if (dst == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckDestinationSize(dstStride, h, dstSize);

    // Cannot wrap, as a table without entries was refused above.
    const std::uint32_t last = tableEntries - 1;
    const std::uint64_t srcStep = Magnitude(srcStride);
    const std::uint64_t dstStep = Magnitude(dstStride);
    // Entries follow one another without padding, so below 8 bits an entry may start inside a
    // byte: with 3 components at 4 bits, entry 1 begins at bit 12.
    const std::uint64_t entryBits = std::uint64_t(components) * tableBits;
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* in = src + srcStep * (std::uint64_t(y0) + y);
        std::uint8_t* out = dst + dstStep * y;
        std::uint64_t inBit = std::uint64_t(x0) * indexBits;
        std::uint64_t outBit = 0;
        for (std::uint32_t x = 0; x < w; ++x, inBit += indexBits) {
            std::uint32_t index = Packed::Read(in, inBit, indexBits);
            // In a table of 10 entries a 4-bit index of 12 selects entry 9.
            if (index > last)
                index = last;
            const std::uint64_t entryBit = index * entryBits;
            // At 8 or 16 bits entries and output pixels both start on byte boundaries, so a whole
            // entry is copied at once with its byte order as it stands. Smaller depths are moved
            // sample by sample below.
            if (tableBits >= 8) {
                std::memcpy(out + outBit / 8, table + entryBit / 8, entryBits / 8);
                outBit += entryBits;
                continue;
            }
            for (std::uint8_t c = 0; c < components; ++c, outBit += tableBits)
                Packed::Write(out, outBit, tableBits, Packed::Read(table, entryBit + std::uint64_t(c) * tableBits,
                                                                   tableBits));
        }
    }
}

void SamplesIntToDouble(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t w,
                        std::uint32_t y0, std::uint32_t h, std::uint32_t components,
                        const std::vector<double>& decode, const std::vector<double>& range, std::uint8_t srcBits,
                        std::int32_t srcStride, const std::uint8_t* src, double* dst, std::size_t dstSize)
{
    if (width == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    if (height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, height);
    CheckRegion(x0, w, width, y0, h, height);
    if (components == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Rows are sized with 8-bit component counts: a larger count would
    // wrap there and let the stride check pass short rows.
    if (components > 255)
        FOLVEX_THROW(ERR_WRONG_PARAM, components);
    if (!decode.empty() && decode.size() != 2 * std::size_t(components))
        FOLVEX_THROW(ERR_WRONG_PARAM, decode.size());
    if (!range.empty() && range.size() != 2 * std::size_t(components))
        FOLVEX_THROW(ERR_WRONG_PARAM, range.size());
    if (!IsSampleDepth(srcBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, srcBits);
    // The cast loses nothing because counts above 255 were refused just before; the same holds in
    // SamplesDoubleToInt.
    CheckSourceStride(srcStride, CalcMinStride(width, std::uint8_t(components), srcBits));
    if (src == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (dst == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // dstSize counts doubles, not bytes. h x w always fits 64 bits, but the further factor of
    // components may not, and a wrapped product could pass for a small one.
    if (Packed::SaturatingProduct(std::uint64_t(h) * w, components) > dstSize)
        FOLVEX_THROW(ERR_SMALL_BUFFER, dstSize);

    // Held as a double so that v / srcMax below is not an integer division.
    const double srcMax = MaxSample(srcBits);
    const bool trivial = IsTrivialDecode(decode);
    std::vector<double> offsets(components, 0.0), scales(components, 1.0 / srcMax);
    if (!trivial)
        for (std::uint32_t c = 0; c < components; ++c) {
            offsets[c] = decode[2 * c];
            scales[c] = (decode[2 * c + 1] - decode[2 * c]) / srcMax;
        }
    const std::uint64_t srcStep = Magnitude(srcStride);
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* in = src + srcStep * (std::uint64_t(y0) + y);
        // Output is one unbroken run of doubles with no stride, while each source row restarts at
        // the bit of column x0.
        std::uint64_t bit = std::uint64_t(x0) * components * srcBits;
        for (std::uint32_t x = 0; x < w; ++x)
            for (std::uint32_t c = 0; c < components; ++c, bit += srcBits) {
                const std::uint32_t v = Packed::Read(in, bit, srcBits);
                // The trivial case divides directly, so the largest sample gives exactly 1.0. With
                // Decode (-100, 100) at 8 bits, sample 51 gives -100 + 51 x 200 / 255 = -60, which
                // a Range of (-50, 50) then raises to -50.
                double d = trivial ? v / srcMax : offsets[c] + v * scales[c];
                if (!range.empty()) {
                    // Plain comparisons: a reversed pair yields its maximum.
                    if (d < range[2 * c])
                        d = range[2 * c];
                    if (d > range[2 * c + 1])
                        d = range[2 * c + 1];
                }
                *dst++ = d;
            }
    }
}

void SamplesDoubleToInt(std::uint32_t width, std::uint32_t height, std::uint32_t components,
                        const std::vector<double>& encode, const double* src, std::uint8_t dstBits,
                        std::int32_t dstStride, std::uint8_t* dst, std::size_t dstSize)
{
    if (width == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    if (height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, height);
    if (components == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (components > 255)
        FOLVEX_THROW(ERR_WRONG_PARAM, components);
    if (!encode.empty() && encode.size() != 2 * std::size_t(components))
        FOLVEX_THROW(ERR_WRONG_PARAM, encode.size());
    // The source comes without a size: the caller must supply height x width x components doubles
    // in one run.
    if (src == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!IsSampleDepth(dstBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, dstBits);
    CheckDestinationStride(dstStride, CalcMinStride(width, std::uint8_t(components), dstBits));
    if (dst == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckDestinationSize(dstStride, height, dstSize);

    const std::uint32_t max = MaxSample(dstBits);
    const bool trivial = IsTrivialEncode(encode);
    std::vector<double> offsets(components, 0.0), scales(components, double(max));
    if (!trivial)
        for (std::uint32_t c = 0; c < components; ++c) {
            // Encode (-1, 1) at 8 bits has offset -1 and scale 127.5, so 0.2 becomes 1.2 x 127.5 =
            // 153. A reversed pair simply gets a negative scale: with (1, 0), 0.2 becomes 204.
            offsets[c] = encode[2 * c];
            const double span = encode[2 * c + 1] - encode[2 * c];
            // An empty Encode span is a step at its value, not a division by 0.
            scales[c] = span != 0.0 ? max / span : 0.0;
        }
    const std::uint64_t dstStep = Magnitude(dstStride);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* out = dst + dstStep * y;
        std::uint64_t bit = 0;
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t c = 0; c < components; ++c, bit += dstBits) {
                const double d = *src++;
                std::uint32_t value;
                // A scale of 0 marks the empty span set up above. With Encode (0.5, 0.5) at 8
                // bits, 0.6 gives 255 while 0.5 itself gives 0; a NaN fails the comparison and
                // gives 0 as well.
                if (trivial)
                    value = Packed::Round(Packed::Clamp(d, 0.0, 1.0) * max, max);
                else if (scales[c] != 0.0)
                    value = Packed::Round((d - offsets[c]) * scales[c], max);
                else
                    value = d > offsets[c] ? max : 0;
                Packed::Write(out, bit, dstBits, value);
            }
    }
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
