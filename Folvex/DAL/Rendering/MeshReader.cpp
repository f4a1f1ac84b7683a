/*
 * Unpacks the bit-packed records of a mesh shading into vertices or patches with decoded
 * coordinates, and joins vertices into triangles. The constructor checks the type, the bit widths
 * and the Decode length, so the reading methods divide and index without checking again. Read
 * moves a bit position held by its caller, and the record loops bring that position back to a byte
 * boundary. Colour values go into one flat vector, in the same order as the records. The two
 * triangle functions need only the vertex list or its size and give indices into it.
 */
#include "Folvex/DAL/Rendering/MeshReader.h"

#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Functions/ReadBits.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// Keeps references to the shading's Data and Decode, so the shading must outlive the reader.
MeshReader::MeshReader(const ADP::Shading& shading, unsigned values)
    : m_Data(shading.Data), m_Decode(shading.Decode), m_Type(static_cast<unsigned>(shading.ShadingType)),
      m_FlagBits(m_Type == 5 ? 0 : shading.BitsPerFlag), m_CoordinateBits(shading.BitsPerCoordinate),
      m_ComponentBits(shading.BitsPerComponent), m_Values(values)
{
    const bool flagOk = m_Type == 5 || m_FlagBits == 2 || m_FlagBits == 4 || m_FlagBits == 8;
    if (m_Type < 4 || m_Type > 7 || !flagOk || m_CoordinateBits < 1 || m_CoordinateBits > 32 ||
        m_ComponentBits < 1 || m_ComponentBits > 16 || values < 1)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // x, y and one pair per colour value.
    if (m_Decode.size() < 4 + 2 * std::size_t(values))
        FOLVEX_THROW(ERR_PDF_SYNTAX, m_Decode.size());
}

std::uint64_t MeshReader::VertexRecordBytes() const
{
    // Adding 7 rounds up to whole bytes: an 8-bit flag, two 16-bit coordinates and three 8-bit
    // values make 64 bits, 8 bytes; 3 bits make 1 byte.
    return (m_FlagBits + 2ull * m_CoordinateBits + std::uint64_t(m_Values) * m_ComponentBits + 7) / 8;
}

std::uint64_t MeshReader::PatchRecordBits(unsigned flag) const
{
    // A nonzero flag means an edge shared with an earlier patch, whose 4 points and 2 colours are
    // not in the record.
    const unsigned points = (flag == 0 ? 12 : 8) + (m_Type == 7 ? 4 : 0);
    const unsigned colors = flag == 0 ? 4 : 2;
    return m_FlagBits + 2ull * points * m_CoordinateBits + std::uint64_t(colors) * m_Values * m_ComponentBits;
}

double MeshReader::DecodeValue(std::uint32_t raw, unsigned bits, double lo, double hi)
{
    // The largest raw value gives hi exactly in the usual case: 8 bits divide by 255. ldexp also
    // copes with 32 bits, where shifting a 32-bit 1 would be undefined.
    return (hi - lo) * double(raw) / (std::ldexp(1.0, int(bits)) - 1.0) + lo;
}

std::uint32_t MeshReader::Read(std::uint64_t& position, unsigned bits) const
{
    const std::uint32_t value = Helpers::ReadBits(reinterpret_cast<const std::uint8_t*>(m_Data.data()),
                                                  static_cast<long long>(position),
                                                  static_cast<long long>(position + bits));
    position += bits;
    return value;
}

void MeshReader::ReadColors(std::uint64_t& position, unsigned count, std::vector<double>& colors) const
{
    for (unsigned c = 0; c < count; ++c)
        for (unsigned k = 0; k < m_Values; ++k)
            colors.push_back(DecodeValue(Read(position, m_ComponentBits), m_ComponentBits, m_Decode[4 + 2 * k],
                                         m_Decode[5 + 2 * k]));
}

