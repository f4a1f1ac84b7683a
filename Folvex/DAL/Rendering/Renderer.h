// The page renderer: draws a list of typed content operators, with its
// resources, into a pixel buffer that the caller owns. The buffer is gray,
// RGB or CMYK, each with or without an alpha channel; the renderer keeps the
// PDF graphics state with its save stack, converts and caches colours, and
// paints through one drawing chain of its target's format.
//
// A renderer is built once per buffer and drawn into by one or more Render
// calls, each starting from a fresh graphics state over the pixels the
// earlier calls left. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rendering_buffer.h>
#include <agg_trans_affine.h>
#include <boost/shared_array.hpp>

#include "Bastra/GeometryAngle.h"
#include "Bastra/Progress.h"
#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/InlineImageOperator.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"
#include "Folvex/ADP/Graphics/Dictionary_SoftMask.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Graphics/Shading.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/DAL/Colors/WorkingSpaces.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Rendering/AGG/FontEngineFreeType.h"
#include "Folvex/DAL/Rendering/ClipPath.h"
#include "Folvex/DAL/Rendering/ColorTypeOfModel.h"
#include "Folvex/DAL/Rendering/DrawingChain.h"
#include "Folvex/DAL/Rendering/GlyphBitmapCache.h"
#include "Folvex/DAL/Rendering/GlyphPolylineCache.h"
#include "Folvex/DAL/Rendering/LoadedForDrawing.h"
#include "Folvex/DAL/Rendering/OptionalContent.h"
#include "Folvex/DAL/Rendering/ReducedJpeg.h"
#include "Folvex/DAL/Rendering/ShadingRampCache.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class ClipScanlines;
class Context;
struct DownSamplingFactors;
class StencilReduction;
struct StencilShape;

class Renderer
{
public:
    // ---- The call interface ----

    // Clips to the device clip box in double precision before taking
    // coordinates to 1/256 pixel, so a far coordinate never overflows.
    typedef agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> Rasterizer;

    // What a Render call draws; callers start from the defaults.
    struct Options
    {
        // false: BT ET Tc Tw Tz TL Tf Tr Ts Td Tm T* TJ d0 d1 are skipped.
        bool m_Text = true;
        // false: Do naming an image XObject, and inline images, are skipped.
        bool m_Images = true;
        // false: Do naming a form XObject is skipped.
        bool m_Forms = true;
        // false: m l c v y h re S s f f* B B* b b* n W W* are skipped.
        bool m_Paths = true;
        // false: no clip is ever applied.
        bool m_Clip = true;
        // Curve approximation scale of glyph outlines.
        double m_CurveScale = 2.0;
        // Fine subdivision of shadings.
        bool m_FineShadings = true;
        // Filtered resampling of scaled images.
        bool m_SmoothImages = true;
        // Thin strokes widened to a minimum device width.
        bool m_MinLineWidth = true;
        // Small unrotated filled text drawn from glyph bitmaps.
        bool m_GlyphBitmaps = true;
        // Glyph bitmaps that stand on the device's pixel grid blended row by
        // row (false: through the span generator, with the same pixels).
        bool m_GlyphRows = true;
        // Image XObjects drawn through the preparation path.
        bool m_PrepareImages = true;
        // A font missing from the resources is replaced by a standard font.
        bool m_FontFallback = false;
    };

    // The caller's view of the operators as they run; neither owned nor
    // deleted by the renderer.
    class Monitor
    {
    public:
        // Asked before each operator of the top-level list and of nested form
        // content; false: the operator changes state but draws nothing.
        virtual bool BeforeOperatorProcessing(const ADP::Content::Operator& op) = 0;
        // The resource name of a form XObject before and after its content
        // runs.
        virtual void EnteringXObjectForm(const std::string& name) = 0;
        virtual void ExitingXObjectForm(const std::string& name) = 0;

    protected:
        ~Monitor() = default;
    };

    // How the device clip box of a Render call is rounded to whole pixels.
    // Any other value behaves as NoAdjustment.
    enum RectAdjustment : int
    {
        NoAdjustment = 0,
        Inward = 1,  // lower corner up, upper corner down
        Outward = 2, // lower corner down, upper corner up
        Nearest = 3  // every coordinate to nearest, halves away from zero
    };

    // ---- The graphics state ----

    // The PDF graphics state as the renderer keeps it. Copies share the
    // typed objects, the two byte arrays and the clip path (until one of
    // them changes it); vectors are copied.
    class GraphicsState
    {
    public:
        GraphicsState() = default;
        GraphicsState(const GraphicsState&) = default;
        GraphicsState& operator=(const GraphicsState&) = default;
        GraphicsState(GraphicsState&&) = default;
        GraphicsState& operator=(GraphicsState&&) = default;
        ~GraphicsState() = default;
        // Every field back to its default.
        void Reset() { *this = GraphicsState(); }

        agg::trans_affine m_CTM;
        // Device pixels.
        ClipPath m_ClipPath;
        bool m_ClipPathSet = false;
        ADP::ColorSpacePtr m_StrokeColorSpace;
        ADP::ColorSpacePtr m_FillColorSpace;
        // In the target's colour model, components 0 to 1.
        std::vector<double> m_StrokeColor;
        ADP::Stream_Pattern_Type1Ptr m_StrokeTilingPattern;
        ADP::Dictionary_Pattern_Type2Ptr m_StrokeShadingPattern;
        std::vector<double> m_FillColor;
        ADP::Stream_Pattern_Type1Ptr m_FillTilingPattern;
        ADP::Dictionary_Pattern_Type2Ptr m_FillShadingPattern;
        double m_CharSpacing = 0.0;
        double m_WordSpacing = 0.0;
        // A fraction: Tz 100 is 1.
        double m_HorizScaling = 1.0;
        double m_Leading = 0.0;
        ADP::Dictionary_FontPtr m_Font;
        double m_FontSize = 0.0;
        int m_TextRenderMode = 0;
        double m_TextRise = 0.0;
        double m_LineWidth = 1.0;
        int m_LineCap = 0;
        int m_LineJoin = 0;
        double m_MiterLimit = 10.0;
        std::vector<double> m_DashArray;
        double m_DashPhase = 1.0;
        // 0 absolute colorimetric, 1 relative colorimetric, 2 saturation, 3
        // perceptual.
        int m_RenderingIntent = 1;
        int m_BlendMode = 1;
        ADP::Dictionary_SoftMaskPtr m_SoftMask;
        boost::shared_array<std::uint8_t> m_SoftMaskBuffer;
        std::pair<std::uint32_t, std::uint32_t> m_SoftMaskSize{0, 0};
        boost::shared_array<std::uint8_t> m_GroupBuffer;
        double m_StrokeAlpha = 1.0;
        double m_FillAlpha = 1.0;
        bool m_AlphaIsShape = false;
        bool m_StrokeOverprint = false;
        bool m_FillOverprint = false;
        std::uint8_t m_OverprintMode = 0;
        ADP::FunctionPtr m_BlackGeneration;
        bool m_BlackGenerationDefault = true;
        ADP::FunctionPtr m_UndercolorRemoval;
        bool m_UndercolorRemovalDefault = true;
        double m_Flatness = 1.0;
    };

