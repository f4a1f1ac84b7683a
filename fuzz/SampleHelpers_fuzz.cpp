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
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Images/Deblend.h"
#include "Folvex/DAL/Images/MaskHelpers.h"

#include "ColorsFuzzing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::DAL;

namespace {

using Folvex::Fuzzing::FuzzInput;
using Folvex::Fuzzing::Magnitude;
using Folvex::Fuzzing::Stride;

// A sample depth, valid or not.
std::uint8_t Depth(FuzzInput& in)
{
    static const std::uint8_t depths[] = {1, 2, 4, 8, 16, 1, 2, 4, 8, 16, 3, 0};
    return depths[in.Byte() % sizeof depths];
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
    FuzzInput in(data, size);
    const std::uint32_t W = in.Upto(40), H = in.Upto(12);
    // Mostly regions inside the image, sometimes anywhere.
    const std::uint32_t x0 = in.Upto(W), y0 = in.Upto(H);
    const std::uint32_t w = in.Byte() % 4 ? W - x0 : in.Upto(W), h = in.Byte() % 4 ? H - y0 : in.Upto(H);
    const std::uint8_t n = std::uint8_t(in.Upto(4));
    const std::uint8_t sb = Depth(in), db = Depth(in);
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
    const std::uint8_t mb = Depth(in);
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
