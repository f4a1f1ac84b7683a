// A stencil drawn much smaller than its samples, reduced while its rows are
// read: each block of samples becomes one byte, the share of the block that
// paints. The drawing then filters a few of these bytes a device pixel
// instead of hundreds of samples, and a stencil decoded chunk by chunk
// never holds its full samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class StencilReduction
{
public:
    // A stencil of width x height 1-bit samples (rows of ceil(width / 8)
    // bytes, top row first, the first sample of a byte in its top bit)
    // reduced by factorX x factorY; with zeroPaints the samples 0 paint,
    // else the samples 1. Sizes or factors of 0 are ERR_WRONG_PARAM; a
    // reduced size beyond what memory can hold ERR_NOT_ENOUGH_MEMORY.
    StencilReduction(std::uint32_t width, std::uint32_t height, std::uint32_t factorX, std::uint32_t factorY,
                     bool zeroPaints);

    // The next bytes of the samples, in order, in chunks of any length;
    // bytes after the last row are ignored, and the bits after the last
    // column of a row never read.
    void Add(const std::uint8_t* bytes, std::size_t length);
    // Whether every row was read.
    bool Complete() const { return m_Row == m_Height; }

    // ceil(width / factorX) x ceil(height / factorY) bytes, rows packed, top
    // row first: for each block (smaller at the right and bottom edges)
    // 255 x the share of its samples that paint, rounded to the nearest.
    // Rows not read yet are 0.
    std::uint32_t Width() const { return m_ReducedWidth; }
    std::uint32_t Height() const { return m_ReducedHeight; }
    const std::vector<std::uint8_t>& Coverage() const { return m_Coverage; }
    // The stencil's extent in blocks: width / factorX x height / factorY.
    double BlocksWide() const { return double(m_Width) / m_FactorX; }
    double BlocksHigh() const { return double(m_Height) / m_FactorY; }

private:
    void AddRow(const std::uint8_t* row);
    void EndBand();

    std::uint32_t m_Width;
    std::uint32_t m_Height;
    std::uint32_t m_FactorX;
    std::uint32_t m_FactorY;
    bool m_ZeroPaints;
    std::size_t m_RowBytes;
    std::uint8_t m_LastByteMask; // the bits of a row's last byte inside it
    std::uint32_t m_ReducedWidth;
    std::uint32_t m_ReducedHeight;
    std::uint32_t m_Row = 0;         // rows read
    std::uint32_t m_RowsInBand = 0;  // of the band being summed
    std::vector<std::uint64_t> m_Counts; // painting samples per block of the band
    std::vector<std::uint8_t> m_Partial; // a row begun in one chunk
    std::vector<std::uint8_t> m_Coverage;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
