// The text object, the text state, text positioning and text showing:
// glyphs of fonts with outlines drawn from small coverage bitmaps or filled,
// stroked and collected for the clip as outlines, and glyphs of fonts with
// glyph procedures drawn by running their procedures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <agg_bounding_rect.h>
#include <agg_conv_curve.h>
#include <agg_path_storage_integer.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_interpolator_linear.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Fonts/FreeType.h"
#include "Folvex/DAL/Rendering/AGG/ConvBounded.h"
#include "Folvex/DAL/Rendering/AGG/ConvClipper.h"
#include "Folvex/DAL/Rendering/AGG/GlyphImageSpanGenerators.h"
#include "Folvex/DAL/Rendering/AGG/OpaqueRowBlend.h"
#include "Folvex/DAL/Rendering/AGG/RectangleScanlines.h"
#include "Folvex/DAL/Rendering/ClipCut.h"
#include "Folvex/DAL/Rendering/Context.h"
#include "Folvex/DAL/Rendering/NestedContent.h"
#include "Folvex/DAL/Rendering/RendererClipAndRender.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

bool IsFinite(const agg::trans_affine& m)
{
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) && std::isfinite(m.sy) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

double LargestLinear(const agg::trans_affine& m)
{
    return std::max(std::max(std::fabs(m.sx), std::fabs(m.shy)), std::max(std::fabs(m.shx), std::fabs(m.sy)));
}

// A byte of a glyph's colour: the component truncated, not rounded.
agg::int8u GlyphByte(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 1.0)
        return 255;
    return static_cast<agg::int8u>(v * 255.0);
}

bool MakeGlyphColor(const std::vector<double>& c, agg::gray8& color)
{
    if (c.size() != 1)
        return false;
    color = agg::gray8(GlyphByte(c[0]), 255);
    return true;
}

bool MakeGlyphColor(const std::vector<double>& c, agg::rgba8& color)
{
    if (c.size() != 3)
        return false;
    color = agg::rgba8(GlyphByte(c[0]), GlyphByte(c[1]), GlyphByte(c[2]), 255);
    return true;
}

bool MakeGlyphColor(const std::vector<double>& c, AGG::cmyka8& color)
{
    if (c.size() != 4)
        return false;
    color.c = GlyphByte(c[0]);
    color.m = GlyphByte(c[1]);
    color.y = GlyphByte(c[2]);
    color.k = GlyphByte(c[3]);
    color.a = 255;
    return true;
}

// Subpixel bits of the positions at which glyph bitmaps are sampled.
constexpr unsigned GlyphSubpixelShift = 8;

// Scratch rows of span bytes for glyph blits, kept for the thread: the
// first for the bitmap's coverage, the second for the covers blended.
agg::int8u* CoverRow(unsigned len, unsigned which = 0)
{
    static thread_local std::vector<agg::int8u> rows[2];
    std::vector<agg::int8u>& row = rows[which];
    if (row.size() < len)
        row.resize(std::size_t(len) + 256);
    return row.data();
}

// Blends the opaque colour over count pixels of a glyph's span, from pixel
// (x, y) of the format on, at the glyph's coverage (times the alpha) times
// the cover of the rectangle through the coverage mask, as the pixel format
// blends it: a store at 255; no coverage leaves the pixel as it is. Where
// the format's paintings are not plain (a blend mode, a knockout group),
// each pixel goes through the format.
template <class Format, class Color>
void BlendGlyphSpan(Format& format, int x, int y, const agg::int8u* glyph, const agg::int8u* covers, unsigned count,
                    const Color& color, unsigned alpha)
{
    agg::int8u* pixel = format.pix_ptr(x, y);
    if (!format.plain())
    {
        for (unsigned i = 0; i < count; ++i)
            if (glyph[i] != 0)
            {
                const unsigned a = alpha == 255 ? glyph[i] : (glyph[i] * alpha + 127) / 255;
                const unsigned cover = (a * (covers[i] + 1u)) >> 8;
                if (cover != 0)
                    format.blend_pixel(x + int(i), y, color, agg::int8u(cover));
            }
        return;
    }
    const auto blend = [&](agg::int8u* at, unsigned a, unsigned i) {
        const unsigned cover = (a * (covers[i] + 1u)) >> 8;
        if (cover == 255)
            Format::copy_pix(at, color);
        else if (cover != 0)
            Format::blend_pix(at, color, cover);
    };
    if (alpha == 255)
    {
        for (unsigned i = 0; i < count; ++i, pixel += Format::pix_width)
            if (glyph[i] != 0)
                blend(pixel, glyph[i], i);
    }
    else
    {
        for (unsigned i = 0; i < count; ++i, pixel += Format::pix_width)
            if (glyph[i] != 0)
                blend(pixel, (glyph[i] * alpha + 127) / 255, i);
    }
}

// Spans of one glyph bitmap: the colour everywhere, its alpha the coverage
// of the bitmap pixel under each device pixel's centre (nearest neighbour),
// none outside the bitmap.
//
// This one generator stands for a glyph image of colour and alpha in the
// target's model sampled through an accessor that gives a transparent pixel
// outside it: such an image would hold the fill colour in every pixel, so
// the colour is taken once and only the coverage is sampled. The pixels are
// the same; no coloured copy of each glyph is built for every string.
template <class ColorT>
class GlyphSpans
{
public:
    GlyphSpans(const agg::int8u* coverage, int pitch, int width, int rows, const ColorT& color, unsigned alpha,
               const agg::trans_affine& deviceToImage)
        : m_Coverage(coverage), m_Pitch(pitch), m_Width(width), m_Rows(rows), m_Color(color), m_Alpha(alpha),
          m_Inverse(deviceToImage), m_Interpolator(m_Inverse),
          m_Upright(deviceToImage.shx == 0.0 && deviceToImage.shy == 0.0)
    {
    }
    GlyphSpans(const GlyphSpans&) = delete;
    GlyphSpans& operator=(const GlyphSpans&) = delete;

    void prepare() {}
    void generate(ColorT* span, int x, int y, unsigned len)
    {
        const Run run = coverage(x, y, len);
        for (unsigned i = 0; i < len; ++i, ++span)
        {
            const unsigned at = i - unsigned(run.offset);
            const unsigned cover = at < run.count ? run.covers[at] : 0u;
            *span = m_Color;
            span->a = static_cast<typename ColorT::value_type>((cover * m_Alpha + 127) / 255);
        }
    }

