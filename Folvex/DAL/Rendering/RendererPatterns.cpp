// Pattern painting: a fill or stroke whose colour is a tiling pattern runs
// the pattern's cell once per tile over the painted area, limited to that
// area by the coverage mask; one whose colour is a shading pattern paints
// the shading inside the area.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_renderer_scanline.h>
#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Rendering/AGG/BlendModes.h"
#include "Folvex/DAL/Rendering/Context.h"
#include "Folvex/DAL/Rendering/CoverageMaskCopy.h"
#include "Folvex/DAL/Rendering/NestedContent.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/IO/ConstStringBuffer.h"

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

// The first and last tile index along one axis whose cell, [low, high] of
// the cell box shifted by index x step, meets the area [from, to].
bool TileRange(double from, double to, double low, double high, double step, double& first, double& last)
{
    if (!std::isfinite(step) || step == 0.0)
        return false;
    double a = (from - high) / step;
    double b = (to - low) / step;
    if (a > b)
        std::swap(a, b);
    first = std::floor(a);
    last = std::ceil(b);
    return std::isfinite(first) && std::isfinite(last);
}

// Puts back, on every exit, what painting a tiling pattern changes beside
// the graphics state: the part of the coverage mask under the painted area,
// the drawing area and the limit of the tiles, the path under construction
// and the text clip collected so far, and the pattern flags.
class PatternPaint
{
public:
    PatternPaint(Renderer& r, int x0, int y0, int x1, int y1)
        : m_Renderer(r), m_X0(x0), m_Y0(y0), m_Width(x1 - x0 + 1), m_Height(y1 - y0 + 1),
          m_InPatternTile(r.m_InPatternTile), m_GlyphColorLocked(r.m_GlyphColorLocked),
          m_InUncolouredPattern(r.m_InUncolouredPattern), m_DrawArea(r.m_DrawArea),
          m_CoverageLimit(r.m_CoverageLimit)
    {
        m_Mask.resize(std::size_t(m_Width) * std::size_t(m_Height));
        for (int y = 0; y < m_Height; ++y)
            std::copy_n(Row(y), m_Width, m_Mask.data() + std::size_t(y) * std::size_t(m_Width));
        m_Path.concat_path(r.m_CurrentPath);
        m_TextClip.concat_path(r.m_TextClipPath);
    }
    ~PatternPaint()
    {
        Renderer& r = m_Renderer;
        r.m_DrawArea = m_DrawArea;
        r.m_CoverageLimit = m_CoverageLimit;
        for (int y = 0; y < m_Height; ++y)
            std::copy_n(m_Mask.data() + std::size_t(y) * std::size_t(m_Width), m_Width, Row(y));
        r.m_CurrentPath.remove_all();
        r.m_CurrentPath.concat_path(m_Path);
        r.m_TextClipPath.remove_all();
        r.m_TextClipPath.concat_path(m_TextClip);
        r.m_InPatternTile = m_InPatternTile;
        r.m_GlyphColorLocked = m_GlyphColorLocked;
        r.m_InUncolouredPattern = m_InUncolouredPattern;
        r.m_PatternImageBuffer.reset();
    }
    PatternPaint(const PatternPaint&) = delete;
    PatternPaint& operator=(const PatternPaint&) = delete;

    // Limits painting to the area: each mask byte under it becomes its
    // coverage by the area times what the mask held (an enclosing pattern's
    // area or the soft mask, for instance), and 0 where the area does not
    // reach. That limit stays while the tiles run, whatever soft masks
    // their content sets, and painting reaches no further than its
    // rectangle.
    void LimitTo(Renderer::Rasterizer& area)
    {
        for (int y = 0; y < m_Height; ++y)
            std::fill_n(Row(y), m_Width, std::uint8_t(0));
        agg::scanline_u8 scanline;
        scanline.reset(area.min_x(), area.max_x());
        while (area.sweep_scanline(scanline))
        {
            const int y = scanline.y();
            if (y < m_Y0 || y >= m_Y0 + m_Height)
                continue;
            std::uint8_t* row = Row(y - m_Y0);
            const std::uint8_t* saved = m_Mask.data() + std::size_t(y - m_Y0) * std::size_t(m_Width);
            auto span = scanline.begin();
            for (unsigned n = scanline.num_spans(); n > 0; --n, ++span)
            {
                for (int k = 0; k < span->len; ++k)
                {
                    const int x = span->x + k - m_X0;
                    if (x >= 0 && x < m_Width)
                        row[x] = std::uint8_t((unsigned(span->covers[k]) * saved[x] + 255u) >> 8);
                }
            }
        }
        Renderer& r = m_Renderer;
        m_Limit.resize(m_Mask.size());
        for (int y = 0; y < m_Height; ++y)
            std::copy_n(Row(y), m_Width, m_Limit.data() + std::size_t(y) * std::size_t(m_Width));
        r.m_CoverageLimit.bytes = m_Limit.data();
        r.m_CoverageLimit.area.x0 = std::uint32_t(m_X0);
        r.m_CoverageLimit.area.y0 = std::uint32_t(m_Y0);
        r.m_CoverageLimit.area.x1 = std::uint32_t(m_X0 + m_Width);
        r.m_CoverageLimit.area.y1 = std::uint32_t(m_Y0 + m_Height);
        r.m_DrawArea = Renderer::Within(r.m_CoverageLimit.area, r.m_DrawArea);
    }

private:
    std::uint8_t* Row(int y) const
    {
        return m_Renderer.m_CoverageMask.writable_row(std::uint32_t(m_Y0 + y)) + std::size_t(m_X0);
    }

