// Mesh shading streams for the renderer's tests: records of free-form and
// lattice triangle meshes and of Coons and tensor-product patch meshes
// packed to the bit widths given, most significant bit first, each record
// padded to a byte, values encoded through Decode.
#pragma once

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace Testing {

typedef std::pair<double, double> MeshXY;

class MeshWriter
{
public:
    // decode: x, y, then one pair per colour value.
    MeshWriter(int type, unsigned flagBits, unsigned coordinateBits, unsigned componentBits,
               std::vector<double> decode)
        : type(type), flagBits(type == 5 ? 0 : flagBits), coordinateBits(coordinateBits),
          componentBits(componentBits), decode(std::move(decode))
    {
    }

    // One vertex record (types 4 and 5).
    void Vertex(unsigned flag, double x, double y, const std::vector<double>& color)
    {
        if (flagBits > 0)
            Put(flag, flagBits);
        Point({x, y});
        Color(color);
        Align();
    }

    // One patch record: the new points in stream order and the new colours.
    void PatchRecord(unsigned flag, const std::vector<MeshXY>& points, const std::vector<std::vector<double>>& colors)
    {
        Put(flag, flagBits);
        for (const MeshXY& p : points)
            Point(p);
        for (const std::vector<double>& c : colors)
            Color(c);
        Align();
    }

    // The stream object of the shading: its dictionary entries (besides
    // the ones of the layout) and the data.
    std::string Object(const std::string& entries) const
    {
        std::ostringstream text;
        text << "/ShadingType " << type << " /BitsPerCoordinate " << coordinateBits << " /BitsPerComponent "
             << componentBits;
        if (flagBits > 0)
            text << " /BitsPerFlag " << flagBits;
        text << " /Decode [";
        // PDF numbers have no exponent.
        for (double d : decode)
        {
            if (d == std::floor(d))
                text << " " << std::fixed << std::setprecision(0) << d << std::defaultfloat;
            else
                text << " " << std::setprecision(17) << d;
        }
        text << " ] " << entries;
        return StreamObject(text.str(), data);
    }

    void Put(std::uint64_t value, unsigned bits)
    {
        for (unsigned i = bits; i-- > 0;)
        {
            if (used % 8 == 0)
                data.push_back('\0');
            if ((value >> i) & 1u)
                data.back() = char(std::uint8_t(data.back()) | (0x80u >> (used % 8)));
            ++used;
        }
    }
    void Align() { used = (used + 7) / 8 * 8; }

    int type;
    unsigned flagBits;
    unsigned coordinateBits;
    unsigned componentBits;
    std::vector<double> decode;
    std::string data;
    std::uint64_t used = 0;

private:
    static std::uint64_t Encode(double v, double lo, double hi, unsigned bits)
    {
        const double top = std::ldexp(1.0, int(bits)) - 1.0;
        double r = std::floor((v - lo) / (hi - lo) * top + 0.5);
        r = r < 0.0 ? 0.0 : r > top ? top : r;
        return std::uint64_t(r);
    }
    void Point(const MeshXY& p)
    {
        Put(Encode(p.first, decode[0], decode[1], coordinateBits), coordinateBits);
        Put(Encode(p.second, decode[2], decode[3], coordinateBits), coordinateBits);
    }
    void Color(const std::vector<double>& color)
    {
        for (std::size_t k = 0; k < color.size(); ++k)
            Put(Encode(color[k], decode[4 + 2 * k], decode[5 + 2 * k], componentBits), componentBits);
    }
};

// The 12 boundary points in stream order of a patch with straight edges,
// corners p(0,0), p(0,3), p(3,3), p(3,0), control points at the thirds;
// with inner, the 4 inner points p(1,1), p(1,2), p(2,2), p(2,1) after them.
inline std::vector<MeshXY> StraightPatch(MeshXY p00, MeshXY p03, MeshXY p33, MeshXY p30, bool inner = false)
{
    // Bilinear over the corners, (i, j) in thirds.
    const auto at = [&](int i, int j) {
        const double u = j / 3.0, v = i / 3.0;
        return MeshXY{(1 - v) * ((1 - u) * p00.first + u * p03.first) + v * ((1 - u) * p30.first + u * p33.first),
                      (1 - v) * ((1 - u) * p00.second + u * p03.second) +
                          v * ((1 - u) * p30.second + u * p33.second)};
    };
    std::vector<MeshXY> points = {at(0, 0), at(0, 1), at(0, 2), at(0, 3), at(1, 3), at(2, 3),
                                  at(3, 3), at(3, 2), at(3, 1), at(3, 0), at(2, 0), at(1, 0)};
    if (inner)
        for (const MeshXY& p : {at(1, 1), at(1, 2), at(2, 2), at(2, 1)})
            points.push_back(p);
    return points;
}

} // namespace Testing
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