    // The coverage of the bitmap pixels under the centres of the span's
    // device pixels, before the alpha: count bytes for the pixels from x +
    // offset on; the span's other pixels lie outside the bitmap.
    struct Run
    {
        const agg::int8u* covers;
        int offset;
        unsigned count;
    };
    Run coverage(int x, int y, unsigned len)
    {
        // Upright, where a span's pixels fall along the bitmap's rows
        // depends on its x and length alone, not on its row: the spans of a
        // glyph's whole rows, which start and end alike, work it out once
        // and look up their bitmap row alone.
        if (m_Upright && x == m_SpanX && len == m_SpanLength && m_SpanUnscaled)
            return unscaled(x, y);
        return sample(x, y, len);
    }

    // Bitmap rows along device rows and columns along device columns.
    bool upright() const { return m_Upright; }

    // Where coverage() finds the span's pixels, for an upright bitmap: true
    // when it takes them one bitmap column each along one bitmap row, the
    // pixels from x + from to x + to (excluded) over the bitmap's columns
    // and pixel x + i over column column + i.
    struct Placement
    {
        int column;
        int from;
        int to;
    };
    bool unscaled_span(int x, int y, unsigned len, Placement& placement)
    {
        place(x, y, len);
        placement = Placement{m_SpanColumn, m_SpanFrom, m_SpanTo};
        return m_SpanUnscaled;
    }

    // The bitmap row coverage() takes for device row y of an upright bitmap.
    int row(int y) const { return row_at(0, y); }

    // The bitmap rows under the centres of device rows y0 to y1 worked out
    // together before the blit, for an upright bitmap of rows few enough:
    // one at a time, each would wait on the arithmetic of its span.
    void rows_of(int y0, int y1)
    {
        m_TableCount = 0;
        if (!m_Upright || y1 < y0 || y1 - y0 >= int(MaxTableRows))
            return;
        m_TableBase = y0;
        m_TableCount = unsigned(y1 - y0 + 1);
        for (unsigned i = 0; i < m_TableCount; ++i)
            m_Table[i] = row_at(0, y0 + int(i));
    }

private:
    // The bitmap row under the centre of the device pixel, as the transform
    // places it: upright, the column's factor is 0 and the pixel's column
    // does not move it.
    int row_at(int x, int y) const
    {
        const double scale = double(1 << GlyphSubpixelShift);
        const double y1 = (x + 0.5) * m_Inverse.shy + (y + 0.5) * m_Inverse.sy + m_Inverse.ty;
        return agg::iround(y1 * scale) >> GlyphSubpixelShift;
    }

    // The bitmap row under the centres of device row y.
    Run unscaled(int x, int y) const
    {
        const unsigned at = unsigned(y - m_TableBase);
        const int iy = at < m_TableCount ? m_Table[at] : row_at(x, y);
        if (iy < 0 || iy >= m_Rows)
            return Run{nullptr, 0, 0};
        return Run{m_Coverage + std::ptrdiff_t(iy) * m_Pitch + (m_SpanColumn + m_SpanFrom), m_SpanFrom,
                   unsigned(m_SpanTo - m_SpanFrom)};
    }

    // Kept out of line: coverage(), which the blit calls for every span,
    // stays small enough to inline.
    __attribute__((noinline)) Run sample(int x, int y, unsigned len)
    {
        place(x, y, len);
        if (m_SpanUnscaled)
            // A bitmap placed unscaled and unturned: the interpolator would
            // step one whole bitmap pixel per device pixel along one row.
            return unscaled(x, y);
        agg::int8u* out = CoverRow(len, 0);
        m_Interpolator.begin(x + 0.5, y + 0.5, len);
        for (unsigned i = 0; i < len; ++i, ++m_Interpolator)
        {
            int ix = 0;
            int iy = 0;
            m_Interpolator.coordinates(&ix, &iy);
            // Floor division by the subpixel scale.
            ix >>= GlyphSubpixelShift;
            iy >>= GlyphSubpixelShift;
            out[i] = ix >= 0 && iy >= 0 && ix < m_Width && iy < m_Rows ? m_Coverage[std::ptrdiff_t(iy) * m_Pitch + ix]
                                                                     : agg::int8u(0);
        }
        return Run{out, 0, len};
    }

    // Whether the span is placed unscaled and where its pixels fall on the
    // bitmap's columns, worked out again unless an upright bitmap's last
    // span started and ended alike (the placement then depends on nothing
    // else).
    void place(int x, int y, unsigned len)
    {
        const double scale = double(1 << GlyphSubpixelShift);
        if (!m_Upright || x != m_SpanX || len != m_SpanLength)
        {
            // The interpolator's ends of the span, as it works them out.
            double x1 = x + 0.5, y1 = y + 0.5, x2 = x + 0.5 + len, y2 = y + 0.5;
            m_Inverse.transform(&x1, &y1);
            m_Inverse.transform(&x2, &y2);
            const int sx1 = agg::iround(x1 * scale), sy1 = agg::iround(y1 * scale);
            const int sx2 = agg::iround(x2 * scale), sy2 = agg::iround(y2 * scale);
            m_SpanX = x;
            m_SpanLength = len;
            m_SpanUnscaled = sy1 == sy2 && std::int64_t(sx2) - sx1 == std::int64_t(len) << GlyphSubpixelShift;
            m_SpanColumn = sx1 >> GlyphSubpixelShift;
            // The span's pixels over the bitmap's columns.
            m_SpanFrom = std::max(0, std::min(int(len), -m_SpanColumn));
            m_SpanTo = std::max(m_SpanFrom, std::min(int(len), m_Width - m_SpanColumn));
        }
    }

