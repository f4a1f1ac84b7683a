/*
 * Checks how an affine matrix is split into translation, scale, rotation and skew parts and put
 * together again. Decompose lifts what it can out of the matrix, Compose folds the parts back in
 * and leaves them neutral, and GetComposed returns the folded result without storing it. The
 * expected values pin down the order skew, scale, rotation, translation, applied after the matrix,
 * and a rotation by 360 - m_Rotation degrees, so that 90 gives (0, -1, 1, 0).
 */
#include "Folvex/DecomposedMatrix.h"

#include <cmath>

#include <gtest/gtest.h>

namespace F = Vantrelle::Folvex;

namespace {

typedef F::DecomposedMatrixC2US DM;

// The parts stay neutral here, which Decompose needs before it will act.
DM Make(double a, double b, double c, double d, double e, double f)
{
    return DM(DM::MatrixType(a, b, c, d, e, f));
}

// Tolerates a few units in the last place, for entries that come from std::tan; results made of
// whole numbers are compared exactly with EXPECT_EQ instead.
void ExpectMatrix(const DM::MatrixType& m, double a, double b, double c, double d, double e,
                  double f)
{
    EXPECT_DOUBLE_EQ(m.GetA(), a);
    EXPECT_DOUBLE_EQ(m.GetB(), b);
    EXPECT_DOUBLE_EQ(m.GetC(), c);
    EXPECT_DOUBLE_EQ(m.GetD(), d);
    EXPECT_DOUBLE_EQ(m.GetE(), e);
    EXPECT_DOUBLE_EQ(m.GetF(), f);
}

} // namespace

TEST(DecomposedMatrix, NewMatrixIsIdentityWithNeutralParts)
{
    const DM m;
    EXPECT_TRUE(m.HasNeutralParts());
    EXPECT_EQ(m.GetMatrix(), DM::MatrixType());
    EXPECT_EQ(m.GetD(), DM::MatrixType());
    const F::DecomposedMatrixUTS2US text;
    EXPECT_TRUE(text.HasNeutralParts());
}

// Each row: the matrix decomposed, then the parts and the matrix left; and
// composing again must give back exactly the matrix decomposed.
TEST(DecomposedMatrix, DecomposeLiftsTranslationAndAxisAlignedParts)
{
    struct Case
    {
        double in[6];
        double tx, ty, sx, sy, rotation;
        double out[6];
    };
    // Second row traced: scale (2, 0, 0, 3) followed by the 90 degree matrix (0, -1, 1, 0) gives
    // (0, -2, 3, 0). On a diagonal matrix a negative first entry becomes a half turn, so (-2, 3)
    // yields scale 2, -3 with 180, while (2, -3) needs no turn.
    const Case cases[] = {
        {{2, 0, 0, 3, 5, 7}, 5, 7, 2, 3, 0, {1, 0, 0, 1, 0, 0}},
        {{0, -2, 3, 0, 5, 7}, 5, 7, 2, 3, 90, {1, 0, 0, 1, 0, 0}},
        {{0, 1, -1, 0, 0, 0}, 0, 0, 1, 1, 270, {1, 0, 0, 1, 0, 0}},
        {{-2, 0, 0, -3, 0, 0}, 0, 0, 2, 3, 180, {1, 0, 0, 1, 0, 0}},
        {{-2, 0, 0, 3, 0, 0}, 0, 0, 2, -3, 180, {1, 0, 0, 1, 0, 0}},
        {{2, 0, 0, -3, 0, 0}, 0, 0, 2, -3, 0, {1, 0, 0, 1, 0, 0}},
        // A skew keeps its linear part; only the translation is lifted.
        {{1, 0.5, 0.2, 1, 5, 7}, 5, 7, 1, 1, 0, {1, 0.5, 0.2, 1, 0, 0}},
        // Singular: the translation only.
        {{1, 2, 2, 4, 5, 7}, 5, 7, 1, 1, 0, {1, 2, 2, 4, 0, 0}},
        // A mirror along the diagonal is a quarter turn with a mirrored scale.
        {{0, 1, 1, 0, 3, 4}, 3, 4, -1, 1, 90, {1, 0, 0, 1, 0, 0}},
        // A free rotation stays in the matrix.
        {{0.6, 0.8, -0.8, 0.6, 0, 0}, 0, 0, 1, 1, 0, {0.6, 0.8, -0.8, 0.6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << ' ' << c.in[1] << ' ' << c.in[2] << ' '
                                        << c.in[3] << ' ' << c.in[4] << ' ' << c.in[5]);
        DM m = Make(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]);
        m.Decompose();
        EXPECT_EQ(m.m_TranslateX, c.tx);
        EXPECT_EQ(m.m_TranslateY, c.ty);
        EXPECT_EQ(m.m_ScaleX, c.sx);
        EXPECT_EQ(m.m_ScaleY, c.sy);
        EXPECT_EQ(m.m_Rotation, c.rotation);
        EXPECT_EQ(m.m_SkewA, 0.0);
        EXPECT_EQ(m.m_SkewB, 0.0);
        EXPECT_EQ(m.GetMatrix(),
                  DM::MatrixType(c.out[0], c.out[1], c.out[2], c.out[3], c.out[4], c.out[5]));
        // Exact: quarter turns use exact sines.
        EXPECT_EQ(m.GetComposed(),
                  DM::MatrixType(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]));
        // Compose must store what GetComposed returned and reset the parts, or the next
        // composition would apply them twice.
        m.Compose();
        EXPECT_TRUE(m.HasNeutralParts());
        EXPECT_EQ(m.GetMatrix(),
                  DM::MatrixType(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]));
    }
}

