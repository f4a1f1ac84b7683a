/*
 * Checks the glyph bitmap cache against real fonts. Each expected bitmap comes from a cache used
 * for that one lookup, so an entry mixed up or damaged in the shared cache shows as a difference.
 * The first test looks up keys that differ in face, size or glyph, then asks again in reverse
 * order; the second runs a small budget through two rounds of letters and then asks for a glyph
 * index the face does not have.
 */
#include "GlyphBitmapCache.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

const std::string kNimbusSans = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const std::string kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

class GlyphBitmapCacheTest : public ::testing::Test
{
protected:
    FreeType::Face::Ptr Open(const std::string& path)
    {
        // Widens the path byte by byte, which is right for ASCII paths such as the two above.
        return FreeType::Face::Ptr(new FreeType::Face(m_Library, std::wstring(path.begin(), path.end())));
    }

    static unsigned Gid(const FreeType::Face::Ptr& face, char c)
    {
        // The cast keeps a char above 127 from turning negative and then into a huge character
        // code.
        const unsigned gid = FT_Get_Char_Index(face->GetHandle(), static_cast<unsigned char>(c));
        // FreeType returns index 0 when the face has no glyph for the character.
        EXPECT_NE(gid, 0u) << c;
        return gid;
    }

    FreeType::Library::Ptr m_Library{new FreeType::Library};
};

bool Same(const GlyphBitmap* a, const GlyphBitmap* b)
{
    // Two nulls count as alike, a null and a bitmap do not.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->width == b->width && a->rows == b->rows && a->left == b->left && a->top == b->top &&
           a->coverage == b->coverage;
}

// What a cache that has seen nothing else renders.
GlyphBitmap Fresh(const FreeType::Face& face, double size, unsigned glyph)
{
    GlyphBitmapCache cache;
    const GlyphBitmap* bitmap = cache.Get(face, size, glyph);
    EXPECT_NE(bitmap, nullptr);
    // Returned by value, since the pointer dies with the local cache.
    return bitmap != nullptr ? *bitmap : GlyphBitmap();
}

TEST_F(GlyphBitmapCacheTest, EveryFaceSizeAndGlyphKeepsItsOwnBitmap)
{
    const FreeType::Face::Ptr sans = Open(kNimbusSans);
    const FreeType::Face::Ptr serif = Open(kDejaVuSerif);
    const unsigned h = Gid(sans, 'H');
    const unsigned o = Gid(sans, 'o');
    struct Case
    {
        const FreeType::Face* face;
        double size;
        unsigned glyph;
    };
    // One glyph index in two faces, one glyph at close sizes, two glyphs of
    // one face at one size: each a bitmap of its own.
    const std::vector<Case> cases = {
        {sans.get(), 12.0, h}, {serif.get(), 12.0, h}, {sans.get(), 12.5, h}, {sans.get(), 12.0, o},
        {sans.get(), 30.0, h}, {serif.get(), 12.5, h},
    };
    std::vector<GlyphBitmap> expected;
    for (const Case& c : cases)
        expected.push_back(Fresh(*c.face, c.size, c.glyph));
    // Compares all 15 pairs of the six cases first: if two expected bitmaps were equal, a lookup
    // returning the wrong one would go unnoticed below.
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            ASSERT_FALSE(Same(&expected[i], &expected[j])) << "cases " << j << " and " << i << " draw alike";

    GlyphBitmapCache cache;
    std::vector<const GlyphBitmap*> first;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        first.push_back(cache.Get(*cases[i].face, cases[i].size, cases[i].glyph));
        EXPECT_TRUE(Same(first.back(), &expected[i])) << "case " << i;
    }
    // Asked again, in the other order: the same entries, unchanged.
    for (std::size_t i = cases.size(); i-- > 0;) {
        const GlyphBitmap* again = cache.Get(*cases[i].face, cases[i].size, cases[i].glyph);
        // The same address shows that the entry was found again and not rendered into a new one.
        EXPECT_EQ(again, first[i]) << "case " << i;
        EXPECT_TRUE(Same(again, &expected[i])) << "case " << i;
    }
    EXPECT_EQ(cache.Size(), cases.size());
}

TEST_F(GlyphBitmapCacheTest, StaysWithinItsBudgetAndRemembersFailures)
{
    const FreeType::Face::Ptr sans = Open(kNimbusSans);
    const std::size_t budget = 3000;
    GlyphBitmapCache cache(budget);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The second round asks for every letter again, whether its entry is still held or was dropped
    // to keep the budget.
    for (int round = 0; round < 2; ++round)
        for (const char c : letters) {
            const GlyphBitmap expected = Fresh(*sans, 20.0, Gid(sans, c));
            EXPECT_TRUE(Same(cache.Get(*sans, 20.0, Gid(sans, c)), &expected)) << c;
            EXPECT_LE(cache.Bytes(), budget) << c;
        }
    // A glyph FreeType cannot load draws nothing, and is not tried again.
    cache.Clear();
    // Glyph indices run from 0 to num_glyphs - 1, so this one lies past the end.
    const unsigned missing = static_cast<unsigned>(sans->GetHandle()->num_glyphs) + 10;
    EXPECT_EQ(cache.Get(*sans, 20.0, missing), nullptr);
    EXPECT_EQ(cache.Get(*sans, 20.0, missing), nullptr);
    // The failure takes one entry, and the second request adds none.
    EXPECT_EQ(cache.Size(), 1u);
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