    const agg::int8u* m_Coverage;
    int m_Pitch;
    int m_Width;
    int m_Rows;
    ColorT m_Color;
    unsigned m_Alpha;
    agg::trans_affine m_Inverse;
    agg::span_interpolator_linear<agg::trans_affine, GlyphSubpixelShift> m_Interpolator;
    // Bitmap rows along device rows, bitmap columns along device columns.
    bool m_Upright;
    // The last span's x and length, whether it was placed unscaled, and the
    // bitmap column of its first pixel.
    int m_SpanX = 0;
    unsigned m_SpanLength = 0;
    bool m_SpanUnscaled = false;
    int m_SpanColumn = 0;
    // The span's pixels over the bitmap's columns, from and to (excluded).
    int m_SpanFrom = 0;
    int m_SpanTo = 0;
    // The bitmap rows of device rows from m_TableBase on (rows_of).
    static constexpr unsigned MaxTableRows = 64;
    int m_Table[MaxTableRows];
    int m_TableBase = 0;
    unsigned m_TableCount = 0;
};

// The scanline, span and path memory of glyph blits and text fills, kept
// for the next glyph or string of the thread: a page draws thousands.
// Nothing else draws text while they are in use.
agg::scanline_u8& GlyphScanline()
{
    static thread_local agg::scanline_u8 scanline;
    return scanline;
}

agg::path_storage& TextDevicePath()
{
    static thread_local agg::path_storage path;
    return path;
}

AGG::rectangle_scanlines& GlyphRectangle()
{
    static thread_local AGG::rectangle_scanlines rectangle;
    return rectangle;
}

template <class ColorT>
agg::span_allocator<ColorT>& GlyphSpanAllocator()
{
    static thread_local agg::span_allocator<ColorT> allocator;
    return allocator;
}

// A glyph bitmap whose spans all fall on the bitmap's own grid (one bitmap
// column per device column along one bitmap row: upright text at the size
// it was rendered, wherever it stands) blended row by row into the target:
// the same pixels as the spans of its rectangle's sweep through the glyph's
// span generator, which find the same rows and columns and blend each
// pixel alike, without a call, a row look-up and a check of the coverage
// mask for every span. False, having drawn nothing, for a glyph with a span
// that does not fall so (a size or an offset the bitmap's grid does not
// keep to 1/256 pixel), or of more bands, spans or columns than it keeps.
template <class Format, class Color>
bool BlendGlyphRows(Format& format, const CoverageMask& mask, GlyphSpans<Color>& spans, const GlyphBitmap& bitmap,
                    const double corners[8], const Color& color, unsigned alpha)
{
    // Bitmaps the cache made carry eight bytes past their last row, which
    // eight pixels at a time may read.
    if (!spans.upright() || bitmap.coverage.size() < std::size_t(bitmap.width) * bitmap.rows + 8)
        return false;
    // Rows of one height: the first, the whole rows between and the last.
    constexpr int MaxBands = 3;
    constexpr int MaxSegments = 4;
    constexpr unsigned MaxColumns = 248;
    struct Segment
    {
        int x;
        unsigned len;
        typename GlyphSpans<Color>::Placement placement;
    };
    struct Band
    {
        int y0;
        int y1;
        int first;
        int segments;
        Segment segment[MaxSegments];
        // Eight bytes past the covers, which eight pixels at a time may read.
        agg::int8u covers[MaxColumns + 8];
    };
    Band bands[MaxBands];
    int count = 0;
    const int right = int(format.width()) - 1;
    const int bottom = int(format.height()) - 1;
    bool kept = true;
    GlyphRectangle().bands(corners, [&](int y0, int y1, int first, unsigned columns, const agg::int8u* covers) {
        if (!kept || y1 < 0 || y0 > bottom)
            return;
        if (count == MaxBands || columns > MaxColumns)
        {
            kept = false;
            return;
        }
        Band& band = bands[count++];
        band.y0 = std::max(y0, 0);
        band.y1 = std::min(y1, bottom);
        band.first = first;
        band.segments = 0;
        std::memcpy(band.covers, covers, columns);
        std::memset(band.covers + columns, 0, 8);
        // The spans of the sweep (pixels with a cover), within the target
        // as the base renderer clips them.
        for (unsigned i = 0; i < columns;)
        {
            if (covers[i] == 0)
            {
                ++i;
                continue;
            }
            unsigned end = i + 1;
            while (end < columns && covers[end] != 0)
                ++end;
            const int x = std::max(first + int(i), 0);
            const int last = std::min(first + int(end) - 1, right);
            i = end;
            if (x > last)
                continue;
            if (band.segments == MaxSegments)
            {
                kept = false;
                return;
            }
            Segment& segment = band.segment[band.segments++];
            segment.x = x;
            segment.len = unsigned(last - x + 1);
            if (!spans.unscaled_span(segment.x, y0, segment.len, segment.placement))
            {
                kept = false;
                return;
            }
        }
    });
    if (!kept)
        return false;
    // Opaque glyphs over gray and RGB targets many pixels at a time.
    constexpr bool many = !Format::blender_type::has_alpha && (Format::pix_width == 1 || Format::pix_width == 3);
    agg::int8u colour[Format::pix_width];
    Format::blender_type::colour_bytes(color, colour);
    const AGG::opaque_row_blender<many ? Format::pix_width : 1> blender(colour);
    const bool inked = bitmap.ink.size() == std::size_t(bitmap.rows) * 2;
    const agg::int8u* const coverage = bitmap.coverage.data();
    for (int b = 0; b < count; ++b)
    {
        const Band& band = bands[b];
        for (int y = band.y0; y <= band.y1; ++y)
        {
            const int iy = spans.row(y);
            if (iy < 0 || iy >= bitmap.rows)
                continue;
            const agg::int8u* line = coverage + std::ptrdiff_t(iy) * bitmap.width;
            const int inkFrom = inked ? bitmap.ink[2 * std::size_t(iy)] : 0;
            const int inkTo = inked ? bitmap.ink[2 * std::size_t(iy) + 1] : bitmap.width;
            if (inkFrom >= inkTo)
                continue;
            const bool full = mask.full_row(y);
            agg::int8u* const row = format.row_ptr(y);
            for (int p = 0; p < band.segments; ++p)
            {
                const Segment& segment = band.segment[p];
                // The pixels over the bitmap's columns that have coverage.
                const int from = std::max(segment.placement.from, inkFrom - segment.placement.column);
                const int to = std::min(segment.placement.to, inkTo - segment.placement.column);
                if (from >= to)
                    continue;
                const int x = segment.x + from;
                const unsigned n = unsigned(to - from);
                const agg::int8u* rectangle = band.covers + (x - band.first);
                if (!full)
                {
                    agg::int8u* blended = CoverRow(n + 8, 1);
                    std::memcpy(blended, rectangle, n);
                    mask.combine_hspan(x, y, blended, int(n));
                    rectangle = blended;
                }
                const agg::int8u* glyph = line + (segment.placement.column + from);
                agg::int8u* pixel = row + std::ptrdiff_t(x) * Format::pix_width;
                if (many && alpha == 255)
                    blender.blend(pixel, glyph, rectangle, n, unsigned(right + 1 - x));
                else
                    BlendGlyphSpan(format, x, y, glyph, rectangle, n, color, alpha);
            }
        }
    }
    return true;
}

