// Down-sampling of packed samples, byte for byte: block averages at every
// depth, smaller blocks at the edges, palette indices kept, and the
// arguments refused before anything is written.
#include "Folvex/DAL/Rendering/DownSampling.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DownSampling, AveragesBlocksAtEveryDepth)
{
    struct Case
    {
        const char* name;
        int width, height, components, bits, factorX, factorY;
        bool indexed;
        Bytes source;
        Bytes expected;
    };
    const Case cases[] = {
        // Rows 1100, 0000, 1100, 0011: every block but the upper right holds two
        // set bits.
        {"1-bit 4x4 by 2", 4, 4, 1, 1, 2, 2, false, {0xC0, 0x00, 0xC0, 0x30}, {127, 0, 127, 127}},
        // Width 12: a whole byte of samples, then half a byte; 1111 0000
        // 0011 by 4.
        {"1-bit width 12 by 4", 12, 1, 1, 1, 4, 1, false, {0xF0, 0x30}, {255, 0, 127}},
        // 5 x 5 by 2: the right column averages blocks one pixel wide, the
        // bottom row blocks one pixel high, the corner one pixel.
        {"8-bit 5x5 by 2", 5, 5, 1, 8, 2, 2, false,
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220,
          230, 240},
         {(0 + 10 + 50 + 60) / 4, (20 + 30 + 70 + 80) / 4, (40 + 90) / 2, (100 + 110 + 150 + 160) / 4,
          (120 + 130 + 170 + 180) / 4, (140 + 190) / 2, (200 + 210) / 2, (220 + 230) / 2, 240}},
        // Factor 3 on a width of 4: the second column is one source column.
        {"8-bit factor 3 on width 4", 4, 1, 1, 8, 3, 1, false, {1, 2, 4, 200}, {2, 200}},
        // RGB bytes, width 3: the right block one pixel wide.
        {"RGB 8-bit width 3", 3, 2, 3, 8, 2, 2, false,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90},
         {(1 + 4 + 10 + 40) / 4, (2 + 5 + 20 + 50) / 4, (3 + 6 + 30 + 60) / 4, (7 + 70) / 2, (8 + 80) / 2,
          (9 + 90) / 2}},
        // Bytes of four and of five components, widths 3 by 2.
        {"CMYK 8-bit width 3", 3, 1, 4, 8, 2, 1, false, {1, 2, 3, 4, 11, 12, 13, 14, 200, 201, 202, 203},
         {6, 7, 8, 9, 200, 201, 202, 203}},
        {"5 components 8-bit width 3", 3, 1, 5, 8, 2, 1, false,
         {1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 200, 201, 202, 203, 204}, {6, 7, 8, 9, 10, 200, 201, 202, 203, 204}},
        // RGB at 4 bits, width 3: rows of 5 bytes, the second row starts at
        // byte 5. Row 0: (1,2,3) (4,5,6) (7,8,9); row 1: (15,15,15) (0,0,0)
        // (3,3,3).
        {"RGB 4-bit width 3", 3, 2, 3, 4, 2, 2, false,
         {0x12, 0x34, 0x56, 0x78, 0x90, 0xFF, 0xF0, 0x00, 0x33, 0x30},
         {(1 + 4 + 15 + 0) * 17 / 4, (2 + 5 + 15 + 0) * 17 / 4, (3 + 6 + 15 + 0) * 17 / 4, (7 + 3) * 17 / 2,
          (8 + 3) * 17 / 2, (9 + 3) * 17 / 2}},
        // 2 bits scale by 85: 0, 1, 2, 3 average to (0 + 85 + 170 + 255) / 4.
        {"2-bit", 4, 1, 1, 2, 4, 1, false, {0x1B}, {127}},
        // 16 bits to 8 by the high byte: 0xFF00 and 0x0100 give (255 + 1)
        // / 2, two of 0x12FF give 0x12; 0xFFFF alone 255.
        {"16-bit", 4, 1, 1, 16, 2, 1, false, {0xFF, 0x00, 0x01, 0x00, 0x12, 0xFF, 0x12, 0xFF}, {128, 0x12}},
        {"16-bit single", 1, 1, 1, 16, 2, 2, false, {0xFF, 0xFF}, {255}},
        // Indices are never averaged: each block keeps its centre index.
        // A 3 x 3 block of 4-bit indices with 9 in the middle and 0
        // around it gives 9 (the average would be 1), the edge blocks
        // (1 x 3, 3 x 1, 1 x 1) their own middle pixel.
        {"indexed 4-bit", 4, 4, 1, 4, 3, 3, true,
         {0x00, 0x05, 0x09, 0x06, 0x00, 0x07, 0x12, 0x38},
         {9, 6, 2, 8}},
        // A 2 x 2 block of indices 2, 3 / 3, 3 keeps its upper left.
        {"indexed 2x2", 2, 2, 1, 4, 2, 2, true, {0x23, 0x33}, {2}},
        {"indexed 8-bit keeps values", 2, 1, 1, 8, 1, 1, true, {200, 17}, {200, 17}},
    };
    for (const Case& c : cases)
    {
        Bytes target(c.expected.size(), 0xEE);
        DownSampling(c.source.data(), c.source.size(), target.data(), target.size(), c.width, c.height,
                     c.components, c.bits, c.factorX, c.factorY, c.indexed);
        EXPECT_EQ(target, c.expected) << c.name;
    }
}

