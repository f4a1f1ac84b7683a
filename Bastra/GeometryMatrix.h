// Affine maps from one coordinate space to another. Both templates map the
// point (x, y) of FromCS to (a*x + c*y + e, b*x + d*y + f) of ToCS, the
// convention of PDF matrices [a b c d e f].
#pragma once

#include <cmath>

#include "Errors.h"
#include "Geometry.h"

namespace Vantrelle {
namespace Bastra {

// A map that keeps rectangles axis-aligned: either b = c = 0 (scaling, with
// mirroring for a negative factor) or a = d = 0 (a quarter turn with
// scaling), plus a translation. All entries are finite.
template <class FromCS_, class ToCS_>
class SimpleMatrix
{
public:
    typedef FromCS_ FromCS;
    typedef ToCS_ ToCS;

    // The identity.
    SimpleMatrix() : a(1), b(0), c(0), d(1), e(0), f(0) {}

    // wrongParam for any other shape (data: a, b, c, d) or a non-finite entry
    // (data: all six). The all-zero matrix is accepted.
    SimpleMatrix(const double& a, const double& b, const double& c, const double& d,
                 const double& e, const double& f)
        : a(a), b(b), c(c), d(d), e(e), f(f)
    {
        if (!AllFinite())
            BASTRA_THROW(wrongParam, a, b, c, d, e, f);
        if (!IsAxisAligned())
            BASTRA_THROW(wrongParam, a, b, c, d);
    }

    const double& GetA() const { return a; }
    const double& GetB() const { return b; }
    const double& GetC() const { return c; }
    const double& GetD() const { return d; }
    const double& GetE() const { return e; }
    const double& GetF() const { return f; }

    double GetDeterminant() const { return a * d - c * b; }

    // The map back; operationNotAvailable when the matrix is singular or its
    // inverse cannot be represented in finite numbers.
    SimpleMatrix<ToCS, FromCS> GetInverted() const
    {
        const double det = GetDeterminant();
        if (det == 0.0)
            BASTRA_THROW(operationNotAvailable);
        const double ia = d / det;
        const double ib = -b / det;
        const double ic = -c / det;
        const double id = a / det;
        const double ie = (c * f - d * e) / det;
        const double iff = (b * e - a * f) / det;
        if (!std::isfinite(det) || !std::isfinite(ia) || !std::isfinite(ib) || !std::isfinite(ic) ||
            !std::isfinite(id) || !std::isfinite(ie) || !std::isfinite(iff))
            BASTRA_THROW(operationNotAvailable);
        return SimpleMatrix<ToCS, FromCS>(ia, ib, ic, id, ie, iff);
    }

    Point<ToCS> Transform(const Point<FromCS>& point) const
    {
        return Point<ToCS>(a * point.GetX() + c * point.GetY() + e,
                           b * point.GetX() + d * point.GetY() + f);
    }

    // Translation does not apply to a displacement.
    Offset<ToCS> Transform(const Offset<FromCS>& offset) const
    {
        return Offset<ToCS>(a * offset.GetDX() + c * offset.GetDY(),
                            b * offset.GetDX() + d * offset.GetDY());
    }

    // The exact image of the rectangle, normalised.
    RectAlt<ToCS> Transform(const RectAlt<FromCS>& rect) const
    {
        if (!IsAxisAligned())
            BASTRA_THROW(inconsistency, a, b, c, d);
        const Point<ToCS> p0 = Transform(rect.GetLowerLeft());
        const Point<ToCS> p1 = Transform(rect.GetUpperRight());
        return RectAlt<ToCS>(p0, p1).GetNormalized();
    }

    friend bool operator==(const SimpleMatrix& left, const SimpleMatrix& right)
    {
        return left.a == right.a && left.b == right.b && left.c == right.c && left.d == right.d &&
               left.e == right.e && left.f == right.f;
    }
    friend bool operator!=(const SimpleMatrix& left, const SimpleMatrix& right)
    {
        return !(left == right);
    }

private:
    // Exact comparisons; a NaN counts as non-zero.
    bool IsAxisAligned() const { return (a == 0.0 && d == 0.0) || (b == 0.0 && c == 0.0); }
    bool AllFinite() const
    {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
               std::isfinite(e) && std::isfinite(f);
    }

    double a, b, c, d, e, f;
};

template <class FromCS_, class ToCS_>
class Matrix
{
public:
    typedef FromCS_ FromCS;
    typedef ToCS_ ToCS;