// The glyph cache's outline of the glyph through the curve converter at the
// accuracy, unplaced; empty when the glyph has no outline.
GlyphPolylineCache::Polyline Flatten(const agg::glyph_cache* cached, double accuracy)
{
    GlyphPolylineCache::Polyline polyline;
    if (cached == nullptr || cached->data == nullptr || cached->data_size == 0)
        return polyline;
    typedef agg::serialized_integer_path_adaptor<int, 6> Adaptor;
    Adaptor outline;
    outline.init(cached->data, cached->data_size, 0.0, 0.0, 1.0);
    agg::conv_curve<Adaptor> curves(outline);
    curves.approximation_scale(accuracy);
    // No contour pass moves each outline half an outline pixel aside: which
    // side depends on the contour's direction, so it would draw fonts of
    // one format bolder and those of another thinner than they are.
    curves.rewind(0);
    double x = 0.0;
    double y = 0.0;
    unsigned cmd = 0;
    while (!agg::is_stop(cmd = curves.vertex(&x, &y)))
        polyline.push_back(GlyphPolylineCache::Vertex{x, y, cmd});
    return polyline;
}

// A device-space copy of a user-space path; false when a point is not
// finite (the path is then not drawn at all).
template <class Source>
bool ToDevice(Source& source, const agg::trans_affine& ctm, agg::path_storage& out)
{
    out.remove_all();
    source.rewind(0);
    double x = 0.0;
    double y = 0.0;
    unsigned cmd = 0;
    while (!agg::is_stop(cmd = source.vertex(&x, &y)))
    {
        if (agg::is_vertex(cmd))
        {
            ctm.transform(&x, &y);
            if (!std::isfinite(x) || !std::isfinite(y))
                return false;
        }
        out.vertices().add_vertex(x, y, cmd);
    }
    return true;
}

// Device coordinates up to this size reach the rasteriser as they are; its
// fixed-point integers hold about eight times more.
constexpr double SafeCoordinate = 1e6;

// Whether the glyph's outline (its bounds in the engine's pixels, placed by
// the matrix into the device), widened by the margin, meets the box (x1,
// y1, x2, y2).
bool GlyphMeets(const agg::rect_i& bounds, const agg::trans_affine& toDevice, double margin, const double (&box)[4])
{
    if (bounds.x1 > bounds.x2 || bounds.y1 > bounds.y2)
        return false;
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    for (int corner = 0; corner < 4; ++corner)
    {
        double x = corner & 1 ? bounds.x2 : bounds.x1;
        double y = corner & 2 ? bounds.y2 : bounds.y1;
        toDevice.transform(&x, &y);
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    // Not finite: nothing of it can be placed.
    return x1 - margin <= box[2] && x2 + margin >= box[0] && y1 - margin <= box[3] && y2 + margin >= box[1];
}

// Adds a device outline to the rasteriser (non-zero rule), through the clip
// path when one is set or when the outline reaches beyond what the
// rasteriser holds (the clip path always lies inside the target).
void AddOutline(Renderer::Rasterizer& rasterizer, agg::path_storage& outline, const Renderer::GraphicsState& state)
{
    rasterizer.reset();
    rasterizer.filling_rule(agg::fill_non_zero);
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    bool far = false;
    if (agg::bounding_rect_single(outline, 0, &x1, &y1, &x2, &y2))
        far = std::max(std::max(std::fabs(x1), std::fabs(y1)), std::max(std::fabs(x2), std::fabs(y2))) >
              SafeCoordinate;
    if (state.m_ClipPathSet || far)
    {
        AGG::conv_bounded<agg::path_storage> bounded(outline);
        AddCutByClip(rasterizer, bounded, state.m_ClipPath, AGG::clipper_non_zero);
    }
    else
        rasterizer.add_path(outline);
}

// The glyph image's pixel format and generator for a target colour type.
template <class Color>
struct GlyphImageOf;

// A pixel format's glyph accessor and generator under the filter.
template <class PixelFormat, template <class, class> class Filter>
struct GlyphImageWith
{
    typedef PixelFormat Format;
    typedef AGG::image_accessor_clip_glyph<Format> Accessor;
    typedef agg::span_interpolator_linear<> Interpolator;
    typedef Filter<Accessor, Interpolator> Generator;
};

// Each with the pixel shown outside the image: white (no ink) at alpha 0,
// which paints nothing. It is set in full, as the colour types' own
// constructors leave their bytes unset.
template <>
struct GlyphImageOf<agg::gray8> : GlyphImageWith<AGG::pixfmt_alpha_blend_graya, AGG::span_image_filter_graya_nn>
{
    static agg::gray8 Background() { return agg::gray8(255, 0); }
};

template <>
struct GlyphImageOf<agg::rgba8> : GlyphImageWith<AGG::pixfmt_alpha_blend_rgba, AGG::span_image_filter_rgba_nn>
{
    static agg::rgba8 Background() { return agg::rgba8(255, 255, 255, 0); }
};

template <>
struct GlyphImageOf<AGG::cmyka8> : GlyphImageWith<AGG::pixfmt_alpha_blend_cmyka, AGG::span_image_filter_cmyka_nn>
{
    static AGG::cmyka8 Background() { return AGG::cmyka8(0, 0, 0, 0, 0); }
};

// Whether a glyph image whose device-to-image transformation is toImage is
// drawn smaller than a millionth of a device pixel per pixel: it shows
// nothing, and the interpolator's integers could not hold where the edge
// pixels fall in it.
bool DrawnTooSmall(const agg::trans_affine& toImage)
{
    for (const double coefficient : {toImage.sx, toImage.shx, toImage.shy, toImage.sy})
        if (!(std::fabs(coefficient) <= 1e6))
            return true;
    return false;
}

} // namespace

