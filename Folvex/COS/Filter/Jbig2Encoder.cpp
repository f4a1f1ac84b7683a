#include "Folvex/COS/Filter/Jbig2Encoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Jbig2 {

namespace {

// The probability estimation table of the MQ coder: the probability of
// the less probable symbol, the next state after the more or the less
// probable symbol, and whether the less probable one swaps the sense.
struct Estimate
{
    std::uint16_t qe;
    std::uint8_t nextMps;
    std::uint8_t nextLps;
    std::uint8_t swap;
};

const Estimate Estimates[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},
    {0x0521, 5, 29, 0},  {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},
    {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0}, {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0},
    {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1}, {0x5401, 16, 14, 0},
    {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0},
    {0x1C01, 25, 22, 0}, {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0},
    {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0}, {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0},
    {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0}, {0x02A1, 36, 33, 0},
    {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0},
    {0x0005, 45, 42, 0}, {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

// The context in which typical prediction codes its per-row flag.
const std::uint32_t TypicalPredictionContexts[GenericTemplates] = {0x9B25, 0x0795, 0x00E5, 0x0195};

const int ContextBits[GenericTemplates] = {16, 13, 10, 10};

inline std::uint32_t Pixel(const std::uint8_t* row, std::uint32_t x)
{
    return (row[x >> 3] >> (7 - (x & 7))) & 1u;
}

} // namespace

// ---------------------------------------------------------------------------
// MQ encoder

MQEncoder::MQEncoder() = default;

void MQEncoder::Encode(int bit, std::uint8_t& context)
{
    const int index = context & 0x7F;
    const int mps = context >> 7;
    const Estimate& estimate = Estimates[index];
    const std::uint32_t qe = estimate.qe;
    m_A -= qe;
    if (bit == mps) {
        if ((m_A & 0x8000) != 0) {
            m_C += qe;
            return;
        }
        if (m_A < qe)
            m_A = qe;
        else
            m_C += qe;
        context = std::uint8_t(mps << 7 | estimate.nextMps);
    } else {
        if (m_A < qe)
            m_C += qe;
        else
            m_A = qe;
        const int newMps = estimate.swap ? 1 - mps : mps;
        context = std::uint8_t(newMps << 7 | estimate.nextLps);
    }
    RenormalizeAndEmit();
}

void MQEncoder::RenormalizeAndEmit()
{
    do {
        m_A <<= 1;
        m_C <<= 1;
        if (--m_CT == 0)
            ByteOut();
    } while ((m_A & 0x8000) == 0);
}

void MQEncoder::Emit()
{
    if (m_Started)
        m_Bytes.push_back(char(m_B));
    m_Started = true;
}

void MQEncoder::ByteOut()
{
    // A carry goes into the waiting byte, which cannot be 0xFF: the byte
    // after 0xFF was given a spare bit for it.
    if (m_B != 0xFF && m_C >= 0x8000000) {
        ++m_B;
        m_C &= 0x7FFFFFF;
    }
    Emit();
    if (m_B == 0xFF) {
        // After 0xFF only seven bits go into a byte, so that no byte pair
        // forms a marker.
        m_B = m_C >> 20;
        m_C &= 0xFFFFF;
        m_CT = 7;
    } else {
        m_B = m_C >> 19;
        m_C &= 0x7FFFF;
        m_CT = 8;
    }
}

void MQEncoder::Flush()
{
    // The value with the most trailing one bits inside the final interval.
    const std::uint32_t top = m_C + m_A;
    m_C |= 0xFFFF;
    if (m_C >= top)
        m_C -= 0x8000;
    m_C <<= m_CT;
    ByteOut();
    m_C <<= m_CT;
    ByteOut();
    // A final 0xFF merges with the marker's.
    if (m_B != 0xFF)
        Emit();
    m_Bytes.push_back(char(0xFF));
    m_Bytes.push_back(char(0xAC));
}

std::string MQEncoder::TakeBytes()
{
    std::string bytes;
    bytes.swap(m_Bytes);
    return bytes;
}

// ---------------------------------------------------------------------------
// Generic regions

std::size_t GenericContextCount(int templateNumber)
{
    return std::size_t(1) << ContextBits[templateNumber];
}

GenericRegionCoder::GenericRegionCoder(std::uint32_t width, int templateNumber, bool typicalPrediction)
    : m_Width(width), m_RowBytes((std::size_t(width) + 7) / 8), m_Template(templateNumber),
      m_TypicalPrediction(typicalPrediction)
{
    if (width == 0 || templateNumber < 0 || templateNumber >= GenericTemplates)
        throw std::invalid_argument("generic region width or template");
    for (std::vector<std::uint8_t>& row : m_Rows)
        row.assign(m_RowBytes + 2, 0);
}

void GenericRegionCoder::EncodeRow(const std::uint8_t* input, MQEncoder& encoder, MQContexts& contexts)
{
    std::vector<std::uint8_t>& row = m_Rows[m_Current];
    const std::vector<std::uint8_t>& above = m_Rows[(m_Current + 2) % 3];
    const std::vector<std::uint8_t>& aboveTwo = m_Rows[(m_Current + 1) % 3];
    std::memcpy(row.data(), input, m_RowBytes);
    if (m_Width % 8 != 0)
        row[m_RowBytes - 1] &= std::uint8_t(0xFF << (8 - m_Width % 8));

    bool code = true;
    if (m_TypicalPrediction) {
        // A row equal to the one above is flagged and not coded. The first
        // row is always coded: readers differ on what lies above it.
        const int typical = (m_Row > 0 && std::memcmp(row.data(), above.data(), m_RowBytes) == 0) ? 1 : 0;
        encoder.Encode(typical ^ m_LTP, contexts[TypicalPredictionContexts[m_Template]]);
        m_LTP = typical;
        code = typical == 0;
    }
    if (code) {
        const std::uint8_t* up = above.data();
        const std::uint8_t* upTwo = aboveTwo.data();
        const std::uint8_t* current = row.data();
        // Sliding windows: in `one`, bit k is the pixel at x + 3 - k of the
        // row above; in `two`, bit k is the pixel at x + 2 - k two rows
        // above; in `zero`, bit k is the pixel at x - 1 - k of this row.
        std::uint32_t one = Pixel(up, 0) << 2 | Pixel(up, 1) << 1 | Pixel(up, 2);
        std::uint32_t two = Pixel(upTwo, 0) << 1 | Pixel(upTwo, 1);
        std::uint32_t zero = 0;
        for (std::uint32_t x = 0; x < m_Width; ++x) {
            one = one << 1 | Pixel(up, x + 3);
            two = two << 1 | Pixel(upTwo, x + 2);
            std::uint32_t context;
            switch (m_Template) {
            case 0:
                // x-1..x-4; A1 (x+3), x+2..x-2, A2 (x-3) above; A3 (x+2),
                // x+1..x-1, A4 (x-2) two above.
                context = (zero & 0xF) | (one & 0x7F) << 4 | (two & 0x1F) << 11;
                break;
            case 1:
                // x-1..x-3; A1 (x+3), x+2..x-2 above; x+2..x-1 two above.
                context = (zero & 0x7) | (one & 0x3F) << 3 | (two & 0xF) << 9;
                break;
            case 2:
                // x-1, x-2; A1 (x+2), x+1..x-2 above; x+1..x-1 two above.
                context = (zero & 0x3) | (one >> 1 & 0x1F) << 2 | (two >> 1 & 0x7) << 7;
                break;
            default:
                // x-1..x-4; A1 (x+2), x+1..x-3 above.
                context = (zero & 0xF) | (one >> 1 & 0x3F) << 4;
                break;
            }
            const std::uint32_t bit = Pixel(current, x);
            encoder.Encode(int(bit), contexts[context]);
            zero = zero << 1 | bit;
        }
    }
    m_Current = (m_Current + 1) % 3;
    ++m_Row;
}

std::string GenericRegionCoder::RegionFlags(int templateNumber, bool typicalPrediction)
{
    std::string bytes(1, char(templateNumber << 1 | (typicalPrediction ? 8 : 0)));
    return bytes + AdaptivePixels(templateNumber);
}

std::string GenericRegionCoder::AdaptivePixels(int templateNumber)
{
    static const signed char nominal[GenericTemplates][8] = {
        {3, -1, -3, -1, 2, -2, -2, -2}, {3, -1}, {2, -1}, {2, -1}};
    const std::size_t count = templateNumber == 0 ? 8 : 2;
    return std::string(reinterpret_cast<const char*>(nominal[templateNumber]), count);
}

// ---------------------------------------------------------------------------
// Segments

void PutNumber(std::string& bytes, std::uint32_t value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(char((value >> shift) & 0xFF));
}

std::string SegmentHeader(std::uint32_t number, int type, std::uint32_t page,
                          const std::vector<std::uint32_t>& referredTo, std::uint32_t dataLength)
{
    std::string header;
    PutNumber(header, number, 4);
    const bool longPage = page > 0xFF;
    header.push_back(char(type | (longPage ? 0x40 : 0)));
    const std::size_t count = referredTo.size();
    if (count <= 4) {
        header.push_back(char(count << 5));
    } else {
        PutNumber(header, 0xE0000000u | std::uint32_t(count), 4);
        header.append((count + 1 + 7) / 8, '\0');
    }
    const int size = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
    for (std::uint32_t referred : referredTo)
        PutNumber(header, referred, size);
    PutNumber(header, page, longPage ? 4 : 1);
    PutNumber(header, dataLength, 4);
    return header;
}

std::string PageInformation(std::uint32_t width, std::uint32_t height, std::uint32_t resolutionX,
                            std::uint32_t resolutionY, std::uint8_t flags)
{
    std::string bytes;
    PutNumber(bytes, width, 4);
    PutNumber(bytes, height, 4);
    PutNumber(bytes, resolutionX, 4);
    PutNumber(bytes, resolutionY, 4);
    bytes.push_back(char(flags));
    PutNumber(bytes, 0, 2);
    return bytes;
}

std::string RegionInformation(std::uint32_t width, std::uint32_t height, std::uint32_t x,
                              std::uint32_t y, int combinationOperator)
{
    std::string bytes;
    PutNumber(bytes, width, 4);
    PutNumber(bytes, height, 4);
    PutNumber(bytes, x, 4);
    PutNumber(bytes, y, 4);
    bytes.push_back(char(combinationOperator & 7));
    return bytes;
}

} // namespace Jbig2
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
