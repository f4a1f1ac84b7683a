#include "ConvClipper.h"

#include <algorithm>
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
    // Rounded half away from zero as llround rounds, without its call: the
    // truncation and the fraction it leaves are exact for every double in
    // range (same results, faster).
    ClipperLib::cInt rounded = static_cast<ClipperLib::cInt>(scaled);
    const double fraction = scaled - static_cast<double>(rounded);
    if (fraction >= 0.5)
        ++rounded;
    else if (fraction <= -0.5)
        --rounded;
    return rounded;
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
    std::vector<const ClipperLib::Path*> polygons;
    clipper_guarded([&] {
        polygons.reserve(clip.size());
        for (const ClipperLib::Path& polygon : clip)
            polygons.push_back(&polygon);
    });
    clipper_intersect(subject, subject_fill, polygons, clip_fill, result);
}

void clipper_intersect(const ClipperLib::Paths& subject, clipper_fill_e subject_fill,
                       const std::vector<const ClipperLib::Path*>& clip, clipper_fill_e clip_fill,
                       ClipperLib::Paths& result)
{
    result.clear();
    if (subject.empty() || clip.empty())
        return;
    clipper_guarded([&] {
        ClipperLib::Clipper clipper;
        // As AddPaths adds them: one by one, in order.
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        for (const ClipperLib::Path* polygon : clip)
            clipper.AddPath(*polygon, ClipperLib::ptClip, true);
        if (!clipper.Execute(ClipperLib::ctIntersection, result, FillType(subject_fill), FillType(clip_fill)))
            FOLVEX_THROW(ERR_INCONSISTENCY);
    });
}

namespace {

// Clipper's collinearity test, exact for every coordinate it takes.
bool slopes_equal(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c)
{
    return static_cast<__int128>(a.Y - b.Y) * (b.X - c.X) == static_cast<__int128>(a.X - b.X) * (b.Y - c.Y);
}

} // namespace

void clipper_rows(const ClipperLib::Path& polygon, std::vector<ClipperLib::cInt>& rows)
{
    rows.clear();
    // As Clipper adds a closed path: the closing points that repeat the
    // first and the repeated last points go first.
    int high = static_cast<int>(polygon.size()) - 1;
    while (high > 0 && polygon[high] == polygon[0])
        --high;
    while (high > 0 && polygon[high] == polygon[high - 1])
        --high;
    if (high < 2)
        return;
    const int count = high + 1;
    // The ring's links, kept from call to call to spare their allocation.
    thread_local std::vector<int> next, previous;
    next.resize(count);
    previous.resize(count);
    for (int i = 0; i < count; ++i) {
        next[i] = (i + 1) % count;
        previous[i] = (i + count - 1) % count;
    }
    const auto remove = [&](int e) {
        next[previous[e]] = next[e];
        previous[next[e]] = previous[e];
        return next[e];
    };
    // Its walk around the ring, removing as it goes.
    int e = 0, start = 0, stop = 0;
    for (;;) {
        if (polygon[e] == polygon[next[e]]) {
            if (e == next[e])
                break;
            if (e == start)
                start = next[e];
            e = remove(e);
            stop = e;
            continue;
        }
        if (previous[e] == next[e])
            break;
        if (slopes_equal(polygon[previous[e]], polygon[e], polygon[next[e]])) {
            if (e == start)
                start = next[e];
            e = previous[remove(e)];
            stop = e;
            continue;
        }
        e = next[e];
        if (e == stop)
            break;
    }
    if (previous[e] == next[e])
        return;
    int k = start;
    do {
        rows.push_back(polygon[k].Y);
        k = next[k];
    } while (k != start);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // A polygon all in one row is left out.
    if (rows.size() == 1)
        rows.clear();
}

bool clipper_box(const ClipperLib::Path& polygon, ClipperLib::IntRect& box)
{
    if (polygon.empty())
        return false;
    box.left = box.right = polygon.front().X;
    box.top = box.bottom = polygon.front().Y;
    for (const ClipperLib::IntPoint& point : polygon) {
        box.left = std::min(box.left, point.X);
        box.right = std::max(box.right, point.X);
        box.top = std::min(box.top, point.Y);
        box.bottom = std::max(box.bottom, point.Y);
    }
    return true;
}

bool clipper_box(const ClipperLib::Paths& polygons, ClipperLib::IntRect& box)
{
    bool any = false;
    for (const ClipperLib::Path& polygon : polygons) {
        ClipperLib::IntRect part;
        if (!clipper_box(polygon, part))
            continue;
        if (!any) {
            box = part;
            any = true;
            continue;
        }
        box.left = std::min(box.left, part.left);
        box.right = std::max(box.right, part.right);
        box.top = std::min(box.top, part.top);
        box.bottom = std::max(box.bottom, part.bottom);
    }
    return any;
}

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