void Renderer::ProcessOperator_BT()
{
    if (m_PathOpen || m_ClipPending || m_InTextObject)
        return;
    m_InTextObject = true;
    m_TextMatrix.reset();
    m_TextLineMatrix.reset();
    m_TextClipPath.remove_all();
}

void Renderer::ProcessOperator_ET(const Options& options)
{
    if (!m_InTextObject)
        return;
    m_InTextObject = false;
    const int mode = m_State.m_TextRenderMode;
    if (mode >= 4 && options.m_Clip && !m_PathOpen && !m_ClipPending)
    {
        // The collected outlines become the clip through the same step as a
        // pending W clip; an empty collection leaves an empty clip.
        m_CurrentPath = m_TextClipPath;
        m_PendingClipRule = agg::fill_non_zero;
        m_ClipPending = true;
        try
        {
            ApplyPendingClip(options);
        }
        catch (...)
        {
            m_ClipPending = false;
            m_CurrentPath.remove_all();
            m_TextClipPath.remove_all();
            throw;
        }
        m_ClipPending = false;
        m_CurrentPath.remove_all();
    }
    m_TextClipPath.remove_all();
}

void Renderer::ProcessOperator_Tc(const ADP::Content::Operator_Tc& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_CharSpacing = op.m_CharSpacing;
}

void Renderer::ProcessOperator_Tw(const ADP::Content::Operator_Tw& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_WordSpacing = op.m_WordSpacing;
}

void Renderer::ProcessOperator_Tz(const ADP::Content::Operator_Tz& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_HorizScaling = op.m_HorizontalScaling;
}

void Renderer::ProcessOperator_TL(const ADP::Content::Operator_TL& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_Leading = op.m_Leading;
}

void Renderer::ProcessOperator_Tr(const ADP::Content::Operator_Tr& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_TextRenderMode = static_cast<int>(op.m_TextRenderingMode);
}

void Renderer::ProcessOperator_Ts(const ADP::Content::Operator_Ts& op)
{
    if (ParameterOperatorsAllowed())
        m_State.m_TextRise = op.m_Rise;
}

void Renderer::ProcessOperator_Tf(ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_Tf& op,
                                  Core& core, bool fontFallback)
{
    if (!ParameterOperatorsAllowed())
        return;
    bool found = false;
    if (!resources.IsEmpty())
    {
        const auto& fonts = resources->font.values;
        const auto entry = fonts.find(op.m_FontName);
        if (entry != fonts.end() && !entry->second.IsEmpty())
        {
            found = true;
            if (!entry->second.IsSameObject(m_State.m_Font))
            {
                m_State.m_Font = entry->second;
                ResynchroniseGlyphCache();
            }
        }
    }
    if (!found && m_State.m_Font.IsEmpty() && fontFallback)
        m_State.m_Font = core.CreateStdFontADP(op.m_FontName, true);
    m_State.m_FontSize = op.m_FontSize;
}

void Renderer::ProcessOperator_Td(const ADP::Content::Operator_Td& op)
{
    if (m_InTextObject)
        ProcessOperator_Td_Common(op.m_TX, op.m_TY);
}

void Renderer::ProcessOperator_Td_Common(double tx, double ty)
{
    m_TextLineMatrix.premultiply(agg::trans_affine_translation(tx, ty));
    m_TextMatrix = m_TextLineMatrix;
}

void Renderer::ProcessOperator_Tm(const ADP::Content::Operator_Tm& op)
{
    if (!m_InTextObject)
        return;
    m_TextLineMatrix = agg::trans_affine(op.m_A, op.m_B, op.m_C, op.m_D, op.m_E, op.m_F);
    m_TextMatrix = m_TextLineMatrix;
}

void Renderer::ProcessOperator_T_star()
{
    if (m_InTextObject)
        ProcessOperator_Td_Common(0.0, -m_State.m_Leading);
}

void Renderer::ProcessOperator_TJ(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_TJ& op, bool skip)
{
    if (!m_InTextObject)
        return;
    const Helpers::BasicFont::Ptr font = core.m_Fonts.CacheFont(m_State.m_Font);
    const bool horizontal = font->IsHorWriteMode();
    const bool type3 = font->GetFontType() == ADP::Dictionary_Font::Subtype::Type3;
    for (const ADP::Content::Operator_TJ::Item& item : op.m_Items)
    {
        if (item.m_IsAdjustment)
        {
            const double v = item.m_AdjTS * m_State.m_FontSize;
            const double tx = horizontal ? v * m_State.m_HorizScaling : 0.0;
            const double ty = horizontal ? 0.0 : v;
            // A move that is not finite would leave nothing drawable after it.
            if (std::isfinite(tx) && std::isfinite(ty))
                m_TextMatrix.premultiply(agg::trans_affine_translation(tx, ty));
            continue;
        }
        if (!type3)
        {
            ShowString(options, core, resources, *font, horizontal, item.m_Str, skip);
            continue;
        }
        const std::string& codes = item.m_Str;
        std::size_t at = 0;
        while (at < codes.size())
        {
            const std::size_t n = font->CodeLengthAt(codes, at);
            const std::string code = codes.substr(at, n);
            at += n;
            if (!skip)
            {
                agg::trans_affine glyph;
                {
                    const ADP::Memory::AutoLockPtr pin(m_State.m_Font);
                    const std::array<double, 6>& f = m_State.m_Font->FontMatrix;
                    glyph = agg::trans_affine(f[0], f[1], f[2], f[3], f[4], f[5]);
                }
                const double h = horizontal ? m_State.m_HorizScaling : 1.0;
                glyph.multiply(agg::trans_affine(m_State.m_FontSize * h, 0.0, 0.0, m_State.m_FontSize, 0.0,
                                                 m_State.m_TextRise));
                glyph.multiply(m_TextMatrix);
                // The invisible mode paints nothing, glyph procedures
                // included, as other readers draw them.
                if (IsFinite(glyph) && m_State.m_TextRenderMode != 3)
                    ShowType3Glyph(options, core, resources, *font, code, glyph);
            }
            AdvanceGlyph(*font, horizontal, code);
        }
    }
}