TEST(DecomposedMatrix, DecomposeActsOnlyFromNeutralParts)
{
    DM m = Make(2, 0, 0, 3, 5, 7);
    // The matrix alone could be lifted, so an unchanged object shows that one part off neutral is
    // enough to stop Decompose.
    m.m_ScaleX = 2;
    const DM before = m;
    m.Decompose();
    EXPECT_EQ(m, before);

    m = Make(2, 0, 0, 3, 5, 7);
    m.m_SkewB = 0.1;
    const DM skewed = m;
    m.Decompose();
    EXPECT_EQ(m, skewed);
}

TEST(DecomposedMatrix, ComposeFoldsEachPart)
{
    DM m;
    m.m_Rotation = 90;
    m.Compose();
    EXPECT_EQ(m.GetMatrix(), DM::MatrixType(0, -1, 1, 0, 0, 0));
    EXPECT_TRUE(m.HasNeutralParts());

    m = DM();
    m.m_SkewA = 0.3;
    m.Compose();
    ExpectMatrix(m.GetMatrix(), 1, std::tan(0.3), 0, 1, 0, 0);

    m = DM();
    m.m_SkewB = 0.3;
    m.Compose();
    ExpectMatrix(m.GetMatrix(), 1, 0, std::tan(0.3), 1, 0, 0);

    m = DM();
    m.m_ScaleX = 2;
    m.m_ScaleY = 3;
    m.m_SkewA = 0.5;
    m.Compose();
    // The factor 3 shows that the skew acts before the scale; the other order would give 2 *
    // tan(0.5).
    ExpectMatrix(m.GetMatrix(), 2, 3 * std::tan(0.5), 0, 3, 0, 0);

    // The matrix comes first, the parts after it.
    m = Make(2, 0, 0, 2, 10, 0);
    // The half turn takes the matrix's 10 to -10 and the translation then adds 1, giving -9;
    // translating before turning would give -11.
    m.m_TranslateX = 1;
    m.m_Rotation = 180;
    m.Compose();
    EXPECT_EQ(m.GetMatrix(), DM::MatrixType(-2, 0, 0, -2, -9, 0));
}

TEST(DecomposedMatrix, FreeAnglesUseTheSineAndCosineFunctions)
{
    // The comparisons below are exact, so these digits and the order of multiplying and dividing
    // matter.
    const double pi = 3.14159265358979;
    DM m;
    m.m_Rotation = 30;
    const double r = 330 * pi / 180;
    EXPECT_EQ(m.GetD(), DM::MatrixType(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0));

    // 360 - 450 = -90 is not reduced, so it takes the functions, not the table.
    m.m_Rotation = 450;
    const double q = -90 * pi / 180;
    EXPECT_EQ(m.GetD(), DM::MatrixType(std::cos(q), std::sin(q), -std::sin(q), std::cos(q), 0, 0));
    // The cosine of a rounded -90 degrees is tiny but not zero, which tells this path from the
    // exact table.
    EXPECT_NE(m.GetD().GetA(), 0.0);

    // -270 gives r = 630, reduced to the exact 270.
    m.m_Rotation = -270;
    EXPECT_EQ(m.GetD(), DM::MatrixType(0, -1, 1, 0, 0, 0));

    // GetD changes nothing.
    EXPECT_EQ(m.m_Rotation, -270);
}

TEST(DecomposedMatrix, ComposedMapsPointsAsMatrixThenParts)
{
    DM m = Make(1, 0, 0, 1, 0, 0);
    m.m_ScaleX = 2;
    m.m_TranslateX = 5;
    const DM::MatrixType full = m.GetComposed();
    const Vantrelle::Bastra::Point<F::UserSpace> p =
        full.Transform(Vantrelle::Bastra::Point<F::ContentSpace>(3, 4));
    // 3 is scaled to 6 and then moved by 5; moving first would give 16.
    EXPECT_EQ(p.GetX(), 11);
    EXPECT_EQ(p.GetY(), 4);
}
