// Glyph metrics of a CIDFont by CID, as text layout asks for them glyph by
// glyph. Built once from a font's members; each lookup is a binary search
// over the sorted ranges, so laying out text costs O(log ranges) per glyph
// rather than a scan of W.
//
// A lookup answers the first range (in the order of the font's vectors,
// which parsing leaves sorted stably by first CID) that holds the CID, as
// a scan from the front would, overlapping ranges included. Vectors a
// caller left unsorted are looked up as if sorted stably.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/ADP/Fonts/Dictionary_CID_Font.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The ranges of one width array, sorted by first CID, with the running
// maximum of their last CIDs: the first range holding a CID is the first
// whose running maximum reaches it, provided that range starts at or
// before the CID.
template <class Range>
class CIDRangeIndex
{
public:
    explicit CIDRangeIndex(const std::vector<Range>& source) : ranges(source)
    {
        if (!std::is_sorted(ranges.begin(), ranges.end(), &Range::Compare))
            std::stable_sort(ranges.begin(), ranges.end(), &Range::Compare);
        reach.reserve(ranges.size());
        std::uint32_t furthest = 0;
        for (const Range& range : ranges) {
            furthest = std::max(furthest, range.Last);
            reach.push_back(furthest);
        }
    }

    // The first range holding cid; null when none does.
    const Range* Find(std::uint32_t cid) const
    {
        const auto at = std::lower_bound(reach.begin(), reach.end(), cid);
        if (at == reach.end())
            return nullptr;
        const Range& range = ranges[static_cast<std::size_t>(at - reach.begin())];
        return range.First <= cid ? &range : nullptr;
    }

private:
    std::vector<Range> ranges;
    std::vector<std::uint32_t> reach;
};

class CIDWidths
{
public:
    // The vertical metrics of one glyph.
    struct Vertical
    {
        double W1y = 0;
        double Vx = 0;
        double Vy = 0;
    };

    // Copies what it needs; the font may change or go afterwards.
    explicit CIDWidths(const Dictionary_CID_Font& font);

    // The horizontal width: of the first W range holding the CID, else DW.
    double Width(std::uint32_t cid) const;
    // The vertical metrics: of the first W2 range holding the CID, else the
    // second number of DW2 as displacement and the position vector (half the
    // horizontal width, the first number of DW2).
    Vertical VerticalMetrics(std::uint32_t cid) const;

    const CIDWidthRange* FindW(std::uint32_t cid) const { return widths.Find(cid); }
    const CIDVerticalRange* FindW2(std::uint32_t cid) const { return verticals.Find(cid); }

private:
    CIDRangeIndex<CIDWidthRange> widths;
    CIDRangeIndex<CIDVerticalRange> verticals;
    double defaultWidth;
    std::array<double, 2> defaultVertical;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