void Renderer::AdvanceGlyph(const Helpers::BasicFont& font, bool horizontal, const std::string& code)
{
    const double w = code.size() == 1 && code[0] == ' ' ? m_State.m_WordSpacing : 0.0;
    const double a = w + font.GetWidth(code) * m_State.m_FontSize + m_State.m_CharSpacing;
    const double tx = horizontal ? a * m_State.m_HorizScaling : 0.0;
    const double ty = horizontal ? 0.0 : a;
    if (std::isfinite(tx) && std::isfinite(ty))
        m_TextMatrix.premultiply(agg::trans_affine_translation(tx, ty));
}

void Renderer::ShowType3Glyph(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                              const Helpers::BasicFont& font, const std::string& code,
                              const agg::trans_affine& glyphMatrix)
{
    // Procedures are parsed once per font; each run sets up a context.
    if (!SpendNestedRun(0))
        return;
    // A glyph procedure showing text in its own font would never end.
    NestedContent guard(*this, m_State.m_Font);
    if (!guard.Entered())
        return;
    boost::shared_ptr<const ADP::Content::Operators> procedure;
    try
    {
        procedure = font.GetCharProc(code);
    }
    catch (const Bastra::Errors& errors)
    {
        if (!errors.empty() && errors.back().code == GetErrorCodeString(ERR_OBJECT_NOT_FOUND))
            return;
        throw;
    }
    ADP::Dictionary_ResourcePtr glyphResources = resources;
    {
        const ADP::Memory::AutoLockPtr pin(m_State.m_Font);
        if (!m_State.m_Font->Resources.IsEmpty())
            glyphResources = m_State.m_Font->Resources;
    }
    Context context(*this);
    agg::trans_affine ctm = glyphMatrix;
    ctm.multiply(m_State.m_CTM);
    m_State.m_CTM = ctm;
    if (!procedure || procedure->empty())
        return;
    const bool wasLocked = m_GlyphColorLocked;
    const ADP::Content::OperatorType first = (*procedure->begin())->m_Type;
    if (first == ADP::Content::OperatorType_d0)
        m_GlyphColorLocked = false;
    else if (first == ADP::Content::OperatorType_d1)
        m_GlyphColorLocked = true;
    try
    {
        ProcessOperators(options, core, glyphResources, *procedure, nullptr, nullptr);
    }
    catch (...)
    {
        m_GlyphColorLocked = wasLocked;
        throw;
    }
    // The lock found is put back rather than cleared: text of another font
    // that a d1 glyph shows keeps the colour of the glyph's own text, as
    // other readers draw it (cleared, it would take its own colour).
    m_GlyphColorLocked = wasLocked;
}

void Renderer::ShowString(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                          const Helpers::BasicFont& font, bool horizontal, const std::string& codes, bool skip)
{
    m_CurrentPath.remove_all();
    const FreeType::Face::Ptr face = font.GetFace();

    const double h = horizontal ? m_State.m_HorizScaling : 1.0;
    const agg::trans_affine textSpace(m_State.m_FontSize * h, 0.0, 0.0, m_State.m_FontSize, 0.0,
                                      m_State.m_TextRise);
    agg::trans_affine glyph = textSpace;
    glyph.multiply(m_TextMatrix);
    agg::trans_affine device = glyph;
    device.multiply(m_State.m_CTM);
    const double S = LargestLinear(device);
    const int mode = m_State.m_TextRenderMode;
    // Size 0 (Tf 0, a flat matrix) and sizes that are not finite draw
    // nothing; the text still advances.
    const bool drawable = !skip && mode != 3 && mode >= 0 && mode <= 7 && S > 0.0 && std::isfinite(S) &&
                          IsFinite(device);
    const bool bitmaps = options.m_GlyphBitmaps && mode == 0 && !m_State.m_FillColorSpace.IsEmpty() &&
                         m_State.m_FillColorSpace->Family != ADP::ColorSpace::Type::Pattern &&
                         device.shx == 0.0 && device.shy == 0.0 && std::fabs(device.sx) == std::fabs(device.sy) &&
                         S < MaxBitmapGlyphSize;
    double accuracy = 1.0;
    double unitX = 1.0;
    double unitY = 1.0;
    // The part of the device that outlines can reach, and how far beyond a
    // glyph's outline its stroke reaches there.
    double visible[4] = {0.0, 0.0, 0.0, 0.0};
    double margin = 1.0;
    // The size of one em in the engine's pixels: the device size, capped
    // for outlines by the engine. Bitmaps, which are rendered from the face
    // and the size alone, leave the engine as it is (running text switches
    // fonts line by line, and each switch sets FreeType's size again).
    double pixelWidth = S;
    double pixelHeight = S;
    if (drawable && bitmaps && face->GetHandle() == nullptr)
        FOLVEX_THROW(ERR_UNKNOWN);
    if (drawable && !bitmaps)
    {
        m_FontEngine.load_font(*face);
        m_FontEngine.flip_y(false);
        m_FontEngine.transform(agg::trans_affine());
        if (!m_FontEngine.width(S) || !m_FontEngine.height(S))
            FOLVEX_THROW(ERR_UNKNOWN);
        pixelWidth = m_FontEngine.width();
        pixelHeight = m_FontEngine.height();
    }
    if (drawable)
    {
        // The engine's pixels, at its (possibly capped) size, into user space.
        unitX = 1.0 / pixelWidth;
        unitY = 1.0 / pixelHeight;
        accuracy = options.m_CurveScale * S / LargestLinear(glyph);
        if (!std::isfinite(accuracy) || accuracy <= 0.0)
            accuracy = 1.0;
        // Fine in device pixels, but never so fine that a huge glyph's
        // curves turn into millions of points: bounded as a path's curves
        // are, over the glyph's extent at the engine's size.
        const double extent = std::max(pixelWidth, pixelHeight);
        if (extent * accuracy > MaxCurveExtent)
            accuracy = MaxCurveExtent / extent;
        visible[0] = std::max(m_DeviceClipBox[0], double(m_DrawArea.x0));
        visible[1] = std::max(m_DeviceClipBox[1], double(m_DrawArea.y0));
        visible[2] = std::min(m_DeviceClipBox[2], double(m_DrawArea.x1));
        visible[3] = std::min(m_DeviceClipBox[3], double(m_DrawArea.y1));
        if (mode == 1 || mode == 2 || mode == 5 || mode == 6)
        {
            // Half the pen, stretched by a miter or a square cap.
            const double pen = std::fabs(m_State.m_LineWidth) * m_State.m_CTM.scale();
            margin += std::min(pen, 2.0 * MaxCurveExtent) * std::max(2.0, std::fabs(m_State.m_MiterLimit)) / 2.0;
            if (!std::isfinite(margin))
                margin = HUGE_VAL;
        }
    }

    std::size_t at = 0;
    while (at < codes.size())
    {
        const std::size_t n = font.CodeLengthAt(codes, at);
        const std::string code = codes.substr(at, n);
        at += n;
        const FreeType::GID gid = drawable ? font.GetGID(code) : 0;
        if (gid != 0)
        {
            agg::trans_affine glyphToUser = agg::trans_affine_scaling(unitX, unitY);
            agg::trans_affine current = textSpace;
            current.multiply(m_TextMatrix);
            glyphToUser.multiply(current);
            if (bitmaps)
            {
                if (const GlyphBitmap* bitmap = GlyphBitmapCache::OfThread().Get(*face, pixelHeight, gid))
                    DrawGlyph(*bitmap, glyphToUser, options.m_GlyphRows);
            }
            else
            {
                // A glyph that lies wholly outside what is drawn is left
                // out before it is flattened: under a huge matrix its
                // neighbours on the page are millions of pixels away.
                const agg::glyph_cache* cached = m_GlyphCache.glyph(gid);
                agg::trans_affine toDevice = glyphToUser;
                toDevice.multiply(m_State.m_CTM);
                if (cached == nullptr || !GlyphMeets(cached->bounds, toDevice, margin, visible))
                {
                    AdvanceGlyph(font, horizontal, code);
                    continue;
                }
                // The engine's matrix is the identity and its outlines are
                // not flipped or hinted: the face, sizes and accuracy name
                // the flattened glyph.
                const GlyphPolylineCache::Key key{face->GetSerial(), pixelWidth, pixelHeight, accuracy, gid};
                const GlyphPolylineCache::Polyline* polyline = m_GlyphPolylines.Find(key);
                if (polyline == nullptr)
                    polyline = &m_GlyphPolylines.Add(key, Flatten(cached, accuracy));
                agg::path_storage::container_type& vertices = m_CurrentPath.vertices();
                for (const GlyphPolylineCache::Vertex& v : *polyline)
                {
                    double x = v.x;
                    double y = v.y;
                    if (agg::is_vertex(v.cmd))
                        glyphToUser.transform(&x, &y);
                    vertices.add_vertex(x, y, v.cmd);
                }
            }
        }
        AdvanceGlyph(font, horizontal, code);
    }
    if (drawable && !bitmaps)
        PaintTextPath(options, core, resources, mode);
}