    // The deepest stack of saved states; a q beyond it saves nothing and is
    // counted, so that its Q restores nothing either.
    static constexpr std::size_t MaxStateDepth = 512;
    // A colour cache holding more entries is emptied before the next one.
    static constexpr std::size_t MaxColorCacheEntries = 10000;
    // A curve (of a path or a glyph outline) is flattened into about the
    // square root of this many segments at most, whatever its size.
    static constexpr double MaxCurveExtent = 1e6;
    // The work one renderer does at most over all its Render calls (a page's
    // content and the appearances drawn over it), in units of about what a
    // cheap operator costs: each operator at any depth is one unit, and
    // content run nested costs what setting it up costs on top of its
    // operators: NestedRunWork for each form, glyph procedure, tile of a
    // tiling pattern and soft mask's group, one unit more for every
    // ContentBytesPerWork bytes of content a form parses each time it is
    // drawn, and for every GroupPixelsPerWork pixels a transparency group or
    // soft mask prepares and composites. A dense map of 120,000 roads uses 2
    // million units; forms drawing the next ones ten times, eight deep,
    // reach the budget in a few seconds of a release build.
    static constexpr std::uint64_t DefaultWorkBudget = std::uint64_t(1) << 24;
    static constexpr std::uint64_t NestedRunWork = 32;
    static constexpr std::uint64_t ContentBytesPerWork = 64;
    static constexpr std::uint64_t GroupPixelsPerWork = 1024;
    // Units of work between two questions to the caller's monitor whether
    // to abort.
    static constexpr std::uint64_t AbortCheckInterval = 16;

    // Builds the renderer over the caller's buffer (width x height pixels of
    // the format that the colour space's model and alpha choose) and fills every pixel with the background (components 0 to 1 in the
    // target's model; empty: white, or no ink for CMYK) and alpha 0. The page
    // rectangle maps onto the whole buffer. Errors (Bastra::Errors):
    // ERR_WRONG_PARAM for a null buffer, a background component outside 0 to
    // 1 (carrying it), a background of the wrong count (carrying the count),
    // a stride too small for a row (carrying it), a row or buffer too large
    // to address (carrying the width), and an empty or unbounded page
    // rectangle (after the fill); ERR_INCONSISTENCY for a colour space outside 1 to 6. A renderer
    // of width or height 1 fills its buffer but never draws.
    //
    // The stride orders the rows in memory: 0 packs them tightly with the
    // top row of the page first; a negative stride puts the top row first
    // with rows -stride bytes apart; a positive stride puts the bottom row
    // first with rows stride bytes apart (as a bottom-up bitmap holds them).
    // buffer is the first row in memory in every case.
    Renderer(std::uint8_t* buffer, std::uint32_t width, std::uint32_t height, DAL::ColorSpace space,
             std::vector<double> background, bool alpha, std::int32_t stride, const RectAltUS& pageRect);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the operators of one content with its resources (may be empty)
    // into the part rect of the page, turned by the rotation. Every call
    // starts from the default graphics state and an empty colour cache and
    // paints over what earlier calls drew. An operator that fails (damaged
    // data, a missing resource) is reported as a warning and the run goes
    // on; the run ends with Bastra::Errors only when the progress monitor
    // aborts ("Bastra::aborted"), the list holds a null operator
    // (ERR_INCONSISTENCY), or the arguments are wrong (ERR_WRONG_PARAM: a
    // null core, a rect that misses the page). The stack of saved states is
    // empty after every call, also after a failure.
    //
    // Nested content (forms, tiles, glyph procedures, soft masks' groups)
    // runs under the same progress monitor: its Abort is asked every
    // AbortCheckInterval units of work at any depth, so that a page whose
    // content multiplies itself stops when the caller asks. Work past the
    // renderer's budget (m_WorkBudget, shared by all its calls) is left out
    // with one ERR_NOT_ENOUGH_RESOURCES warning carrying the budget.
    void Render(Core::Ptr core, RectAltUS rect, const Bastra::RightAnglesDegs& rotation,
                const RectAdjustment adjustment, const ADP::Content::Operators& operators,
                ADP::Dictionary_ResourcePtr resources, const Options& options, Monitor* monitor,
                Bastra::ProgressMonitor* progress);

    // Runs one operator list with the current state: filters each operator
    // by the options, asks the monitor, dispatches it and reports progress
    // every 100 operators. Nested content runs through it again inside a
    // Context, without progress monitor.
    void ProcessOperators(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                          const ADP::Content::Operators& operators, Monitor* monitor,
                          Bastra::ProgressMonitor* progress);

    // ---- Graphics-state operators ----
    // Each does nothing while a path is open or a clip is pending; q and Q
    // also nothing inside a text object.
    void ProcessOperator_q();
    // Restores the last saved state, never one saved by outer content (below
    // the stack floor); an empty stack is no error.
    void ProcessOperator_Q();
    void ProcessOperator_cm(const ADP::Content::Operator_cm& op);
    void ProcessOperator_w(const ADP::Content::Operator_w& op);
    void ProcessOperator_J(const ADP::Content::Operator_J& op);
    void ProcessOperator_j(const ADP::Content::Operator_j& op);
    void ProcessOperator_M(const ADP::Content::Operator_M& op);
    void ProcessOperator_d(const ADP::Content::Operator_d& op);
    void ProcessOperator_ri(const ADP::Content::Operator_ri& op);
    void ProcessOperator_i(const ADP::Content::Operator_i& op);
    // Applies the parameters of a graphics-state resource (RendererExtGState.cpp).
    void ProcessOperator_gs(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                            const ADP::Content::Operator_gs& op);
    // The blend-mode number (1 Normal, 14 Multiply ... 24 Exclusion) of the
    // first name in the list that the renderer blends with; 1 when none is.
    static int BlendModeNumber(const std::vector<std::string>& names);
    // Renders the soft mask of the state into its mask buffer.
    void LoadSoftMask(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources);

    // ---- Colour operators (RendererColors.cpp) ----
    // Each does nothing while a clip is pending or a glyph procedure with a
    // fixed colour runs. Failures throw Bastra::Errors; what the operator
    // set before the failure stays.
    void ProcessOperator_CS(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_CS& op);
    void ProcessOperator_cs(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_cs& op);
    void ProcessOperator_SC(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_SC& op);
    void ProcessOperator_sc(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_sc& op);
    void ProcessOperator_SCN(Core& core, ADP::Dictionary_ResourcePtr resources,
                             const ADP::Content::Operator_SCN& op);
    void ProcessOperator_scn(Core& core, ADP::Dictionary_ResourcePtr resources,
                             const ADP::Content::Operator_scn& op);
    void ProcessOperator_G(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_G& op);
    void ProcessOperator_g(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_g& op);
    void ProcessOperator_RG(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_RG& op);
    void ProcessOperator_rg(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_rg& op);
    void ProcessOperator_K(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_K& op);
    void ProcessOperator_k(Core& core, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_k& op);
    // Apply a colour (components in the current space, or a pattern name
    // with optional components for a Pattern space) to the stroke or fill
    // side, converting it into the target's model once and caching it by the
    // name through which its space was selected.
    void ProcessOperator_SC_Common(Core& core, ADP::Dictionary_ResourcePtr resources,
                                   const std::vector<double>& components, const std::string& pattern);
    void ProcessOperator_sc_Common(Core& core, ADP::Dictionary_ResourcePtr resources,
                                   const std::vector<double>& components, const std::string& pattern);