    Renderer& m_Renderer;
    int m_X0;
    int m_Y0;
    int m_Width;
    int m_Height;
    std::vector<std::uint8_t> m_Mask;
    std::vector<std::uint8_t> m_Limit;
    agg::path_storage m_Path;
    agg::path_storage m_TextClip;
    bool m_InPatternTile;
    bool m_GlyphColorLocked;
    bool m_InUncolouredPattern;
    Renderer::PixelArea m_DrawArea;
    Renderer::CoverageLimit m_CoverageLimit;
};

// Tile images are drawn by a renderer of their own, which paints its tiles
// one by one: it never falls back on a tile image again.
thread_local int t_TileImageDepth = 0;

class TileImageScope
{
public:
    TileImageScope() { ++t_TileImageDepth; }
    ~TileImageScope() { --t_TileImageDepth; }
    TileImageScope(const TileImageScope&) = delete;
    TileImageScope& operator=(const TileImageScope&) = delete;
};

// The pixel layout with alpha of a colour type's model.
template <class Color>
struct TileLayout;
template <>
struct TileLayout<agg::gray8>
{
    typedef GrayAlphaChain::pixfmt_type::blender_type type;
};
template <>
struct TileLayout<agg::rgba8>
{
    typedef RGBAChain::pixfmt_type::blender_type type;
};
template <>
struct TileLayout<AGG::cmyka8>
{
    typedef CMYKAChain::pixfmt_type::blender_type type;
};

// Spans of a tile image repeated over device space: each device pixel's
// centre is taken to the tile through the matrix, wrapped into it, and the
// nearest tile pixel given with its alpha.
template <class Color>
class TileImageSpans
{
public:
    typedef typename TileLayout<Color>::type Layout;

    TileImageSpans(const std::uint8_t* rows, std::uint32_t width, std::uint32_t height,
                   const agg::trans_affine& toTile)
        : m_Rows(rows), m_Width(width), m_Height(height), m_ToTile(toTile)
    {
    }

    void prepare() {}

    void generate(Color* span, int x, int y, unsigned length)
    {
        const std::size_t rowBytes = std::size_t(m_Width) * Layout::pix_width;
        for (unsigned i = 0; i < length; ++i)
        {
            double u = x + i + 0.5, v = y + 0.5;
            m_ToTile.transform(&u, &v);
            const std::uint32_t column = Wrapped(u, m_Width);
            const std::uint32_t row = Wrapped(v, m_Height);
            span[i] = Layout::read(m_Rows + row * rowBytes + std::size_t(column) * Layout::pix_width);
        }
    }

private:
    static std::uint32_t Wrapped(double value, std::uint32_t size)
    {
        if (!std::isfinite(value))
            return 0;
        const double wrapped = value - std::floor(value / size) * size;
        const std::uint32_t index = wrapped > 0.0 ? static_cast<std::uint32_t>(wrapped) : 0;
        return index < size ? index : size - 1;
    }

    const std::uint8_t* m_Rows;
    std::uint32_t m_Width;
    std::uint32_t m_Height;
    agg::trans_affine m_ToTile;
};

} // namespace