    // The identity.
    Matrix() : a(1), b(0), c(0), d(1), e(0), f(0) {}
    Matrix(const double& a, const double& b, const double& c, const double& d, const double& e,
           const double& f)
        : a(a), b(b), c(c), d(d), e(e), f(f)
    {
    }
    Matrix(const SimpleMatrix<FromCS, ToCS>& m)
        : a(m.GetA()), b(m.GetB()), c(m.GetC()), d(m.GetD()), e(m.GetE()), f(m.GetF())
    {
    }

    const double& GetA() const { return a; }
    const double& GetB() const { return b; }
    const double& GetC() const { return c; }
    const double& GetD() const { return d; }
    const double& GetE() const { return e; }
    const double& GetF() const { return f; }

    double GetDeterminant() const { return a * d - c * b; }

    // The map back; operationNotAvailable when the determinant is exactly
    // zero. A NaN determinant gives NaN entries.
    Matrix<ToCS, FromCS> GetInverted() const
    {
        const double det = GetDeterminant();
        if (det == 0.0)
            BASTRA_THROW(operationNotAvailable);
        return Matrix<ToCS, FromCS>(d / det, -b / det, -c / det, a / det, (c * f - d * e) / det,
                                    (b * e - a * f) / det);
    }

    Point<ToCS> Transform(const Point<FromCS>& point) const
    {
        return Point<ToCS>(a * point.GetX() + c * point.GetY() + e,
                           b * point.GetX() + d * point.GetY() + f);
    }

    // Translation does not apply to a displacement.
    Offset<ToCS> Transform(const Offset<FromCS>& offset) const
    {
        return Offset<ToCS>(a * offset.GetDX() + c * offset.GetDY(),
                            b * offset.GetDX() + d * offset.GetDY());
    }

    Segment<ToCS> Transform(const Segment<FromCS>& segment) const
    {
        return Segment<ToCS>(Transform(segment.GetStart()), Transform(segment.GetEnd()));
    }

    // The smallest axis-aligned rectangle holding the image of all four
    // corners, normalised.
    RectAlt<ToCS> TransformBounds(const RectAlt<FromCS>& rect) const
    {
        const Point<ToCS> corners[4] = {
            Transform(Point<FromCS>(rect.GetX0(), rect.GetY0())),
            Transform(Point<FromCS>(rect.GetX1(), rect.GetY0())),
            Transform(Point<FromCS>(rect.GetX0(), rect.GetY1())),
            Transform(Point<FromCS>(rect.GetX1(), rect.GetY1())),
        };
        double x0 = corners[0].GetX(), x1 = x0, y0 = corners[0].GetY(), y1 = y0;
        for (const Point<ToCS>& p : corners) {
            x0 = std::fmin(x0, p.GetX());
            x1 = std::fmax(x1, p.GetX());
            y0 = std::fmin(y0, p.GetY());
            y1 = std::fmax(y1, p.GetY());
        }
        return RectAlt<ToCS>(x0, y0, x1, y1);
    }

    friend bool operator==(const Matrix& left, const Matrix& right)
    {
        return left.a == right.a && left.b == right.b && left.c == right.c && left.d == right.d &&
               left.e == right.e && left.f == right.f;
    }
    friend bool operator!=(const Matrix& left, const Matrix& right) { return !(left == right); }

private:
    double a, b, c, d, e, f;
};

// `first` followed by `then`: maps A to C through B. The spaces make the
// order of the factors a compile-time matter.
template <class A, class B, class C>
Matrix<A, C> operator*(const Matrix<A, B>& first, const Matrix<B, C>& then)
{
    return Matrix<A, C>(first.GetA() * then.GetA() + first.GetB() * then.GetC(),
                        first.GetA() * then.GetB() + first.GetB() * then.GetD(),
                        first.GetC() * then.GetA() + first.GetD() * then.GetC(),
                        first.GetC() * then.GetB() + first.GetD() * then.GetD(),
                        first.GetE() * then.GetA() + first.GetF() * then.GetC() + then.GetE(),
                        first.GetE() * then.GetB() + first.GetF() * then.GetD() + then.GetF());
}

// Two axis-aligned maps in a row are axis-aligned again.
template <class A, class B, class C>
SimpleMatrix<A, C> operator*(const SimpleMatrix<A, B>& first, const SimpleMatrix<B, C>& then)
{
    const Matrix<A, C> product = Matrix<A, B>(first) * Matrix<B, C>(then);
    return SimpleMatrix<A, C>(product.GetA(), product.GetB(), product.GetC(), product.GetD(),
                              product.GetE(), product.GetF());
}

} // namespace Bastra
} // namespace Vantrelle
