#include "GlyphBitmapCache.h"

#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "Folvex/DAL/Fonts/FreeType.h"
#include "GlyphCacheKey.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// What one entry costs besides its pixels: the map's node and bucket.
constexpr std::size_t EntryOverhead = 96;

// Renders the glyph into the bitmap; false when there is nothing to draw.
bool Render(FT_Face handle, double pixelSize, unsigned glyph, GlyphBitmap& out)
{
    // Unscaled font units, taken straight to 26.6 pixels of the exact size
    // so that fractional sizes keep their size. A transform someone set on
    // the shared face must not reach the bitmap: it is not part of the key.
    if (handle == nullptr || handle->units_per_EM == 0 ||
        FT_Load_Glyph(handle, glyph,
                      FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM) != 0 ||
        handle->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    const double k = pixelSize * 64.0 / handle->units_per_EM * 65536.0;
    FT_Matrix scale;
    scale.xx = scale.yy = static_cast<FT_Fixed>(std::lround(k));
    scale.xy = scale.yx = 0;
    FT_Outline_Transform(&handle->glyph->outline, &scale);
    if (FT_Render_Glyph(handle->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = handle->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.buffer == nullptr ||
        bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < int(bitmap.width))
        return false;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.left = handle->glyph->bitmap_left;
    out.top = handle->glyph->bitmap_top;
    // Eight zero bytes past the last row, which blits eight pixels at a
    // time may read.
    out.coverage.assign(std::size_t(out.width) * out.rows + 8, 0);
    for (int row = 0; row < out.rows; ++row)
        std::memcpy(out.coverage.data() + std::size_t(row) * out.width,
                    bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch, std::size_t(out.width));
    // Columns past 65535 would not fit the ink's numbers: such a bitmap
    // keeps none, and its rows are blitted whole.
    if (out.width <= 0xFFFF)
    {
        out.ink.assign(std::size_t(out.rows) * 2, 0);
        for (int row = 0; row < out.rows; ++row)
        {
            const std::uint8_t* line = out.coverage.data() + std::size_t(row) * out.width;
            int from = 0;
            while (from < out.width && line[from] == 0)
                ++from;
            if (from == out.width)
                continue;
            int to = out.width;
            while (line[to - 1] == 0)
                --to;
            out.ink[2 * std::size_t(row)] = static_cast<std::uint16_t>(from);
            out.ink[2 * std::size_t(row) + 1] = static_cast<std::uint16_t>(to);
        }
    }
    return true;
}

} // namespace

std::size_t GlyphBitmapCache::KeyHash::operator()(const Key& key) const
{
    std::uint64_t h = MixHash(0, key.face);
    h = MixHash(h, key.size);
    h = MixHash(h, key.glyph);
    return static_cast<std::size_t>(h);
}

const GlyphBitmap* GlyphBitmapCache::Get(const FreeType::Face& face, double pixelSize, unsigned glyph)
{
    const Key key{face.GetSerial(), DoubleBits(pixelSize), glyph};
    const auto found = m_Entries.find(key);
    if (found != m_Entries.end())
        return found->second.drawable ? &found->second.bitmap : nullptr;

    Entry entry;
    entry.drawable = Render(face.GetHandle(), pixelSize, glyph, entry.bitmap);
    const std::size_t bytes =
        entry.bitmap.coverage.size() + entry.bitmap.ink.size() * sizeof(std::uint16_t) + EntryOverhead;
    if (m_Bytes + bytes > m_MaxBytes)
        Clear();
    m_Bytes += bytes;
    Entry& stored = m_Entries.emplace(key, std::move(entry)).first->second;
    return stored.drawable ? &stored.bitmap : nullptr;
}

GlyphBitmapCache& GlyphBitmapCache::OfThread()
{
    static thread_local GlyphBitmapCache cache;
    return cache;
}

void GlyphBitmapCache::Clear()
{
    m_Entries.clear();
    m_Bytes = 0;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
