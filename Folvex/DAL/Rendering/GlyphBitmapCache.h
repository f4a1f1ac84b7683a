// Coverage bitmaps of small glyphs, rendered by FreeType once per face,
// size and glyph and then blitted at every occurrence.
//
// A bitmap is rendered at the glyph's origin and placed by the blit, so it
// depends on the face, the exact pixel size and the glyph index only. The
// face is named by its serial, never by its address, which a later face may
// reuse: two faces never share a bitmap. The cache holds at most a budget of
// bytes and starts afresh when the next bitmap would exceed it; a bitmap it
// hands out stays valid until the next Get.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <boost/noncopyable.hpp>

namespace Vantrelle {
namespace Folvex {
namespace FreeType {
class Face;
} // namespace FreeType

namespace DAL {
namespace Rendering {

// One rendered glyph: rows of width coverage bytes, packed (and eight zero
// bytes after them), with FreeType's left and top of the origin (y grows
// upward), and for each row the columns from which and up to which
// (excluded) it has coverage (0 and 0 for a row without any), so that a blit
// passes over no row's blank ends.
struct GlyphBitmap
{
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint16_t> ink;
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
};

class GlyphBitmapCache : private boost::noncopyable
{
public:
    static constexpr std::size_t DefaultMaxBytes = std::size_t(4) << 20;

    explicit GlyphBitmapCache(std::size_t maxBytes = DefaultMaxBytes) : m_MaxBytes(maxBytes) {}

    // The cache of the calling thread, which every renderer drawing on it
    // shares: the pages of a document, each drawn by a renderer of its own,
    // show the same glyphs again and again. A bitmap depends on nothing but
    // its key, so a renderer never sees another's state through it.
    static GlyphBitmapCache& OfThread();

    // The bitmap of the glyph at the size in pixels (one em), rendered
    // unhinted and anti-aliased; null when FreeType cannot load or render
    // it or it has no pixels (a failure is remembered as well).
    const GlyphBitmap* Get(const FreeType::Face& face, double pixelSize, unsigned glyph);

    // Bytes held now (bitmaps and their bookkeeping), and entries.
    std::size_t Bytes() const { return m_Bytes; }
    std::size_t Size() const { return m_Entries.size(); }
    void Clear();

private:
    struct Key
    {
        std::uint64_t face;
        std::uint64_t size; // the bits of the double: exact
        unsigned glyph;
        bool operator==(const Key& other) const
        {
            return face == other.face && size == other.size && glyph == other.glyph;
        }
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry
    {
        bool drawable = false;
        GlyphBitmap bitmap;
    };

    std::unordered_map<Key, Entry, KeyHash> m_Entries;
    std::size_t m_Bytes = 0;
    std::size_t m_MaxBytes;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
