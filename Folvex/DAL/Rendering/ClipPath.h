// The clip path of a graphics state, in device pixels (read with the
// non-zero rule). Copies share one store until one of them changes it, so
// that saving the state (q, forms, patterns) does not copy a clip of
// thousands of contours; and its contours are indexed by their boxes once
// per clip, so that an outline is cut by the contours near it only: a
// contour whose box does not meet the outline's box has a winding number
// of 0 over all of that box, under either rule, and leaving it out changes
// neither the shortcuts' decisions nor the region of the cut. Clipper's
// vertices depend also on the rows its sweep stops at (the rows of the
// vertices of every polygon it is given): a polygon beside the outline
// whose rows are among those already stopped at adds nothing, and is left
// out; the others are kept, so that the intersection gives the very
// vertices of the intersection with the whole clip.
#pragma once

#include <cstddef>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <clipper.hpp>

#include <agg_basics.h>
#include <agg_path_storage.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class ClipPath
{
public:
    struct Point
    {
        double x;
        double y;
    };
    // A contour as the shortcuts read it: a move-to (or a first point
    // without one) starts it, every point adds to it; end-of-polygon
    // commands do not split it.
    struct Contour
    {
        const Point* points;
        std::size_t size;
    };

    // No contour.
    ClipPath();
    // The path's vertices, copied.
    ClipPath& operator=(const agg::path_storage& path);

    // The vertices as a path (valid until this clip path changes).
    const agg::path_storage& Path() const;
    unsigned total_vertices() const;
    unsigned vertex(unsigned index, double* x, double* y) const;

    // As agg::path_storage builds a path.
    void remove_all();
    void move_to(double x, double y);
    void line_to(double x, double y);
    void end_poly(unsigned flags = agg::path_flags_close);
    void close_polygon(unsigned flags = agg::path_flags_none);

    // As a vertex source, with an iteration of its own.
    void rewind(unsigned path_id);
    unsigned vertex(double* x, double* y);

    // True when the path is one axis-aligned rectangle (as RectangleOf
    // reads it); box receives it.
    bool Rectangle(double box[4]) const;
    // The box of every point; false when it has none.
    bool Box(double box[4]) const;
    // The contours whose points' boxes share a point with the closed box
    // x1, y1, x2, y2 (a contour with a coordinate that is not finite is
    // always among them), in the path's order.
    void ContoursNear(const double box[4], std::vector<Contour>& found) const;
    // Of the polygons Clipper reads of the path (as clipper_read reads a
    // source, at its scale), those its intersection with the subject
    // (Clipper's polygons) needs to give the result of the whole clip, in
    // order: those whose boxes meet the subject's, and of the others across
    // the subject's rows, those that add a row the sweep stops at within
    // the subject's rows. The polygons are read on the first call; errors
    // are clipper_read's, as Bastra::Errors.
    void PolygonsFor(const ClipperLib::Paths& subject, std::vector<const ClipperLib::Path*>& found) const;

private:
    struct Index;
    struct Store;

    // Makes the store this path's own and drops its index, before a change.
    void Detach();
    const Index& IndexOf() const;

    boost::shared_ptr<Store> m_Store;
    unsigned m_Iterator = 0;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
