#include "GlyphPolylineCache.h"

#include <vector>

#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

// A polyline that tells its entry apart: one vertex carrying the number.
GlyphPolylineCache::Polyline Tagged(unsigned tag, std::size_t vertices = 1)
{
    return GlyphPolylineCache::Polyline(vertices, GlyphPolylineCache::Vertex{double(tag), 0.0, 1u});
}

TEST(GlyphPolylineCache, EveryFaceSizeAccuracyAndGlyphKeepsItsOwnPolyline)
{
    // Each key differs from the first in one field only, sizes and
    // accuracies by the last bit.
    const double size = 12.7;
    const double next = 12.700000000000001;
    ASSERT_NE(size, next);
    const std::vector<GlyphPolylineCache::Key> keys = {
        {1, size, size, 2.0, 36}, {2, size, size, 2.0, 36},  {1, next, size, 2.0, 36},
        {1, size, next, 2.0, 36}, {1, size, size, 2.5, 36}, {1, size, size, 2.0, 37},
    };
    GlyphPolylineCache cache;
    for (unsigned i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(cache.Find(keys[i]), nullptr) << i;
        cache.Add(keys[i], Tagged(i));
    }
    for (unsigned i = 0; i < keys.size(); ++i) {
        const GlyphPolylineCache::Polyline* found = cache.Find(keys[i]);
        ASSERT_NE(found, nullptr) << i;
        ASSERT_EQ(found->size(), 1u) << i;
        EXPECT_EQ(found->front().x, double(i)) << i;
    }
    // The first polyline under a key stays.
    EXPECT_EQ(cache.Add(keys[0], Tagged(99)).front().x, 0.0);
    EXPECT_EQ(cache.Size(), keys.size());
}

TEST(GlyphPolylineCache, StaysWithinItsBudget)
{
    const std::size_t budget = 4096;
    GlyphPolylineCache cache(budget);
    for (unsigned glyph = 0; glyph < 100; ++glyph) {
        const GlyphPolylineCache::Key key{7, 10.0, 10.0, 1.0, glyph};
        EXPECT_EQ(cache.Add(key, Tagged(glyph, 20)).front().x, double(glyph));
        EXPECT_LE(cache.Bytes(), budget) << glyph;
        ASSERT_NE(cache.Find(key), nullptr) << glyph;
    }
    EXPECT_LT(cache.Size(), 100u);
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
