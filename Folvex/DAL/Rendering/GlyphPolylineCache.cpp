/*
 * Stores flattened outlines in a hash map whose keys hold the sizes and accuracy as raw bits. Add
 * counts the bytes of each new entry and empties the whole map when the budget would be passed,
 * which ends every reference handed out before.
 */
#include "GlyphPolylineCache.h"

#include "GlyphCacheKey.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// What one entry costs besides its vertices: the map's node and bucket.
constexpr std::size_t EntryOverhead = 112;

} // namespace

GlyphPolylineCache::Bits GlyphPolylineCache::BitsOf(const Key& key)
{
    return Bits{key.face, DoubleBits(key.width), DoubleBits(key.height), DoubleBits(key.accuracy), key.glyph};
}

std::size_t GlyphPolylineCache::BitsHash::operator()(const Bits& bits) const
{
    std::uint64_t h = MixHash(0, bits.face);
    h = MixHash(h, bits.width);
    h = MixHash(h, bits.height);
    h = MixHash(h, bits.accuracy);
    h = MixHash(h, bits.glyph);
    return static_cast<std::size_t>(h);
}

const GlyphPolylineCache::Polyline* GlyphPolylineCache::Find(const Key& key) const
{
    const auto found = m_Entries.find(BitsOf(key));
    return found != m_Entries.end() ? &found->second : nullptr;
}

const GlyphPolylineCache::Polyline& GlyphPolylineCache::Add(const Key& key, Polyline polyline)
{
    const Bits bits = BitsOf(key);
    // Looked up before the budget check, so a key already held neither adds bytes nor clears the
    // map.
    const auto found = m_Entries.find(bits);
    if (found != m_Entries.end())
        return found->second;
    const std::size_t bytes = polyline.size() * sizeof(Vertex) + EntryOverhead;
    // With 24-byte vertices, 20 of them cost 480 + 112 = 592 bytes: a budget of 4096 takes six
    // such entries (3552), and the seventh (4144) clears first.
    if (m_Bytes + bytes > m_MaxBytes)
        Clear();
    m_Bytes += bytes;
    polyline.shrink_to_fit();
    return m_Entries.emplace(bits, std::move(polyline)).first->second;
}

void GlyphPolylineCache::Clear()
{
    m_Entries.clear();
    m_Bytes = 0;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
