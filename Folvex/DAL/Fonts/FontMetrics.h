// The metrics of 366 common Windows font faces carried inside the program:
// family and style names, ascent, descent and the advance width of every
// UTF-16 code unit the face has. They let the library measure text in fonts
// that are neither embedded nor installed, and they stand in for the system
// font list when the font folders are nearly empty.
//
// The rows are in a fixed order; a row's position is its metrics index.
// Each row's widths are stored zlib-compressed and inflated into a small hash
// map the first time they are asked for; the map stays until exit. Loading
// and width lookups are serialised by one process-wide recursive mutex, so
// every function may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Bastra/Geometry.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {

typedef Bastra::RectAlt<FontSpace> RectAltF;

namespace DAL {

struct FontMetricsItem
{
    const char* m_Family;
    const char* m_Style;              // "" for the plain style
    std::int32_t m_Ascent;            // 1/1000 em
    std::int32_t m_Descent;           // 1/1000 em, 0 or negative
    const unsigned char* m_Data;      // zlib stream of the width table
    std::size_t m_DataSize;
    std::size_t m_BucketCount;        // never 0
    // Pair (c, w) lies in bucket c % m_BucketCount, in ascending order of c;
    // no w is 0. Empty until the row is loaded.
    mutable std::vector<std::vector<std::pair<char16_t, std::uint16_t>>> m_Buckets;

    // The family, then a blank and the style when there is one.
    std::string GetFullName() const;
    // Fills m_Buckets once; the caller holds the table's mutex. A failed
    // load leaves the row unloaded (ERR_INCONSISTENCY for a broken stream).
    void Load() const;
};

// The metrics index of no row: what a lookup answers for a face the table
// does not hold. Every function below refuses it like any index out of range.
const std::size_t NoFontMetrics = std::numeric_limits<std::size_t>::max();

// Functions taking an index fail with ERR_WRONG_PARAM (index, row count) for
// an index of GetFontMetricsNum() or more.
std::size_t GetFontMetricsNum();
std::string GetFontMetricStyleName(std::size_t index);
std::string GetFontMetricFullName(std::size_t index);
// 0 when the face has no width for c.
FontSpace::Unit GetFontMetricCharWidth(std::size_t index, char16_t c);
FontSpace::Unit GetFontMetricAscent(std::size_t index);
FontSpace::Unit GetFontMetricDescent(std::size_t index);
// (0, descent, the largest advance width of the row, ascent).
RectAltF GetFontMetricBBox(std::size_t index);

// The row whose full name is exactly fullName (bytes, case included), found
// by binary search; NoFontMetrics when there is none.
std::size_t FindFontMetrics(const std::string& fullName);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
