// Sample conversions between depths, through Decode and Encode arrays,
// into and out of doubles, and colour-table expansion.
#include "Folvex/DAL/Colors/SampleConversion.h"

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "Folvex/DAL/Images/SampleTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using namespace Testing;

// Checks the sample conversions against a slow reference that reads single samples bit by bit, and
// against tables of hand-worked bytes. The depths here drive the exhaustive test, which crosses
// them with regions and Decode arrays. The later tests hand each function arguments that are wrong
// in many places and repair them one step at a time, which fixes the order of the checks. Output
// buffers are filled with a marker value first, so a stray write or a write before a refusal shows
// up.
const std::uint8_t c_Depths[] = {1, 2, 4, 8, 16};

// The largest value of a sample, 65535 for 16 bits. The shift is done in 32 bits, so bits must
// stay below 32.
std::uint32_t Max(unsigned bits)
{
    return (1u << bits) - 1;
}

TEST(SampleConversionTest, MinimumStrides)
{
    struct Row
    {
        std::uint32_t width;
        std::uint8_t components, bits;
        std::uint64_t expected;
    };
    // Rows round up to whole bytes: five 4-bit samples are 20 bits, so 3 bytes. The last row is
    // 4294967295 x 255 x 2 bytes, which no longer fits 32 bits and so needs 64-bit arithmetic.
    const Row rows[] = {{10, 3, 8, 30}, {9, 1, 1, 2},  {10, 1, 1, 2},
                        {5, 1, 4, 3},   {3, 3, 16, 18}, {4294967295u, 255, 16, 2190433320450u}};
    for (const Row& row : rows)
        EXPECT_EQ(Helpers::CalcMinStride(row.width, row.components, row.bits), row.expected);
}

