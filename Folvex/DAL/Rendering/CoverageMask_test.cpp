#include "Folvex/DAL/Rendering/CoverageMask.h"

#include <cstdint>
#include <vector>

#include <agg_alpha_mask_u8.h>
#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

TEST(CoverageMask, RowsGetBytesOfTheirOwnOnlyWhenWritten)
{
    CoverageMask mask;
    mask.allocate(5, 4);
    EXPECT_EQ(mask.bytes(), std::vector<std::uint8_t>(20, 255));
    EXPECT_EQ(mask.own_rows(), 0u);

    mask.writable_row(2)[3] = 7;
    EXPECT_EQ(mask.own_rows(), 1u);
    EXPECT_EQ(mask.pixel(3, 2), 7);
    EXPECT_EQ(mask.pixel(3, 1), 255);

    // Part of a row back to 255 keeps its bytes; the whole row shares again.
    mask.writable_row(2)[0] = 9;
    mask.fill_full(2, 0, 2);
    EXPECT_EQ(mask.pixel(0, 2), 255);
    EXPECT_EQ(mask.pixel(3, 2), 7);
    EXPECT_EQ(mask.own_rows(), 1u);
    mask.fill_full(2, 0, 5);
    EXPECT_EQ(mask.own_rows(), 0u);
    // Written again, the row starts from 255, not from its old bytes.
    mask.writable_row(2)[1] = 1;
    EXPECT_EQ(mask.pixel(3, 2), 255);
    mask.fill_full(0, 1, 3); // a shared row stays shared
    EXPECT_EQ(mask.own_rows(), 1u);
}

// A row that shares a row again gives its bytes to the next row written:
// rows varying one after another down the mask hold one row's memory.
TEST(CoverageMask, RowsSharedAgainGiveTheirBytesToTheNextRowWritten)
{
    CoverageMask mask;
    mask.allocate(4096, 1000);
    for (std::uint32_t y = 0; y < 1000; ++y)
    {
        mask.writable_row(y)[y] = 1;
        EXPECT_EQ(mask.pixel(int(y), int(y)), 1);
        EXPECT_EQ(mask.pixel(int(y) + 1, int(y)), 255);
        mask.fill_value(y, 0, 4096, 7);
    }
    EXPECT_EQ(mask.own_rows(), 0u);
    EXPECT_EQ(mask.bytes(), std::vector<std::uint8_t>(std::size_t(4096) * 1000, 7));
    EXPECT_LE(mask.resident_bytes(), std::size_t(8192));
    mask.writable_row(3)[0] = 2;
    mask.writable_row(5)[0] = 3;
    EXPECT_NE(mask.row(3), mask.row(5));
    EXPECT_EQ(mask.own_rows(), 2u);
    EXPECT_EQ(mask.pixel(0, 3), 2);
    EXPECT_EQ(mask.pixel(1, 5), 7);
}

// A row set whole to one value shares the mask's row of that value; a row
// written afterwards starts from that value.
TEST(CoverageMask, RowsOfOneValueShareARow)
{
    CoverageMask mask;
    mask.allocate(4, 3);
    mask.fill_value(0, 0, 4, 9);
    mask.fill_value(2, 0, 4, 9);
    EXPECT_EQ(mask.own_rows(), 0u);
    EXPECT_EQ(mask.row(0), mask.row(2));
    EXPECT_FALSE(mask.full_row(0));
    EXPECT_TRUE(mask.full_row(1));

    // Part of a shared row of the value is no change; of another value it
    // gives the row its own bytes.
    mask.fill_value(0, 1, 3, 9);
    EXPECT_EQ(mask.own_rows(), 0u);
    mask.fill_value(0, 1, 2, 0);
    mask.writable_row(2)[3] = 1;
    EXPECT_EQ(mask.own_rows(), 2u);
    EXPECT_EQ(mask.bytes(), (std::vector<std::uint8_t>{9, 0, 9, 9, 255, 255, 255, 255, 9, 9, 9, 1}));
    mask.fill_full(0, 0, 4);
    EXPECT_TRUE(mask.full_row(0));
}

// The spans through the mask are those of the library's mask over the same
// bytes.
TEST(CoverageMask, CombinesAsTheLibrarysMask)
{
    std::vector<std::uint8_t> bytes(6 * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 37 + 11);
    agg::rendering_buffer rows(bytes.data(), 6, 3, 6);
    const agg::amask_no_clip_u8<1, 0> library(rows);
    CoverageMask ours;
    ours.allocate(6, 3);
    for (std::uint32_t y = 0; y < 3; ++y)
        std::copy_n(bytes.data() + y * 6, 6, ours.writable_row(y));
    const CoverageMask external(rows);

    const std::vector<std::uint8_t> covers = {0, 1, 128, 254, 255, 90};
    const CoverageMask* const masks[] = {&ours, &external};
    for (const CoverageMask* mask : masks)
    {
        for (int y = 0; y < 3; ++y)
        {
            std::vector<std::uint8_t> expected = covers, got = covers;
            library.combine_hspan(0, y, expected.data(), 6);
            mask->combine_hspan(0, y, got.data(), 6);
            EXPECT_EQ(got, expected);
            library.fill_hspan(1, y, expected.data(), 5);
            mask->fill_hspan(1, y, got.data(), 5);
            EXPECT_EQ(got, expected);
            for (int x = 0; x < 6; ++x)
            {
                EXPECT_EQ(mask->pixel(x, y), library.pixel(x, y));
                EXPECT_EQ(mask->combine_pixel(x, y, covers[x]), library.combine_pixel(x, y, covers[x]));
            }
        }
        for (int x = 0; x < 6; ++x)
        {
            std::vector<std::uint8_t> expected = covers, got = covers;
            library.combine_vspan(x, 0, expected.data(), 3);
            mask->combine_vspan(x, 0, got.data(), 3);
            EXPECT_EQ(got, expected);
            library.fill_vspan(x, 0, expected.data(), 3);
            mask->fill_vspan(x, 0, got.data(), 3);
            EXPECT_EQ(got, expected);
        }
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