TEST(DownSampling, RefusesBadArgumentsBeforeWriting)
{
    const Bytes source(16, 0xFF);
    struct Case
    {
        const char* name;
        bool nullSource, nullTarget;
        std::size_t sourceLength, targetLength;
        int width, height, components, bits, factorX, factorY;
        bool indexed;
        ErrorCode code;
        std::vector<std::wstring> data;
    };
    const Case cases[] = {
        {"null source", true, false, 16, 16, 2, 2, 1, 8, 1, 1, false, ERR_WRONG_PARAM, {}},
        {"null target", false, true, 16, 16, 2, 2, 1, 8, 1, 1, false, ERR_WRONG_PARAM, {}},
        {"negative width", false, false, 16, 16, -1, 2, 1, 8, 1, 1, false, ERR_WRONG_PARAM, {L"-1"}},
        {"negative height", false, false, 16, 16, 2, -3, 1, 8, 1, 1, false, ERR_WRONG_PARAM, {L"-3"}},
        {"no components", false, false, 16, 16, 2, 2, 0, 8, 1, 1, false, ERR_WRONG_PARAM, {L"0"}},
        // A depth such as 3 or 32 has no 8-bit scale (2^32 - 1 would not
        // even be computed).
        {"depth 3", false, false, 16, 16, 2, 2, 1, 3, 1, 1, false, ERR_WRONG_PARAM, {L"3"}},
        {"depth 32", false, false, 16, 16, 2, 2, 1, 32, 1, 1, false, ERR_WRONG_PARAM, {L"32"}},
        {"16-bit indices", false, false, 16, 16, 2, 2, 1, 16, 1, 1, true, ERR_WRONG_PARAM, {L"16"}},
        {"factor x 0", false, false, 16, 16, 2, 2, 1, 8, 0, 1, false, ERR_WRONG_PARAM, {}},
        {"factor y negative", false, false, 16, 16, 2, 2, 1, 8, 1, -2, false, ERR_WRONG_PARAM, {}},
        // 3 rows of 3 RGB pixels need 27 bytes.
        {"short source", false, false, 16, 16, 3, 3, 3, 8, 2, 2, false, ERR_SMALL_BUFFER, {L"16"}},
        // 4 x 4 by 1 x 3 gives 4 x 2 bytes.
        {"short target", false, false, 16, 7, 4, 4, 1, 8, 1, 3, false, ERR_SMALL_BUFFER, {L"7"}},
        // A row whose size overflows 64 bits cannot fit any buffer.
        {"huge layout", false, false, 16, 16, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 16, 1, 1, false,
         ERR_SMALL_BUFFER, {L"16"}},
    };
    for (const Case& c : cases)
    {
        Bytes target(16, 0xEE);
        const Bastra::Errors errors = Bastra::ExpectErrors([&] {
            DownSampling(c.nullSource ? nullptr : source.data(), c.sourceLength,
                         c.nullTarget ? nullptr : target.data(), c.targetLength, c.width, c.height, c.components,
                         c.bits, c.factorX, c.factorY, c.indexed);
        });
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors.back().code, GetErrorCodeString(c.code)) << c.name;
        EXPECT_EQ(std::vector<std::wstring>(errors.back().data.begin(), errors.back().data.end()), c.data)
            << c.name;
        EXPECT_EQ(target, Bytes(16, 0xEE)) << c.name;
    }
    // An empty image writes nothing.
    Bytes target(4, 0xEE);
    DownSampling(source.data(), 0, target.data(), 0, 0, 5, 1, 8, 2, 2, false);
    DownSampling(source.data(), 0, target.data(), 0, 5, 0, 1, 8, 2, 2, false);
    EXPECT_EQ(target, Bytes(4, 0xEE));
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