// Every pair of depths, whole rows and a region, with and without a Decode
// array: each written sample matches the formula read bit by bit, the
// bits after a row's last sample are 0, padding bytes keep their content,
// and widening then narrowing, or unpacking to doubles and packing them
// again through the same array, gives the source samples back.
TEST(SampleConversionTest, DepthsRoundTripThroughRegionsAndArrays)
{
    // Seven pixels of three components make 21 samples, an odd number, so rows end inside a byte
    // at 1, 2 and 4 bits.
    const std::uint32_t W = 7, H = 3;
    const std::uint8_t n = 3;
    struct Region
    {
        std::uint32_t x0, w, y0, h;
    };
    // The second region starts at sample 6, which at 1 and 2 bits lies inside a byte and not on
    // its edge. The third starts at column 0 but stops before the row does, so it cannot be
    // handled as a whole row.
    const Region regions[] = {{0, W, 0, H}, {2, 4, 1, 2}, {0, 5, 0, 3}};
    // No array, the identity written out, all components inverted, and a mix in which each
    // component has its own slope and offset.
    const std::vector<std::vector<double>> decodes = {
        {}, {0, 1, 0, 1, 0, 1}, {1, 0, 1, 0, 1, 0}, {0.2, 0.9, 1, 0, 0, 0.5}};
    // A fixed seed gives the same samples in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (std::uint8_t sb : c_Depths) {
        // Three padding bytes make the 16-bit stride 42 + 3 = 45, so the second row starts at an
        // odd offset and its samples are not aligned to two bytes.
        const std::uint32_t srcStride = std::uint32_t(Helpers::CalcMinStride(W, n, sb)) + 3;
        Bytes src(srcStride * H);
        for (std::uint8_t& byte : src)
            byte = std::uint8_t(random());
        // Bits after a row's last sample are 0, as a written row has them.
        const std::uint64_t rowBits = std::uint64_t(W) * n * sb;
        // At 1 bit a row has 21 bits, so the last 3 bits of its third byte are cleared. Without
        // this the byte-wise comparison after the trip through doubles would fail on random
        // leftovers.
        for (std::uint32_t y = 0; y < H; ++y)
            if (rowBits % 8)
                SetBits(src, y * srcStride, rowBits, unsigned(8 - rowBits % 8), 0);
        for (std::uint8_t db : c_Depths)
            for (const Region& r : regions)
                for (const std::vector<double>& decode : decodes) {
                    SCOPED_TRACE(testing::Message() << "from " << int(sb) << " to " << int(db) << " region "
                                                    << r.x0 << "," << r.w << " decode " << decode.size());
                    const std::uint32_t rowBytes = std::uint32_t(Helpers::CalcMinStride(r.w, n, db));
                    const std::uint32_t dstStride = rowBytes + 2;
                    Bytes dst(dstStride * r.h, 0xA5);
                    // The source stride is passed negative while the reference below reads rows
                    // from the start of src: the sign does not turn the row order round.
                    Helpers::SamplesIntToInt(W, H, r.x0, r.w, r.y0, r.h, n, decode, sb, -std::int32_t(srcStride),
                                             src.data(), db, std::int32_t(dstStride), dst.data(),
                                             std::uint32_t(dst.size()));
                    // This shortcut suits just the four arrays above, where a first number of 0
                    // occurs in the identity alone.
                    const bool trivial = decode.empty() || decode[0] == 0;
                    for (std::uint32_t y = 0; y < r.h; ++y) {
                        for (std::uint32_t i = 0; i < r.w * n; ++i) {
                            const std::uint32_t v =
                                GetBits(src, (r.y0 + y) * srcStride, (std::uint64_t(r.x0) * n + i) * sb, sb);
                            double expected;
                            if (trivial) {
                                // The product is formed before the division. It stays below 2^32,
                                // so it is exact in a double. From 8 bits to 1, 127 gives 0.998
                                // and so 0, while 128 gives 1.002 and so 1.
                                expected = std::floor(double(v) * Max(db) / Max(sb) + 0.5);
                            } else {
                                // Sample i belongs to component i % n, whose pair sits at twice
                                // that index.
                                const double lo = decode[2 * (i % n)], hi = decode[2 * (i % n) + 1];
                                // The comparison below is exact, so the grouping of these
                                // operations matters: another order can round differently and tip
                                // a value across a half. The result is bounded to 0..1 before it
                                // is scaled to the output depth.
                                const double d = std::min(1.0, std::max(0.0, v * ((hi - lo) / Max(sb)) + lo));
                                expected = std::floor(d * Max(db) + 0.5);
                            }
                            ASSERT_EQ(GetBits(dst, y * dstStride, std::uint64_t(i) * db, db), expected)
                                << "row " << y << " sample " << i;
                        }
                        const std::uint64_t written = std::uint64_t(r.w) * n * db;
                        if (written % 8)
                            EXPECT_EQ(GetBits(dst, y * dstStride, written, unsigned(8 - written % 8)), 0u);
                        EXPECT_EQ(dst[y * dstStride + rowBytes], 0xA5);
                        EXPECT_EQ(dst[y * dstStride + rowBytes + 1], 0xA5);
                    }

                    // Widening keeps distinct values distinct, so narrowing finds them again: a
                    // 2-bit 2 becomes 170, and 170 x 3 / 255 is 2. Narrowing first would merge
                    // values, and a real Decode would change them, so those cases are left out.
                    if (trivial && sb < db) {
                        Bytes back(Helpers::CalcMinStride(r.w, n, sb) * r.h);
                        // The region just written is now a whole image of r.w x r.h, read with no
                        // Decode into rows without padding.
                        Helpers::SamplesIntToInt(r.w, r.h, 0, r.w, 0, r.h, n, {}, db, std::int32_t(dstStride),
                                                 dst.data(), sb, std::int32_t(back.size() / r.h), back.data(),
                                                 std::uint32_t(back.size()));
                        for (std::uint32_t y = 0; y < r.h; ++y)
                            for (std::uint32_t i = 0; i < r.w * n; ++i)
                                ASSERT_EQ(GetBits(back, y * (back.size() / r.h), std::uint64_t(i) * sb, sb),
                                          GetBits(src, (r.y0 + y) * srcStride, (std::uint64_t(r.x0) * n + i) * sb, sb));
                    }
                }

        // Through doubles and back with the same array as Decode and Encode.
        for (const std::vector<double>& decode : decodes) {
            SCOPED_TRACE(testing::Message() << "doubles at " << int(sb) << " decode " << decode.size());
            std::vector<double> values(std::size_t(W) * H * n);
            // The empty array after decode is the Range, so the doubles are not bounded. The same
            // pairs then serve as Encode, which undoes the mapping; this needs pairs whose two
            // ends differ, as those above do.
            Helpers::SamplesIntToDouble(W, H, 0, W, 0, H, n, decode, {}, sb, std::int32_t(srcStride), src.data(),
                                        values.data(), values.size());
            Bytes back(srcStride * H, 0x5A);
            Helpers::SamplesDoubleToInt(W, H, n, decode, values.data(), sb, std::int32_t(srcStride), back.data(),
                                        back.size());
            for (std::uint32_t y = 0; y < H; ++y) {
                const std::size_t row = y * srcStride, rowBytes = Helpers::CalcMinStride(W, n, sb);
                // Whole bytes are compared, so the unused bits at the end of a row must be written
                // as 0, not left at the 0x5A fill.
                EXPECT_EQ(Bytes(back.begin() + row, back.begin() + row + rowBytes),
                          Bytes(src.begin() + row, src.begin() + row + rowBytes));
                EXPECT_EQ(Bytes(back.begin() + row + rowBytes, back.begin() + row + srcStride), Bytes(3, 0x5A));
            }
        }
    }
}