void Renderer::PaintWithPattern(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                bool stroke, Rasterizer& area)
{
    // Copies: the tiles change the state that holds the handles.
    const ADP::Stream_Pattern_Type1Ptr tiling = stroke ? m_State.m_StrokeTilingPattern : m_State.m_FillTilingPattern;
    const ADP::Dictionary_Pattern_Type2Ptr shading =
        stroke ? m_State.m_StrokeShadingPattern : m_State.m_FillShadingPattern;
    if (!tiling.IsEmpty())
        DrawPatternType1(options, core, resources, tiling, stroke, area);
    else if (!shading.IsEmpty() && area.rewind_scanlines())
    {
        // A shading's painters are opaque: the side's constant alpha goes
        // into the mask under the area.
        const double constant = stroke ? m_State.m_StrokeAlpha : m_State.m_FillAlpha;
        const CoverageMaskScale alpha(
            *this, DeviceArea(area.min_x(), area.min_y(), area.max_x() + 1.0, area.max_y() + 1.0), AlphaByte(constant));
        DrawPatternType2(options, core, shading, area, constant);
    }
}

void Renderer::DrawPatternType1(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                const ADP::Stream_Pattern_Type1Ptr& handle, bool stroke, Rasterizer& area)
{
    if (!CanDraw() || !area.rewind_scanlines())
        return;
    const ADP::Memory::AutoLockPtr pin(handle);
    // A pattern whose cell paints with the same pattern stops here.
    NestedContent nesting(*this, handle);
    if (!nesting.Entered())
        return;
    const ADP::Stream_Pattern_Type1& pattern = *handle;

    // The painted area in whole pixels.
    const int x0 = std::max(area.min_x(), 0);
    const int y0 = std::max(area.min_y(), 0);
    const int x1 = std::min(area.max_x(), static_cast<int>(m_Width) - 1);
    const int y1 = std::min(area.max_y(), static_cast<int>(m_Height) - 1);
    if (x0 > x1 || y0 > y1)
        return;

    // Pattern space to device pixels, through the space of the content the
    // pattern was chosen in.
    const ADP::Matrix6& m = pattern.Matrix;
    agg::trans_affine toDevice(m[0], m[1], m[2], m[3], m[4], m[5]);
    toDevice.multiply(m_BaseMatrix);
    if (!IsFinite(toDevice) || toDevice.determinant() == 0.0)
        return;
    agg::trans_affine toPattern = toDevice;
    toPattern.invert();
    if (!IsFinite(toPattern))
        return;
    double px0 = std::numeric_limits<double>::max(), py0 = px0;
    double px1 = -px0, py1 = -px0;
    for (const double cx : {double(x0), double(x1) + 1.0})
        for (const double cy : {double(y0), double(y1) + 1.0})
        {
            double x = cx, y = cy;
            toPattern.transform(&x, &y);
            px0 = std::min(px0, x);
            px1 = std::max(px1, x);
            py0 = std::min(py0, y);
            py1 = std::max(py1, y);
        }
    const ADP::Box4& box = pattern.BBox;
    const double bx0 = std::min(box[0], box[2]), bx1 = std::max(box[0], box[2]);
    const double by0 = std::min(box[1], box[3]), by1 = std::max(box[1], box[3]);
    double i0 = 0.0, i1 = 0.0, j0 = 0.0, j1 = 0.0;
    if (!TileRange(px0, px1, bx0, bx1, pattern.XStep, i0, i1) ||
        !TileRange(py0, py1, by0, by1, pattern.YStep, j0, j1))
        FOLVEX_THROW(ERR_PDF_SYNTAX, pattern.XStep, pattern.YStep);
    m_PatternTileRange[0] = i0;
    m_PatternTileRange[1] = j0;
    m_PatternTileRange[2] = i1;
    m_PatternTileRange[3] = j1;
    // Indices stay far inside the range where counting by one still moves.
    const double far = 1e9;
    const double tiles = (i1 - i0 + 1.0) * (j1 - j0 + 1.0);
    if (!(bx1 > bx0) || !(by1 > by0))
        FOLVEX_THROW(ERR_PDF_SYNTAX, tiles);
    // Too many tiles to run one by one (a fine hatch of one-unit steps over
    // a page): the cell is drawn once into an image of one period, which is
    // then repeated over the area. Drawing nothing there lost the fill.
    if (!(tiles <= double(MaxPatternTiles)) && t_TileImageDepth == 0)
    {
        DrawPatternTileImage(options, core, resources, handle, stroke, area, toDevice);
        return;
    }
    if (!(tiles <= double(MaxPatternTiles)) || std::fabs(i0) > far || std::fabs(i1) > far || std::fabs(j0) > far ||
        std::fabs(j1) > far)
        FOLVEX_THROW(ERR_PDF_SYNTAX, tiles);

    const bool uncoloured = pattern.PaintType == ADP::Stream_Pattern_Type1::PaintType::Uncolored;
    ADP::ColorSpacePtr base;
    std::vector<double> color;
    if (uncoloured)
    {
        // The tiles show the colour given with the pattern, in the base
        // space of the side's Pattern space; the cell's own colours are
        // ignored, as in a glyph procedure that fixes its colour.
        const ADP::ColorSpacePtr& space = stroke ? m_State.m_StrokeColorSpace : m_State.m_FillColorSpace;
        if (!space.IsEmpty())
            base = space->PatternParams.Base;
        color = stroke ? m_StrokePatternColor : m_FillPatternColor;
        // A Pattern space without a base space gives the cell no space to
        // paint in: the failure of its first paint, raised before any tile
        // so that no cell paints in the caller's colours.
        if (base.IsEmpty())
            FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
        if (color.empty())
            FOLVEX_THROW(ERR_PDF_SYNTAX);
    }

    // The cell is parsed at every painting, then each tile is run.
    if (!SpendNestedRun(pattern.data.size()))
        return;
    ADP::Content::Operators operators;
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(pattern.data), core.m_Document.GetFormat().version,
                       false, operators);
    const ADP::Dictionary_ResourcePtr cellResources = pattern.Resources.IsEmpty() ? resources : ADP::PlainValue(pattern.Resources);

    // The cell paints with the blend mode and the alphas at their defaults,
    // and the tiles are painted as one object by the mode and the side's
    // alpha in force: into a layer of their own, composited once, so that
    // paintings overlapping within the cell meet there as drawn rather than
    // each blending with what lies beneath (black where a blue covering a
    // red under Multiply shows blue). Without a mode or an alpha to apply,
    // the tiles paint straight onto the target, with the same pixels.
    const double sideAlpha = stroke ? m_State.m_StrokeAlpha : m_State.m_FillAlpha;
    if (m_State.m_BlendMode != AGG::comp_normal || m_State.m_FillAlpha < 1.0 || m_State.m_StrokeAlpha < 1.0)
    {
        const CoverageMaskScale alpha(*this, DeviceArea(x0, y0, x1 + 1.0, y1 + 1.0), AlphaByte(sideAlpha));
        PaintAsOneLayer(DeviceArea(x0, y0, x1 + 1.0, y1 + 1.0), [&] {
            DrawPatternTiles(options, core, cellResources, operators, pattern, area, toDevice, true, uncoloured,
                             base, color);
        });
        return;
    }
    DrawPatternTiles(options, core, cellResources, operators, pattern, area, toDevice, false, uncoloured, base, color);
}

