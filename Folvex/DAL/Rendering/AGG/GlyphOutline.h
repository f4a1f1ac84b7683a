// A glyph outline as the glyph cache keeps it, and its making from a
// FreeType outline.
//
// The stored form is AGG's serialized integer path: per vertex two 32-bit
// integers, x and y in 1/64 pixel shifted left by one, with the command in
// the freed low bits (x's bit + 2 * y's bit: 0 move-to, 1 line-to,
// 2 quadratic curve point, 3 cubic curve point). AGG's
// serialized_integer_path_adaptor<int, 6> reads it back.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <agg_array.h>
#include <agg_basics.h>
#include <agg_path_storage_integer.h>
#include <agg_trans_affine.h>

namespace Vantrelle {
namespace Folvex {
namespace AGG {

class glyph_outline_storage
{
public:
    typedef agg::vertex_integer<int, 6> vertex_type;

    // Coordinates (in pixels) whose 1/64 value does not fit the stored
    // form after the shift.
    static constexpr double max_coordinate = double((1 << 24) - 1);

    void remove_all() { m_vertices.remove_all(); }

    // Each takes pixels, rounds them to 1/64 pixel (halves up) and stores
    // them; false, with nothing stored, for a non-finite value or one
    // beyond max_coordinate.
    bool move_to(double x, double y);
    bool line_to(double x, double y);
    bool curve3(double xc, double yc, double x, double y);
    bool curve4(double xc1, double yc1, double xc2, double yc2, double x, double y);

    unsigned size() const { return m_vertices.size(); }
    unsigned byte_size() const { return m_vertices.size() * sizeof(vertex_type); }
    // The vertex i in pixels, with its AGG path command.
    unsigned vertex(unsigned i, double* x, double* y) const;
    // Integer bounds: floor of the minima, ceiling of the maxima; all 0
    // without vertices.
    agg::rect_i bounds() const;
    // Writes byte_size() bytes.
    void serialize(agg::int8u* data) const;

private:
    bool add(const double* xy, unsigned count, unsigned cmd);

    agg::pod_bvector<vertex_type, 6> m_vertices;
};

// Appends the outline's contours to the storage: every point is taken from
// 26.6 to pixels, negated in y when flip_y is set and transformed by the
// matrix. Conic control points (with the on-curve midpoints between two of
// them) become quadratic curves, cubic control point pairs cubic curves.
// False, with the storage left part-filled, for a malformed outline (a
// contour end out of order or range, a contour starting on a cubic control
// point, a lone cubic control point, a conic control point followed by a
// cubic one) or a point the storage refuses.
bool decompose_ft_outline(const FT_Outline& outline, bool flip_y, const agg::trans_affine& mtx,
                          glyph_outline_storage& path);

} // namespace AGG
} // namespace Folvex
} // namespace Vantrelle