TEST(SampleConversionTest, KnownSamples)
{
    struct Row
    {
        const char* name;
        std::uint32_t width, x0, w;
        std::uint8_t components;
        std::vector<double> decode;
        std::uint8_t srcBits;
        Bytes src;
        std::uint8_t dstBits;
        Bytes expected;
    };
    // Between 8 and 16 bits the factor is 257: 0x80 becomes 0x8080, and 0x7F80 / 257 is just above
    // 127. The threshold row yields the bits 0, 1, 0, 1, so 0x50. The region of five 2-bit samples
    // takes 0xE4 and the first two bits of 0x1B, which are 0; the other bits of 0x1B must not
    // reach the output. From column 3 at 4 bits the samples are 4 and 5, which straddle two source
    // bytes but fill one output byte.
    const std::vector<Row> rows = {
        {"1 bit to 8", 8, 0, 8, 1, {}, 1, {0x80}, 8, {255, 0, 0, 0, 0, 0, 0, 0}},
        {"4 bits to 8", 2, 0, 2, 1, {}, 4, {0xF8}, 8, {255, 136}},
        {"8 bits to 16", 1, 0, 1, 1, {}, 8, {0x80}, 16, {0x80, 0x80}},
        {"8 bits to 1, threshold between 127 and 128", 4, 0, 4, 1, {}, 8, {127, 128, 0, 255}, 1, {0x50}},
        {"16 bits to 8", 2, 0, 2, 1, {}, 16, {0x80, 0x80, 0x7F, 0x80}, 8, {128, 127}},
        {"1 bit inverted to 8", 2, 0, 2, 1, {1, 0}, 1, {0x40}, 8, {255, 0}},
        {"10 one-bit pixels, low bits of the last byte 0", 10, 0, 10, 1, {}, 8, Bytes(10, 255), 1, {0xFF, 0xC0}},
        {"a region from column 0, narrower than the row", 12, 0, 5, 1, {}, 2, {0xE4, 0x1B, 0xFF}, 2,
         {0xE4, 0x00}},
        {"a region from column 3 at 4 bits", 5, 3, 2, 1, {}, 4, {0x12, 0x34, 0x56}, 4, {0x45}},
        {"two components, each its own Decode", 1, 0, 1, 2, {0, 1, 1, 0}, 8, {255, 255}, 8, {255, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes out(row.expected.size(), 0x5A);
        Helpers::SamplesIntToInt(row.width, 1, row.x0, row.w, 0, 1, row.components, row.decode, row.srcBits,
                                 std::int32_t(row.src.size()), row.src.data(), row.dstBits,
                                 std::int32_t(out.size()), out.data(), std::uint32_t(out.size()));
        EXPECT_EQ(out, row.expected);
    }
}

TEST(SampleConversionTest, ExactValuesKeepTheirNumbers)
{
    struct Row
    {
        const char* name;
        std::uint32_t width;
        std::vector<double> decode;
        std::uint8_t srcBits;
        Bytes src;
        std::uint8_t dstBits;
        Bytes expected;
    };
    // Here a value keeps its number instead of being stretched to the new depth: 9 stays 9 in a
    // byte. 0x6C holds 1, 2, 3 and a spare pair of bits, so the 4-bit output is 0x12, 0x30. With
    // the pair {0, 0.4}, 0x24 holds 0, 2, 1, which become 0, 0.8 and 0.4 and round to 0, 1, 0.
    // Inverting counts from the source's own maximum, so a 1-bit 1 turns into 0 and 0 into 1.
    const std::vector<Row> rows = {
        {"1 bit into bytes", 2, {}, 1, {0x80}, 8, {1, 0}},
        {"4 bits into bytes", 2, {}, 4, {0x9F}, 8, {9, 15}},
        {"2 bits into 4", 3, {}, 2, {0x6C}, 4, {0x12, 0x30}},
        {"1 bit inverted", 2, {1, 0}, 1, {0x80}, 8, {0, 1}},
        {"a Decode pair scales the value itself", 3, {0, 0.4}, 2, {0x24}, 8, {0, 1, 0}},
        {"equal depths, whole rows", 3, {}, 4, {0xAB, 0xC0}, 4, {0xAB, 0xC0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes out(row.expected.size(), 0x5A);
        // In spite of the 8 in the name, the output depth is an argument, and the table uses 4
        // bits as well.
        Helpers::SamplesIntExactlyToInt8(row.width, 1, 0, row.width, 0, 1, 1, row.decode, row.srcBits,
                                         std::int32_t(row.src.size()), row.src.data(), row.dstBits,
                                         std::int32_t(out.size()), out.data(), std::uint32_t(out.size()));
        EXPECT_EQ(out, row.expected);
    }
}

TEST(SampleConversionTest, IndexesSelectTableEntriesAndNeverReadPastTheTable)
{
    struct Row
    {
        const char* name;
        std::uint32_t width;
        std::uint8_t indexBits;
        Bytes indexes;
        Bytes table; // exactly its entries: reading past it is caught
        std::uint32_t entries;
        std::uint8_t tableBits, components;
        Bytes expected;
    };
    // An index past the table takes the last entry: 2 and 255 both give 30, 40 in a table of two.
    // The 4-bit table holds the entries 012, 345 and 678 and a spare nibble; indexes 2, 1 and 7
    // select 678, 345 and 678, packed without gaps into 0x67, 0x83, 0x45, 0x67, 0x80. Entries
    // therefore need not start on a byte edge, in the table or in the output. In the last row the
    // indexes 0, 1, 2, 3, 0 copy the table byte and then repeat its first two bits.
    const std::vector<Row> rows = {
        {"2-bit indexes, 8-bit RGB", 2, 2, {0xC0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4, 8, 3,
         {9, 10, 11, 0, 1, 2}},
        {"8-bit indexes past the last of two entries", 4, 8, {0, 1, 2, 255}, {10, 20, 30, 40}, 2, 8, 2,
         {10, 20, 30, 40, 30, 40, 30, 40}},
        {"16-bit entries", 3, 1, {0x40}, {0x12, 0x34, 0xAB, 0xCD}, 2, 16, 1, {0x12, 0x34, 0xAB, 0xCD, 0x12, 0x34}},
        {"4-bit entries of three components, odd width", 3, 4, {0x21, 0x70}, {0x01, 0x23, 0x45, 0x67, 0x89}, 3, 4,
         3, {0x67, 0x83, 0x45, 0x67, 0x80}},
        {"1-bit entries, packed across bytes", 5, 2, {0x1B, 0x00}, {0x5C}, 4, 1, 2, {0x5C, 0x40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The stride covers the extra byte too, so it counts as row padding and must keep its
        // 0x5A.
        Bytes out(row.expected.size() + 1, 0x5A);
        Helpers::SamplesIndexToInt(row.width, 1, 0, row.width, 0, 1, row.indexBits, std::int32_t(row.indexes.size()),
                                   row.indexes.data(), row.table.data(), row.entries, row.tableBits, row.components,
                                   std::int32_t(out.size()), out.data(), std::uint32_t(out.size()));
        EXPECT_EQ(Bytes(out.begin(), out.end() - 1), row.expected);
        EXPECT_EQ(out.back(), 0x5A);
    }
}

TEST(SampleConversionTest, DoublesFromSamples)
{
    struct Row
    {
        const char* name;
        std::vector<double> decode, range;
        std::uint8_t bits;
        Bytes src;
        std::vector<double> expected;
    };
    // 0x8000 is 32768 / 65535, a little over a half, so a Range ending at 0.4 cuts it to 0.4. With
    // Decode {-1, 1} the bytes 0 and 255 become -1 and 1, then the Range limits them to -0.5 and
    // 0.5. For the reversed Range the lower bound lifts 0 to 0.6 and the upper bound, applied
    // last, brings it down to 0.3.
    const std::vector<Row> rows = {
        {"16 bits, trivial arrays", {}, {}, 16, {0x80, 0x00}, {32768.0 / 65535}},
        {"16 bits, bounded by a Range", {}, {0, 0.4}, 16, {0x80, 0x00}, {0.4}},
        {"1 bit inverted", {1, 0}, {}, 1, {0x40}, {1.0, 0.0}},
        {"Decode then Range", {-1, 1}, {-0.5, 0.5}, 8, {0, 255}, {-0.5, 0.5}},
        {"a reversed Range yields its maximum", {}, {0.6, 0.3}, 8, {0}, {0.3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::uint32_t width = std::uint32_t(row.expected.size());
        std::vector<double> out(width, -9.0);
        Helpers::SamplesIntToDouble(width, 1, 0, width, 0, 1, 1, row.decode, row.range, row.bits,
                                    std::int32_t(row.src.size()), row.src.data(), out.data(), out.size());
        EXPECT_EQ(out, row.expected);
    }
}

TEST(SampleConversionTest, SamplesFromDoublesStayInTheirFields)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        const char* name;
        std::vector<double> encode;
        std::uint8_t bits;
        std::vector<double> src;
        Bytes expected;
    };
    // Halves round up: 0.5 x 255 = 127.5 gives 128. An Encode pair maps its span to 0..1, so 0.25
    // in {0, 0.5} is also a half. In the 2-bit row the values become 3, 0, 0 and 1, since 2/3 is a
    // third of the span, and pack to 0xC1; an unbounded 5.0 would spill into neighbouring fields.
    // With both ends of the pair at 0.5 there is no width to divide by: 0.4 and 0.5 give 0 and 0.6
    // gives the maximum.
    const std::vector<Row> rows = {
        {"trivial, clamped", {}, 8, {-0.2, 1.7, 0.5}, {0, 255, 128}},
        {"trivial, 16 bits", {}, 16, {0.5}, {0x80, 0x00}},
        {"an Encode pair", {0, 0.5}, 8, {0.25}, {128}},
        {"NaN gives 0", {}, 8, {nan, 1}, {0, 255}},
        {"NaN through an Encode pair", {0, 2}, 8, {nan}, {0}},
        // Out-of-range results keep to their 2-bit fields.
        {"an Encode pair, 2 bits, clamped", {0, 2}, 2, {5.0, 0.0, -3.0, 2.0 / 3}, {0xC1}},
        {"an Encode pair, 16 bits, clamped", {0, 0.5}, 16, {-1, 2}, {0, 0, 0xFF, 0xFF}},
        {"an empty Encode span is a step", {0.5, 0.5}, 4, {0.4, 0.5, 0.6}, {0x00, 0xF0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::uint32_t width = std::uint32_t(row.src.size());
        Bytes out(row.expected.size() + 1, 0x5A);
        Helpers::SamplesDoubleToInt(width, 1, 1, row.encode, row.src.data(), row.bits,
                                    std::int32_t(row.expected.size()), out.data(), out.size());
        EXPECT_EQ(Bytes(out.begin(), out.end() - 1), row.expected);
        EXPECT_EQ(out.back(), 0x5A);
    }
}

// The arguments of SamplesIntToInt and SamplesIntExactlyToInt8.
struct IntArgs
{
    std::uint32_t W, H, x0, w, y0, h;
    std::uint8_t n;
    std::vector<double> decode;
    std::uint8_t sb;
    // Signed, since a negative stride is accepted; the length checks use its magnitude.
    std::int32_t ss;
    const std::uint8_t* src;
    std::uint8_t db;
    std::int32_t ds;
    std::uint8_t* dst;
    std::uint32_t size;
};

// Builds the repair steps shared by both integer forms. The steps keep references to src and dst,
// so both buffers must outlive the returned list. badDepth is the source depth that the tested
// form refuses, and its number is expected in the error.
std::vector<CheckStep<IntArgs>> IntToIntSteps(const Bytes& src, Bytes& dst, std::uint8_t badDepth)
{
    typedef IntArgs A;
    // Column 0xFFFFFFFF plus 4 wraps to 3 in 32 bits, so the region check must not rely on a
    // 32-bit sum. Rows 1 and 2 of a two-row image lie partly outside. Four output samples of one
    // byte need a stride of 4 and, for two rows, 8 bytes, so -3 and a size of 7 each miss by one.
    return {
        {"no width", [](A&) {}, ERR_WRONG_PARAM, {}},
        {"no height", [](A& a) { a.W = 8; }, ERR_WRONG_PARAM, {}},
        {"region columns wrap", [](A& a) { a.H = 2; }, ERR_WRONG_PARAM, {}},
        {"region rows outside", [](A& a) { a.x0 = 4; }, ERR_WRONG_PARAM, {}},
        {"no components", [](A& a) { a.y0 = 0; }, ERR_WRONG_PARAM, {}},
        {"Decode of one pair too many", [](A& a) { a.n = 1; }, ERR_WRONG_PARAM, {L"4"}},
        {"source depth", [](A& a) { a.decode = {1, 0}; }, ERR_WRONG_PARAM, {std::to_wstring(badDepth)}},
        {"short source stride", [](A& a) { a.sb = 8; }, ERR_WRONG_PARAM, {L"-7"}},
        {"no source", [](A& a) { a.ss = -8; }, ERR_WRONG_PARAM, {}},
        {"destination depth", [&src](A& a) { a.src = src.data(); }, ERR_WRONG_PARAM, {L"3"}},
        {"zero destination stride", [](A& a) { a.db = 8; }, ERR_WRONG_PARAM, {L"0"}},
        {"short destination stride", [](A& a) { a.ds = -3; }, ERR_WRONG_PARAM, {L"-3"}},
        {"no destination", [](A& a) { a.ds = -4; }, ERR_WRONG_PARAM, {}},
        {"destination one byte short", [&dst](A& a) { a.dst = dst.data(); }, ERR_SMALL_BUFFER, {L"7"}},
        {"fits", [](A& a) { a.size = 8; }, ErrorCode(0), {}},
    };
}

TEST(SampleConversionTest, IntegerConversionsCheckTheirArgumentsInOrder)
{
    const Bytes src(16, 0x11);
    Bytes dst(8, 0x5A);
    // Each field that a later step repairs is wrong from the start, so an error that comes out of
    // turn fails the step before it.
    const IntArgs bad = {0, 0, 0xFFFFFFFFu, 4, 1, 2, 0, {0, 1, 0, 1}, 3, -7, nullptr, 3, 0, nullptr, 7};
    const auto untouched = [&dst](const IntArgs&) { return dst == Bytes(8, 0x5A); };
    ExpectChecksInOrder<IntArgs>(
        bad,
        [](IntArgs& a) {
            Helpers::SamplesIntToInt(a.W, a.H, a.x0, a.w, a.y0, a.h, a.n, a.decode, a.sb, a.ss, a.src, a.db, a.ds,
                                     a.dst, a.size);
        },
        IntToIntSteps(src, dst, 3), untouched);

    // The same checks with the depths of the exact form, then the order of
    // the two depths.
    dst.assign(8, 0x5A);
    // The exact form refuses 16-bit sources, so that depth takes the place of 3 in the shared
    // steps.
    IntArgs exact = bad;
    exact.sb = 16;
    ExpectChecksInOrder<IntArgs>(
        exact,
        [](IntArgs& a) {
            Helpers::SamplesIntExactlyToInt8(a.W, a.H, a.x0, a.w, a.y0, a.h, a.n, a.decode, a.sb, a.ss, a.src, a.db,
                                             a.ds, a.dst, a.size);
        },
        IntToIntSteps(src, dst, 16), untouched);
    // The run before ended with a call that fits and wrote to dst, so the marker is put back for
    // the next check.
    dst.assign(8, 0x5A);
    // Both depths are accepted on their own, but an 8-bit number cannot be kept exactly in 4 bits.
    // The error names both, source first.
    EXPECT_EQ(Failure([&] {
                  Helpers::SamplesIntExactlyToInt8(8, 1, 0, 2, 0, 1, 1, {}, 8, 8, src.data(), 4, 4, dst.data(), 8);
              }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), std::vector<std::wstring>{L"8", L"4"}));
    EXPECT_TRUE(untouched(exact));
}

TEST(SampleConversionTest, IndexExpansionChecksItsArgumentsInOrder)
{
    struct A
    {
        std::uint32_t W, H, x0, w, y0, h;
        std::uint8_t ib;
        std::int32_t ss;
        const std::uint8_t* src;
        const std::uint8_t* table;
        std::uint32_t entries;
        std::uint8_t tb, n;
        std::int32_t ds;
        std::uint8_t* dst;
        std::uint32_t size;
    };
    // The table is two entries of three bytes. The output is two rows of four pixels at 3 bytes,
    // so 12 bytes per row and 24 in all.
    const Bytes src(8, 0), table(6, 0);
    Bytes dst(24, 0x5A);
    // The region starts with no columns and with 3 rows for a two-row image, so the empty width is
    // reported before the surplus rows. Four 4-bit indexes need 2 bytes, so a stride of 1 is
    // short.
    ExpectChecksInOrder<A>(
        {0, 0, 0, 0, 0, 3, 3, 1, nullptr, nullptr, 0, 3, 0, 0, nullptr, 23},
        [](A& a) {
            Helpers::SamplesIndexToInt(a.W, a.H, a.x0, a.w, a.y0, a.h, a.ib, a.ss, a.src, a.table, a.entries, a.tb,
                                       a.n, a.ds, a.dst, a.size);
        },
        {
            {"no width", [](A&) {}, ERR_WRONG_PARAM, {}},
            {"no height", [](A& a) { a.W = 4; }, ERR_WRONG_PARAM, {}},
            {"empty region", [](A& a) { a.H = 2; }, ERR_WRONG_PARAM, {}},
            {"region rows outside", [](A& a) { a.w = 4; }, ERR_WRONG_PARAM, {}},
            {"index depth", [](A& a) { a.h = 2; }, ERR_WRONG_PARAM, {L"3"}},
            {"short source stride", [](A& a) { a.ib = 4; }, ERR_WRONG_PARAM, {L"1"}},
            {"no source", [](A& a) { a.ss = 2; }, ERR_WRONG_PARAM, {}},
            {"no table", [&src](A& a) { a.src = src.data(); }, ERR_WRONG_PARAM, {}},
            {"no table entries", [&table](A& a) { a.table = table.data(); }, ERR_WRONG_PARAM, {L"0"}},
            {"table depth", [](A& a) { a.entries = 2; }, ERR_WRONG_PARAM, {L"3"}},
            {"no components", [](A& a) { a.tb = 8; }, ERR_WRONG_PARAM, {}},
            {"zero destination stride", [](A& a) { a.n = 3; }, ERR_WRONG_PARAM, {L"0"}},
            {"short destination stride", [](A& a) { a.ds = -11; }, ERR_WRONG_PARAM, {L"-11"}},
            {"no destination", [](A& a) { a.ds = -12; }, ERR_WRONG_PARAM, {}},
            {"destination one byte short", [&dst](A& a) { a.dst = dst.data(); }, ERR_SMALL_BUFFER, {L"23"}},
            {"fits", [](A& a) { a.size = 24; }, ErrorCode(0), {}},
        },
        [&dst](const A&) { return dst == Bytes(24, 0x5A); });
}

TEST(SampleConversionTest, DoubleConversionsCheckTheirArgumentsInOrder)
{
    struct A
    {
        // The component count is 32 bits wide here, so 256 can reach the check instead of wrapping
        // to 0.
        std::uint32_t W, H, x0, w, y0, h, n;
        std::vector<double> decode, range;
        std::uint8_t bits;
        std::int32_t stride;
        const std::uint8_t* src;
        double* dst;
        std::size_t size;
    };
    const Bytes src(8, 0);
    std::vector<double> dst(8, -9.0);
    // A count of 256 is refused although the Decode length is wrong for it as well, so the
    // component limit comes before the array lengths. The size is counted in doubles, not bytes: 4
    // x 2 x 1 = 8. The final condition lets the output change once size is 8, which is the step
    // that fits.
    ExpectChecksInOrder<A>(
        {0, 0, 0, 4, 0, 0, 0, {0, 1}, {0, 1, 0}, 5, 3, nullptr, nullptr, 7},
        [](A& a) {
            Helpers::SamplesIntToDouble(a.W, a.H, a.x0, a.w, a.y0, a.h, a.n, a.decode, a.range, a.bits, a.stride,
                                        a.src, a.dst, a.size);
        },
        {
            {"no width", [](A&) {}, ERR_WRONG_PARAM, {L"0"}},
            {"no height", [](A& a) { a.W = 4; }, ERR_WRONG_PARAM, {L"0"}},
            {"empty region", [](A& a) { a.H = 2; }, ERR_WRONG_PARAM, {}},
            {"no components", [](A& a) { a.h = 2; }, ERR_WRONG_PARAM, {}},
            {"more components than a pixel holds", [](A& a) { a.n = 256; }, ERR_WRONG_PARAM, {L"256"}},
            {"Decode length", [](A& a) { a.n = 1; a.decode = {0, 1, 0, 1}; }, ERR_WRONG_PARAM, {L"4"}},
            {"Range length", [](A& a) { a.decode = {1, 0}; }, ERR_WRONG_PARAM, {L"3"}},
            {"depth", [](A& a) { a.range = {0, 0.5}; }, ERR_WRONG_PARAM, {L"5"}},
            {"short stride", [](A& a) { a.bits = 8; }, ERR_WRONG_PARAM, {L"3"}},
            {"no source", [](A& a) { a.stride = 4; }, ERR_WRONG_PARAM, {}},
            {"no destination", [&src](A& a) { a.src = src.data(); }, ERR_WRONG_PARAM, {}},
            {"destination one short", [&dst](A& a) { a.dst = dst.data(); }, ERR_SMALL_BUFFER, {L"7"}},
            {"fits", [](A& a) { a.size = 8; }, ErrorCode(0), {}},
        },
        [&dst](const A& a) { return a.size == 8 || dst == std::vector<double>(8, -9.0); });

    // A region whose count of doubles does not fit 64 bits is too large for
    // any buffer.
    EXPECT_EQ(Failure([&] {
                  // The count is about 2^72, which would wrap in 64 bits and might then pass as
                  // small. The stride of 0 is too short as well, yet the error is
                  // ERR_SMALL_BUFFER, so the overflow is noticed before the stride is judged.
                  Helpers::SamplesIntToDouble(0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 255, {}, {},
                                              8, 0, src.data(), dst.data(), 8);
              }).first,
              CodeOf(ERR_SMALL_BUFFER));

    struct B
    {
        std::uint32_t W, H, n;
        std::vector<double> encode;
        const double* src;
        std::uint8_t bits;
        std::int32_t stride;
        std::uint8_t* dst;
        std::size_t size;
    };
    const std::vector<double> values(8, 0.5);
    Bytes out(8, 0x5A);
    // The source doubles have no stride, and their null check comes before the depth, whereas the
    // integer conversions check depth and stride first. Four one-byte samples per row make -3 too
    // short and -4 sufficient, and two such rows need 8 bytes.
    ExpectChecksInOrder<B>(
        {0, 0, 0, {0, 1, 0}, nullptr, 5, 0, nullptr, 7},
        [](B& a) { Helpers::SamplesDoubleToInt(a.W, a.H, a.n, a.encode, a.src, a.bits, a.stride, a.dst, a.size); },
        {
            {"no width", [](B&) {}, ERR_WRONG_PARAM, {L"0"}},
            {"no height", [](B& a) { a.W = 4; }, ERR_WRONG_PARAM, {L"0"}},
            {"no components", [](B& a) { a.H = 2; }, ERR_WRONG_PARAM, {}},
            {"Encode length", [](B& a) { a.n = 1; }, ERR_WRONG_PARAM, {L"3"}},
            {"no source", [](B& a) { a.encode = {}; }, ERR_WRONG_PARAM, {}},
            {"depth", [&values](B& a) { a.src = values.data(); }, ERR_WRONG_PARAM, {L"5"}},
            {"zero stride", [](B& a) { a.bits = 8; }, ERR_WRONG_PARAM, {L"0"}},
            {"short stride", [](B& a) { a.stride = -3; }, ERR_WRONG_PARAM, {L"-3"}},
            {"no destination", [](B& a) { a.stride = -4; }, ERR_WRONG_PARAM, {}},
            {"destination one short", [&out](B& a) { a.dst = out.data(); }, ERR_SMALL_BUFFER, {L"7"}},
            {"fits", [](B& a) { a.size = 8; }, ErrorCode(0), {}},
        },
        [&out](const B& a) { return a.size == 8 || out == Bytes(8, 0x5A); });
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
