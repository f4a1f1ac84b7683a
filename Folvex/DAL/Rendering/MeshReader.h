// The records of a mesh shading's data (triangle meshes and patch meshes):
// bit fields most significant bit first, each record starting on a byte,
// values mapped through Decode. Nothing is read past the end of the data: a
// record that does not fit is not returned.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/Graphics/Shading.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// One vertex of a triangle mesh in shading space, with its edge flag (its
// low two bits; 0 for a lattice).
struct MeshVertex
{
    unsigned flag = 0;
    double x = 0.0;
    double y = 0.0;
};

// One record of a patch mesh: its flag (low two bits), the new points in
// shading space in stream order (12 or 8, plus 4 inner points for a
// tensor-product mesh) and the number of new colours (4 or 2).
struct PatchRecord
{
    unsigned flag = 0;
    unsigned points = 0;
    double x[16] = {};
    double y[16] = {};
    unsigned colors = 0;
};

class MeshReader
{
public:
    // values: the colour values of one colour (1 when a function gives the
    // colour, else the colour space's component count). ERR_PDF_SYNTAX for
    // a bit width outside what the type allows, or a Decode array too short
    // for the record.
    MeshReader(const ADP::Shading& shading, unsigned values);

    // The bytes of one vertex record (types 4 and 5).
    std::uint64_t VertexRecordBytes() const;
    // The bits of a patch record of the flag, before rounding up to a byte.
    std::uint64_t PatchRecordBits(unsigned flag) const;

    // Every whole vertex record: the vertex, and its colour values, decoded,
    // appended to colors.
    void ReadVertices(std::vector<MeshVertex>& vertices, std::vector<double>& colors) const;
    // Every whole patch record, its new colours' values appended to colors;
    // true when the data ended inside a record (dropped).
    bool ReadPatches(std::vector<PatchRecord>& records, std::vector<double>& colors) const;

    // A field of b bits decoded through the pair (lo, hi).
    static double DecodeValue(std::uint32_t raw, unsigned bits, double lo, double hi);

private:
    void ReadColors(std::uint64_t& position, unsigned count, std::vector<double>& colors) const;
    std::uint32_t Read(std::uint64_t& position, unsigned bits) const;

    const std::string& m_Data;
    const std::vector<double>& m_Decode;
    unsigned m_Type;
    unsigned m_FlagBits;
    unsigned m_CoordinateBits;
    unsigned m_ComponentBits;
    unsigned m_Values;
};

// The corners of the triangles of a free-form mesh, as indices of its
// vertices, in stream order: a flag 0 starts a new triangle, whose second
// and third vertices are taken whatever their flags; then flag 1 joins the
// next vertex to the last triangle's second and third corners, flag 2 to
// its first and third. A flag 1 or 2 with no triangle before it starts a
// new one. False when a vertex has flag 3: the triangles before it are
// given.
bool FreeFormTriangles(const std::vector<MeshVertex>& vertices, std::vector<std::array<std::size_t, 3>>& triangles);

// The triangles of a lattice of the vertices, perRow to a row (an
// incomplete last row left out): two per cell, (r, c) (r, c + 1) (r + 1, c)
// and (r, c + 1) (r + 1, c) (r + 1, c + 1), cells row by row.
void LatticeTriangles(std::size_t vertices, std::uint32_t perRow, std::vector<std::array<std::size_t, 3>>& triangles);

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
