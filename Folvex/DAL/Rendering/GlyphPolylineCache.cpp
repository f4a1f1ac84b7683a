#include "GlyphPolylineCache.h"

#include <cstring>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

std::uint64_t BitsOfDouble(double value)
{
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a double is 64 bits");
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t value)
{
    return h ^ (value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

// What one entry costs besides its vertices: the map's node and bucket.
constexpr std::size_t EntryOverhead = 112;

} // namespace

GlyphPolylineCache::Bits GlyphPolylineCache::BitsOf(const Key& key)
{
    return Bits{key.face, BitsOfDouble(key.width), BitsOfDouble(key.height), BitsOfDouble(key.accuracy), key.glyph};
}

std::size_t GlyphPolylineCache::BitsHash::operator()(const Bits& bits) const
{
    std::uint64_t h = bits.face * 0x9E3779B97F4A7C15ull;
    h = Mix(h, bits.width);
    h = Mix(h, bits.height);
    h = Mix(h, bits.accuracy);
    h = Mix(h, bits.glyph);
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
    const auto found = m_Entries.find(bits);
    if (found != m_Entries.end())
        return found->second;
    const std::size_t bytes = polyline.size() * sizeof(Vertex) + EntryOverhead;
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
