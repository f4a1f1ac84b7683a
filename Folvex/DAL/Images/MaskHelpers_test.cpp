// Re-quantising mask regions and building colour-key masks.
#include "Folvex/DAL/Images/MaskHelpers.h"

#include <gtest/gtest.h>

#include "Folvex/DAL/Images/SampleTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using namespace Testing;

// Table rows run a region through the mask helpers into an output with one spare byte per row,
// then compare the written bytes and the spare byte separately. The order tests start from
// arguments that are wrong in many places at once and repair them step by step, so each expected
// error also shows which check comes first. A repair stays in force for the steps after it. The
// closing step of each list succeeds, and the buffer it filled is compared afterwards.
TEST(MaskHelpersTest, RegionsAreRequantisedThroughTheirDecode)
{
    struct Row
    {
        const char* name;
        std::uint32_t width, height, x0, w, y0, h;
        std::uint8_t components;
        std::vector<double> decode;
        std::uint8_t srcBits;
        Bytes src;
        std::uint8_t dstBits;
        Bytes expected;
    };
    // In the region row each source row is one byte of four samples: 0x1B holds 0, 1, 2, 3 and
    // 0xE4 holds 3, 2, 1, 0, so columns 1 and 2 give 1, 2 and 2, 1, which scale by 85. The half
    // Decode turns 15 into 0.5, and 0.5 x 65535 = 32767.5 rounds up to 0x8000. In the last row 51
    // is 0.2 of 255, so its inverted twin becomes 0.8 x 255 = 204.
    const std::vector<Row> rows = {
        {"1 bit inverted to 8", 8, 1, 0, 8, 0, 1, 1, {1, 0}, 1, {0xA5}, 8, {0, 255, 0, 255, 255, 0, 255, 0}},
        {"a region of 2-bit samples to 8", 4, 3, 1, 2, 1, 2, 1, {}, 2, {0x00, 0x1B, 0xE4}, 8, {85, 170, 170, 85}},
        {"4 bits to 16 with a half Decode", 2, 1, 0, 2, 0, 1, 1, {0, 0.5}, 4, {0xF0}, 16, {0x80, 0x00, 0, 0}},
        {"two components, the second inverted", 1, 1, 0, 1, 0, 1, 2, {0, 1, 1, 0}, 8, {51, 51}, 8, {51, 204}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::int32_t srcStride = std::int32_t(row.src.size() / row.height);
        // One byte more than the row needs, so a write past the row's end changes a 0x5A.
        const std::int32_t dstStride = std::int32_t(row.expected.size() / row.h) + 1;
        Bytes out(std::size_t(dstStride) * row.h, 0x5A);
        Helpers::ResampleAndDecodeImage(row.width, row.height, row.x0, row.w, row.y0, row.h, row.components,
                                        row.decode, row.srcBits, srcStride, row.src.data(), row.components,
                                        row.dstBits, dstStride, out.data(), out.size());
        Bytes written;
        for (std::uint32_t y = 0; y < row.h; ++y) {
            written.insert(written.end(), out.begin() + y * dstStride, out.begin() + (y + 1) * dstStride - 1);
            EXPECT_EQ(out[(y + 1) * dstStride - 1], 0x5A); // padding untouched
        }
        EXPECT_EQ(written, row.expected);
    }

    // The whole-image form.
    const Bytes src = {0x80};
    Bytes out(2, 0x5A);
    // An empty Decode leaves the samples as they are: the top two bits of 0x80 are 1 and 0, giving
    // 255 and 0.
    Helpers::ResampleAndDecodeImage(2, 1, 1, {}, 1, 1, src.data(), 1, 8, 2, out.data(), out.size());
    EXPECT_EQ(out, (Bytes{255, 0}));
}

TEST(MaskHelpersTest, RequantisingChecksItsArgumentsInOrder)
{
    struct A
    {
        std::uint32_t W, H, x0, w, y0, h;
        std::uint8_t n;
        std::vector<double> decode;
        std::uint8_t sb;
        std::int32_t ss;
        const std::uint8_t* src;
        std::uint8_t outN, db;
        std::int32_t ds;
        std::uint8_t* dst;
        std::size_t size;
    };
    // One byte per row of eight 1-bit samples. Both bytes have their last two bits clear, which
    // the inverting Decode turns into 255.
    const Bytes src = {0x40, 0x80};
    Bytes dst(4, 0x5A);
    // The first column 0xFFFFFFFF plus 2 columns wraps to 1 in 32 bits, so a plain 32-bit sum
    // would accept the region. Two rows of two bytes need 4 bytes, hence the refusal of 3. That
    // size is judged while the output stride is still 0; the stride is refused in the next step,
    // once the size fits.
    ExpectChecksInOrder<A>(
        {0, 0, 0xFFFFFFFFu, 2, 1, 2, 0, {0, 1, 0, 1}, 3, 1, nullptr, 1, 4, 0, nullptr, 3},
        [](A& a) {
            Helpers::ResampleAndDecodeImage(a.W, a.H, a.x0, a.w, a.y0, a.h, a.n, a.decode, a.sb, a.ss, a.src,
                                            a.outN, a.db, a.ds, a.dst, a.size);
        },
        {
            {"no components", [](A&) {}, ERR_WRONG_PARAM, {}},
            {"Decode length", [](A& a) { a.n = 1; }, ERR_WRONG_PARAM, {L"4"}},
            {"source depth", [](A& a) { a.decode = {1, 0}; }, ERR_WRONG_PARAM, {}},
            {"no image", [](A& a) { a.sb = 1; }, ERR_WRONG_PARAM, {}},
            {"region columns wrap", [&src](A& a) { a.W = 8; a.H = 2; a.src = src.data(); }, ERR_WRONG_PARAM, {}},
            {"region rows outside", [](A& a) { a.x0 = 6; }, ERR_WRONG_PARAM, {}},
            {"no output", [](A& a) { a.y0 = 0; }, ERR_WRONG_PARAM, {}},
            {"4 output bits", [&dst](A& a) { a.dst = dst.data(); }, ERR_WRONG_PARAM, {L"4"}},
            {"output one byte short", [](A& a) { a.db = 8; }, ERR_SMALL_BUFFER, {L"3"}},
            {"the conversion's own checks follow", [](A& a) { a.size = 4; }, ERR_WRONG_PARAM, {L"0"}},
            {"fits", [](A& a) { a.ds = 2; }, ErrorCode(0), {}},
        },
        [&dst](const A&) { return dst == Bytes(4, 0x5A); });
    // Columns 6 and 7 of rows 0 and 1, inverted.
    EXPECT_EQ(dst, (Bytes{255, 255, 255, 255}));
}

TEST(MaskHelpersTest, ColourKeysMaskPixelsInsideEveryRange)
{
    struct Row
    {
        const char* name;
        std::uint32_t width, height, x0, w, y0, h;
        std::uint8_t components, srcBits;
        Bytes src;
        std::vector<std::uint16_t> ranges;
        std::uint8_t dstBits;
        Bytes expected; // rows of the minimal stride
    };
    // Both ends of a range belong to it, as [10, 10] shows for a red of 10. With the reversed pair
    // {6, 5}, 5 lies below the minimum and 6 above the maximum, so neither is keyed. The 4-bit
    // region reads 7, 8, 15 from the second row (0x37, 0x8F); 7 and 8 are keyed, so the 2-bit
    // output is 00 00 11 and two clear bits, 0x0C. The nine 1-bit pixels start with 1 and
    // alternate, so the mask is their complement, and its ninth pixel is a 0 in the second byte.
    const std::vector<Row> rows = {
        {"inside every range", 1, 1, 0, 1, 0, 1, 3, 8, {10, 20, 30}, {10, 10, 0, 255, 30, 40}, 8, {0}},
        {"red outside, 8 bits", 1, 1, 0, 1, 0, 1, 3, 8, {10, 20, 30}, {11, 20, 0, 255, 0, 255}, 8, {255}},
        {"red outside, 1 bit", 1, 1, 0, 1, 0, 1, 3, 8, {10, 20, 30}, {11, 20, 0, 255, 0, 255}, 1, {0x80}},
        {"a reversed pair keys nothing", 2, 1, 0, 2, 0, 1, 1, 8, {5, 6}, {6, 5}, 8, {255, 255}},
        {"16-bit samples compared as words", 2, 1, 0, 2, 0, 1, 1, 16, {0x12, 0x34, 0x12, 0x35},
         {0x1234, 0x1234}, 8, {0, 255}},
        {"a 4-bit region to 2-bit output, odd width", 5, 2, 1, 3, 1, 1, 1, 4, {0x00, 0x00, 0x00, 0x37, 0x8F, 0x90},
         {7, 8}, 2, {0x0C}},
        {"1-bit source, 1-bit mask of nine pixels", 9, 1, 0, 9, 0, 1, 1, 1, {0xAA, 0x80}, {1, 1}, 1, {0x55, 0x00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The source rows carry no padding, so the stride is the byte count over the height: 6
        // bytes in 2 rows give 3.
        const std::int32_t srcStride = std::int32_t(row.src.size() / row.height);
        const std::size_t rowBytes = row.expected.size() / row.h;
        // One padding byte per output row, which must keep its content.
        const std::int32_t dstStride = std::int32_t(rowBytes) + 1;
        Bytes out(std::size_t(dstStride) * row.h, 0x5A);
        Helpers::GenerateColorKeyMask(row.width, row.height, row.x0, row.w, row.y0, row.h, row.components,
                                      row.srcBits, srcStride, row.src.data(), row.ranges, row.dstBits, dstStride,
                                      out.data(), std::uint32_t(out.size()));
        Bytes written;
        for (std::uint32_t y = 0; y < row.h; ++y) {
            written.insert(written.end(), out.begin() + y * dstStride, out.begin() + y * dstStride + rowBytes);
            EXPECT_EQ(out[y * dstStride + rowBytes], 0x5A);
        }
        EXPECT_EQ(written, row.expected);
    }

    // The whole-image form: two RGB pixels per row.
    const Bytes src = {15, 99, 5, 15, 99, 6, 21, 0, 5, 10, 255, 5};
    Bytes out(4, 0x5A);
    // The stride of -6 counts by its magnitude, and rows are still read from the start of src
    // downwards. Pixel by pixel: the first is keyed, the second fails on blue 6, the third on red
    // 21, and the fourth, with red 10 and green 255 on the range ends, is keyed. Reading the rows
    // bottom-up would give 255, 0, 0, 255 instead.
    Helpers::GenerateColorKeyMask(2, 2, 3, 8, -6, src.data(), {10, 20, 0, 255, 5, 5}, 8, 2, out.data(), out.size());
    EXPECT_EQ(out, (Bytes{0, 255, 255, 0}));
}

TEST(MaskHelpersTest, ColourKeysCheckTheirArgumentsInOrder)
{
    struct A
    {
        std::uint32_t W, H, x0, w, y0, h;
        std::uint8_t n, sb;
        std::int32_t ss;
        const std::uint8_t* src;
        std::vector<std::uint16_t> ranges;
        std::uint8_t db;
        std::int32_t ds;
        std::uint8_t* dst;
        std::uint32_t size;
    };
    // Two rows of four 4-bit samples: 1 to 4, then 5 to 8.
    const Bytes src = {0x12, 0x34, 0x56, 0x78};
    Bytes dst(4, 0x5A);
    // Strides are compared by magnitude: four 4-bit samples need 2 bytes, so -1 is too short and
    // -2 passes. The values inside the ranges are checked last, after the output size: 16 is
    // refused because a 4-bit sample ends at 15, and the untouched output shows that this happens
    // before the first write.
    ExpectChecksInOrder<A>(
        {0, 0, 0xFFFFFFFFu, 2, 1, 2, 0, 3, -1, nullptr, {0, 16, 0, 1}, 3, 0, nullptr, 3},
        [](A& a) {
            Helpers::GenerateColorKeyMask(a.W, a.H, a.x0, a.w, a.y0, a.h, a.n, a.sb, a.ss, a.src, a.ranges, a.db,
                                          a.ds, a.dst, a.size);
        },
        {
            {"no width", [](A&) {}, ERR_WRONG_PARAM, {}},
            {"no height", [](A& a) { a.W = 4; }, ERR_WRONG_PARAM, {}},
            {"region columns wrap", [](A& a) { a.H = 2; }, ERR_WRONG_PARAM, {}},
            {"region rows outside", [](A& a) { a.x0 = 2; }, ERR_WRONG_PARAM, {}},
            {"no components", [](A& a) { a.y0 = 0; }, ERR_WRONG_PARAM, {}},
            {"source depth", [](A& a) { a.n = 1; }, ERR_WRONG_PARAM, {L"3"}},
            {"short source stride", [](A& a) { a.sb = 4; }, ERR_WRONG_PARAM, {L"-1"}},
            {"no source", [](A& a) { a.ss = -2; }, ERR_WRONG_PARAM, {}},
            {"two pairs for one component", [&src](A& a) { a.src = src.data(); }, ERR_WRONG_PARAM, {L"4", L"1"}},
            {"output depth", [](A& a) { a.ranges = {0, 16}; }, ERR_WRONG_PARAM, {L"3"}},
            {"zero output stride", [](A& a) { a.db = 8; }, ERR_WRONG_PARAM, {L"0"}},
            {"short output stride", [](A& a) { a.ds = 1; }, ERR_WRONG_PARAM, {L"1"}},
            {"no output", [](A& a) { a.ds = -2; }, ERR_WRONG_PARAM, {}},
            {"output one byte short", [&dst](A& a) { a.dst = dst.data(); }, ERR_SMALL_BUFFER, {L"3"}},
            {"a range value above 4 bits", [](A& a) { a.size = 4; }, ERR_WRONG_PARAM, {L"16", L"15"}},
            {"fits", [](A& a) { a.ranges = {3, 5}; }, ErrorCode(0), {}},
        },
        [&dst](const A&) { return dst == Bytes(4, 0x5A); });
    // Columns 2 and 3 of rows 0 and 1 (3, 4, then 7, 8): 3 and 4 are keyed.
    EXPECT_EQ(dst, (Bytes{0, 0, 255, 255}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
