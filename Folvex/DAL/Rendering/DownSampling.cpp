// Block averages (colours) and block centres (palette indices) of packed
// samples, read row by row so that the source is walked once in order.
#include "Folvex/DAL/Rendering/DownSampling.h"

#include <algorithm>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Functions/ReadBits.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// The bytes a layout needs, or false when the count overflows 64 bits.
bool Product(std::uint64_t a, std::uint64_t b, std::uint64_t& result)
{
    return !__builtin_mul_overflow(a, b, &result);
}

std::uint64_t CeilDivide(std::uint64_t value, std::uint64_t divisor)
{
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}

// The sample of `bits` starting at bit `first` of the row.
std::uint32_t Sample(const std::uint8_t* row, std::uint64_t first, int bits)
{
    if (bits == 8)
        return row[first / 8];
    return Helpers::ReadBits(row, static_cast<long long>(first), static_cast<long long>(first + bits));
}

// The sample brought to 8 bits.
std::uint32_t To8Bits(std::uint32_t value, int bits)
{
    switch (bits)
    {
    case 1:
        return value * 255;
    case 2:
        return value * 85;
    case 4:
        return value * 17;
    case 16:
        return value >> 8;
    default:
        return value;
    }
}

// Adds the byte samples of one row to the sums of its blocks, N components
// a pixel: each block is summed in locals first, since stores into the sums
// could otherwise change the bytes read (a byte may alias anything) and
// every sample would cost a load and a store of its sum.
template <int N>
void SumByteRow(const std::uint8_t* sample, std::uint64_t* sum, int width, int factorX)
{
    for (int x0 = 0; x0 < width; x0 += factorX, sum += N)
    {
        const int blockWidth = std::min(factorX, width - x0);
        std::uint64_t block[N] = {};
        for (int x = 0; x < blockWidth; ++x, sample += N)
            for (int c = 0; c < N; ++c)
                block[c] += sample[c];
        for (int c = 0; c < N; ++c)
            sum[c] += block[c];
    }
}

// The first `samples` samples of a row of 1, 2 or 4 bits, each brought to
// 8 bits as To8Bits brings it.
void UnpackRow(const std::uint8_t* row, std::size_t samples, int bits, std::uint8_t* out)
{
    const std::size_t perByte = std::size_t(8 / bits);
    const unsigned mask = (1u << bits) - 1u;
    const unsigned scale = bits == 1 ? 255u : bits == 2 ? 85u : 17u;
    for (std::size_t i = 0; i < samples; ++i)
    {
        const unsigned shift = unsigned(8 - bits * int(i % perByte + 1));
        out[i] = static_cast<std::uint8_t>(((unsigned(row[i / perByte]) >> shift) & mask) * scale);
    }
}

} // namespace