    // ---- Path construction, painting and clipping ----
    // m and re open a path; l c v y h extend it; the painting operators and
    // n end it; W and W* make the path the pending clip.
    void ProcessOperator_m(const ADP::Content::Operator_m& op);
    void ProcessOperator_l(const ADP::Content::Operator_l& op);
    void ProcessOperator_c(const ADP::Content::Operator_c& op);
    void ProcessOperator_v(const ADP::Content::Operator_v& op);
    void ProcessOperator_y(const ADP::Content::Operator_y& op);
    void ProcessOperator_h();
    void ProcessOperator_re(const ADP::Content::Operator_re& op);
    // Paint the current path (skip: the monitor declined the operator, so
    // the path ends without paint) and end it, applying a pending clip.
    void ProcessOperator_S(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip);
    void ProcessOperator_s(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip);
    void ProcessOperator_f(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip);
    void ProcessOperator_f_star(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                bool skip);
    void ProcessOperator_B(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip);
    void ProcessOperator_B_star(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                bool skip);
    void ProcessOperator_b(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip);
    void ProcessOperator_b_star(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                bool skip);
    // Ends the path; applies a pending clip unless skip is set.
    void ProcessOperator_n(const Options& options, bool skip);
    // W and W*: a pending clip of the non-zero or even-odd rule.
    void ProcessOperator_W();
    void ProcessOperator_W_star();
    // rule: agg::fill_non_zero for W, agg::fill_even_odd for W*.
    void ProcessOperator_W(int rule);
    // The steps the painting operators share: closing the last subpath
    // (h without its open-path test), then painting and ending the path.
    void ProcessOperator_h_Common();
    void ProcessOperator_S_Common(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  bool skip);
    void ProcessOperator_f_Common(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  bool nonZero, bool skip);
    void ProcessOperator_B_Common(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  bool nonZero, bool skip);
    // The stroke or fill outline of the path, cut by the clip in force, in
    // the rasteriser (the path is read as the current path).
    template <class Path, class Raster>
    void ClipPathS(const Options& options, Path& path, Raster& rasterizer);
    template <class Path, class Raster>
    void ClipPathF(const Options& options, Path& path, Raster& rasterizer, bool nonZero);
    // Adds a clipped outline to the rasteriser of a painting routine, which
    // a tiling pattern's coverage step reads as well.
    template <class Raster, class Outline>
    void SetRasterizer(Raster& rasterizer, const ADP::Stream_Pattern_Type1Ptr& pattern,
                       const ADP::ColorSpacePtr& space, Outline& outline);
    // Fills then strokes the path where either side is a pattern; the
    // painters and base renderer of the target's format are those the
    // renderer holds.
    template <class StrokePainter, class FillPainter, class Base>
    void StrokeAndFillPathWithPattern(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                      bool nonZero, StrokePainter&, FillPainter&, Base&)
    {
        StrokeAndFillPath(options, core, resources, nonZero);
    }
    // Intersects the clip path of the state with the current path under
    // the pending rule, when the options clip at all.
    void ApplyPendingClip(const Options& options);
    // Paint the current path (user space) with the state's stroke, fill,
    // or fill then stroke; nonZero chooses the fill rule (false: even-odd).
    // Each outline is cut by the clip path and the device clip box; a side
    // whose colour is a pattern is painted with the pattern.
    void StrokePath(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources);
    void FillPath(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool nonZero);
    void StrokeAndFillPath(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                           bool nonZero);
    // Makes the clip path the intersection of the old one with the path
    // (user space, placed by the CTM) under the rule (agg::fill_non_zero or
    // agg::fill_even_odd). A CTM that is not finite leaves an empty clip.
    void UpdateClippingPath(agg::path_storage& path, int rule);
    // The step of UpdateClippingPath that sets the new clip from the boxes
    // of the placed path and of the old clip where they decide it; false
    // when the polygon intersection is needed.
    template <class Source>
    bool ClipWithoutIntersection(Source& placed, int rule);
    // The least device width of a stroke at p output pixels per page unit
    // (0 for wide pages: p above 9).
    static double MinimumDeviceWidth(double p);
    // The dash and gap lengths AGG is given for a dash array, read
    // cyclically as PDF does (an odd array runs twice per period); empty
    // when nothing is to be stroked. Pairs of two zeros are left out, a zero
    // dash becomes a thousandth of its gap, at most 16 pairs.
    static std::vector<double> DashLengths(const std::vector<double>& array);

    // ---- Text ----
    void ProcessOperator_BT();
    void ProcessOperator_ET(const Options& options);
    void ProcessOperator_Tc(const ADP::Content::Operator_Tc& op);
    void ProcessOperator_Tw(const ADP::Content::Operator_Tw& op);
    void ProcessOperator_Tz(const ADP::Content::Operator_Tz& op);
    void ProcessOperator_TL(const ADP::Content::Operator_TL& op);
    void ProcessOperator_Tr(const ADP::Content::Operator_Tr& op);
    void ProcessOperator_Ts(const ADP::Content::Operator_Ts& op);
    // Selects the font of the resources (or, with fallback, a standard one).
    void ProcessOperator_Tf(ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator_Tf& op, Core& core,
                            bool fontFallback);
    void ProcessOperator_Td(const ADP::Content::Operator_Td& op);
    void ProcessOperator_Td_Common(double tx, double ty);
    void ProcessOperator_Tm(const ADP::Content::Operator_Tm& op);
    void ProcessOperator_T_star();
    // Shows the glyphs of the strings and moves the text matrix past them.
    void ProcessOperator_TJ(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                            const ADP::Content::Operator_TJ& op, bool skip);
    // The glyph metrics of a glyph procedure: whether its colour is fixed
    // is read from its first operator when it runs; they change nothing.
    void ProcessOperator_d0() {}
    void ProcessOperator_d1() {}
    // Makes the glyph cache forget the glyphs of the engine's current font,
    // after the font of the state changed behind its back.
    void ResynchroniseGlyphCache();
    // Blits a glyph's coverage bitmap in the fill colour; glyphMatrix maps
    // the glyph's pixels into user space. byRows: a bitmap on the device's
    // own pixel grid is blended row by row (Options::m_GlyphRows).
    void DrawGlyph(const GlyphBitmap& bitmap, const agg::trans_affine& glyphMatrix, bool byRows);
    // Blits a glyph image that holds colour and alpha in the target's model
    // (gray+alpha, RGBA or CMYK+alpha; width x rows pixels, rows top
    // first), FreeType's bitmap left and top placing it in the glyph's
    // pixels, which glyphMatrix maps into user space. The text showing
    // samples coverage bitmaps through DrawGlyph above (the same pixels,
    // without a coloured copy of each glyph); this draws such an image
    // nearest-neighbour through the clip (RendererText.cpp). Another
    // target model: ERR_INCONSISTENCY with the target colour space.
    void DrawGlyph(unsigned char* image, int width, int rows, int left, int top,
                   const agg::trans_affine& glyphMatrix);
    // Glyph sizes in device pixels from which glyphs are drawn as outlines
    // even when small unrotated bitmaps were allowed.
    static constexpr double MaxBitmapGlyphSize = 38.0;

