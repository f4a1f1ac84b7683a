/*
 * Turns a FreeType outline into a compact list of vertices and reads it back as AGG path commands.
 * A decomposer walks each contour, maps its points to pixels and feeds move, line and curve calls
 * to the storage, which packs each coordinate with one bit of the command. Reading, measuring and
 * serializing then work on those packed vertices alone. A failure at any step stops the walk and
 * comes back as false, with the vertices added before it still in the path.
 */
#include "GlyphOutline.h"

#include <cmath>
#include <cstring>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

namespace {

// The stored form of one coordinate: 1/64 pixel shifted left by one, the
// command bit below. Computed unsigned: shifting a negative int is undefined.
int Encode(double pixels, unsigned bit)
{
    // Rounded to the nearest unit on both sides of 0: truncating v x 64 +
    // 0.5 moved every negative coordinate up to a whole unit toward 0.
    const long long units = static_cast<long long>(std::floor(pixels * 64.0 + 0.5));
    // The command bit takes the lowest place, so 1.5 pixels with bit 1 is 96 units, stored as 96 x
    // 2 + 1 = 193.
    const unsigned shifted = (static_cast<unsigned>(units) << 1) | (bit & 1u);
    return static_cast<int>(shifted);
}

// The right shift drops the command bit and keeps the sign: 193 gives 96 units, 1.5 pixels, and
// -63 gives -32 units, -0.5 pixels.
double Decode(int stored)
{
    return static_cast<double>(stored >> 1) / 64.0;
}

struct Point
{
    double x;
    double y;
};

// Used on points already transformed: an affine map keeps midpoints, so the result equals
// transforming the midpoint itself.
Point Mid(const Point& a, const Point& b)
{
    return Point{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

class Decomposer
{
public:
    Decomposer(const FT_Outline& outline, bool flipY, const agg::trans_affine& mtx, glyph_outline_storage& path)
        : m_Outline(outline), m_FlipY(flipY), m_Mtx(mtx), m_Path(path)
    {
    }

    bool Run()
    {
        if (m_Outline.n_contours < 0 || m_Outline.n_points < 0)
            return false;
        // The arrays matter only when there are contours: an outline without any succeeds and adds
        // no vertices, even with null pointers.
        if (m_Outline.n_contours > 0 &&
            (m_Outline.points == nullptr || m_Outline.tags == nullptr || m_Outline.contours == nullptr))
            return false;
        int first = 0;
        for (int n = 0; n < m_Outline.n_contours; ++n) {
            const int last = m_Outline.contours[n];
            // Each entry is the index of a contour's last point, so the entries must rise and stay
            // below the point count. An empty contour fails here too.
            if (last < first || last >= m_Outline.n_points)
                return false;
            if (!Contour(first, last))
                return false;
            first = last + 1;
        }
        return true;
    }

private:
    // Converts 26.6 fixed point to pixels, then flips, then applies the matrix, so the matrix sees
    // y already flipped: a y of 96 enters it as -1.5 when flipping.
    Point At(int index) const
    {
        const FT_Vector& v = m_Outline.points[index];
        double x = static_cast<double>(v.x) / 64.0;
        double y = static_cast<double>(v.y) / 64.0;
        if (m_FlipY)
            y = -y;
        m_Mtx.transform(&x, &y);
        return Point{x, y};
    }

    char Tag(int index) const { return FT_CURVE_TAG(m_Outline.tags[index]); }

    // Adds one contour, reading points up to limit. A contour that ends on a line gets no vertex
    // back to its start, so that closing edge is implied; one that ends on a curve gets the start
    // as its explicit end point.
    bool Contour(int first, int last)
    {
        int limit = last;
        Point start = At(first);
        int point = first;
        if (Tag(first) == FT_CURVE_TAG_CUBIC)
            return false;
        if (Tag(first) == FT_CURVE_TAG_CONIC) {
            // Start at the last point when it is on the curve, else at the
            // implied point between the last and the first.
            if (Tag(last) == FT_CURVE_TAG_ON) {
                start = At(last);
                // The last point now serves as the start, so the loop must not read it again.
                --limit;
            } else {
                start = Mid(start, At(last));
            }
            --point; // the first point is a control point still to be read
        }
        if (!m_Path.move_to(start.x, start.y))
            return false;

        while (point < limit) {
            ++point;
            const char tag = Tag(point);
            if (tag == FT_CURVE_TAG_ON) {
                const Point p = At(point);
                if (!m_Path.line_to(p.x, p.y))
                    return false;
                continue;
            }
            if (tag == FT_CURVE_TAG_CONIC) {
                Point control = At(point);
                for (;;) {
                    // The last control point has no successor, so its curve closes the contour at
                    // the start point.
                    if (point >= limit)
                        return m_Path.curve3(control.x, control.y, start.x, start.y);
                    ++point;
                    const Point next = At(point);
                    const char nextTag = Tag(point);
                    if (nextTag == FT_CURVE_TAG_ON) {
                        if (!m_Path.curve3(control.x, control.y, next.x, next.y))
                            return false;
                        break;
                    }
                    if (nextTag != FT_CURVE_TAG_CONIC)
                        return false;
                    // Two control points in a row imply an on-curve point halfway: controls (0, 0)
                    // and (2, 4) end the first curve at (1, 2), and the second control opens the
                    // next one.
                    const Point middle = Mid(control, next);
                    if (!m_Path.curve3(control.x, control.y, middle.x, middle.y))
                        return false;
                    control = next;
                }
                continue;
            }
            // A cubic control point: a second one must follow.
            if (point + 1 > limit || Tag(point + 1) != FT_CURVE_TAG_CUBIC)
                return false;
            const Point c1 = At(point);
            const Point c2 = At(point + 1);
            point += 2;
            // With no point left after the two controls, the curve ends at the start of the
            // contour instead.
            if (point <= limit) {
                const Point p = At(point);
                if (!m_Path.curve4(c1.x, c1.y, c2.x, c2.y, p.x, p.y))
                    return false;
                continue;
            }
            return m_Path.curve4(c1.x, c1.y, c2.x, c2.y, start.x, start.y);
        }
        return true;
    }

    // Held by reference, so the outline, matrix and path must outlive the decomposer.
    const FT_Outline& m_Outline;
    bool m_FlipY;
    const agg::trans_affine& m_Mtx;
    glyph_outline_storage& m_Path;
};

} // namespace

// Checks every coordinate before adding any, so a rejected curve leaves no partial vertices. The
// check also keeps NaN and infinity from the integer conversion in Encode. Every vertex of a
// curve, control points included, carries the same command: its low bit goes in x, its high bit in
// y.
bool glyph_outline_storage::add(const double* xy, unsigned count, unsigned cmd)
{
    for (unsigned i = 0; i < 2 * count; ++i) {
        if (!std::isfinite(xy[i]) || std::fabs(xy[i]) > max_coordinate)
            return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        vertex_type v;
        v.x = Encode(xy[2 * i], cmd & 1u);
        v.y = Encode(xy[2 * i + 1], cmd >> 1);
        m_vertices.add(v);
    }
    return true;
}

bool glyph_outline_storage::move_to(double x, double y)
{
    const double xy[] = {x, y};
    return add(xy, 1, vertex_type::cmd_move_to);
}

bool glyph_outline_storage::line_to(double x, double y)
{
    const double xy[] = {x, y};
    return add(xy, 1, vertex_type::cmd_line_to);
}

bool glyph_outline_storage::curve3(double xc, double yc, double x, double y)
{
    const double xy[] = {xc, yc, x, y};
    return add(xy, 2, vertex_type::cmd_curve3);
}

bool glyph_outline_storage::curve4(double xc1, double yc1, double xc2, double yc2, double x, double y)
{
    const double xy[] = {xc1, yc1, xc2, yc2, x, y};
    return add(xy, 3, vertex_type::cmd_curve4);
}

// Joins the two command bits again, x giving the low one and y the high one. The index is not
// checked here and must be below the number of vertices.
unsigned glyph_outline_storage::vertex(unsigned i, double* x, double* y) const
{
    const vertex_type& v = m_vertices[i];
    *x = Decode(v.x);
    *y = Decode(v.y);
    switch (((v.y & 1) << 1) | (v.x & 1)) {
    case vertex_type::cmd_move_to:
        return agg::path_cmd_move_to;
    case vertex_type::cmd_line_to:
        return agg::path_cmd_line_to;
    case vertex_type::cmd_curve3:
        return agg::path_cmd_curve3;
    default:
        return agg::path_cmd_curve4;
    }
}

// The box covers control points as well, so it encloses the curves but can be larger than the
// shape. It is widened to whole pixels: x from -0.5 to 2.25 gives -1 to 3.
agg::rect_i glyph_outline_storage::bounds() const
{
    if (m_vertices.size() == 0)
        return agg::rect_i(0, 0, 0, 0);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (unsigned i = 0; i < m_vertices.size(); ++i) {
        const double x = Decode(m_vertices[i].x);
        const double y = Decode(m_vertices[i].y);
        // The first vertex replaces the initial zeros, which would otherwise pull the origin into
        // the box.
        if (i == 0 || x < x1)
            x1 = x;
        if (i == 0 || y < y1)
            y1 = y;
        if (i == 0 || x > x2)
            x2 = x;
        if (i == 0 || y > y2)
            y2 = y;
    }
    return agg::rect_i(static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)),
                       static_cast<int>(std::ceil(x2)), static_cast<int>(std::ceil(y2)));
}

// The caller provides room for the vertex count times the size of a vertex. Copying bytes puts no
// alignment demand on the buffer and keeps the machine's own byte order.
void glyph_outline_storage::serialize(agg::int8u* data) const
{
    for (unsigned i = 0; i < m_vertices.size(); ++i) {
        std::memcpy(data, &m_vertices[i], sizeof(vertex_type));
        data += sizeof(vertex_type);
    }
}

// Appends to whatever the path already holds; it is not cleared first.
bool decompose_ft_outline(const FT_Outline& outline, bool flip_y, const agg::trans_affine& mtx,
                          glyph_outline_storage& path)
{
    return Decomposer(outline, flip_y, mtx, path).Run();
}

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
