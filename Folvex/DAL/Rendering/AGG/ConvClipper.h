// Polygon intersection of two AGG vertex sources through Clipper, itself an
// AGG vertex source.
//
// Both sources are read as closed polygons: a move-to starts a contour,
// every further point (line or curve command; flatten curves first) adds a
// point, an end-of-polygon ends the contour. Coordinates are taken to
// Clipper's integers at 1/100 pixel, rounded half away from zero. A contour
// with fewer than three distinct points, or with a non-finite coordinate, is
// dropped. The result comes back as polygons in pixels (multiples of 1/100),
// each a move-to, line-tos and an end-of-polygon with the close flag; outer
// polygons and holes turn opposite ways and never overlap, so the result
// reads the same under either filling rule.
//
// Clipper runs on every rewind. Every failure is a Bastra::Errors list:
// a coordinate beyond Clipper's range (about 4.6e16 pixels) is
// ERR_OUT_OF_RANGE with the coordinate, Clipper's own exceptions are
// ERR_INCONSISTENCY with Clipper's text, memory exhaustion is
// ERR_NOT_ENOUGH_MEMORY.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <clipper.hpp>

#include <agg_basics.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

enum clipper_fill_e
{
    clipper_non_zero,
    clipper_even_odd
};

// The scale between pixels and Clipper's integers.
constexpr double clipper_scale = 100.0;

// Collects the contours of one vertex source as Clipper polygons.
class clipper_polygons
{
public:
    explicit clipper_polygons(ClipperLib::Paths& out) : m_out(out) {}

    // One vertex of the source, command as AGG gives it.
    void add(unsigned cmd, double x, double y);
    // Ends the last contour.
    void finish();

    // A coordinate in Clipper's integers; ERR_OUT_OF_RANGE beyond Clipper's
    // range (the caller has checked that it is finite).
    static ClipperLib::cInt to_clipper(double pixels);
    static double from_clipper(ClipperLib::cInt value) { return static_cast<double>(value) / clipper_scale; }

private:
    void end_contour();

    ClipperLib::Paths& m_out;
    ClipperLib::Path m_contour;
    bool m_open = false;
    bool m_broken = false;
};

// Runs the intersection; converts every failure to Bastra::Errors.
void clipper_intersect(const ClipperLib::Paths& subject, clipper_fill_e subject_fill, const ClipperLib::Paths& clip,
                       clipper_fill_e clip_fill, ClipperLib::Paths& result);
// The same with the clip's polygons given one by one, in their order.
void clipper_intersect(const ClipperLib::Paths& subject, clipper_fill_e subject_fill,
                       const std::vector<const ClipperLib::Path*>& clip, clipper_fill_e clip_fill,
                       ClipperLib::Paths& result);

// The box of the polygons' points in Clipper's integers (left, top: the
// least coordinates); false when they have none.
bool clipper_box(const ClipperLib::Paths& polygons, ClipperLib::IntRect& box);
bool clipper_box(const ClipperLib::Path& polygon, ClipperLib::IntRect& box);

// The rows (y) Clipper's sweep stops at for one closed polygon it is given:
// the rows of the vertices its own clean-up keeps, which takes out repeated
// points and the middle one of three collinear points in its order, and
// none for a polygon it leaves out (fewer than three vertices left, or all
// in one row). Sorted, each once, into rows (emptied first).
void clipper_rows(const ClipperLib::Path& polygon, std::vector<ClipperLib::cInt>& rows);

// Clipper's polygons as an AGG vertex source, in pixels: each a move-to,
// line-tos and an end-of-polygon with the close flag (empty ones left out).
class clipper_paths_source
{
public:
    explicit clipper_paths_source(const ClipperLib::Paths& paths) : m_paths(&paths) {}

    void rewind(unsigned /*path_id*/)
    {
        m_polygon = 0;
        m_point = 0;
    }

    unsigned vertex(double* x, double* y)
    {
        while (m_polygon < m_paths->size()) {
            const ClipperLib::Path& polygon = (*m_paths)[m_polygon];
            if (m_point < polygon.size()) {
                *x = clipper_polygons::from_clipper(polygon[m_point].X);
                *y = clipper_polygons::from_clipper(polygon[m_point].Y);
                return m_point++ == 0 ? unsigned(agg::path_cmd_move_to) : unsigned(agg::path_cmd_line_to);
            }
            ++m_polygon;
            m_point = 0;
            if (!polygon.empty()) {
                *x = *y = 0.0;
                return agg::path_cmd_end_poly | agg::path_flags_close;
            }
        }
        *x = *y = 0.0;
        return agg::path_cmd_stop;
    }

private:
    const ClipperLib::Paths* m_paths;
    std::size_t m_polygon = 0;
    std::size_t m_point = 0;
};

// Runs work with the conversion of Clipper's and the standard library's
// exceptions to Bastra::Errors described above.
void clipper_guarded(const std::function<void()>& work);

template <class VertexSource>
void clipper_read(VertexSource& source, ClipperLib::Paths& out)
{
    clipper_polygons polygons(out);
    source.rewind(0);
    double x = 0.0;
    double y = 0.0;
    unsigned cmd = 0;
    while (!agg::is_stop(cmd = source.vertex(&x, &y)))
        polygons.add(cmd, x, y);
    polygons.finish();
}

template <class Subject, class Clip>
class conv_clipper
{
public:
    conv_clipper(Subject& subject, Clip& clip, clipper_fill_e subject_fill = clipper_non_zero,
                 clipper_fill_e clip_fill = clipper_non_zero)
        : m_subject(&subject), m_clip(&clip), m_subject_fill(subject_fill), m_clip_fill(clip_fill)
    {
    }

    void attach1(Subject& subject) { m_subject = &subject; }
    void attach2(Clip& clip) { m_clip = &clip; }
    void subject_fill(clipper_fill_e fill) { m_subject_fill = fill; }
    void clip_fill(clipper_fill_e fill) { m_clip_fill = fill; }

    // Reads both sources and intersects them.
    void rewind(unsigned path_id)
    {
        m_result.clear();
        m_source.rewind(path_id);
        ClipperLib::Paths subject;
        ClipperLib::Paths clip;
        clipper_guarded([&] {
            clipper_read(*m_subject, subject);
            clipper_read(*m_clip, clip);
        });
        clipper_intersect(subject, m_subject_fill, clip, m_clip_fill, m_result);
    }

    unsigned vertex(double* x, double* y) { return m_source.vertex(x, y); }

    // The polygons of the last run, in Clipper's integers.
    const ClipperLib::Paths& result() const { return m_result; }

private:
    Subject* m_subject;
    Clip* m_clip;
    clipper_fill_e m_subject_fill;
    clipper_fill_e m_clip_fill;
    ClipperLib::Paths m_result;
    clipper_paths_source m_source{m_result};
};

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