void Renderer::DrawPatternTiles(const Options& options, Core& core, const ADP::Dictionary_ResourcePtr& cellResources,
                                const ADP::Content::Operators& operators, const ADP::Stream_Pattern_Type1& pattern,
                                Rasterizer& area, const agg::trans_affine& toDevice, bool defaults, bool uncoloured,
                                const ADP::ColorSpacePtr& base, const std::vector<double>& color)
{
    const int x0 = std::max(area.min_x(), 0);
    const int y0 = std::max(area.min_y(), 0);
    const int x1 = std::min(area.max_x(), static_cast<int>(m_Width) - 1);
    const int y1 = std::min(area.max_y(), static_cast<int>(m_Height) - 1);
    const double i0 = m_PatternTileRange[0], j0 = m_PatternTileRange[1];
    const double i1 = m_PatternTileRange[2], j1 = m_PatternTileRange[3];
    const ADP::Box4& box = pattern.BBox;
    const double bx0 = std::min(box[0], box[2]), bx1 = std::max(box[0], box[2]);
    const double by0 = std::min(box[1], box[3]), by1 = std::max(box[1], box[3]);

    PatternPaint paint(*this, x0, y0, x1, y1);
    paint.LimitTo(area);
    Context context(*this);
    if (defaults)
    {
        m_State.m_BlendMode = AGG::comp_normal;
        m_State.m_FillAlpha = 1.0;
        m_State.m_StrokeAlpha = 1.0;
        m_State.m_AlphaIsShape = false;
    }
    m_InPatternTile = true;
    // The cell's own glyph procedures fix their colour or not; the
    // pattern's colour holds for all of them.
    m_GlyphColorLocked = false;
    m_InUncolouredPattern = uncoloured;
    m_State.m_LineWidth = 1.0;
    if (uncoloured)
    {
        m_State.m_FillColorSpace = base;
        m_State.m_StrokeColorSpace = base;
        m_State.m_FillColor = color;
        m_State.m_StrokeColor = color;
    }
    // What the painting left of the clip is in the coverage mask already;
    // each cell is clipped to its box within the painted area's rectangle.
    m_State.m_ClipPath.remove_all();
    m_State.m_ClipPath.move_to(x0, y0);
    m_State.m_ClipPath.line_to(x1 + 1, y0);
    m_State.m_ClipPath.line_to(x1 + 1, y1 + 1);
    m_State.m_ClipPath.line_to(x0, y1 + 1);
    m_State.m_ClipPath.close_polygon();
    m_State.m_ClipPathSet = true;
    // The soft mask in force is in the limit already; masks the cell's
    // content sets apply within it.
    m_State.m_SoftMask = ADP::Dictionary_SoftMaskPtr();
    m_State.m_SoftMaskBuffer.reset();
    m_State.m_SoftMaskSize = {0, 0};
    const GraphicsState start = m_State;
    agg::path_storage cell;
    cell.move_to(bx0, by0);
    cell.line_to(bx1, by0);
    cell.line_to(bx1, by1);
    cell.line_to(bx0, by1);
    cell.close_polygon();

    // Every tile starts from the same state, as if the cell were drawn once
    // and repeated: what one tile's content leaves set never reaches the
    // next one.
    for (double j = j0; j <= j1; ++j)
    {
        for (double i = i0; i <= i1; ++i)
        {
            agg::trans_affine ctm = agg::trans_affine_translation(i * pattern.XStep, j * pattern.YStep);
            ctm.multiply(toDevice);
            // Tiles whose cell misses the painted area are not run.
            double lx = std::numeric_limits<double>::max(), ly = lx, hx = -lx, hy = -lx;
            for (const double cx : {bx0, bx1})
                for (const double cy : {by0, by1})
                {
                    double x = cx, y = cy;
                    ctm.transform(&x, &y);
                    lx = std::min(lx, x);
                    hx = std::max(hx, x);
                    ly = std::min(ly, y);
                    hy = std::max(hy, y);
                }
            if (hx < x0 || lx > x1 + 1 || hy < y0 || ly > y1 + 1)
                continue;
            if (!SpendNestedRun(0))
                return;

            while (m_StateStack.size() > m_StackFloor)
                m_StateStack.pop_back();
            m_IgnoredSaves = 0;
            // A soft mask the last tile left set goes with its state.
            const bool maskChanged = m_State.m_SoftMaskBuffer != start.m_SoftMaskBuffer;
            m_State = start;
            if (maskChanged)
                ResetCoverageMask();
            m_PathOpen = false;
            m_ClipPending = false;
            m_ClipBeforePath = false;
            m_InTextObject = false;
            m_CurrentPath.remove_all();
            m_State.m_CTM = ctm;
            m_BaseMatrix = ctm;
            UpdateClippingPath(cell, agg::fill_non_zero);
            SetPainterColors(m_State.m_StrokeColor, m_State.m_FillColor);
            ProcessOperators(options, core, cellResources, operators, nullptr, nullptr);
        }
    }
}

