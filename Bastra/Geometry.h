// Geometry values typed by the coordinate space they are measured in: a point,
// offset, size, rectangle or segment of one space cannot be passed where
// another space is expected. A space is an empty tag type declaring `Unit`,
// the number type of its coordinates. Everything here is inline and value-only.
// Maps between spaces: GeometryMatrix.h; angles: GeometryAngle.h.
#pragma once

#include <cmath>

#include "Errors.h"

namespace Vantrelle {
namespace Bastra {

namespace GeometryDetail {

template <typename T>
inline bool IsFinite(const T& value)
{
    return std::isfinite(value);
}

// Widths and heights: finite and not below zero (negative zero is zero).
template <typename T>
inline bool IsLength(const T& value)
{
    return IsFinite(value) && !(value < 0);
}

// Scale factors: the same rule; zero flattens and is allowed.
inline bool IsScaleFactor(const double& factor)
{
    return IsLength(factor);
}

} // namespace GeometryDetail

// A displacement within one space.
template <class CS_>
class Offset
{
public:
    typedef CS_ CS;
    typedef typename CS::Unit Unit;

    Offset() : dx(), dy() {}
    Offset(const Unit& dx, const Unit& dy) : dx(dx), dy(dy) {}

    const Unit& GetDX() const { return dx; }
    const Unit& GetDY() const { return dy; }
    void SetDX(const Unit& value) { dx = value; }
    void SetDY(const Unit& value) { dy = value; }

    // Multiplies dx by sx and dy by sy; a negative or non-finite factor is
    // wrongParam (data: both factors) and leaves the offset unchanged.
    Offset& Scale(const double& sx, const double& sy)
    {
        if (!GeometryDetail::IsScaleFactor(sx) || !GeometryDetail::IsScaleFactor(sy))
            BASTRA_THROW(wrongParam, sx, sy);
        dx *= sx;
        dy *= sy;
        return *this;
    }

    Offset operator-() const { return Offset(-dx, -dy); }
    Offset& operator+=(const Offset& other)
    {
        dx += other.dx;
        dy += other.dy;
        return *this;
    }
    Offset& operator-=(const Offset& other)
    {
        dx -= other.dx;
        dy -= other.dy;
        return *this;
    }
    friend Offset operator+(Offset left, const Offset& right) { return left += right; }
    friend Offset operator-(Offset left, const Offset& right) { return left -= right; }

    friend bool operator==(const Offset& left, const Offset& right)
    {
        return left.dx == right.dx && left.dy == right.dy;
    }
    friend bool operator!=(const Offset& left, const Offset& right) { return !(left == right); }

private:
    Unit dx;
    Unit dy;
};

template <class CS_>
class Point
{
public:
    typedef CS_ CS;
    typedef typename CS::Unit Unit;

    Point() : x(), y() {}
    Point(const Unit& x, const Unit& y) : x(x), y(y) {}

    const Unit& GetX() const { return x; }
    const Unit& GetY() const { return y; }
    void SetX(const Unit& value) { x = value; }
    void SetY(const Unit& value) { y = value; }

    Point& operator+=(const Offset<CS>& offset)
    {
        x += offset.GetDX();
        y += offset.GetDY();
        return *this;
    }
    Point& operator-=(const Offset<CS>& offset)
    {
        x -= offset.GetDX();
        y -= offset.GetDY();
        return *this;
    }
    friend Point operator+(Point point, const Offset<CS>& offset) { return point += offset; }
    friend Point operator-(Point point, const Offset<CS>& offset) { return point -= offset; }
    // The offset that leads from `from` to `to`.
    friend Offset<CS> operator-(const Point& to, const Point& from)
    {
        return Offset<CS>(to.x - from.x, to.y - from.y);
    }

    friend bool operator==(const Point& left, const Point& right)
    {
        return left.x == right.x && left.y == right.y;
    }
    friend bool operator!=(const Point& left, const Point& right) { return !(left == right); }

private:
    Unit x;
    Unit y;
};

// Width and height, never negative.
template <class CS_>
class Size
{
public:
    typedef CS_ CS;
    typedef typename CS::Unit Unit;

    Size() : width(), height() {}
    // wrongParam for a negative or non-finite width or height.
    Size(const Unit& width, const Unit& height) : width(width), height(height)
    {
        if (!GeometryDetail::IsLength(width) || !GeometryDetail::IsLength(height))
            BASTRA_THROW(wrongParam);
    }

    const Unit& GetWidth() const { return width; }
    const Unit& GetHeight() const { return height; }
    void SetWidth(const Unit& value)
    {
        if (!GeometryDetail::IsLength(value))
            BASTRA_THROW(wrongParam, value);
        width = value;
    }
    void SetHeight(const Unit& value)
    {
        if (!GeometryDetail::IsLength(value))
            BASTRA_THROW(wrongParam, value);
        height = value;
    }

    friend bool operator==(const Size& left, const Size& right)
    {
        return left.width == right.width && left.height == right.height;
    }
    friend bool operator!=(const Size& left, const Size& right) { return !(left == right); }

private:
    Unit width;
    Unit height;
};

// Two opposite corners, the lower-left one first. Nothing keeps them in
// order; rectangles made by an axis-aligned map are normalised.
template <class CS_>
class RectAlt
{
public:
    typedef CS_ CS;
    typedef typename CS::Unit Unit;