    // ---- Shadings, images and XObjects ----
    // Paints a shading of the resources over the clip.
    void ProcessOperator_sh(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                            const ADP::Content::Operator_sh& op, bool skip);
    // Draws an inline image.
    void ProcessOperator_BI_ID_EI(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_BI_ID_EI& op, bool skip);
    // Draws an image or form XObject of the resources (RendererXObjects.cpp).
    void ProcessOperator_Do(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                            const ADP::Content::Operator_Do& op, bool skip, Monitor* monitor);
    // Draws the content of a form XObject under its matrix, clipped to its
    // bounding box, with its resources (else the caller's), into a group
    // buffer of its own for a transparency group.
    void DrawForm(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                  const std::string& name, const ADP::Stream_XObject_FormPtr& form, Monitor* monitor);
    // A group's buffer and where its rows lie in it (AreaPlane).
    struct GroupPlane
    {
        boost::shared_array<std::uint8_t> buffer;
        std::uint8_t* rows = nullptr;
        // The colour space of a group's pixels, where one was made for a
        // group (its model decides the pixel's size).
        DAL::ColorSpace space = DAL::ColorSpace::SRGB;
        bool hasSpace = false;
    };
    // Switches the target to a buffer of the transparency group's model
    // with alpha (rows bottom-up), zero over the group's area (m_GroupArea),
    // and returns it; the caller saved the target fields.
    GroupPlane EnterGroup(const ADP::Stream_XObject_Form& form);
    // The colour space a transparency group's content paints in: the best
    // match of its CS when it is isolated, else the target's.
    DAL::ColorSpace GroupSpaceOf(const ADP::Stream_XObject_Form& form) const;
    // Hands an image XObject, or its stencil, to image drawing.
    void DrawImageXObject(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                          const ADP::Stream_XObject_ImagePtr& image);

    // ---- Patterns (RendererPatterns.cpp) ----
    // Paints the area in the rasteriser (device pixels, already cut by the
    // clip) with the tiling or shading pattern of the stroke or fill side.
    void PaintWithPattern(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool stroke,
                          Rasterizer& area);
    // Runs the pattern's cell once per tile that meets the area, each tile
    // from the same state, clipped to the cell's box and limited to the area
    // through the coverage mask. Steps of 0 or not finite and an empty box
    // draw nothing (ERR_PDF_SYNTAX); more than MaxPatternTiles tiles are
    // painted from an image of one period (DrawPatternTileImage); an
    // uncoloured pattern paints in the colour given with it. The path, the
    // text state, the graphics state and the mask come back on every exit.
    void DrawPatternType1(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                          const ADP::Stream_Pattern_Type1Ptr& pattern, bool stroke, Rasterizer& area);
    // The side whose colour space is given (the state's stroke or fill
    // space), over its painting routine's rasteriser.
    void DrawPatternType1(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                          const ADP::Stream_Pattern_Type1Ptr& pattern, ADP::ColorSpacePtr& space);
    // Runs the cell's operators once per tile of the range DrawPatternType1
    // found (m_PatternTileRange), limited to the area; defaults: each tile
    // starts with the blend mode Normal and the alphas 1 (the caller
    // composites the tiles by the mode and alpha in force), else with the
    // caller's. An uncoloured cell paints the colour in the base space.
    void DrawPatternTiles(const Options& options, Core& core, const ADP::Dictionary_ResourcePtr& cellResources,
                          const ADP::Content::Operators& operators, const ADP::Stream_Pattern_Type1& pattern,
                          Rasterizer& area, const agg::trans_affine& toDevice, bool defaults, bool uncoloured,
                          const ADP::ColorSpacePtr& base, const std::vector<double>& color);
    // Draws one period of the pattern (its cells placed in pattern space)
    // into an image of about device resolution, then fills the area with it
    // repeated; a period's image that again needs too many tiles fails as
    // DrawPatternType1 does.
    void DrawPatternTileImage(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                              const ADP::Stream_Pattern_Type1Ptr& pattern, bool stroke, Rasterizer& area,
                              const agg::trans_affine& toDevice);
    // The largest side of a period's image, in pixels.
    static constexpr std::uint32_t MaxTileImageSide = 4096;
    // Paints the pattern's shading, under its matrix, inside the area.
    // alpha: the constant alpha the caller put into the mask (which a mesh
    // is composited through once, see DrawShading).
    void DrawPatternType2(const Options& options, Core& core, const ADP::Dictionary_Pattern_Type2Ptr& pattern,
                          Rasterizer& area, double alpha = 1.0);
    // The same as a template over the target's pixel format, its base
    // renderer, its 8-bit colour and its Gouraud span type, given the base
    // renderer: the shading paints through the drawing chain of the
    // target, which holds that base already.
    template <class PixelFormat, class BaseRenderer, class Color, class GouraudSpan>
    void DrawPatternType2(const Options& options, Core& core, const ADP::Dictionary_Pattern_Type2Ptr& pattern,
                          Rasterizer& area, BaseRenderer base)
    {
        // Painted through the renderer's own chain over its target (whose
        // base a caller passes), which also keeps the clip and blend mode;
        // a colour type of another model is refused as the instance would.
        static_cast<void>(base);
        CheckColorTypeOf<Color>(GetColorModel(m_ColorSpace));
        DrawPatternType2(options, core, pattern, area);
    }
    // The most tiles one pattern paint runs.
    static constexpr std::size_t MaxPatternTiles = 1u << 18;

