// Block averages (colours) and block centres (palette indices) of packed
// samples, read row by row so that the source is walked once in order.
#include "Folvex/DAL/Rendering/DownSampling.h"

#include <algorithm>
#include <cstring>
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

// Adds one row of byte samples to the sums of their columns.
void AddToColumns(const std::uint8_t* row, std::uint32_t* columns, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i)
        columns[i] += row[i];
}

// floor(n / d) for the sums of a block (n at most 255 d), by a multiplication
// instead of a division for every output sample; the estimate is off by at
// most one and corrected.
class BlockDivider
{
public:
    explicit BlockDivider(std::uint64_t d) : m_Divisor(d), m_Reciprocal(1.0 / static_cast<double>(d)) {}
    std::uint64_t operator()(std::uint64_t n) const
    {
        std::uint64_t q = static_cast<std::uint64_t>(static_cast<double>(n) * m_Reciprocal);
        if (q * m_Divisor > n)
            --q;
        else if ((q + 1) * m_Divisor <= n)
            ++q;
        return q;
    }

private:
    std::uint64_t m_Divisor;
    double m_Reciprocal;
};

// The averages of the blocks of one band from the sums of its columns, N
// components a pixel.
template <int N>
void AverageBlocks(const std::uint32_t* columns, std::uint64_t width, std::uint64_t factorX,
                   std::uint64_t blockHeight, std::uint8_t* out)
{
    const auto average = [&](std::uint64_t x0, std::uint64_t blockWidth, const BlockDivider& divide) {
        std::uint64_t sum[N] = {};
        const std::uint32_t* column = columns + x0 * N;
        for (std::uint64_t x = 0; x < blockWidth; ++x, column += N)
            for (int c = 0; c < N; ++c)
                sum[c] += column[c];
        for (int c = 0; c < N; ++c)
            *out++ = static_cast<std::uint8_t>(divide(sum[c]));
    };
    const std::uint64_t whole = width / factorX;
    const BlockDivider divide(factorX * blockHeight);
    for (std::uint64_t block = 0; block < whole; ++block)
        average(block * factorX, factorX, divide);
    if (whole * factorX < width)
        average(whole * factorX, width - whole * factorX, BlockDivider((width - whole * factorX) * blockHeight));
}

// The samples of every byte value, each brought to 8 bits as To8Bits brings
// it, for samples of 1, 2 and 4 bits (8, 4 and 2 samples a byte).
struct UnpackTable
{
    explicit UnpackTable(int bits)
    {
        const int perByte = 8 / bits;
        for (unsigned byte = 0; byte < 256; ++byte)
            for (int i = 0; i < perByte; ++i)
                values[byte][i] = static_cast<std::uint8_t>(
                    To8Bits((byte >> unsigned(8 - bits * (i + 1))) & ((1u << bits) - 1u), bits));
    }
    std::uint8_t values[256][8] = {};
};

template <int Bits>
void UnpackBytes(const std::uint8_t* row, std::size_t bytes, std::uint8_t* out)
{
    static const UnpackTable table(Bits);
    constexpr std::size_t perByte = 8 / Bits;
    for (std::size_t i = 0; i < bytes; ++i, out += perByte)
        std::memcpy(out, table.values[row[i]], perByte);
}

// The first `samples` samples of a row of 1, 2 or 4 bits, each brought to
// 8 bits as To8Bits brings it: whole bytes through the table, the samples
// of a last partial byte one by one.
void UnpackRow(const std::uint8_t* row, std::size_t samples, int bits, std::uint8_t* out)
{
    const std::size_t perByte = std::size_t(8 / bits);
    const std::size_t whole = samples / perByte;
    switch (bits)
    {
    case 1: UnpackBytes<1>(row, whole, out); break;
    case 2: UnpackBytes<2>(row, whole, out); break;
    default: UnpackBytes<4>(row, whole, out); break;
    }
    const unsigned mask = (1u << bits) - 1u;
    for (std::size_t i = whole * perByte; i < samples; ++i)
    {
        const unsigned shift = unsigned(8 - bits * int(i % perByte + 1));
        out[i] = static_cast<std::uint8_t>(To8Bits((unsigned(row[i / perByte]) >> shift) & mask, bits));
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

    // Byte samples (8 bits, or fewer brought to bytes first) are summed down
    // each column of a band, then across each block of the band's columns:
    // the same sums as block by block, in a loop over the row that the
    // compiler widens. A column's sum is at most 255 x factorY.
    const std::uint64_t rowSamples = std::uint64_t(width) * std::uint64_t(components);
    if (bits <= 8 && rowSamples <= (1u << 24) && factorY <= (1 << 24))
    {
        std::vector<std::uint32_t> columns(static_cast<std::size_t>(rowSamples));
        std::vector<std::uint8_t> unpacked(bits < 8 ? static_cast<std::size_t>(rowSamples) : 0);
        for (std::uint64_t y0 = 0; y0 < std::uint64_t(height); y0 += std::uint64_t(factorY))
        {
            const std::uint64_t blockHeight = std::min<std::uint64_t>(factorY, std::uint64_t(height) - y0);
            std::fill(columns.begin(), columns.end(), 0);
            for (std::uint64_t y = y0; y < y0 + blockHeight; ++y)
            {
                const std::uint8_t* row = source + y * rowLength;
                if (bits < 8)
                {
                    UnpackRow(row, unpacked.size(), bits, unpacked.data());
                    row = unpacked.data();
                }
                AddToColumns(row, columns.data(), columns.size());
            }
            switch (components)
            {
            case 1: AverageBlocks<1>(columns.data(), width, factorX, blockHeight, out); break;
            case 3: AverageBlocks<3>(columns.data(), width, factorX, blockHeight, out); break;
            case 4: AverageBlocks<4>(columns.data(), width, factorX, blockHeight, out); break;
            default:
                for (std::uint64_t x0 = 0; x0 < std::uint64_t(width); x0 += std::uint64_t(factorX))
                {
                    const std::uint64_t blockWidth = std::min<std::uint64_t>(factorX, std::uint64_t(width) - x0);
                    const BlockDivider divide(blockWidth * blockHeight);
                    const std::uint32_t* column = columns.data() + x0 * std::uint64_t(components);
                    for (int c = 0; c < components; ++c)
                    {
                        std::uint64_t sum = 0;
                        for (std::uint64_t x = 0; x < blockWidth; ++x)
                            sum += column[x * std::uint64_t(components) + std::uint64_t(c)];
                        out[c] = static_cast<std::uint8_t>(divide(sum));
                    }
                    out += components;
                }
                continue;
            }
            out += outWidth * std::uint64_t(components);
        }
        return;
    }

    // Anything else sample by sample, the sums of one band of rows kept per
    // output component. Each term is at most 255 and the source holds at
    // most 8 x sourceLength samples, so 64 bits never overflow.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(outRow));
    for (std::uint64_t y0 = 0; y0 < std::uint64_t(height); y0 += std::uint64_t(factorY))
    {
        const std::uint64_t blockHeight = std::min<std::uint64_t>(factorY, std::uint64_t(height) - y0);
        std::fill(sums.begin(), sums.end(), 0);
        for (std::uint64_t y = y0; y < y0 + blockHeight; ++y)
        {
            const std::uint8_t* row = source + y * rowLength;
            std::uint64_t* sum = sums.data();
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
