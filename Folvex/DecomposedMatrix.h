// An affine matrix between two coordinate spaces kept together with separate
// transformation parts: a translation, a scale, a clockwise rotation and two
// skew angles. Editing code moves, scales, rotates and skews through the parts
// and leaves the matrix alone; Compose folds the parts into the matrix, and
// Decompose lifts the translation and an axis-aligned scale or quarter turn
// back out of it.
//
// The full transformation is M x D (row vectors, M applied first), where M is
// the matrix and D = K x S x R x T is built from the parts:
//   K (skews)       1, tan A, tan B, 1, 0, 0
//   S (scale)       sx, 0, 0, sy, 0, 0
//   R (rotation)    cos r, sin r, -sin r, cos r, 0, 0   with r = 360 - rotation
//   T (translation) 1, 0, 0, 1, tx, ty
// so skew A adds x * tan A to y and skew B adds y * tan B to x.
#pragma once

#include <cmath>

#include "Bastra/GeometryMatrix.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {

namespace DecomposedMatrixDetail {

// The sine and cosine of an angle in degrees. Quarter turns are exact, so
// that composing a decomposed axis-aligned matrix gives back its very numbers;
// other angles use pi to fourteen decimals, as transformations always have
// here. Only angles of 360 and above are reduced.
inline void SinCosDegrees(double degrees, double& sine, double& cosine)
{
    while (degrees >= 360.0)
        degrees -= 360.0;
    if (degrees == 0.0) {
        sine = 0.0;
        cosine = 1.0;
    } else if (degrees == 90.0) {
        sine = 1.0;
        cosine = 0.0;
    } else if (degrees == 180.0) {
        sine = 0.0;
        cosine = -1.0;
    } else if (degrees == 270.0) {
        sine = -1.0;
        cosine = 0.0;
    } else {
        const double radians = degrees * 3.14159265358979 / 180.0;
        sine = std::sin(radians);
        cosine = std::cos(radians);
    }
}

} // namespace DecomposedMatrixDetail

template <class FromCS_, class ToCS_>
class DecomposedMatrix
{
public:
    typedef FromCS_ FromCS;
    typedef ToCS_ ToCS;
    typedef Bastra::Matrix<FromCS, ToCS> MatrixType;

    // The matrix M, in the PDF convention: (x, y) maps to
    // (a*x + c*y + e, b*x + d*y + f).
    double m_A = 1.0;
    double m_B = 0.0;
    double m_C = 0.0;
    double m_D = 1.0;
    double m_E = 0.0;
    double m_F = 0.0;
    // The parts, each at its neutral value.
    double m_TranslateX = 0.0;
    double m_TranslateY = 0.0;
    double m_ScaleX = 1.0;
    double m_ScaleY = 1.0;
    // Degrees, clockwise in a space whose y axis points up.
    double m_Rotation = 0.0;
    // Radians: A adds x * tan A to y, B adds y * tan B to x.
    double m_SkewA = 0.0;
    double m_SkewB = 0.0;

    // The identity with neutral parts.
    DecomposedMatrix() = default;
    // The given matrix with neutral parts.
    explicit DecomposedMatrix(const MatrixType& matrix) { SetMatrix(matrix); }

    MatrixType GetMatrix() const { return MatrixType(m_A, m_B, m_C, m_D, m_E, m_F); }
    // Replaces M; the parts are left as they are.
    void SetMatrix(const MatrixType& matrix)
    {
        m_A = matrix.GetA();
        m_B = matrix.GetB();
        m_C = matrix.GetC();
        m_D = matrix.GetD();
        m_E = matrix.GetE();
        m_F = matrix.GetF();
    }

    bool HasNeutralParts() const
    {
        return m_TranslateX == 0.0 && m_TranslateY == 0.0 && m_ScaleX == 1.0 && m_ScaleY == 1.0 &&
               m_Rotation == 0.0 && m_SkewA == 0.0 && m_SkewB == 0.0;
    }