    // ---- Shadings (RendererShading*.cpp) ----
    // What the frame of DrawShading prepared for the branch of one shading
    // type: the shading, its colour space (default spaces substituted), its
    // function or array of functions (at most one set), the area that may
    // be painted and the device area of its BBox (null when it has none).
    struct ShadingFrame
    {
        ADP::ShadingPtr m_Shading;
        ADP::ColorSpacePtr m_Space;
        ADP::FunctionPtr m_Function;
        ADP::Memory::SwapablePtr<ADP::Array<ADP::FunctionPtr>> m_Functions;
        Rasterizer* m_Shape = nullptr;
        Rasterizer* m_BBox = nullptr;
    };
    // Paints the shading, placed by the CTM, over the area of the shape
    // rasteriser (device pixels; swept, never added to) in the target's
    // chain. defaultSpaces: device colour spaces of the shading are replaced
    // by the Default spaces of the resources (for sh, not for patterns).
    // alpha: the constant alpha the caller put into the mask. A mesh, whose
    // triangles or patch pieces overlap at their shared edges, is painted
    // as one painting under a separable blend mode, below alpha 1 or under
    // a soft mask: into a layer of its own, composited once (so no edge is
    // composited twice).
    void DrawShading(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                     bool defaultSpaces, ADP::ShadingPtr shading, Rasterizer& shape, double alpha = 1.0);
    // The same as a template over the target's pixel format, its base
    // renderer, its 8-bit colour and its Gouraud span type, given the base
    // renderer: the shading paints through the drawing chain of the
    // target, which holds that base already.
    template <class PixelFormat, class BaseRenderer, class Color, class GouraudSpan>
    void DrawShading(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                     const bool defaultSpaces, ADP::ShadingPtr shading, Rasterizer& shape, BaseRenderer base)
    {
        // Painted through the renderer's own chain over its target (whose
        // base a caller passes), which also keeps the clip and blend mode;
        // a colour type of another model is refused as the instance would.
        static_cast<void>(base);
        CheckColorTypeOf<Color>(GetColorModel(m_ColorSpace));
        DrawShading(options, core, resources, defaultSpaces, shading, shape);
    }
    // The branches of DrawShading, one per shading type, instantiated for
    // the six drawing chains where they are defined.
    template <class Chain>
    void DrawFunctionShading(const Options& options, Core& core, const ShadingFrame& frame, Chain& chain);
    template <class Chain>
    void DrawAxialShading(const Options& options, Core& core, const ShadingFrame& frame, Chain& chain);
    template <class Chain>
    void DrawRadialShading(const Options& options, Core& core, const ShadingFrame& frame, Chain& chain);
    // Types 4 (free-form) and 5 (lattice-form).
    template <class Chain>
    void DrawTriangleMeshShading(const Options& options, Core& core, const ShadingFrame& frame, Chain& chain);
    // Types 6 (Coons) and 7 (tensor-product).
    template <class Chain>
    void DrawPatchMeshShading(const Options& options, Core& core, const ShadingFrame& frame, Chain& chain);

    // ---- Smooth shadings (RendererShadingGradients.cpp) ----
    // The entries of the colour ramp of axial and radial shadings.
    static constexpr std::size_t ShadingRampSize = 1024;
    // Fills the ramp with the shading's colours, entry i at t = t0 + (t1 -
    // t0) i / 1023 (both ends included), opaque, each channel
    // trunc(v x 255 + 0.5) with v clamped to 0 to 1. Errors as
    // EvaluateShadingColors.
    template <class Color>
    void FillColorArray(Core& core, const ShadingFrame& frame, double t0, double t1, Color* ramp);
    // Evaluates the shading's function (or array of functions, one output
    // each) on count sets of `inputs` values and converts the results into
    // the target's model: count x (1, 3 or 4) values. Functions whose
    // inputs or outputs do not fit the colour space are refused before
    // anything is evaluated, with the codes the evaluation itself gives;
    // a shading without a function fails at its first colour with
    // ERR_WRONG_PARAM.
    void EvaluateShadingColors(Core& core, const ShadingFrame& frame, std::size_t inputs, const double* values,
                               std::size_t count, std::vector<double>& converted);
    // Paints an axial or radial shading: the ramp over the shading's Domain
    // of t, then each pixel of the area by the gradient's position of its
    // centre in shading space (nothing unless drawn).
    template <class Chain, class Gradient>
    void DrawRamp(Core& core, const ShadingFrame& frame, Chain& chain, const Gradient& gradient, bool drawn);

    // ---- Image drawing (ImagePreparation.cpp, RendererImageDrawing.cpp) ----
    // Every sample buffer comes with its length in bytes; the callers have
    // checked that it holds the rows the image needs.
    // image is the handle's object, or a copy of it with reduced samples.
    // The image of the handle, as the dispatch draws it.
    void PrepareAndRenderImage(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                               ADP::Stream_XObject_ImagePtr image)
    {
        PrepareAndRenderImage(options, core, resources, *image, image);
    }
    void PrepareAndRenderImage(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                               const ADP::Stream_XObject_Image& image, const ADP::Stream_XObject_ImagePtr& handle);
    // The mask, when not null, holds maskHeight rows of maskWidth bytes,
    // maskStride bytes apart. The image blends at the constant alpha
    // (prepared images hold the fill alpha in their mask and pass 1).
    void DrawImage(const Options& options, Core& core, std::uint32_t width, std::uint32_t height,
                   const ADP::ColorSpacePtr& space, std::uint8_t bitsPerComponent, const std::uint8_t* samples,
                   std::size_t length, const std::vector<double>& decode, const std::uint8_t* mask,
                   std::uint32_t maskWidth, std::uint32_t maskHeight, std::int32_t maskStride, double alpha);
    // The same for samples of height rows of their least whole bytes and a
    // mask of maskHeight rows of maskWidth bytes, blended at full opacity
    // (the mask, when not null, gives every pixel's). A negative mask size
    // is ERR_WRONG_PARAM.
    void DrawImage(const Options& options, Core& core, std::uint32_t width, std::uint32_t height,
                   const ADP::ColorSpacePtr& space, std::uint8_t bitsPerComponent, const std::uint8_t* samples,
                   const std::vector<double>& decode, const std::uint8_t* mask, int maskWidth, int maskHeight);
    // A 1-bit stencil painted in the fill colour at the fill alpha; a
    // pattern fill (which needs the document and the resources) is painted
    // through it.
    void DrawImageMask(const Options& options, std::uint32_t width, std::uint32_t height,
                       const std::uint8_t* samples, std::size_t length, const std::vector<double>& decode,
                       Core* core = nullptr, ADP::Dictionary_ResourcePtr resources = ADP::Dictionary_ResourcePtr());
    // The same over the samples as a string of bytes.
    void DrawImageMask(const Options& options, std::uint32_t width, std::uint32_t height, const std::string& samples,
                       const std::vector<double>& decode)
    {
        DrawImageMask(options, width, height, reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size(),
                      decode);
    }
    // 0 when a stencil's sample 0 paints (no Decode array or [0 1]), 255
    // when its sample 1 does ([1 0]); any other array is ERR_PDF_SYNTAX.
    static agg::int16 StencilDecodeFlag(const std::vector<double>& decode);
    // The factors by which a stencil of width x height drawn under the CTM
    // is reduced before it is drawn (those of samples of one bit), or 1 x 1
    // where the options keep every sample or sample them nearest.
    DownSamplingFactors StencilReductionFactors(const Options& options, std::uint32_t width,
                                                std::uint32_t height) const;
    // A stencil reduced (StencilReduction.h) painted as DrawImageMask paints
    // its samples.
    void DrawReducedStencil(const Options& options, const StencilReduction& reduction, Core* core,
                            ADP::Dictionary_ResourcePtr resources);
    void DrawStencil(const Options& options, const StencilShape& shape, Core* core,
                     ADP::Dictionary_ResourcePtr resources);
    // A large stencil XObject not in memory, drawn small enough to be
    // reduced, reduced while its Flate-coded (or unencoded) samples decode
    // and drawn, without loading it; false, with nothing drawn, for any
    // other image, or where the decoding fails (the usual drawing then
    // reports it).
    bool DrawStencilWhileDecoding(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Stream_XObject_ImagePtr& handle);
    // The same for a large image of 1-bit samples (not indexed, without
    // masks) drawn small enough to be reduced: its samples are reduced
    // band by band as they decode, as the loaded image's preparation
    // reduces them, and the reduced image drawn through the preparation.
    bool DrawBilevelWhileDecoding(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Stream_XObject_ImagePtr& handle);
    // Draws what the outline rasteriser covers (device pixels) with the
    // generator's colours through the base renderer, cut by the state's clip
    // path when it has one. Defined in RendererClipAndRender.h.
    template <class BaseRenderer, class SpanAllocator, class SpanGenerator>
    void ClipAndRender(Rasterizer& outline, BaseRenderer& base, SpanAllocator& allocator, SpanGenerator& generator);
    // Composites a transparency group's plane (the target's size, gray,
    // RGB or CMYK with alpha, rows bottom-up) onto the target; knockout:
    // the target is a knockout group's content, which the group knocks out
    // as one painting of it.
    void DrawTransparentForm(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                             const ADP::Stream_XObject_FormPtr& form, std::uint32_t width, std::uint32_t height,
                             const GroupPlane& group, boost::shared_array<std::uint8_t> softMask, bool knockout);
    // The same for a group buffer and a soft-mask buffer (or null) that the
    // caller owns; the group buffer holds colours of the best match of the
    // colour space the group names (the target's where it names none).
    void DrawTransparentForm(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                             const ADP::Stream_XObject_FormPtr& form, std::uint32_t width, std::uint32_t height,
                             std::uint8_t* group, std::uint8_t* softMask, bool knockout);

