// Path construction and painting: the current path in user space, curves
// flattened as they are added, the stroke outline (width, minimum width,
// caps, joins, dashes) and the fill outline, each cut by the clip path and
// the device clip box and painted through the target's drawing chain.
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_scanline_u.h>

#include "Folvex/DAL/Rendering/AGG/ConvBounded.h"
#include "Folvex/DAL/Rendering/AGG/ConvClipper.h"
#include "Folvex/DAL/Rendering/AGG/CurveDivision.h"
#include "Folvex/DAL/Rendering/ClipCut.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// User-space coordinates are held within this bound, so that products of
// coordinates, widths and matrix entries stay finite.
constexpr double UserCoordinateBound = 1e12;
// Beyond this a stroke covers everything a target can show; wider pens
// would only make round joins and caps of absurd vertex counts.
constexpr double MaxDeviceWidth = 1e6;
// A dashed stroke with more periods than this along its path is drawn
// solid: the dashes could not be told apart, and their number would be
// unbounded.
constexpr double MaxDashPeriods = 1e6;

// A coordinate or length from an operator: false for one that is not
// finite; a finite one is held within the user-space bound.
bool Usable(double& v)
{
    if (!std::isfinite(v))
        return false;
    v = std::max(-UserCoordinateBound, std::min(UserCoordinateBound, v));
    return true;
}

bool Finite(const agg::trans_affine& m)
{
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) && std::isfinite(m.sy) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The scale of the matrix at 45 degrees, 0 when it is not finite.
double MatrixScale(const agg::trans_affine& m)
{
    const double s = m.scale();
    return std::isfinite(s) ? s : 0.0;
}

// The current point: the last point of the path, or, after a closing or
// end command, the point where that subpath began. False for an empty path.
bool CurrentPoint(agg::path_storage& path, double& x, double& y)
{
    const unsigned total = path.total_vertices();
    for (unsigned i = total; i-- > 0;)
    {
        const unsigned cmd = path.vertex(i, &x, &y);
        if (i + 1 == total && agg::is_vertex(cmd))
            return true;
        if (agg::is_move_to(cmd))
            return true;
    }
    return false;
}

// Whether the path ends with a closing or end command, so that a point
// appended now starts a new subpath at the current point.
bool EndsSubpath(agg::path_storage& path)
{
    return path.total_vertices() > 0 && agg::is_end_poly(path.command(path.total_vertices() - 1));
}

void EndOpenSubpath(agg::path_storage& path, unsigned flags)
{
    if (path.total_vertices() > 0 && agg::is_vertex(path.command(path.total_vertices() - 1)))
        path.end_poly(flags);
}

bool IsPattern(const ADP::ColorSpacePtr& space)
{
    return !space.IsEmpty() && space->Family == ADP::ColorSpace::Type::Pattern;
}

// The length of the path in user space, the closing segments included.
double PathLength(agg::path_storage& path)
{
    double length = 0.0;
    double sx = 0.0, sy = 0.0, px = 0.0, py = 0.0;
    bool open = false;
    for (unsigned i = 0; i < path.total_vertices(); ++i)
    {
        double x = 0.0, y = 0.0;
        const unsigned cmd = path.vertex(i, &x, &y);
        if (agg::is_move_to(cmd))
        {
            sx = px = x;
            sy = py = y;
            open = true;
        }
        else if (agg::is_vertex(cmd) && open)
        {
            length += std::hypot(x - px, y - py);
            px = x;
            py = y;
        }
        else if (agg::is_closed(cmd) && open)
        {
            length += std::hypot(sx - px, sy - py);
            px = sx;
            py = sy;
        }
    }
    return length;
}

typedef Renderer::Rasterizer Rasterizer;

// Hands a device-space outline to the rasteriser: held within reach of the
// rasteriser and Clipper, and cut by the clip path once a clip was applied.
template <class Outline>
void AddClipped(Renderer& r, Outline& outline, Rasterizer& rasterizer, AGG::clipper_fill_e fill)
{
    AGG::conv_bounded<Outline> bounded(outline);
    if (!r.m_State.m_ClipPathSet)
    {
        rasterizer.add_path(bounded);
        return;
    }
    AddCutByClip(rasterizer, bounded, r.m_State.m_ClipPath, fill);
}

