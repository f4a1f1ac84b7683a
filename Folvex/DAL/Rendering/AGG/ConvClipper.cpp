#include "ConvClipper.h"

#include <cmath>
#include <new>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace AGG {

namespace {

ClipperLib::PolyFillType FillType(clipper_fill_e fill)
{
    return fill == clipper_even_odd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
}

} // namespace

ClipperLib::cInt clipper_polygons::to_clipper(double pixels)
{
    // Clipper refuses magnitudes above hiRange (2^62 - 1); 2^62 is exact
    // as a double, and every double below it converts without overflow.
    const double scaled = pixels * clipper_scale;
    if (!(std::fabs(scaled) < 4611686018427387904.0))
        FOLVEX_THROW(ERR_OUT_OF_RANGE, pixels);
    return static_cast<ClipperLib::cInt>(std::llround(scaled));
}

void clipper_polygons::add(unsigned cmd, double x, double y)
{
    if (agg::is_move_to(cmd)) {
        end_contour();
        m_open = true;
    } else if (agg::is_end_poly(cmd)) {
        end_contour();
        return;
    } else if (!agg::is_vertex(cmd)) {
        return;
    }
    if (!m_open) {
        // A point without a move-to starts a contour, as AGG's consumers do.
        m_open = true;
    }
    if (m_broken)
        return;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        m_broken = true;
        return;
    }
    const ClipperLib::IntPoint point(to_clipper(x), to_clipper(y));
    if (m_contour.empty() || m_contour.back() != point)
        m_contour.push_back(point);
}

void clipper_polygons::finish()
{
    end_contour();
}

void clipper_polygons::end_contour()
{
    if (m_open && !m_broken) {
        // The closing point repeats the first one.
        while (m_contour.size() > 1 && m_contour.back() == m_contour.front())
            m_contour.pop_back();
        if (m_contour.size() >= 3)
            m_out.push_back(m_contour);
    }
    m_contour.clear();
    m_open = false;
    m_broken = false;
}

void clipper_guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Bastra::Errors&) {
        throw;
    } catch (const ClipperLib::clipperException& e) {
        FOLVEX_THROW(ERR_INCONSISTENCY, std::string(e.what()));
    } catch (const std::bad_alloc&) {
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY);
    } catch (const std::exception& e) {
        FOLVEX_THROW(ERR_UNKNOWN, std::string(e.what()));
    } catch (...) {
        FOLVEX_THROW(ERR_UNKNOWN);
    }
}

void clipper_intersect(const ClipperLib::Paths& subject, clipper_fill_e subject_fill, const ClipperLib::Paths& clip,
                       clipper_fill_e clip_fill, ClipperLib::Paths& result)
{
    result.clear();
    if (subject.empty() || clip.empty())
        return;
    clipper_guarded([&] {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.AddPaths(clip, ClipperLib::ptClip, true);
        if (!clipper.Execute(ClipperLib::ctIntersection, result, FillType(subject_fill), FillType(clip_fill)))
            FOLVEX_THROW(ERR_INCONSISTENCY);
    });
}

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