    // ---- Transparency groups and soft masks (RendererGroups.cpp, RendererSoftMask.cpp) ----
    // A soft mask is a device-space mask over all painting: the coverage
    // mask holds its bytes (ResetCoverageMask) whenever one is in force, and
    // the state changes that install or drop one (gs, Q, the end of nested
    // content, groups) put them there. m_SoftMaskBuffer holds width x height
    // bytes, row y of the target at (height - 1 - y) x width.
    //
    // Starts the content of a transparency group or of a soft mask's group
    // as PDF runs a group: no soft mask, blend mode Normal, both constant
    // alphas 1, alpha not shape; the colours in force, held in the outer
    // model, are converted into the current (group) model.
    void StartGroupContent(Core& core, ColorModel outerModel);
    // Maps form space into the CTM by the form matrix, places patterns from
    // there, and clips to the bounding box as re W n would.
    void PlaceFormContent(const Options& options, const ADP::Matrix6& matrix, const ADP::Box4& box);
    // The cover a group is composited with at a constant alpha: trunc(a x
    // 255) of a clamped to 0 to 1 (NaN as 0).
    static std::uint8_t CompositingCover(double alpha);
    // The mask byte of a scratch pixel (colour components first) of the
    // model: its luminosity.
    static std::uint8_t Luminosity(ColorModel model, const std::uint8_t* pixel);
    // The 256 bytes a transfer function maps mask bytes to: trunc(f(i / 255)
    // x 255) of f clamped to 0 to 1 (NaN as 0).
    static std::vector<std::uint8_t> TransferTable(Core& core, const ADP::FunctionPtr& function);

    // ---- Drawing chains ----
    // Calls visit with the drawing chain of the target's colour model and
    // alpha flag.
    template <class Visitor>
    void VisitChain(Visitor&& visit);
    // Gives the stroke and fill painters of the target's chain the colours
    // (target model, components 0 to 1; a vector of another length leaves
    // its painter unchanged), opaque.
    void SetPainterColors(const std::vector<double>& stroke, const std::vector<double>& fill);
    // Before a side is painted: gives its painter the state's colour with
    // its constant alpha (CA for the stroke, ca for the fill), which blends
    // with what the target holds, whether or not the target keeps an alpha
    // channel. In an uncoloured pattern's tiles the state's colours are the
    // pattern's.
    void PreparePainter(bool stroke);
    // The alpha byte of a constant alpha: trunc(a x 255 + 0.5) with a
    // clamped to 0 to 1 (NaN as 0), so that an alpha a little above 1 paints
    // opaque rather than wrapping round to nearly transparent.
    static std::uint8_t AlphaByte(double alpha);
    // The painter colour of the components: each byte trunc(v x 255 + 0.5)
    // with v clamped to 0 to 1 (NaN as 0); false for a vector of another
    // length than the colour type has.
    static bool MakePainterColor(const std::vector<double>& components, std::uint8_t alpha, agg::gray8& color);
    static bool MakePainterColor(const std::vector<double>& components, std::uint8_t alpha, agg::rgba8& color);
    static bool MakePainterColor(const std::vector<double>& components, std::uint8_t alpha, AGG::cmyka8& color);

    // The name under which colours of a space of the family are cached when
    // the space was not selected by a resource name: the device family's
    // name or "Pattern"; empty for the other families.
    static std::string FamilyName(ADP::ColorSpace::Type family);
    // The bytes per pixel of the target format.
    static std::uint32_t BytesPerPixel(DAL::ColorSpace space, bool alpha);