template <class Stroke>
void SetStrokeStyle(Stroke& stroke, const Renderer::GraphicsState& state)
{
    switch (state.m_LineJoin)
    {
    case 0:
        // PDF bevels a join whose miter is beyond the limit.
        stroke.line_join(agg::miter_join_revert);
        break;
    case 1:
        stroke.line_join(agg::round_join);
        break;
    case 2:
        stroke.line_join(agg::bevel_join);
        break;
    default:
        break;
    }
    switch (state.m_LineCap)
    {
    case 0:
        stroke.line_cap(agg::butt_cap);
        break;
    case 1:
        stroke.line_cap(agg::round_cap);
        break;
    case 2:
        stroke.line_cap(agg::square_cap);
        break;
    default:
        break;
    }
    if (std::isfinite(state.m_MiterLimit))
        stroke.miter_limit(state.m_MiterLimit);
}

// Strokes the user-space source: with a width, in user space and then
// placed by the CTM (the pen follows the CTM); width 0, one device pixel
// wide after placing.
template <class Source>
void AddStrokeOf(Renderer& r, Source& source, Rasterizer& rasterizer, double width)
{
    const Renderer::GraphicsState& state = r.m_State;
    if (width != 0.0)
    {
        agg::conv_stroke<Source> stroke(source);
        SetStrokeStyle(stroke, state);
        stroke.width(width);
        // Round joins and caps as fine in device pixels as at scale 1.
        const double scale = MatrixScale(state.m_CTM);
        stroke.approximation_scale(scale > 0.0 ? scale : 1.0);
        agg::trans_affine ctm = state.m_CTM;
        agg::conv_transform<agg::conv_stroke<Source>> placed(stroke, ctm);
        AddClipped(r, placed, rasterizer, AGG::clipper_non_zero);
    }
    else
    {
        agg::trans_affine ctm = state.m_CTM;
        agg::conv_transform<Source> placed(source, ctm);
        agg::conv_stroke<agg::conv_transform<Source>> stroke(placed);
        stroke.width(1.0);
        AddClipped(r, stroke, rasterizer, AGG::clipper_non_zero);
    }
}

// The width given to the stroker for the state's line width: at least the
// minimum device width when asked, at most the widest pen.
double StrokeWidth(const Renderer& r, const Renderer::Options& options, double w)
{
    if (w == 0.0)
        return 0.0;
    const double s = MatrixScale(r.m_State.m_CTM);
    w = std::fabs(w);
    if (options.m_MinLineWidth)
    {
        const double least = Renderer::MinimumDeviceWidth(std::min(r.m_ScaleX, r.m_ScaleY));
        w = s != 0.0 ? std::max(least, w * s) / s : std::max(least, w);
    }
    if (s != 0.0 && w * s > MaxDeviceWidth)
        w = MaxDeviceWidth / s;
    return std::min(w, UserCoordinateBound);
}

// Adds the stroke outline of the current path to the rasteriser; false when
// nothing is to be stroked.
bool AddStroke(Renderer& r, const Renderer::Options& options, Rasterizer& rasterizer)
{
    const Renderer::GraphicsState& state = r.m_State;
    if (!Finite(state.m_CTM) || !std::isfinite(state.m_LineWidth))
        return false;
    const double width = StrokeWidth(r, options, state.m_LineWidth);

    if (state.m_DashArray.empty())
    {
        AddStrokeOf(r, r.m_CurrentPath, rasterizer, width);
        return true;
    }
    const std::vector<double> lengths = Renderer::DashLengths(state.m_DashArray);
    if (lengths.empty())
        return false;
    double period = 0.0;
    for (const double length : lengths)
        period += length;
    // A period below a device pixel, or too many periods, stroke solid.
    const double periods = PathLength(r.m_CurrentPath) / period;
    if (!(period * MatrixScale(state.m_CTM) >= 1.0) || !(periods <= MaxDashPeriods))
    {
        AddStrokeOf(r, r.m_CurrentPath, rasterizer, width);
        return true;
    }
    agg::conv_dash<agg::path_storage> dash(r.m_CurrentPath);
    for (std::size_t i = 0; i + 1 < lengths.size(); i += 2)
        dash.add_dash(lengths[i], lengths[i + 1]);
    // The phase within one period: AGG walks the pattern dash by dash to
    // find its start. A negative phase keeps its sign: the pattern then runs
    // on from one subpath into the next.
    const double phase = std::isfinite(state.m_DashPhase) ? state.m_DashPhase : 0.0;
    const double within = std::fmod(std::fabs(phase), period);
    dash.dash_start(phase < 0.0 ? -within : within);
    AddStrokeOf(r, dash, rasterizer, width);
    return true;
}

// Adds the fill outline of the current path; false when nothing is to be
// filled.
bool AddFill(Renderer& r, Rasterizer& rasterizer, bool nonZero)
{
    if (!Finite(r.m_State.m_CTM))
        return false;
    agg::trans_affine ctm = r.m_State.m_CTM;
    agg::conv_transform<agg::path_storage> placed(r.m_CurrentPath, ctm);
    AddClipped(r, placed, rasterizer, nonZero ? AGG::clipper_non_zero : AGG::clipper_even_odd);
    return true;
}

