/*
 * Takes a matte colour back out of an image that was blended with it in advance, using the image's
 * soft mask as alpha. The arguments are checked first, before anything is written. Then each pixel
 * is read, decoded to 0 to 1, freed of the matte and written at the same depth and place. The
 * output uses the plain 0 to max range, so the decode array is used up here and must not be
 * applied to it again.
 */
#include "Folvex/DAL/Images/Deblend.h"

#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/PackedSamples.h"
#include "Folvex/DAL/Colors/SampleConversion.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// Sets one sample without clearing its neighbours first, so the output may
// be the image buffer itself: samples not yet read stay as they were.
void Put(std::uint8_t* row, std::uint64_t bit, std::uint8_t bits, std::uint32_t value)
{
    // Samples of 8 bits or more share no byte with a neighbour, so they can be written directly.
    if (bits >= 8) {
        Packed::Write(row, bit, bits, value);
        return;
    }
    std::uint8_t& byte = row[bit / 8];
    // Counts from the most significant bit: a 2-bit sample at bit 4 has shift 2 and mask 0x0C. The
    // sample must not cross a byte boundary.
    const unsigned shift = 8 - bits - unsigned(bit % 8);
    const unsigned mask = Packed::MaxSample(bits) << shift;
    byte = std::uint8_t((byte & ~mask) | ((value << shift) & mask));
}

} // namespace

void DecodeAndDeblend(std::uint32_t width, std::uint32_t height, std::uint8_t components,
                      const std::vector<double>& decode, const std::vector<double>& matte, std::uint8_t bits,
                      const std::uint8_t* image, std::size_t imageSize, std::uint32_t maskWidth,
                      std::uint32_t maskHeight, const std::vector<double>& maskDecode, std::uint8_t maskBits,
                      const std::uint8_t* mask, std::size_t maskSize, std::uint8_t* output, std::size_t outputSize)
{
    if (width == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (components == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!decode.empty() && decode.size() != 2 * std::size_t(components))
        FOLVEX_THROW(ERR_WRONG_PARAM, decode.size(), components);
    if (matte.size() != components)
        FOLVEX_THROW(ERR_WRONG_PARAM, matte.size(), components);
    for (double value : matte)
        if (!(value >= 0.0 && value <= 1.0)) // a NaN fails too
            FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!IsSampleDepth(bits))
        FOLVEX_THROW(ERR_WRONG_PARAM, bits);
    if (image == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint64_t stride = CalcMinStride(width, components, bits);
    // A product too large for 64 bits must not wrap round to a small number and pass the size
    // test.
    const std::uint64_t imageBytes = Packed::SaturatingProduct(height, stride);
    if (imageBytes > imageSize)
        FOLVEX_THROW(ERR_SMALL_BUFFER, imageSize);
    // Mask and image are read at the same x and y without scaling, so their sizes must match.
    if (maskWidth != width)
        FOLVEX_THROW(ERR_WRONG_PARAM, maskWidth, width);
    if (maskHeight != height)
        FOLVEX_THROW(ERR_WRONG_PARAM, maskHeight, height);
    if (!maskDecode.empty() && maskDecode.size() != 2)
        FOLVEX_THROW(ERR_WRONG_PARAM, maskDecode.size());
    if (!IsSampleDepth(maskBits))
        FOLVEX_THROW(ERR_WRONG_PARAM, maskBits);
    if (mask == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint64_t maskStride = CalcMinStride(width, 1, maskBits);
    if (Packed::SaturatingProduct(height, maskStride) > maskSize)
        FOLVEX_THROW(ERR_SMALL_BUFFER, maskSize);
    if (output == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Output rows have the same stride as image rows, so the same byte count applies.
    if (imageBytes > outputSize)
        FOLVEX_THROW(ERR_SMALL_BUFFER, outputSize);

    const std::uint32_t max = Packed::MaxSample(bits);
    // Without a decode array sample 0 stands for 0.0 and max for 1.0. With a decode of 1 0 at 8
    // bits, the offset is 1 and the scale -1/255, so 255 becomes 0.0.
    std::vector<double> offsets(components, 0.0), scales(components, 1.0 / max), pixel(components);
    if (!decode.empty())
        for (std::uint8_t k = 0; k < components; ++k) {
            offsets[k] = decode[2 * k];
            scales[k] = (decode[2 * k + 1] - decode[2 * k]) / max;
        }
    const double maskOffset = maskDecode.empty() ? 0.0 : maskDecode[0];
    const double maskScale = ((maskDecode.empty() ? 1.0 : maskDecode[1]) - maskOffset) / Packed::MaxSample(maskBits);
    const std::uint64_t rowBits = std::uint64_t(width) * components * bits;

    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = image + stride * y;
        const std::uint8_t* alphaRow = mask + maskStride * y;
        std::uint8_t* out = output + stride * y;
        std::uint64_t bit = 0;
        for (std::uint32_t x = 0; x < width; ++x) {
            const double a =
                Packed::Clamp(Packed::Read(alphaRow, std::uint64_t(x) * maskBits, maskBits) * maskScale + maskOffset,
                              0.0, 1.0);
            // All of the pixel is read before any of it is written.
            for (std::uint8_t k = 0; k < components; ++k)
                pixel[k] = Packed::Read(in, bit + std::uint64_t(k) * bits, bits);
            for (std::uint8_t k = 0; k < components; ++k, bit += bits) {
                double r = 0.0;
                // Alpha 0 keeps nothing of the original colour and would divide by zero, so such a
                // sample comes out as 0.
                if (a != 0.0) {
                    const double c = Packed::Clamp(pixel[k] * scales[k] + offsets[k], 0.0, 1.0);
                    // The blended value is c = a * r + (1 - a) * matte, solved here for r. With a
                    // = 0.5, matte 1.0 and c = 0.75, m is 0.5 and r is 0.5.
                    const double m = matte[k] * (1.0 - a);
                    // Holding c within m to m + a keeps r within 0 to 1, for samples no blend
                    // could have produced: in the same example c = 0.25 is raised to 0.5 and gives
                    // 0.
                    r = (std::fmin(std::fmax(c, m), m + a) - m) / a;
                }
                Put(out, bit, bits, Packed::Round(r * max, max));
            }
        }
        // The bits after the row's last sample come out 0, as every
        // re-packed row of this library.
        if (rowBits % 8 != 0)
            out[rowBits / 8] = std::uint8_t(out[rowBits / 8] & (0xFF << (8 - rowBits % 8)));
    }
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