    RectAlt() : x0(), y0(), x1(), y1() {}
    RectAlt(const Unit& x0, const Unit& y0, const Unit& x1, const Unit& y1)
        : x0(x0), y0(y0), x1(x1), y1(y1)
    {
    }
    RectAlt(const Point<CS>& lowerLeft, const Point<CS>& upperRight)
        : x0(lowerLeft.GetX()), y0(lowerLeft.GetY()), x1(upperRight.GetX()), y1(upperRight.GetY())
    {
    }

    const Unit& GetX0() const { return x0; }
    const Unit& GetY0() const { return y0; }
    const Unit& GetX1() const { return x1; }
    const Unit& GetY1() const { return y1; }
    void SetX0(const Unit& value) { x0 = value; }
    void SetY0(const Unit& value) { y0 = value; }
    void SetX1(const Unit& value) { x1 = value; }
    void SetY1(const Unit& value) { y1 = value; }

    Point<CS> GetLowerLeft() const { return Point<CS>(x0, y0); }
    Point<CS> GetUpperRight() const { return Point<CS>(x1, y1); }

    // Signed: negative when the corners are not in order.
    Unit GetWidth() const { return x1 - x0; }
    Unit GetHeight() const { return y1 - y0; }

    bool IsNormalized() const { return x0 <= x1 && y0 <= y1; }
    // The same area with the smaller coordinates first.
    RectAlt GetNormalized() const
    {
        return RectAlt(x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0);
    }

    // Scales about the origin of the space (not the rectangle's centre); a
    // negative or non-finite factor is wrongParam (data: both factors) and
    // leaves the rectangle unchanged.
    RectAlt& Scale(const double& sx, const double& sy)
    {
        if (!GeometryDetail::IsScaleFactor(sx) || !GeometryDetail::IsScaleFactor(sy))
            BASTRA_THROW(wrongParam, sx, sy);
        x0 *= sx;
        x1 *= sx;
        y0 *= sy;
        y1 *= sy;
        return *this;
    }

    friend bool operator==(const RectAlt& left, const RectAlt& right)
    {
        return left.x0 == right.x0 && left.y0 == right.y0 && left.x1 == right.x1 && left.y1 == right.y1;
    }
    friend bool operator!=(const RectAlt& left, const RectAlt& right) { return !(left == right); }

private:
    Unit x0;
    Unit y0;
    Unit x1;
    Unit y1;
};

// Origin plus a width and a height that are never negative.
template <class CS_>
class Rect
{
public:
    typedef CS_ CS;
    typedef typename CS::Unit Unit;

    Rect() : x(), y(), width(), height() {}
    // wrongParam for a negative width or height, or any non-finite value.
    Rect(const Unit& x, const Unit& y, const Unit& width, const Unit& height)
        : x(x), y(y), width(width), height(height)
    {
        if (!GeometryDetail::IsFinite(x) || !GeometryDetail::IsFinite(y) ||
            !GeometryDetail::IsLength(width) || !GeometryDetail::IsLength(height))
            BASTRA_THROW(wrongParam);
    }
    Rect(const Point<CS>& origin, const Size<CS>& size)
        : Rect(origin.GetX(), origin.GetY(), size.GetWidth(), size.GetHeight())
    {
    }

    const Unit& GetX() const { return x; }
    const Unit& GetY() const { return y; }
    const Unit& GetWidth() const { return width; }
    const Unit& GetHeight() const { return height; }
    void SetX(const Unit& value)
    {
        if (!GeometryDetail::IsFinite(value))
            BASTRA_THROW(wrongParam, value);
        x = value;
    }
    void SetY(const Unit& value)
    {
        if (!GeometryDetail::IsFinite(value))
            BASTRA_THROW(wrongParam, value);
        y = value;
    }
    void SetWidth(const Unit& value)
    {
        if (!GeometryDetail::IsLength(value))
            BASTRA_THROW(wrongParam, value);
        width = value;
    }
    void SetHeight(const Unit& value)
    {
        if (!GeometryDetail::IsLength(value))
            BASTRA_THROW(wrongParam, value);
        height = value;
    }

    Point<CS> GetOrigin() const { return Point<CS>(x, y); }
    Size<CS> GetSize() const { return Size<CS>(width, height); }
    RectAlt<CS> GetRectAlt() const { return RectAlt<CS>(x, y, x + width, y + height); }

    friend bool operator==(const Rect& left, const Rect& right)
    {
        return left.x == right.x && left.y == right.y && left.width == right.width &&
               left.height == right.height;
    }
    friend bool operator!=(const Rect& left, const Rect& right) { return !(left == right); }

private:
    Unit x;
    Unit y;
    Unit width;
    Unit height;
};

template <class CS_>
class Segment
{
public:
    typedef CS_ CS;
    typedef typename CS::Unit Unit;

    Segment() = default;
    Segment(const Point<CS>& start, const Point<CS>& end) : start(start), end(end) {}
    Segment(const Unit& startX, const Unit& startY, const Unit& endX, const Unit& endY)
        : start(startX, startY), end(endX, endY)
    {
    }

    const Point<CS>& GetStart() const { return start; }
    const Point<CS>& GetEnd() const { return end; }
    void SetStart(const Point<CS>& point) { start = point; }
    void SetEnd(const Point<CS>& point) { end = point; }

    // From the start to the end.
    Offset<CS> GetOffset() const { return end - start; }

    friend bool operator==(const Segment& left, const Segment& right)
    {
        return left.start == right.start && left.end == right.end;
    }
    friend bool operator!=(const Segment& left, const Segment& right) { return !(left == right); }

private:
    Point<CS> start;
    Point<CS> end;
};

} // namespace Bastra
} // namespace Vantrelle