// The curve approximation scale: fine in device pixels, but never so fine
// that a huge curve turns into millions of points.
double CurveScale(const agg::trans_affine& ctm, const double (&x)[4], const double (&y)[4])
{
    double scale = 1.5 * std::max(1.0, MatrixScale(ctm));
    const double extent = std::max(*std::max_element(x, x + 4) - *std::min_element(x, x + 4),
                                   *std::max_element(y, y + 4) - *std::min_element(y, y + 4));
    if (extent * scale > Renderer::MaxCurveExtent)
        scale = Renderer::MaxCurveExtent / extent;
    return scale;
}

// Appends the cubic curve from the current point through the three points.
void AppendCurve(Renderer& r, double x1, double y1, double x2, double y2, double x3, double y3)
{
    agg::path_storage& path = r.m_CurrentPath;
    double x0 = 0.0, y0 = 0.0;
    if (!CurrentPoint(path, x0, y0))
        return;
    if (EndsSubpath(path))
        path.move_to(x0, y0);
    const double xs[4] = {x0, x1, x2, x3};
    const double ys[4] = {y0, y1, y2, y3};
    // One division per thread, whose points keep their memory from curve
    // to curve (init starts them afresh: the same points, faster).
    thread_local AGG::curve4_division curve;
    curve.approximation_scale(CurveScale(r.m_State.m_CTM, xs, ys));
    curve.angle_tolerance(0.4363323129985824);
    curve.cusp_limit(0.0);
    curve.init(x0, y0, x1, y1, x2, y2, x3, y3);
    path.join_path(curve);
}