    // D, the matrix of the parts; changes nothing.
    MatrixType GetD() const
    {
        double sine = 0.0, cosine = 1.0;
        DecomposedMatrixDetail::SinCosDegrees(360.0 - m_Rotation, sine, cosine);
        // Scale, then rotate: the rows of S x R.
        const double a1x = m_ScaleX * cosine, a1y = m_ScaleX * sine;
        const double a2x = -m_ScaleY * sine, a2y = m_ScaleY * cosine;
        // The skews come first: K x (S x R).
        const double tanA = std::tan(m_SkewA), tanB = std::tan(m_SkewB);
        return MatrixType(a1x + tanA * a2x, a1y + tanA * a2y, tanB * a1x + a2x, tanB * a1y + a2y,
                          m_TranslateX, m_TranslateY);
    }

    // M x D: the full transformation; changes nothing.
    MatrixType GetComposed() const
    {
        const MatrixType d = GetD();
        return MatrixType(m_A * d.GetA() + m_B * d.GetC(), m_A * d.GetB() + m_B * d.GetD(),
                          m_C * d.GetA() + m_D * d.GetC(), m_C * d.GetB() + m_D * d.GetD(),
                          m_E * d.GetA() + m_F * d.GetC() + d.GetE(),
                          m_E * d.GetB() + m_F * d.GetD() + d.GetF());
    }

    // M := M x D, then every part back to neutral.
    void Compose()
    {
        SetMatrix(GetComposed());
        m_TranslateX = m_TranslateY = 0.0;
        m_ScaleX = m_ScaleY = 1.0;
        m_Rotation = 0.0;
        m_SkewA = m_SkewB = 0.0;
    }

    // From neutral parts only: lifts the translation, and for an axis-aligned
    // matrix (a plain scale, or a quarter turn with a scale) the rotation and
    // the scale too, leaving the identity's linear part in M. Any other
    // linear part (skew, free rotation, singular) stays in M. Comparisons are
    // exact, so that composing again gives back the very same numbers.
    void Decompose()
    {
        if (!HasNeutralParts())
            return;
        m_TranslateX = m_E;
        m_TranslateY = m_F;
        m_E = m_F = 0.0;
        if (m_A * m_D - m_C * m_B == 0.0)
            return;
        double rotation = 0.0, scaleX = 0.0, scaleY = 0.0;
        if (m_A > 0.0 && m_B == 0.0 && m_C == 0.0) {
            scaleX = m_A;
            scaleY = m_D;
        } else if (m_A == 0.0 && m_C < 0.0 && m_D == 0.0) {
            rotation = 270.0;
            scaleX = m_B;
            scaleY = -m_C;
        } else if (m_A < 0.0 && m_B == 0.0 && m_C == 0.0) {
            rotation = 180.0;
            scaleX = -m_A;
            scaleY = -m_D;
        } else if (m_A == 0.0 && m_C > 0.0 && m_D == 0.0) {
            rotation = 90.0;
            scaleX = -m_B;
            scaleY = m_C;
        } else {
            return;
        }
        m_Rotation = rotation;
        m_ScaleX = scaleX;
        m_ScaleY = scaleY;
        m_A = m_D = 1.0;
        m_B = m_C = 0.0;
    }

    friend bool operator==(const DecomposedMatrix& left, const DecomposedMatrix& right)
    {
        return left.m_A == right.m_A && left.m_B == right.m_B && left.m_C == right.m_C &&
               left.m_D == right.m_D && left.m_E == right.m_E && left.m_F == right.m_F &&
               left.m_TranslateX == right.m_TranslateX && left.m_TranslateY == right.m_TranslateY &&
               left.m_ScaleX == right.m_ScaleX && left.m_ScaleY == right.m_ScaleY &&
               left.m_Rotation == right.m_Rotation && left.m_SkewA == right.m_SkewA &&
               left.m_SkewB == right.m_SkewB;
    }
    friend bool operator!=(const DecomposedMatrix& left, const DecomposedMatrix& right)
    {
        return !(left == right);
    }
};

// The cached transformation of a drawing operator, content to user space.
typedef DecomposedMatrix<ContentSpace, UserSpace> DecomposedMatrixC2US;
// The cached text transformation of a text-showing operator.
typedef DecomposedMatrix<UnscaledTextSpace, UserSpace> DecomposedMatrixUTS2US;

} // namespace Folvex
} // namespace Vantrelle