    // ---- The renderer's state, shared by its drawing members ----
    std::uint8_t* m_Buffer;
    std::uint32_t m_Width;
    std::uint32_t m_Height;
    DAL::ColorSpace m_ColorSpace;
    bool m_HasAlpha;
    // Whether the content being drawn is that of a knockout group (its own
    // K): its paintings knock out one another within the group.
    bool m_KnockoutContent = false;
    // Whether what paints now takes its alpha from a stencil (an image
    // mask, or an image's stencil or colour-key mask): the alpha is its
    // shape, so knocking out leaves what lies where it does not paint.
    bool m_StencilShape = false;
    // In knockout content, the constant alpha of what paints now with
    // opaque painters (a shading, an image, a stencil), as its opacity: the
    // coverage mask, which knocking out reads as shape, does not hold it
    // there (CoverageMaskScale). 255 elsewhere.
    std::uint8_t m_PaintOpacity = 255;
    // What lies beneath the content of a non-isolated group of the model of
    // its surroundings: the rows of the enclosing non-isolated groups and of
    // the page (or of the isolated group they lie in), the farthest first.
    // Paintings of a blend mode blend with them (and with what the group
    // holds already), as if painted straight onto them. Empty on the page,
    // in isolated groups and in groups of another model.
    std::vector<AGG::backdrop_layer> m_GroupBackdrop;
    std::int32_t m_Stride;
    RectAltUS m_PageRect;
    std::list<GraphicsState> m_StateStack;
    std::size_t m_StackFloor = 0;
    // Render calls begun so far.
    std::size_t m_RenderCalls = 0;
    // q operators beyond MaxStateDepth that saved nothing; their Q restore
    // nothing.
    std::size_t m_IgnoredSaves = 0;
    GraphicsState m_State;
    bool m_PathOpen = false;
    bool m_ClipPending = false;
    // W (or W*) met while no path was open: the path that follows clips
    // when it ends.
    bool m_ClipBeforePath = false;
    bool m_InTextObject = false;
    bool m_GlyphColorLocked = false;
    // The optional content the document shows, read at each Render; the
    // open marked-content sequences, each true when its /OC hides it, and
    // how many of them hide.
    OptionalContent m_OptionalContent;
    std::vector<bool> m_MarkedContent;
    std::size_t m_HiddenSequences = 0;
    // Marked content: BMC and BDC open a sequence (hidden when BDC names
    // optional content that is off), EMC closes the innermost one.
    void BeginMarkedContent(ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator& op);
    void EndMarkedContent();
    // Closes the sequences opened beyond depth (content that left them
    // open ends them with itself).
    void CloseMarkedContent(std::size_t depth);
    // Whether the operators run inside optional content that is off: they
    // still change the state and clip, but paint nothing.
    bool HiddenContent() const { return m_HiddenSequences != 0; }
    agg::trans_affine m_TextMatrix;
    agg::trans_affine m_TextLineMatrix;
    agg::rendering_buffer m_RenderingBuffer;
    // The chain of the target's format (the others stay unbuilt until a
    // drawing step asks for them).
    std::unique_ptr<GrayChain> m_GrayChain;
    std::unique_ptr<GrayAlphaChain> m_GrayAlphaChain;
    std::unique_ptr<RGBChain> m_RGBChain;
    std::unique_ptr<RGBAChain> m_RGBAChain;
    std::unique_ptr<CMYKChain> m_CMYKChain;
    std::unique_ptr<CMYKAChain> m_CMYKAChain;
    agg::path_storage m_CurrentPath;
    agg::path_storage m_TextClipPath;
    std::unique_ptr<Rasterizer> m_StrokeRasterizer;
    std::unique_ptr<Rasterizer> m_FillRasterizer;
    std::unique_ptr<Rasterizer> m_ShadingRasterizer;
    // The clip path's scanlines, kept for the images drawn under it.
    std::unique_ptr<ClipScanlines> m_ClipScanlines;
    // The ramps of the axial and radial shadings drawn.
    ShadingRampCache m_ShadingRamps;
    int m_PendingClipRule = 0;
    agg::trans_affine m_BaseMatrix;
    double m_DeviceScale = 0.0;
    // width x height bytes, rows top to bottom.
    CoverageMask m_CoverageMask;
    // First column, first row, last column and last row of the tiles the
    // current tiling pattern draws.
    double m_PatternTileRange[4] = {0.0, 0.0, 0.0, 0.0};
    bool m_InPatternTile = false;
    std::unique_ptr<std::uint8_t[]> m_PatternImageBuffer;
    // What m_PatternImageBuffer holds: the key of the image whose whole
    // conversion it is, so that another image never reads it.
    std::string m_PatternImageKey;
    // While the tiles of an uncoloured pattern are drawn: every paint of the
    // cell, glyph procedures that leave their colour free included, shows
    // the colour given with the pattern, which the cell's colour operators
    // leave alone; and its images other than stencils are not drawn.
    bool m_InUncolouredPattern = false;
    // JPEG images drawn small, decoded at the scale they are drawn at.
    ReducedJpegCache m_ReducedJpegs;
    // The image and form XObjects loaded to be drawn, let go of once drawn
    // or when the Render call ends.
    LoadedForDrawing m_LoadedForDrawing;
    std::vector<double> m_StrokePatternColor;
    std::vector<double> m_FillPatternColor;
    // x1, y1, x2, y2 of the current render pass.
    double m_DeviceClipBox[4] = {0.0, 0.0, 0.0, 0.0};
    double m_ScaleX = 1.0;
    double m_ScaleY = 1.0;
    std::map<std::pair<std::vector<double>, std::string>, std::vector<double>> m_ColorCache;
    std::string m_StrokeColorSpaceName;
    std::string m_FillColorSpaceName;
    // The objects whose content runs now, one entry per nesting level (see
    // NestedContent).
    std::multiset<const void*> m_ContentInProgress;
    // The work done so far against the budget, and whether the warning of a
    // spent budget was given.
    std::uint64_t m_WorkBudget = DefaultWorkBudget;
    std::uint64_t m_WorkDone = 0;
    bool m_WorkBudgetReported = false;
    // m_WorkDone when the monitor was last asked whether to abort.
    std::uint64_t m_WorkAtAbortCheck = 0;
    // The progress monitor of the running Render call, asked whether to
    // abort as the work goes on; null without one (or when it declined to
    // show).
    Bastra::ProgressMonitor* m_AbortMonitor = nullptr;
    // Counts units of work: false once the budget cannot pay them (the
    // first time with the warning; the budget is spent then), so the caller
    // leaves the rest out. Throws Bastra::aborted when the monitor asks for
    // it.
    bool SpendWork(std::uint64_t units = 1);
    // Counts the setting up of one nested run as SpendWork does: its
    // NestedRunWork, the bytes of content parsed for it and the pixels it
    // prepares and composites.
    bool SpendNestedRun(std::size_t contentBytes, std::uint64_t pixels = 0);
    // The glyph engine and the outlines it made, per face, size and matrix;
    // the outlines flattened, per face, size, accuracy and glyph. The
    // coverage bitmaps of small glyphs are the thread's
    // (GlyphBitmapCache::OfThread).
    AGG::font_engine_freetype_base_folvex m_FontEngine;
    AGG::font_cache_manager_folvex m_GlyphCache{m_FontEngine};
    GlyphPolylineCache m_GlyphPolylines;

    // Sets every byte of the coverage mask within the drawing area back to
    // what painting goes through: the state's soft mask (255 where none is
    // in force) times the limit of the pattern whose tiles run.
    void ResetCoverageMask();

