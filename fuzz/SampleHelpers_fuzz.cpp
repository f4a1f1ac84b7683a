// Drives the image sample helpers with arbitrary sizes, depths, strides,
// regions and Decode/Encode/Matte arrays (NaN and infinities included).
// Every source is exactly as long as its arguments describe and every
// destination exactly its stated size, so the sanitizers catch any read or
// write outside them; a call that fails must leave its destination as it
// was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Bastra/Errors.h"
#include "Folvex/DAL/Images/Deblend.h"
#include "Folvex/DAL/Images/MaskHelpers.h"
#include "Folvex/DAL/Images/SampleConversion.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::DAL;

namespace {

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}

    std::uint8_t Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    std::uint32_t Upto(std::uint32_t limit) { return limit == 0 ? 0 : Byte() % (limit + 1); }
    std::uint8_t Depth()
    {
        static const std::uint8_t depths[] = {1, 2, 4, 8, 16, 1, 2, 4, 8, 16, 3, 0};
        return depths[Byte() % sizeof depths];
    }
    double Number()
    {
        static const double specials[] = {0, 1, 0.5, -1, 2, std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(), 1e300, -1e-300};
        const std::uint8_t b = Byte();
        return b < 160 ? (b - 32) / 64.0 : specials[b % (sizeof specials / sizeof specials[0])];
    }
    std::vector<double> Pairs(std::size_t components)
    {
        const std::uint8_t kind = Byte() % 4;
        std::size_t count = kind == 0 ? 0 : kind == 3 ? Byte() % 8 : 2 * components;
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

// A stride from a byte: 0, the minimum, a little more, or a little less,
// either sign.
std::int32_t Stride(Input& in, std::uint64_t minStride)
{
    const std::uint8_t b = in.Byte();
    std::int64_t stride = b % 4 == 0 ? 0 : std::int64_t(minStride) + (b % 4 == 1 ? 0 : b % 4 == 2 ? 3 : -1);
    if (b & 0x80)
        stride = -stride;
    return std::int32_t(stride);
}

std::uint64_t Magnitude(std::int32_t stride)
{
    return stride < 0 ? std::uint64_t(-std::int64_t(stride)) : std::uint64_t(stride);
}

// What a source of these rows spans: the caller's part of the contract.
std::size_t SourceBytes(std::uint32_t rows, std::int32_t stride, std::uint64_t minStride)
{
    if (stride != 0 && Magnitude(stride) < minStride)
        return 1; // refused before any read
    const std::uint64_t bytes = (rows - 1) * Magnitude(stride) + minStride;
    return std::size_t(bytes == 0 ? 1 : bytes);
}

template <typename Call>
void ExpectUntouchedOnFailure(std::vector<std::uint8_t>& dst, Call call)
{
    const std::vector<std::uint8_t> before = dst;
    try {
        call();
    } catch (const Bastra::Errors&) {
        if (dst != before)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    const std::uint32_t W = in.Upto(40), H = in.Upto(12);
    // Mostly regions inside the image, sometimes anywhere.
    const std::uint32_t x0 = in.Upto(W), y0 = in.Upto(H);
    const std::uint32_t w = in.Byte() % 4 ? W - x0 : in.Upto(W), h = in.Byte() % 4 ? H - y0 : in.Upto(H);
    const std::uint8_t n = std::uint8_t(in.Upto(4));
    const std::uint8_t sb = in.Depth(), db = in.Depth();
    const std::uint32_t rows = H == 0 ? 1 : H;

    const std::uint64_t srcMin = Helpers::CalcMinStride(W, n, sb);
    const std::int32_t ss = Stride(in, srcMin);
    const std::vector<std::uint8_t> src = in.Bytes(SourceBytes(rows, ss, srcMin));
    const std::vector<double> decode = in.Pairs(n);
    const std::int32_t ds = Stride(in, Helpers::CalcMinStride(w, n, db));
    std::vector<std::uint8_t> dst(std::size_t(in.Upto(255)) * 16);

    ExpectUntouchedOnFailure(dst, [&] {
        Helpers::SamplesIntToInt(W, H, x0, w, y0, h, n, decode, sb, ss, src.data(), db, ds, dst.data(),
                                 std::uint32_t(dst.size()));
    });
    ExpectUntouchedOnFailure(dst, [&] {
        Helpers::SamplesIntExactlyToInt8(W, H, x0, w, y0, h, n, decode, sb, ss, src.data(), db, ds, dst.data(),
                                         std::uint32_t(dst.size()));
    });
    ExpectUntouchedOnFailure(dst, [&] {
        Helpers::ResampleAndDecodeImage(W, H, x0, w, y0, h, n, decode, sb, ss, src.data(), n, db, ds, dst.data(),
                                        dst.size());
    });
    std::vector<std::uint16_t> ranges;
    for (std::uint8_t k = 0, count = std::uint8_t(in.Byte() % 3 == 0 ? 1 : 2 * n); k < count; ++k)
        ranges.push_back(std::uint16_t(in.Byte() % 3 == 0 ? 0xFFFF : in.Byte()));
    ExpectUntouchedOnFailure(dst, [&] {
        Helpers::GenerateColorKeyMask(W, H, x0, w, y0, h, n, sb, ss, src.data(), ranges, db, ds, dst.data(),
                                      std::uint32_t(dst.size()));
    });

    // Indexes into a table of a few entries, indexes reaching past it.
    const std::uint64_t indexMin = Helpers::CalcMinStride(W, 1, sb);
    const std::int32_t is = Stride(in, indexMin);
    const std::vector<std::uint8_t> indexes = in.Bytes(SourceBytes(rows, is, indexMin));
    const std::uint32_t entries = in.Upto(5);
    const std::uint64_t tableBytes = Helpers::CalcMinStride(entries, n, db);
    const std::vector<std::uint8_t> table = in.Bytes(std::size_t(tableBytes == 0 ? 1 : tableBytes));
    ExpectUntouchedOnFailure(dst, [&] {
        Helpers::SamplesIndexToInt(W, H, x0, w, y0, h, sb, is, indexes.data(), table.data(), entries, db, n, ds,
                                   dst.data(), std::uint32_t(dst.size()));
    });

    // To doubles and back.
    std::vector<double> values(std::size_t(in.Upto(255)) * 2);
    const std::vector<double> range = in.Pairs(n);
    const std::vector<double> before = values;
    try {
        Helpers::SamplesIntToDouble(W, H, x0, w, y0, h, n, decode, range, sb, ss, src.data(), values.data(),
                                    values.size());
    } catch (const Bastra::Errors&) {
        if (before != values)
            std::abort();
    }
    std::vector<double> doubles(std::size_t(W) * H * n);
    for (double& value : doubles)
        value = in.Number();
    const std::int32_t outStride = Stride(in, Helpers::CalcMinStride(W, n, db));
    ExpectUntouchedOnFailure(dst, [&] {
        Helpers::SamplesDoubleToInt(W, H, n, decode, doubles.data(), db, outStride, dst.data(), dst.size());
    });

    // Matte removal over image-sized buffers, the output possibly short.
    const std::uint64_t imageMin = Helpers::CalcMinStride(W, n, sb);
    const std::vector<std::uint8_t> image = in.Bytes(std::size_t(imageMin * H));
    const std::uint8_t mb = in.Depth();
    const std::vector<std::uint8_t> mask = in.Bytes(std::size_t(Helpers::CalcMinStride(W, 1, mb) * H));
    std::vector<double> matte;
    for (std::uint8_t k = 0, count = std::uint8_t(in.Byte() % 5); k < count; ++k)
        matte.push_back(in.Number());
    const std::vector<double> maskDecode = in.Pairs(1);
    std::vector<std::uint8_t> output(in.Byte() % 2 ? image.size() : dst.size());
    ExpectUntouchedOnFailure(output, [&] {
        Helpers::DecodeAndDeblend(W, H, n, decode, matte, sb, image.data(), image.size(), W, H, maskDecode, mb,
                                  mask.data(), mask.size(), output.data(), output.size());
    });
    return 0;
}
