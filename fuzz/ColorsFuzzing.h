// What the colour and sample fuzz targets share: reading typed values from
// the fuzzer's bytes, and one colour manager over a typed document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Functions/Functions.h"

namespace Vantrelle {
namespace Folvex {
namespace Fuzzing {

// Values drawn from the input, one byte at a time; past its end every byte
// reads as 0, so any input gives a complete case.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}

    std::uint8_t Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    // 0 to limit.
    std::uint32_t Upto(std::uint32_t limit)
    {
        return limit == 0 ? 0 : std::uint32_t(Byte() % (std::uint64_t(limit) + 1));
    }
    // Mostly small steps around [0, 1], sometimes a value that breaks
    // arithmetic (NaN, infinities, huge or tiny magnitudes).
    double Number()
    {
        static const double specials[] = {0, 1, 0.5, -1, 2, 100, -128, 127,
                                          std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(), 1e300, -1e-300};
        const std::uint8_t b = Byte();
        return b < 160 ? (b - 32) / 64.0 : specials[b % (sizeof specials / sizeof specials[0])];
    }
    // A Decode-like array: empty, one pair per component, or a wrong length.
    std::vector<double> Pairs(std::size_t components)
    {
        const std::uint8_t kind = Byte() % 4;
        const std::size_t count = kind == 0 ? 0 : kind == 3 ? Byte() % 8 : 2 * components;
        std::vector<double> values;
        for (std::size_t i = 0; i < count; ++i)
            values.push_back(Number());
        return values;
    }
    // Bytes of the requested length, repeating what is left of the input.
    std::vector<std::uint8_t> Bytes(std::size_t length)
    {
        std::vector<std::uint8_t> bytes(length);
        for (std::size_t i = 0; i < length; ++i)
            bytes[i] = m_Size ? m_Data[(m_Pos + i) % m_Size] : std::uint8_t(i);
        return bytes;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Pos = 0;
};

// A row stride from a byte: 0, the minimum, a little more or a little
// less, either sign.
inline std::int32_t Stride(FuzzInput& in, std::uint64_t minStride)
{
    const std::uint8_t b = in.Byte();
    std::int64_t stride = b % 4 == 0 ? 0 : std::int64_t(minStride) + (b % 4 == 1 ? 0 : b % 4 == 2 ? 3 : -1);
    if (b & 0x80)
        stride = -stride;
    return std::int32_t(stride);
}

inline std::uint64_t Magnitude(std::int32_t stride)
{
    return stride < 0 ? std::uint64_t(-std::int64_t(stride)) : std::uint64_t(stride);
}

// The library over the build's data folder (the CMYK working profile is
// read there) and a colour manager with the default settings.
struct ColorManager
{
    ColorManager()
    {
        const std::string folder = VANTRELLE_DATA_DIR;
        if (!ADP::Initialize({std::wstring(folder.begin(), folder.end())}, L"", nullptr, nullptr).empty())
            std::abort();
        document.reset(new ADP::Document(ADP::DocumentOptions()));
        colors.reset(new DAL::Colors(*document, functions, DAL::ColorDefaults()));
    }
    std::unique_ptr<ADP::Document> document;
    DAL::Functions functions;
    std::unique_ptr<DAL::Colors> colors;
};

} // namespace Fuzzing
} // namespace Folvex
} // namespace Vantrelle
