/*
 * Shrinks a one-bit stencil to one coverage byte per block of m_FactorX by m_FactorY samples, 255
 * where every sample paints. Add cuts the incoming bytes into rows, AddRow adds each row's
 * painting bits to the per-block counts, and EndBand turns the counts into one output row once a
 * band of rows is full or the image ends. The counts, the partial row and the row numbers carry
 * over between calls, so rows must arrive in order, top of the output first.
 */
#include "Folvex/DAL/Rendering/StencilReduction.h"

#include <algorithm>
#include <limits>
#include <new>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// The mask keeps the top width % 8 bits of a row's last byte: width 10 gives 0xC0, width 16 gives
// 0xFF. The reduced sizes round up, so 10 samples by 3 make 4 blocks. Their tests for a zero
// factor are needed because initializers run before the body's checks.
StencilReduction::StencilReduction(std::uint32_t width, std::uint32_t height, std::uint32_t factorX,
                                   std::uint32_t factorY, bool zeroPaints)
    : m_Width(width), m_Height(height), m_FactorX(factorX), m_FactorY(factorY), m_ZeroPaints(zeroPaints),
      m_RowBytes((std::size_t(width) + 7) / 8),
      m_LastByteMask(static_cast<std::uint8_t>(0xFFu << ((8 - width % 8) % 8))),
      m_ReducedWidth(factorX == 0 ? 0 : width / factorX + (width % factorX != 0 ? 1 : 0)),
      m_ReducedHeight(factorY == 0 ? 0 : height / factorY + (height % factorY != 0 ? 1 : 0))
{
    if (width == 0 || height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width == 0 ? width : height);
    if (factorX == 0 || factorY == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, factorX == 0 ? factorX : factorY);
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(std::uint64_t(m_ReducedWidth), std::uint64_t(m_ReducedHeight), &bytes) ||
        bytes > std::numeric_limits<std::size_t>::max() / 2)
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, static_cast<unsigned long long>(bytes));
    try
    {
        // One count more: a row's bits past its last block, always 0, land
        // there.
        m_Counts.assign(std::size_t(m_ReducedWidth) + 1, 0);
        // Bands that have not ended yet read as 0.
        m_Coverage.assign(std::size_t(bytes), 0);
    }
    catch (const std::bad_alloc&)
    {
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, static_cast<unsigned long long>(bytes));
    }
}

// Input may be split anywhere: an unfinished row waits in m_Partial for the next call. Bytes after
// the last row are ignored.
void StencilReduction::Add(const std::uint8_t* bytes, std::size_t length)
{
    while (length > 0 && !Complete())
    {
        // Whole rows are read straight from the caller's buffer, but only with no partial row
        // pending, or the rows would shift.
        if (m_Partial.empty() && length >= m_RowBytes)
        {
            AddRow(bytes);
            bytes += m_RowBytes;
            length -= m_RowBytes;
            continue;
        }
        const std::size_t take = std::min(length, m_RowBytes - m_Partial.size());
        m_Partial.insert(m_Partial.end(), bytes, bytes + take);
        bytes += take;
        length -= take;
        if (m_Partial.size() == m_RowBytes)
        {
            AddRow(m_Partial.data());
            m_Partial.clear();
        }
    }
}

void StencilReduction::AddRow(const std::uint8_t* row)
{
    const std::uint8_t flip = m_ZeroPaints ? 0xFF : 0x00;
    std::uint64_t* counts = m_Counts.data();
    std::uint64_t position = 0; // of the byte's first bit in the row
    std::uint64_t boundary = m_FactorX; // where the next block begins
    std::size_t block = 0;
    for (std::size_t i = 0; i < m_RowBytes; ++i, position += 8)
    {
        unsigned bits = std::uint8_t(row[i] ^ flip);
        // Masking must follow the flip, which would otherwise turn zero padding bits into painted
        // ones.
        if (i + 1 == m_RowBytes)
            bits &= m_LastByteMask;
        if (position + 8 <= boundary)
        {
            // The whole byte lies in one block.
            counts[block] += unsigned(__builtin_popcount(bits));
            if (position + 8 == boundary)
            {
                block = std::min(block + 1, std::size_t(m_ReducedWidth));
                boundary += m_FactorX;
            }
            continue;
        }
        // The byte's bits go to the blocks they lie in, top bits first.
        std::uint64_t at = position;
        unsigned left = 8;
        while (left > 0)
        {
            // With a factor of 3, the first byte splits into 3, 3 and 2 bits, and the next byte
            // begins with the 1 bit still owed to the third block.
            const unsigned take = unsigned(std::min<std::uint64_t>(left, boundary - at));
            const unsigned part = (bits >> (left - take)) & ((1u << take) - 1u);
            counts[block] += unsigned(__builtin_popcount(part));
            at += take;
            left -= take;
            if (at == boundary)
            {
                block = std::min(block + 1, std::size_t(m_ReducedWidth));
                boundary += m_FactorX;
            }
        }
    }
    ++m_Row;
    // The last band may hold fewer than m_FactorY rows.
    if (++m_RowsInBand == m_FactorY || Complete())
        EndBand();
}

void StencilReduction::EndBand()
{
    // m_Row already counts the row just added, hence the minus one.
    const std::uint32_t band = (m_Row - 1) / m_FactorY;
    std::uint8_t* out = m_Coverage.data() + std::size_t(band) * m_ReducedWidth;
    const std::uint64_t rows = m_RowsInBand;
    for (std::uint32_t block = 0; block < m_ReducedWidth; ++block)
    {
        // The last block may be narrower: width 10 by 3 leaves it 1 column.
        const std::uint64_t columns =
            std::min<std::uint64_t>(m_FactorX, std::uint64_t(m_Width) - std::uint64_t(block) * m_FactorX);
        const std::uint64_t samples = columns * rows;
        // Adding half the divisor rounds to nearest: 5 of 16 samples give (1275 + 8) / 16 = 80.
        out[block] = static_cast<std::uint8_t>((m_Counts[block] * 255u + samples / 2) / samples);
    }
    std::fill(m_Counts.begin(), m_Counts.end(), 0);
    m_RowsInBand = 0;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