void Renderer::DrawPatternType1(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                const ADP::Stream_Pattern_Type1Ptr& pattern, ADP::ColorSpacePtr& space)
{
    // The side is the one whose colour space is given; it paints what its
    // painting routine's rasteriser holds.
    const bool stroke = &space == &m_State.m_StrokeColorSpace;
    DrawPatternType1(options, core, resources, pattern, stroke, stroke ? *m_StrokeRasterizer : *m_FillRasterizer);
}

void Renderer::DrawPatternTileImage(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                    const ADP::Stream_Pattern_Type1Ptr& handle, bool stroke, Rasterizer& area,
                                    const agg::trans_affine& toDevice)
{
    const ADP::Stream_Pattern_Type1& pattern = *handle;
    const double xStep = std::fabs(pattern.XStep);
    const double yStep = std::fabs(pattern.YStep);
    // One period at about the device's resolution along each step, and two
    // pixels at least (a renderer of one pixel a side draws nothing).
    const auto pixels = [](double dx, double dy) {
        const double length = std::ceil(std::sqrt(dx * dx + dy * dy));
        return static_cast<std::uint32_t>(std::min(std::max(length, 2.0), double(MaxTileImageSide)));
    };
    const std::uint32_t width = pixels(toDevice.sx * xStep, toDevice.shy * xStep);
    const std::uint32_t height = pixels(toDevice.shx * yStep, toDevice.sy * yStep);
    if (!SpendNestedRun(pattern.data.size(), std::uint64_t(width) * height))
        return;

    const std::uint32_t pixelBytes = BytesPerPixel(m_ColorSpace, true);
    std::vector<std::uint8_t> tile(std::size_t(width) * height * pixelBytes);
    const TileImageScope scope;
    {
        Renderer painter(tile.data(), width, height, m_ColorSpace, {}, true,
                         static_cast<std::int32_t>(width * pixelBytes), RectAltUS(0, 0, xStep, yStep));
        painter.m_WorkBudget = m_WorkBudget - m_WorkDone;
        painter.m_AbortMonitor = m_AbortMonitor;
        const ADP::Content::Operators none;
        // The document outlives the painter, which holds it only for this call.
        painter.Render(Core::Ptr(&core, [](Core*) {}), RectAltUS(0, 0, xStep, yStep), Bastra::RightAnglesDegs(),
                       NoAdjustment, none, resources, options, nullptr, nullptr);
        // The cell runs in pattern space placed on the period's image, with
        // the colours, pattern and constant alphas of the side painted here.
        agg::trans_affine fromPattern(pattern.Matrix[0], pattern.Matrix[1], pattern.Matrix[2], pattern.Matrix[3],
                                      pattern.Matrix[4], pattern.Matrix[5]);
        fromPattern.invert();
        fromPattern.multiply(painter.m_BaseMatrix);
        painter.m_BaseMatrix = fromPattern;
        painter.m_State.m_FillColorSpace = stroke ? m_State.m_StrokeColorSpace : m_State.m_FillColorSpace;
        painter.m_FillPatternColor = stroke ? m_StrokePatternColor : m_FillPatternColor;
        Rasterizer whole;
        whole.move_to_d(0, 0);
        whole.line_to_d(width, 0);
        whole.line_to_d(width, height);
        whole.line_to_d(0, height);
        whole.close_polygon();
        painter.DrawPatternType1(options, core, resources, handle, false, whole);
        SpendWork(std::min(painter.m_WorkDone, m_WorkBudget - m_WorkDone));
    }

    // Device pixels to the period's image: back to pattern space, then as
    // the painter placed it.
    agg::trans_affine toTile = toDevice;
    toTile.invert();
    toTile.multiply(agg::trans_affine_scaling(width / xStep, height / yStep));
    if (!IsFinite(toTile) || !area.rewind_scanlines())
        return;
    // The period's image is painted at alpha 1 and repeated as one object
    // by the mode and the side's alpha in force, as the tiles painted one
    // by one are.
    const CoverageMaskScale alpha(*this, DeviceArea(area.min_x(), area.min_y(), area.max_x() + 1.0, area.max_y() + 1.0),
                                  AlphaByte(stroke ? m_State.m_StrokeAlpha : m_State.m_FillAlpha));
    agg::scanline_u8 scanline;
    VisitChain([&](auto& chain) {
        typedef typename std::decay<decltype(chain)>::type::color_type Color;
        TileImageSpans<Color> spans(tile.data(), width, height, toTile);
        agg::span_allocator<Color> allocator;
        agg::render_scanlines_aa(area, scanline, chain.base, allocator, spans);
    });
}

void Renderer::DrawPatternType2(const Options& options, Core& core, const ADP::Dictionary_Pattern_Type2Ptr& handle,
                                Rasterizer& area, double alpha)
{
    if (!CanDraw())
        return;
    const ADP::Memory::AutoLockPtr pin(handle);
    const ADP::Dictionary_Pattern_Type2& pattern = *handle;
    const ADP::Matrix6& m = pattern.Matrix;
    agg::trans_affine ctm(m[0], m[1], m[2], m[3], m[4], m[5]);
    ctm.multiply(m_BaseMatrix);
    if (!IsFinite(ctm) || ctm.determinant() == 0.0)
        return;
    struct KeepCTM
    {
        Renderer& r;
        agg::trans_affine saved;
        ~KeepCTM() { r.m_State.m_CTM = saved; }
    } keep{*this, m_State.m_CTM};
    m_State.m_CTM = ctm;
    DrawShading(options, core, ADP::Dictionary_ResourcePtr(), false, pattern.Shading, area, alpha);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