// Runs the painting of an operator (unless skip), then ends the path in
// every case, a painting failure included, and reports that failure.
void PaintThenEnd(bool skip, const std::function<void()>& paint, const std::function<void()>& end)
{
    std::exception_ptr failure;
    if (!skip)
    {
        try
        {
            paint();
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    }
    end();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

double Renderer::MinimumDeviceWidth(double p)
{
    double w;
    if (p <= 0.2)
        w = 0.6;
    else if (p <= 0.5)
        w = 2.0 * p + 0.2;
    else if (p <= 1.0)
        w = -1.2 * p + 1.8;
    else if (p <= 2.0)
        w = -0.26 * p + 0.86;
    else if (p <= 3.0)
        w = -0.1 * p + 0.54;
    else
        w = -0.04 * p + 0.36;
    return std::isfinite(w) ? std::max(0.0, w) : 0.0;
}

std::vector<double> Renderer::DashLengths(const std::vector<double>& array)
{
    // An odd array is read cyclically: its period is the array twice.
    std::vector<double> values = array;
    if (values.size() % 2 == 1)
        values.insert(values.end(), array.begin(), array.end());
    std::vector<double> lengths;
    for (std::size_t k = 0; k + 1 < values.size() && lengths.size() < 32; k += 2)
    {
        const double dash = std::fabs(values[k]);
        const double gap = std::fabs(values[k + 1]);
        if (!std::isfinite(dash) || !std::isfinite(gap))
            return std::vector<double>();
        if (dash == 0.0 && gap == 0.0)
            continue;
        lengths.push_back(dash == 0.0 ? gap * 0.001 : dash);
        lengths.push_back(gap);
    }
    return lengths;
}

void Renderer::ProcessOperator_m(const ADP::Content::Operator_m& op)
{
    if (m_ClipPending || m_InTextObject)
        return;
    double x = op.m_X, y = op.m_Y;
    if (!Usable(x) || !Usable(y))
        return;
    if (!m_PathOpen)
    {
        m_CurrentPath.remove_all();
        m_PathOpen = true;
    }
    m_CurrentPath.move_to(x, y);
}

void Renderer::ProcessOperator_l(const ADP::Content::Operator_l& op)
{
    if (!m_PathOpen)
        return;
    double x = op.m_X, y = op.m_Y;
    if (!Usable(x) || !Usable(y))
        return;
    double x0 = 0.0, y0 = 0.0;
    if (!CurrentPoint(m_CurrentPath, x0, y0))
        return;
    if (EndsSubpath(m_CurrentPath))
        m_CurrentPath.move_to(x0, y0);
    m_CurrentPath.line_to(x, y);
}

void Renderer::ProcessOperator_c(const ADP::Content::Operator_c& op)
{
    if (!m_PathOpen)
        return;
    double x1 = op.m_X1, y1 = op.m_Y1, x2 = op.m_X2, y2 = op.m_Y2, x3 = op.m_X3, y3 = op.m_Y3;
    if (!Usable(x1) || !Usable(y1) || !Usable(x2) || !Usable(y2) || !Usable(x3) || !Usable(y3))
        return;
    AppendCurve(*this, x1, y1, x2, y2, x3, y3);
}

void Renderer::ProcessOperator_v(const ADP::Content::Operator_v& op)
{
    if (!m_PathOpen)
        return;
    double x2 = op.m_X2, y2 = op.m_Y2, x3 = op.m_X3, y3 = op.m_Y3;
    double x0 = 0.0, y0 = 0.0;
    if (!Usable(x2) || !Usable(y2) || !Usable(x3) || !Usable(y3) || !CurrentPoint(m_CurrentPath, x0, y0))
        return;
    AppendCurve(*this, x0, y0, x2, y2, x3, y3);
}

void Renderer::ProcessOperator_y(const ADP::Content::Operator_y& op)
{
    if (!m_PathOpen)
        return;
    double x1 = op.m_X1, y1 = op.m_Y1, x3 = op.m_X3, y3 = op.m_Y3;
    if (!Usable(x1) || !Usable(y1) || !Usable(x3) || !Usable(y3))
        return;
    AppendCurve(*this, x1, y1, x3, y3, x3, y3);
}

void Renderer::ProcessOperator_h()
{
    if (m_PathOpen)
        EndOpenSubpath(m_CurrentPath, agg::path_flags_close);
}

void Renderer::ProcessOperator_re(const ADP::Content::Operator_re& op)
{
    if (m_ClipPending || m_InTextObject)
        return;
    double x = op.m_X, y = op.m_Y, w = op.m_Width, h = op.m_Height;
    if (!Usable(x) || !Usable(y) || !Usable(w) || !Usable(h))
        return;
    if (!m_PathOpen)
    {
        m_CurrentPath.remove_all();
        m_PathOpen = true;
    }
    m_CurrentPath.move_to(x, y);
    m_CurrentPath.line_to(x + w, y);
    m_CurrentPath.line_to(x + w, y + h);
    m_CurrentPath.line_to(x, y + h);
    m_CurrentPath.end_poly(agg::path_flags_close);
}

void Renderer::EndPath(const Options& options, bool skip)
{
    // A W given before its path clips with the path the painting ends, as
    // other readers apply it; a path of nothing clips nothing.
    const bool clip = (m_ClipPending || (m_ClipBeforePath && m_CurrentPath.total_vertices() != 0)) && !skip;
    m_PathOpen = false;
    m_ClipPending = false;
    m_ClipBeforePath = false;
    try
    {
        if (clip)
            ApplyPendingClip(options);
    }
    catch (...)
    {
        m_CurrentPath.remove_all();
        throw;
    }
    m_CurrentPath.remove_all();
}

void Renderer::StrokePath(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources)
{
    if (!CanDraw())
        return;
    Rasterizer& rasterizer = *m_StrokeRasterizer;
    rasterizer.reset();
    rasterizer.filling_rule(agg::fill_non_zero);
    if (!AddStroke(*this, options, rasterizer))
        return;
    if (IsPattern(m_State.m_StrokeColorSpace))
    {
        PaintWithPattern(options, core, resources, true, rasterizer);
        return;
    }
    PreparePainter(true);
    agg::scanline_u8 scanline;
    VisitChain([&](auto& chain) { agg::render_scanlines(rasterizer, scanline, chain.stroke); });
}

void Renderer::FillPath(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool nonZero)
{
    if (!CanDraw())
        return;
    Rasterizer& rasterizer = *m_FillRasterizer;
    rasterizer.reset();
    rasterizer.filling_rule(nonZero ? agg::fill_non_zero : agg::fill_even_odd);
    if (!AddFill(*this, rasterizer, nonZero))
        return;
    if (IsPattern(m_State.m_FillColorSpace))
    {
        PaintWithPattern(options, core, resources, false, rasterizer);
        return;
    }
    PreparePainter(false);
    agg::scanline_u8 scanline;
    VisitChain([&](auto& chain) { agg::render_scanlines(rasterizer, scanline, chain.fill); });
}

void Renderer::StrokeAndFillPath(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                 bool nonZero)
{
    // The stroke is painted over the fill.
    FillPath(options, core, resources, nonZero);
    StrokePath(options, core, resources);
}

// The painting operators: close or end the last subpath, paint, then end
// the path, applying a pending clip (the paint itself is cut by the old
// clip).

void Renderer::ProcessOperator_h_Common()
{
    EndOpenSubpath(m_CurrentPath, agg::path_flags_close);
}

void Renderer::ProcessOperator_S_Common(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                        bool skip)
{
    PaintThenEnd(skip || HiddenContent(), [&] { StrokePath(options, core, resources); },
                 [&] { EndPath(options, skip); });
}

void Renderer::ProcessOperator_f_Common(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                        bool nonZero, bool skip)
{
    PaintThenEnd(skip || HiddenContent(), [&] { FillPath(options, core, resources, nonZero); },
                 [&] { EndPath(options, skip); });
}

void Renderer::ProcessOperator_B_Common(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                        bool nonZero, bool skip)
{
    PaintThenEnd(skip || HiddenContent(), [&] { StrokeAndFillPath(options, core, resources, nonZero); },
                 [&] { EndPath(options, skip); });
}

bool Renderer::PaintingAllowed() const
{
    return m_PathOpen || m_ClipPending;
}

void Renderer::ProcessOperator_S(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip)
{
    if (!PaintingAllowed())
        return;
    EndOpenSubpath(m_CurrentPath, agg::path_flags_none);
    ProcessOperator_S_Common(options, core, resources, skip);
}

void Renderer::ProcessOperator_s(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip)
{
    if (!PaintingAllowed())
        return;
    ProcessOperator_h_Common();
    ProcessOperator_S_Common(options, core, resources, skip);
}

void Renderer::ProcessOperator_f(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip)
{
    if (!PaintingAllowed())
        return;
    ProcessOperator_h_Common();
    ProcessOperator_f_Common(options, core, resources, true, skip);
}

void Renderer::ProcessOperator_f_star(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                      bool skip)
{
    if (!PaintingAllowed())
        return;
    EndOpenSubpath(m_CurrentPath, agg::path_flags_none);
    ProcessOperator_f_Common(options, core, resources, false, skip);
}

void Renderer::ProcessOperator_B(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip)
{
    if (!PaintingAllowed())
        return;
    ProcessOperator_B_Common(options, core, resources, true, skip);
}

void Renderer::ProcessOperator_B_star(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                      bool skip)
{
    if (!PaintingAllowed())
        return;
    ProcessOperator_B_Common(options, core, resources, false, skip);
}

void Renderer::ProcessOperator_b(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources, bool skip)
{
    if (!PaintingAllowed())
        return;
    ProcessOperator_h_Common();
    ProcessOperator_B_Common(options, core, resources, true, skip);
}

void Renderer::ProcessOperator_b_star(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                      bool skip)
{
    if (!PaintingAllowed())
        return;
    ProcessOperator_h_Common();
    ProcessOperator_B_Common(options, core, resources, false, skip);
}

template <class Path, class Raster>
void Renderer::ClipPathS(const Options& options, Path& path, Raster& rasterizer)
{
    // The stroke outline is built from the current path.
    std::swap(m_CurrentPath, path);
    try
    {
        AddStroke(*this, options, rasterizer);
    }
    catch (...)
    {
        std::swap(m_CurrentPath, path);
        throw;
    }
    std::swap(m_CurrentPath, path);
}

template <class Path, class Raster>
void Renderer::ClipPathF(const Options&, Path& path, Raster& rasterizer, bool nonZero)
{
    std::swap(m_CurrentPath, path);
    try
    {
        AddFill(*this, rasterizer, nonZero);
    }
    catch (...)
    {
        std::swap(m_CurrentPath, path);
        throw;
    }
    std::swap(m_CurrentPath, path);
}

template <class Raster, class Outline>
void Renderer::SetRasterizer(Raster& rasterizer, const ADP::Stream_Pattern_Type1Ptr&, const ADP::ColorSpacePtr&,
                             Outline& outline)
{
    // The outline goes into the rasteriser whatever the pattern and space:
    // a tiling pattern's coverage step reads it from there, so a pattern
    // painted after this call finds it where every other paint leaves it.
    AddClipped(*this, outline, rasterizer, AGG::clipper_non_zero);
}

template void Renderer::ClipPathS<agg::path_storage, Renderer::Rasterizer>(const Options&, agg::path_storage&,
                                                                          Renderer::Rasterizer&);
template void Renderer::ClipPathF<agg::path_storage, Renderer::Rasterizer>(const Options&, agg::path_storage&,
                                                                          Renderer::Rasterizer&, bool);
template void Renderer::SetRasterizer<Renderer::Rasterizer, agg::path_storage>(Renderer::Rasterizer&,
                                                                              const ADP::Stream_Pattern_Type1Ptr&,
                                                                              const ADP::ColorSpacePtr&,
                                                                              agg::path_storage&);

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