void DownSampling(const std::uint8_t* source, std::size_t sourceLength, std::uint8_t* target,
                  std::size_t targetLength, int width, int height, int components, int bitsPerComponent,
                  int factorX, int factorY, bool indexed)
{
    if (source == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (target == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (width < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    if (height < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, height);
    if (components <= 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, components);
    const int bits = bitsPerComponent;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        FOLVEX_THROW(ERR_WRONG_PARAM, bits);
    if (indexed && bits == 16)
        FOLVEX_THROW(ERR_WRONG_PARAM, bits);
    if (factorX < 1)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (factorY < 1)
        FOLVEX_THROW(ERR_WRONG_PARAM);

    // Sizes in 64 bits; a layout whose size overflows cannot fit any buffer.
    const std::uint64_t pixelBits = std::uint64_t(components) * std::uint64_t(bits);
    std::uint64_t rowBits = 0, sourceBytes = 0;
    const bool sourceCounted = Product(pixelBits, std::uint64_t(width), rowBits) &&
                               Product(CeilDivide(rowBits, 8), std::uint64_t(height), sourceBytes);
    if (!sourceCounted || sourceBytes > sourceLength)
        FOLVEX_THROW(ERR_SMALL_BUFFER, static_cast<unsigned long long>(sourceLength));
    const std::uint64_t rowLength = CeilDivide(rowBits, 8);
    const std::uint64_t outWidth = CeilDivide(std::uint64_t(width), std::uint64_t(factorX));
    const std::uint64_t outHeight = CeilDivide(std::uint64_t(height), std::uint64_t(factorY));
    std::uint64_t outRow = 0, targetBytes = 0;
    if (!Product(outWidth, std::uint64_t(components), outRow) || !Product(outRow, outHeight, targetBytes) ||
        targetBytes > targetLength)
        FOLVEX_THROW(ERR_SMALL_BUFFER, static_cast<unsigned long long>(targetLength));
    if (width == 0 || height == 0)
        return;

    std::uint8_t* out = target;
    if (indexed)
    {
        for (std::uint64_t y0 = 0; y0 < std::uint64_t(height); y0 += std::uint64_t(factorY))
        {
            const std::uint64_t blockHeight = std::min<std::uint64_t>(factorY, std::uint64_t(height) - y0);
            const std::uint8_t* row = source + (y0 + (blockHeight - 1) / 2) * rowLength;
            for (std::uint64_t x0 = 0; x0 < std::uint64_t(width); x0 += std::uint64_t(factorX))
            {
                const std::uint64_t blockWidth = std::min<std::uint64_t>(factorX, std::uint64_t(width) - x0);
                const std::uint64_t first = (x0 + (blockWidth - 1) / 2) * pixelBits;
                for (int c = 0; c < components; ++c)
                    *out++ = static_cast<std::uint8_t>(Sample(row, first + std::uint64_t(c) * bits, bits));
            }
        }
        return;
    }

    // The sums of one band of rows, one per output component. Each term is
    // at most 255 and the source holds at most 8 x sourceLength samples, so
    // 64 bits never overflow.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(outRow));
    // Rows of fewer bits are brought to bytes first, for the byte sums (a
    // row too long to hold eight times over is read sample by sample).
    const bool unpack =
        bits < 8 && components <= 4 && std::uint64_t(width) * std::uint64_t(components) <= (1u << 24);
    std::vector<std::uint8_t> unpacked(unpack ? std::size_t(width) * std::size_t(components) : 0);
    for (std::uint64_t y0 = 0; y0 < std::uint64_t(height); y0 += std::uint64_t(factorY))
    {
        const std::uint64_t blockHeight = std::min<std::uint64_t>(factorY, std::uint64_t(height) - y0);
        std::fill(sums.begin(), sums.end(), 0);
        for (std::uint64_t y = y0; y < y0 + blockHeight; ++y)
        {
            const std::uint8_t* row = source + y * rowLength;
            std::uint64_t* sum = sums.data();
            if (unpack)
            {
                UnpackRow(row, unpacked.size(), bits, unpacked.data());
                row = unpacked.data();
            }
            if ((bits == 8 || unpack) && components <= 4)
            {
                // Byte samples of the common colour spaces, read straight:
                // the sums are the same as below.
                switch (components)
                {
                case 1: SumByteRow<1>(row, sum, width, factorX); break;
                case 2: SumByteRow<2>(row, sum, width, factorX); break;
                case 3: SumByteRow<3>(row, sum, width, factorX); break;
                default: SumByteRow<4>(row, sum, width, factorX); break;
                }
                continue;
            }
            if (bits == 8)
            {
                const std::uint8_t* sample = row;
                for (int x0 = 0; x0 < width; x0 += factorX, sum += components)
                {
                    const int blockWidth = std::min(factorX, width - x0);
                    for (int x = 0; x < blockWidth; ++x)
                        for (int c = 0; c < components; ++c)
                            sum[c] += *sample++;
                }
                continue;
            }
            std::uint64_t bit = 0;
            int inBlock = 0;
            for (int x = 0; x < width; ++x)
            {
                for (int c = 0; c < components; ++c, bit += std::uint64_t(bits))
                    sum[c] += To8Bits(Sample(row, bit, bits), bits);
                if (++inBlock == factorX)
                {
                    inBlock = 0;
                    sum += components;
                }
            }
        }
        for (std::uint64_t x = 0; x < outWidth; ++x)
        {
            const std::uint64_t x0 = x * std::uint64_t(factorX);
            const std::uint64_t count = std::min<std::uint64_t>(factorX, std::uint64_t(width) - x0) * blockHeight;
            for (int c = 0; c < components; ++c)
                *out++ = static_cast<std::uint8_t>(sums[std::size_t(x * std::uint64_t(components)) + c] / count);
        }
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
