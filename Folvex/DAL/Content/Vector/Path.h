// A path as a list of elements, subpath after subpath, over one coordinate
// space: what a vector token reads and writes as its whole path, and what a
// new vector token is built from.
#pragma once

#include <cstdint>
#include <vector>

#include "Bastra/Geometry.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

template <class CS>
struct PathElement
{
    // A plain enumeration of 32 bits, so that any stored value can be told
    // apart from the four kinds.
    enum Type : std::uint32_t
    {
        Close = 0, // closes the current subpath; all points zero
        Move = 1,  // begins a subpath at the third point
        Line = 2,  // a straight line to the third point
        Curve = 3  // a cubic curve: two control points, then the end point
    };

    PathElement() = default;
    PathElement(Type type, const Bastra::Point<CS>& end) : m_Type(type), m_Point3(end) {}
    PathElement(const Bastra::Point<CS>& p1, const Bastra::Point<CS>& p2, const Bastra::Point<CS>& p3)
        : m_Type(Curve), m_Point1(p1), m_Point2(p2), m_Point3(p3)
    {
    }

    bool operator==(const PathElement& other) const
    {
        return m_Type == other.m_Type && m_Point1 == other.m_Point1 && m_Point2 == other.m_Point2 &&
               m_Point3 == other.m_Point3;
    }
    bool operator!=(const PathElement& other) const { return !(*this == other); }

    Type m_Type = Close;
    Bastra::Point<CS> m_Point1;
    Bastra::Point<CS> m_Point2;
    Bastra::Point<CS> m_Point3;
};

template <class CS>
using Path = std::vector<PathElement<CS>>;

// As the operands stand in the content, and in user space.
typedef Path<ObjectContextSpace> PathOC;
typedef Path<UserSpace> PathUS;
typedef PathElement<ObjectContextSpace> PathElementOC;

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