void MeshReader::ReadVertices(std::vector<MeshVertex>& vertices, std::vector<double>& colors) const
{
    const std::uint64_t size = VertexRecordBytes();
    // The division drops an incomplete last record; size is at least 1 because the constructor
    // refuses zero widths.
    const std::uint64_t records = m_Data.size() / size;
    vertices.reserve(vertices.size() + records);
    colors.reserve(colors.size() + records * m_Values);
    for (std::uint64_t k = 0; k < records; ++k)
    {
        // Starting from k rather than from the last position read skips the padding bits.
        std::uint64_t position = 8 * size * k;
        MeshVertex vertex;
        // Only the low two bits of a flag count.
        if (m_FlagBits > 0)
            vertex.flag = Read(position, m_FlagBits) & 3u;
        vertex.x = DecodeValue(Read(position, m_CoordinateBits), m_CoordinateBits, m_Decode[0], m_Decode[1]);
        vertex.y = DecodeValue(Read(position, m_CoordinateBits), m_CoordinateBits, m_Decode[2], m_Decode[3]);
        ReadColors(position, 1, colors);
        vertices.push_back(vertex);
    }
}

bool MeshReader::ReadPatches(std::vector<PatchRecord>& records, std::vector<double>& colors) const
{
    const std::uint64_t end = 8ull * m_Data.size();
    std::uint64_t position = 0;
    while (position < end)
    {
        std::uint64_t at = position;
        // Records start on a byte and a flag has at most 8 bits, so the
        // flag is inside the data.
        PatchRecord record;
        record.flag = Read(at, m_FlagBits) & 3u;
        const std::uint64_t bits = PatchRecordBits(record.flag);
        // Tested before anything is appended, so records and colors stay in step when the last
        // record is cut short.
        if (position + bits > end)
            return true;
        record.points = (record.flag == 0 ? 12 : 8) + (m_Type == 7 ? 4 : 0);
        record.colors = record.flag == 0 ? 4 : 2;
        for (unsigned p = 0; p < record.points; ++p)
        {
            record.x[p] = DecodeValue(Read(at, m_CoordinateBits), m_CoordinateBits, m_Decode[0], m_Decode[1]);
            record.y[p] = DecodeValue(Read(at, m_CoordinateBits), m_CoordinateBits, m_Decode[2], m_Decode[3]);
        }
        ReadColors(at, record.colors, colors);
        records.push_back(record);
        position += (bits + 7) / 8 * 8;
    }
    return false;
}

bool FreeFormTriangles(const std::vector<MeshVertex>& vertices, std::vector<std::array<std::size_t, 3>>& triangles)
{
    std::array<std::size_t, 3> slots{{0, 0, 0}};
    std::size_t collected = 0;
    bool previous = false;
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const unsigned flag = vertices[i].flag;
        // Tested before the flag, so a flag 3 on a second or third vertex does not end the mesh.
        if (collected > 0)
        {
            slots[collected++] = i;
            if (collected < 3)
                continue;
            collected = 0;
            previous = true;
        }
        else if (flag == 3)
            return false;
        else if (flag == 0 || !previous)
        {
            slots[0] = i;
            collected = 1;
            continue;
        }
        else if (flag == 1)
            slots = {{slots[1], slots[2], i}};
        else
            slots = {{slots[0], slots[2], i}};
        // The joined triangle stays in slots as the base of the next: after (0, 1, 2), flag 2
        // gives (0, 2, 3).
        triangles.push_back(slots);
    }
    return true;
}

void LatticeTriangles(std::size_t vertices, std::uint32_t perRow, std::vector<std::array<std::size_t, 3>>& triangles)
{
    // Also keeps a perRow of 0 out of the division below.
    if (perRow < 2)
        return;
    const std::size_t rows = vertices / perRow;
    // Written as r + 1 < rows because rows - 1 would wrap round when there are no rows.
    for (std::size_t r = 0; r + 1 < rows; ++r)
        for (std::size_t c = 0; c + 1 < perRow; ++c)
        {
            const std::size_t p = r * perRow + c;
            triangles.push_back({{p, p + 1, p + perRow}});
            triangles.push_back({{p + 1, p + perRow, p + perRow + 1}});
        }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
