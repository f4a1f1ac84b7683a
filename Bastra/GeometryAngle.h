// Angles typed by their unit: arbitrary angles, and right angles counted
// clockwise (page and appearance rotations).
#pragma once

#include <cstdint>

#include "Errors.h"

namespace Vantrelle {
namespace Bastra {

// The unit of right angles: whole degrees.
struct RightAnglesDegsCS
{
    typedef std::uint16_t Unit;
};

// An arbitrary angle in the unit of CS, kept as given (not reduced).
template <class CS_>
class Angle
{
public:
    typedef CS_ CS;
    typedef typename CS::Unit Unit;

    Angle() : value() {}
    explicit Angle(const Unit& value) : value(value) {}

    const Unit& GetValue() const { return value; }
    void SetValue(const Unit& newValue) { value = newValue; }

    friend bool operator==(const Angle& left, const Angle& right) { return left.value == right.value; }
    friend bool operator!=(const Angle& left, const Angle& right) { return !(left == right); }

private:
    Unit value;
};

// 0, 90, 180 or 270 degrees, always stored clockwise.
template <class CS_>
class RightAngles
{
public:
    typedef CS_ CS;
    typedef typename CS::Unit Unit;

    RightAngles() : degrees(0) {}

    // clockwise tells how the given angle counts: true for a clockwise angle
    // (a page's rotation), false for a counter-clockwise one (a widget's
    // appearance rotation). Any multiple of 90 is accepted and reduced;
    // anything else is wrongParam with the given degrees.
    RightAngles(const std::uint16_t degrees, const bool clockwise) : degrees(0)
    {
        if (degrees % 90 != 0)
            BASTRA_THROW(wrongParam, degrees);
        const unsigned reduced = degrees % 360u;
        this->degrees = static_cast<Unit>(clockwise ? reduced : (360u - reduced) % 360u);
    }

    // The angle counted clockwise, or counter-clockwise when asked.
    Unit GetDegrees(const bool clockwise = true) const
    {
        return clockwise ? degrees : static_cast<Unit>((360u - degrees) % 360u);
    }

    // A quarter turn either way: width and height change places.
    bool IsSideways() const { return degrees == 90 || degrees == 270; }

    // One rotation after the other.
    friend RightAngles operator+(const RightAngles& left, const RightAngles& right)
    {
        return RightAngles(static_cast<std::uint16_t>((left.degrees + right.degrees) % 360u), true);
    }
    // The rotation that undoes this one.
    RightAngles operator-() const { return RightAngles(degrees, false); }

    friend bool operator==(const RightAngles& left, const RightAngles& right)
    {
        return left.degrees == right.degrees;
    }
    friend bool operator!=(const RightAngles& left, const RightAngles& right) { return !(left == right); }

private:
    Unit degrees;
};

typedef RightAngles<RightAnglesDegsCS> RightAnglesDegs;

} // namespace Bastra
} // namespace Vantrelle