void Renderer::PaintTextPath(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, int mode)
{
    const bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
    const bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
    if (mode >= 4 && mode <= 7)
        m_TextClipPath.concat_path(m_CurrentPath);
    if (!CanDraw() || m_CurrentPath.total_vertices() == 0)
        return;
    // The device copy goes into the thread's scratch path, whose memory
    // stays for the next string.
    agg::scanline_u8& scanline = GlyphScanline();
    agg::path_storage& outline = TextDevicePath();
    const auto isPattern = [](const ADP::ColorSpacePtr& space) {
        return space->Family == ADP::ColorSpace::Type::Pattern;
    };
    if (fill && !m_State.m_FillColorSpace.IsEmpty() && ToDevice(m_CurrentPath, m_State.m_CTM, outline))
    {
        AddOutline(*m_FillRasterizer, outline, m_State);
        if (isPattern(m_State.m_FillColorSpace))
            PaintWithPattern(options, core, resources, false, *m_FillRasterizer);
        else
        {
            PreparePainter(false);
            VisitChain([&](auto& chain) { agg::render_scanlines(*m_FillRasterizer, scanline, chain.fill); });
        }
    }
    // Glyph outlines are stroked as any path is: width, minimum width,
    // dashes, caps, joins and the stroke's pattern.
    if (stroke && !m_State.m_StrokeColorSpace.IsEmpty())
        StrokePath(options, core, resources);
}

