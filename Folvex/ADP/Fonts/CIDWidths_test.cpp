/*
 * Checks the indexed metric lookups against a plain front-to-back scan on random range lists, then
 * against hand-picked values at the ends of the CID range. The random part relies on Scan for the
 * expected answer, so the font's vectors must be in sorted order before the two are compared.
 */
#include "Folvex/ADP/Fonts/CIDWidths.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

// The first range holding the CID, by a scan from the front.
template <class Range>
const Range* Scan(const std::vector<Range>& ranges, std::uint32_t cid)
{
    for (const Range& range : ranges)
        if (range.First <= cid && cid <= range.Last)
            return &range;
    return nullptr;
}

TEST(CIDWidthsTest, LookupsAnswerAsAScanOfTheSortedRangesWould)
{
    std::mt19937 random(14);
    for (int round = 0; round < 50; ++round) {
        Dictionary_CID_Font font;
        std::uniform_int_distribution<std::uint32_t> start(0, 300), length(0, round % 5 == 0 ? 80 : 6);
        // Rounds 0, 7, 14 and so on leave the font without ranges, so that lookups in an empty
        // index are covered too.
        const int count = round % 7 == 0 ? 0 : 1 + round * 3;
        for (int i = 0; i < count; ++i) {
            // The test for first > 0 keeps first - 1 from wrapping round to the largest CID, which
            // would make the range hold nearly everything.
            const std::uint32_t first = start(random);
            // Some ranges run backwards and hold nothing.
            const std::uint32_t last = i % 11 == 10 && first > 0 ? first - 1 : first + length(random);
            // The value is the range's position i, so where ranges overlap an equal width proves
            // that the very same range answered.
            font.W.push_back({first, last, static_cast<double>(i)});
            font.W2.push_back({first, last, static_cast<double>(-i), 1, 2});
        }
        // Scan takes the ranges in stored order, while the index sorts its own copy. Ties on First
        // must stay in insertion order for both to pick the same range.
        std::stable_sort(font.W.begin(), font.W.end(), &CIDWidthRange::Compare);
        std::stable_sort(font.W2.begin(), font.W2.end(), &CIDVerticalRange::Compare);
        font.DW = 777;
        const CIDWidths widths(font);
        // Ranges end at 380 at the latest (300 + 80), so the last CIDs lie past all of them and
        // must give the defaults.
        for (std::uint32_t cid = 0; cid < 400; ++cid) {
            const CIDWidthRange* scanned = Scan(font.W, cid);
            ASSERT_EQ(widths.Width(cid), scanned ? scanned->Width : 777) << round << " " << cid;
            const CIDVerticalRange* vertical = Scan(font.W2, cid);
            ASSERT_EQ(widths.VerticalMetrics(cid).W1y, vertical ? vertical->W1y : -1000) << round << " " << cid;
        }
    }
}

TEST(CIDWidthsTest, DefaultsAndEdgesOfTheCIDRange)
{
    Dictionary_CID_Font font;
    font.W = {{0, 0, 100}, {5, 9, 200}, {5, 5, 300}, {4294967295u, 4294967295u, 400}};
    font.W2 = {{7, 7, -900, 10, 800}};
    font.DW2 = {{870, -990}};
    const CIDWidths widths(font);
    EXPECT_EQ(widths.Width(0), 100);
    EXPECT_EQ(widths.Width(1), 1000);
    EXPECT_EQ(widths.Width(5), 200);
    EXPECT_EQ(widths.Width(4294967295u), 400);
    // The search stops at the last range, whose end reaches this CID, but that range starts one
    // CID later, so the check of First must turn it down.
    EXPECT_EQ(widths.FindW(4294967294u), nullptr);
    EXPECT_EQ(widths.VerticalMetrics(7).Vx, 10);
    // CID 6 lies in no W2 range but in the W range 5 to 9 of width 200, hence Vx 100.
    const CIDWidths::Vertical fallback = widths.VerticalMetrics(6);
    EXPECT_EQ(fallback.W1y, -990);
    EXPECT_EQ(fallback.Vx, 100);
    EXPECT_EQ(fallback.Vy, 870);

    // Vectors a caller left unsorted are looked up as if sorted stably, and
    // the index keeps its own copy.
    font.W = {{5, 9, 200}, {0, 3, 100}, {5, 5, 300}};
    const CIDWidths unsorted(font);
    font.W.clear();
    EXPECT_EQ(unsorted.Width(2), 100);
    EXPECT_EQ(unsorted.Width(5), 200);
    EXPECT_EQ(CIDWidths(Dictionary_CID_Font()).Width(12), 1000);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