    // ---- The area a group reaches (RendererGroupArea.cpp) ----
    // Target pixels x0 <= x < x1, y0 <= y < y1, rows top first.
    struct PixelArea
    {
        std::uint32_t x0 = 0;
        std::uint32_t y0 = 0;
        std::uint32_t x1 = 0;
        std::uint32_t y1 = 0;
    };
    // The part of the target that painting can reach: the pixels of the
    // rectangle a Render call draws, or, while the content of a group or of
    // a soft mask's group runs, its area. The coverage mask is written only
    // there (ResetCoverageMask), so a group saves and restores only its area
    // of it, and a call that draws a small part of the page (an annotation)
    // resets only that part.
    PixelArea m_DrawArea;
    // The area of the group last drawn, which DrawTransparentForm
    // composites; the whole target unless a form set it.
    PixelArea m_GroupArea;
    // While the tiles of a tiling pattern run: the coverage its area left
    // in the mask (times what limited painting before it), rows of the
    // area's width, 0 outside the area. A soft mask set by the cell's
    // content applies within it; null when no tiles run (groups run without
    // it, as they run without the mask).
    struct CoverageLimit
    {
        const std::uint8_t* bytes = nullptr;
        PixelArea area;
    };
    CoverageLimit m_CoverageLimit;
    PixelArea WholeTarget() const;
    // The pixels a form's content can paint under the current CTM and clip:
    // its bounding box mapped by its matrix and the CTM, within the clip
    // path's box and the target, widened by the pixels anti-aliasing
    // touches. The whole target when the numbers are not finite, and when
    // clip is false (the options apply no clip, so the content is not held
    // to its box).
    PixelArea FormArea(const ADP::Stream_XObject_Form& form, bool clip) const;
    // The pixels of the target that a device rectangle touches, widened by
    // the pixels anti-aliasing reaches; the whole target when the numbers
    // are not finite.
    PixelArea DeviceArea(double x0, double y0, double x1, double y1) const;
    // The pixels within the area; 0 for an empty one.
    static std::uint64_t AreaPixels(const PixelArea& area)
    {
        return area.x1 > area.x0 && area.y1 > area.y0 ? std::uint64_t(area.x1 - area.x0) * (area.y1 - area.y0) : 0;
    }
    // The part of the area within the limit (empty at the limit's corner
    // when they do not meet).
    static PixelArea Within(const PixelArea& area, const PixelArea& limit);
    // A buffer of the size given, not cleared, for a group or a soft mask's
    // group: one that an earlier group left is taken again, as a new one
    // would be brought into memory page by page wherever its area falls.
    boost::shared_array<std::uint8_t> TargetSizedBuffer(std::size_t size);
    // The drawing plane of a group or a soft mask's group: the target's
    // rows of pixelBytes a pixel, bottom-up, row r (the target's row
    // height - 1 - r) at rows + r x the row's bytes, in a buffer from
    // TargetSizedBuffer. The plane lies in its buffer shifted so that the
    // area's first pixel falls at the same place whatever the area: group
    // after group taking the buffer again writes the memory the last one
    // brought in, where an unshifted plane would bring in new pages
    // wherever each group falls, until the buffer held the whole page. The
    // buffer spans twice the target's rows and one more, so every pixel of
    // the target lies inside it whatever the shift. Sizes beyond the
    // signed stride or the address space: ERR_NOT_ENOUGH_MEMORY.
    GroupPlane AreaPlane(std::uint32_t pixelBytes, const PixelArea& area);
    // Runs paint into a layer of the target's model with alpha, clear over
    // the area (within the drawing area), under Normal, without the group's
    // backdrop or knockout and with the coverage mask letting everything
    // through; then composites the layer once onto the target by the blend
    // mode in force through the coverage mask, also when paint fails
    // (what it painted stays painted). In knockout content the layer
    // knocks out what the group painted before, its alpha and the mask its
    // shape, the constant alpha and a soft mask its opacity.
    void PaintAsOneLayer(const PixelArea& area, const std::function<void()>& paint);
    // Whether the coverage mask holds a partial byte (neither 0 nor 255)
    // over the area (within the drawing area): a stencil's coverage, a
    // soft mask's or an alpha's.
    bool PartlyCovering(const PixelArea& area) const;
    // The buffers kept for the next groups, with their sizes; one still in
    // use (held elsewhere too) is not handed out.
    std::vector<std::pair<std::size_t, boost::shared_array<std::uint8_t>>> m_SpareBuffers;

private:
    friend class Context;
    // Whether the renderer was built with something to draw into (width and
    // height above 1).
    bool CanDraw() const { return !m_CoverageMask.empty(); }
    // Builds the chain of the format if it is missing.
    template <class Chain>
    Chain& ChainOf(std::unique_ptr<Chain>& slot);
    void Dispatch(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                  const ADP::Content::Operator& op, bool skip, Monitor* monitor);
    // Whether the operator is skipped by the options; throws for a Do
    // without resources. formDo tells whether it is a form Do.
    bool FilteredOut(const Options& options, ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator& op,
                     bool& formDo) const;
    // Drops every saved state and the stack floor.
    void ClearStateStack();
    // Whether the graphics-state guard lets a parameter operator through.
    bool ParameterOperatorsAllowed() const { return !m_PathOpen && !m_ClipPending; }
    // Whether the colours in force are fixed: by a glyph procedure that
    // fixes its colour, or by the uncoloured pattern whose cell is drawn.
    bool ColorsLocked() const { return m_GlyphColorLocked || m_InUncolouredPattern; }
    // Ends the path of a painting operator: the path, the open flag and the
    // pending clip (applied unless skip).
    void EndPath(const Options& options, bool skip);
    // Whether a painting operator has a path or a pending clip to end.
    bool PaintingAllowed() const;
    // The common steps of selecting a colour space and of the device colour
    // operators, on one side.
    void SelectColorSpace(Core& core, ADP::Dictionary_ResourcePtr resources, const std::string& name, bool stroke);
    void SelectDeviceColorSpace(Core& core, ADP::Dictionary_ResourcePtr resources, ADP::ColorSpace::Type family,
                                bool stroke);
    void ApplyColor(Core& core, ADP::Dictionary_ResourcePtr resources, const std::vector<double>& components,
                    const std::string& pattern, bool stroke);
    // Text showing (RendererText.cpp): one string of a TJ in a font with
    // glyph outlines, and one glyph of a font with glyph procedures.
    void ShowString(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                    const Helpers::BasicFont& font, bool horizontal, const std::string& codes, bool skip);
    void ShowType3Glyph(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                        const Helpers::BasicFont& font, const std::string& code, const agg::trans_affine& glyphMatrix);
    // Moves the text matrix past one code of the font.
    void AdvanceGlyph(const Helpers::BasicFont& font, bool horizontal, const std::string& code);
    // Paints the glyph outlines of the current path by the text rendering
    // mode and collects them for the text clip.
    void PaintTextPath(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, int mode);
};

template <class Chain>
Chain& Renderer::ChainOf(std::unique_ptr<Chain>& slot)
{
    if (!slot)
        slot.reset(new Chain(m_RenderingBuffer, m_CoverageMask));
    return *slot;
}

template <class Visitor>
void Renderer::VisitChain(Visitor&& visit)
{
    if (!CanDraw())
        return;
    // Every painting takes the blend mode in force; in a group, the group's
    // knockout and backdrop (only formats with alpha knock out).
    const auto prepared = [&](auto& chain) -> decltype(chain) {
        chain.format.comp_op(static_cast<unsigned>(m_State.m_BlendMode));
        chain.format.knockout(m_KnockoutContent);
        chain.format.alpha_is_shape(m_StencilShape);
        chain.format.knockout_opacity(m_KnockoutContent && m_HasAlpha ? m_PaintOpacity : 255u);
        // A soft mask is opacity: knocking out takes it out of the cover
        // (the coverage mask holds it whenever it fits the target).
        const bool soft = m_KnockoutContent && m_State.m_SoftMaskBuffer &&
                          m_State.m_SoftMaskSize == std::make_pair(m_Width, m_Height);
        chain.format.knockout_soft_mask(soft ? m_State.m_SoftMaskBuffer.get() : nullptr, m_Width, m_Height);
        chain.format.backdrop(m_GroupBackdrop.data(), static_cast<unsigned>(m_GroupBackdrop.size()));
        return chain;
    };
    switch (GetColorModel(m_ColorSpace))
    {
    case ColorModel::Gray:
        if (m_HasAlpha)
            visit(prepared(ChainOf(m_GrayAlphaChain)));
        else
            visit(prepared(ChainOf(m_GrayChain)));
        break;
    case ColorModel::RGB:
        if (m_HasAlpha)
            visit(prepared(ChainOf(m_RGBAChain)));
        else
            visit(prepared(ChainOf(m_RGBChain)));
        break;
    case ColorModel::CMYK:
        if (m_HasAlpha)
            visit(prepared(ChainOf(m_CMYKAChain)));
        else
            visit(prepared(ChainOf(m_CMYKChain)));
        break;
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