void Renderer::DrawGlyph(const GlyphBitmap& bitmap, const agg::trans_affine& glyphMatrix, bool byRows)
{
    const std::uint8_t* coverage = bitmap.coverage.data();
    const int width = bitmap.width;
    const int pitch = bitmap.width;
    const int rows = bitmap.rows;
    if (!CanDraw() || width <= 0 || rows <= 0 || bitmap.coverage.size() < std::size_t(width) * std::size_t(rows))
        return;
    const std::vector<double>& fill = m_State.m_FillColor;
    if (fill.empty())
        return;
    if (fill.size() == 2 || fill.size() > 4)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, fill.size());
    // Bitmap pixels (rows going down) to engine pixels, to user space, to
    // the device.
    agg::trans_affine toDevice(1.0, 0.0, 0.0, -1.0, bitmap.left, bitmap.top);
    toDevice.multiply(glyphMatrix);
    toDevice.multiply(m_State.m_CTM);
    if (!IsFinite(toDevice) || toDevice.determinant() == 0.0)
        return;
    // The bitmap's rectangle in the device, corner by corner.
    double corners[8] = {0.0, 0.0, double(width), 0.0, double(width), double(rows), 0.0, double(rows)};
    for (int i = 0; i < 4; ++i)
    {
        toDevice.transform(&corners[2 * i], &corners[2 * i + 1]);
        if (!std::isfinite(corners[2 * i]) || !std::isfinite(corners[2 * i + 1]))
            return;
    }
    // A bitmap glyph is a few pixels wide: one that reaches so far lies
    // beyond every target, and its sampling positions would not fit the
    // interpolator's integers.
    for (const double c : corners)
        if (std::fabs(c) > SafeCoordinate)
            return;
    agg::trans_affine toImage = toDevice;
    toImage.invert();
    if (DrawnTooSmall(toImage))
        return;

    const unsigned alpha = AlphaByte(m_State.m_FillAlpha);
    if (!m_State.m_ClipPathSet && AGG::rectangle_scanlines::fits(corners, m_DeviceClipBox))
    {
        // The rectangle's scanlines as the rasteriser would sweep them.
        VisitChain([&](auto& chain) {
            typedef typename std::remove_reference<decltype(chain)>::type::color_type Color;
            Color color;
            if (!MakeGlyphColor(fill, color))
                FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(m_ColorSpace));
            GlyphSpans<Color> spans(coverage, pitch, width, rows, color, alpha, toImage);
            // Rows of pixels are blended without the format only where its
            // paintings are plain.
            if (byRows && chain.format.plain() &&
                BlendGlyphRows(chain.format, m_CoverageMask, spans, bitmap, corners, color, alpha))
                return;
            spans.rows_of(int(std::floor(std::min(corners[1], corners[5]))),
                          int(std::floor(std::max(corners[1], corners[5]))));
            // The colour is the same at every pixel: each pixel the bitmap
            // covers blends it straight into the target's format at the
            // alpha its span of colours had (the bitmap's coverage times the
            // constant alpha) times the rectangle's cover through the
            // coverage mask; the pixels it leaves uncovered stay as they are.
            const int right = int(chain.format.width()) - 1;
            const int bottom = int(chain.format.height()) - 1;
            GlyphRectangle().sweep(corners, [&](int y, int x, unsigned len, const agg::int8u* covers) {
                // Within the target, as the base renderer clips.
                if (y < 0 || y > bottom)
                    return;
                if (x < 0)
                {
                    if (int(len) <= -x)
                        return;
                    covers -= x;
                    len -= unsigned(-x);
                    x = 0;
                }
                if (x + int(len) - 1 > right)
                {
                    if (x > right)
                        return;
                    len = unsigned(right - x + 1);
                }
                const typename GlyphSpans<Color>::Run run = spans.coverage(x, y, len);
                if (run.count == 0)
                    return;
                x += run.offset;
                const agg::int8u* rectangle = covers + run.offset;
                if (!m_CoverageMask.full_row(y))
                {
                    agg::int8u* blended = CoverRow(run.count, 1);
                    std::memcpy(blended, rectangle, run.count);
                    m_CoverageMask.combine_hspan(x, y, blended, int(run.count));
                    rectangle = blended;
                }
                BlendGlyphSpan(chain.format, x, y, run.covers, rectangle, run.count, color, alpha);
            });
        });
        return;
    }

    Rasterizer& rasterizer = *m_FillRasterizer;
    if (m_State.m_ClipPathSet)
    {
        agg::path_storage outline;
        outline.move_to(corners[0], corners[1]);
        for (int i = 1; i < 4; ++i)
            outline.line_to(corners[2 * i], corners[2 * i + 1]);
        outline.close_polygon();
        AddOutline(rasterizer, outline, m_State);
    }
    else
    {
        // What adding the rectangle as a path does, without building one
        // for every glyph.
        rasterizer.reset();
        rasterizer.filling_rule(agg::fill_non_zero);
        rasterizer.move_to_d(corners[0], corners[1]);
        for (int i = 1; i < 4; ++i)
            rasterizer.line_to_d(corners[2 * i], corners[2 * i + 1]);
        rasterizer.close_polygon();
    }

    VisitChain([&](auto& chain) {
        typedef typename std::remove_reference<decltype(chain)>::type::color_type Color;
        Color color;
        if (!MakeGlyphColor(fill, color))
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(m_ColorSpace));
        GlyphSpans<Color> spans(coverage, pitch, width, rows, color, alpha, toImage);
        agg::render_scanlines_aa(rasterizer, GlyphScanline(), chain.base, GlyphSpanAllocator<Color>(), spans);
    });
}

void Renderer::DrawGlyph(unsigned char* image, int width, int rows, int left, int top,
                         const agg::trans_affine& glyphMatrix)
{
    if (!CanDraw() || image == nullptr || width <= 0 || rows <= 0)
        return;
    const ColorModel model = GetColorModel(m_ColorSpace);
    if (model != ColorModel::Gray && model != ColorModel::RGB && model != ColorModel::CMYK)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(m_ColorSpace));
    // Image pixels (rows going down) to the glyph's pixels, to user space,
    // to the device.
    agg::trans_affine toDevice(1.0, 0.0, 0.0, -1.0, double(left), double(top));
    toDevice.multiply(glyphMatrix);
    toDevice.multiply(m_State.m_CTM);
    if (!IsFinite(toDevice) || toDevice.determinant() == 0.0)
        return;
    double corners[8] = {0.0, 0.0, double(width), 0.0, double(width), double(rows), 0.0, double(rows)};
    for (int i = 0; i < 4; ++i)
    {
        toDevice.transform(&corners[2 * i], &corners[2 * i + 1]);
        // Beyond every target, and beyond the interpolator's integers.
        if (!(std::fabs(corners[2 * i]) <= SafeCoordinate) || !(std::fabs(corners[2 * i + 1]) <= SafeCoordinate))
            return;
    }
    agg::trans_affine toImage = toDevice;
    toImage.invert();
    if (DrawnTooSmall(toImage))
        return;

    Rasterizer outline;
    outline.clip_box(m_DeviceClipBox[0], m_DeviceClipBox[1], m_DeviceClipBox[2], m_DeviceClipBox[3]);
    outline.filling_rule(agg::fill_non_zero);
    outline.move_to_d(corners[0], corners[1]);
    for (int i = 1; i < 4; ++i)
        outline.line_to_d(corners[2 * i], corners[2 * i + 1]);
    outline.close_polygon();

    VisitChain([&](auto& chain) {
        typedef typename std::remove_reference<decltype(chain)>::type::color_type Color;
        typedef GlyphImageOf<Color> Kinds;
        typedef typename Kinds::Format Format;
        agg::rendering_buffer imageRows(image, unsigned(width), unsigned(rows), width * int(Format::pix_width));
        Format source(imageRows);
        typename Kinds::Accessor accessor(source, Kinds::Background());
        typename Kinds::Interpolator interpolator(toImage);
        typename Kinds::Generator generator(accessor, interpolator);
        agg::span_allocator<Color> allocator;
        ClipAndRender(outline, chain.base, allocator, generator);
    });
}

void Renderer::ResynchroniseGlyphCache()
{
    // The outlines are kept per signature, which names the face by its
    // serial: another font's glyphs are never served from them, so a font
    // change keeps them for when the font comes back (running text switches
    // fonts line by line). Only the glyphs remembered for kerning go.
    m_GlyphCache.reset_last_glyph();
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
