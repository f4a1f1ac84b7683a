/*
 * Checks the geometry types: their arithmetic, their refusal of bad input and the separation of
 * coordinate spaces. Space mismatches are probed at compile time with static_assert, the rest at
 * run time. Most refused calls run inside CaughtErrors, and the resulting list goes to
 * ExpectOneError, which compares its code and its data with texts built by Data. Results are
 * compared exactly where the numbers are representable in binary, and within 1e-12 where division
 * or decimal fractions round.
 */
#include "Bastra/Geometry.h"
#include "Bastra/GeometryAngle.h"
#include "Bastra/GeometryMatrix.h"

#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

#include "Bastra/Errors.h"
#include "Folvex/CoordinateSpaces.h"

namespace B = Vantrelle::Bastra;
namespace F = Vantrelle::Folvex;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

template <typename... Values>
std::list<std::wstring> Data(Values... values)
{
    return {B::Error::Type2WStr(values).text...};
}

// Without a data argument the error must carry no data at all; the empty default is compared too.
void ExpectOneError(const B::Errors& errors, B::ErrorCode code,
                    const std::list<std::wstring>& data = {})
{
    // ASSERT stops this helper before errors[0] is read from an empty list, but the calling test
    // goes on.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, B::GetErrorCodeString(code));
    EXPECT_EQ(errors[0].data, data);
}

// Whether first * then compiles.
template <class M1, class M2, class = void>
struct Composable : std::false_type
{
};
// Chosen when the product is well formed; otherwise substitution fails quietly and the false
// primary template remains.
template <class M1, class M2>
struct Composable<M1, M2, std::void_t<decltype(std::declval<M1>() * std::declval<M2>())>>
    : std::true_type
{
};

typedef B::Point<F::UserSpace> UserPoint;
typedef B::Point<F::ContentSpace> ContentPoint;
typedef B::RectAlt<F::UserSpace> UserRect;
typedef B::RectAlt<F::ContentSpace> ContentRect;

} // namespace

TEST(Geometry, SpacesAreDistinctTypes)
{
    static_assert(!std::is_convertible_v<UserPoint, ContentPoint>);
    static_assert(!std::is_convertible_v<UserRect, ContentRect>);
    static_assert(!std::is_convertible_v<B::Size<F::UserSpace>, B::Size<F::ContentSpace>>);
    static_assert(std::is_same_v<UserPoint::CS, F::UserSpace>);
    static_assert(std::is_same_v<UserPoint::Unit, double>);
    static_assert(std::is_same_v<B::Matrix<F::ContentSpace, F::UserSpace>::FromCS, F::ContentSpace>);
    static_assert(std::is_same_v<B::Matrix<F::ContentSpace, F::UserSpace>::ToCS, F::UserSpace>);
    static_assert(std::is_same_v<B::RightAnglesDegs::Unit, std::uint16_t>);

    // Maps compose only when the spaces meet.
    typedef B::Matrix<F::ObjectContextSpace, F::ContentSpace> ObjectToContent;
    typedef B::Matrix<F::ContentSpace, F::UserSpace> ContentToUser;
    static_assert(Composable<ObjectToContent, ContentToUser>::value);
    // The middle space B would have to be both UserSpace and ObjectContextSpace, so deduction
    // fails and no operator* fits.
    static_assert(!Composable<ContentToUser, ObjectToContent>::value);
    static_assert(std::is_same_v<decltype(std::declval<ObjectToContent>() * std::declval<ContentToUser>()),
                                 B::Matrix<F::ObjectContextSpace, F::UserSpace>>);
}

TEST(Geometry, MatricesConvertBetweenSpaces)
{
    // Sends (x, y) to (5 - y, x): a quarter turn, then a shift of 5.
    const B::Matrix<F::ObjectContextSpace, F::ContentSpace> objectToContent(0, 1, -1, 0, 5, 0);
    const B::Matrix<F::ContentSpace, F::UserSpace> contentToUser(2, 0, 0, 3, 10, 20);

    const B::Point<F::ObjectContextSpace> p(1, 2);
    const ContentPoint inContent = objectToContent.Transform(p);
    EXPECT_EQ(inContent, ContentPoint(3, 1)); // (0*1 - 1*2 + 5, 1*1 + 0*2 + 0)
    const UserPoint inUser = contentToUser.Transform(inContent);
    EXPECT_EQ(inUser, UserPoint(16, 23));

    // The product maps in one step what the two maps do in a row.
    const B::Matrix<F::ObjectContextSpace, F::UserSpace> objectToUser = objectToContent * contentToUser;
    // The product is [0 3 -2 0 20 20], so (1, 2) gives -2*2 + 20 = 16 and 3*1 + 20 = 23. Small
    // integers make exact comparison possible.
    EXPECT_EQ(objectToUser.Transform(p), inUser);

    // Offsets are not translated.
    EXPECT_EQ(contentToUser.Transform(B::Offset<F::ContentSpace>(1, 1)), B::Offset<F::UserSpace>(2, 3));

    const B::Segment<F::ContentSpace> segment(ContentPoint(0, 0), ContentPoint(1, 1));
    EXPECT_EQ(contentToUser.Transform(segment), B::Segment<F::UserSpace>(10, 20, 12, 23));
    EXPECT_EQ(segment.GetOffset(), B::Offset<F::ContentSpace>(1, 1));

    // The inverse leads back.
    const B::Matrix<F::UserSpace, F::ObjectContextSpace> back = objectToUser.GetInverted();
    const B::Point<F::ObjectContextSpace> again = back.Transform(inUser);
    // The determinant is 6, and dividing by it rounds, hence the tolerance.
    EXPECT_NEAR(again.GetX(), 1, 1e-12);
    EXPECT_NEAR(again.GetY(), 2, 1e-12);

    // The bounds of a rectangle under a general map hold all its corners.
    const B::Matrix<F::ContentSpace, F::UserSpace> turn(0, 1, -1, 0, 0, 0);
    // The corners land on (0, 0), (0, 10), (-20, 0) and (-20, 10), whose extremes form the
    // expected rectangle.
    EXPECT_EQ(turn.TransformBounds(ContentRect(0, 0, 10, 20)), UserRect(-20, 0, 0, 10));
}

TEST(Geometry, PointAndOffsetArithmetic)
{
    UserPoint p(1, 2);
    p += B::Offset<F::UserSpace>(3, 4);
    EXPECT_EQ(p, UserPoint(4, 6));
    EXPECT_EQ(p - UserPoint(1, 1), B::Offset<F::UserSpace>(3, 5));
    EXPECT_EQ(p - B::Offset<F::UserSpace>(4, 6), UserPoint(0, 0));
}

TEST(Geometry, SizeAndRectRefuseNegativeAndNonFiniteLengths)
{
    struct Case
    {
        double width, height;
        bool valid;
    };
    // Negative zero counts as a valid length; it compares equal to zero.
    const Case cases[] = {
        {0, 0, true},    {-0.0, 0, true}, {1.5, 2, true},  {-1, 0, false},
        {0, -1, false},  {notANumber, 1, false}, {1, notANumber, false}, {infinity, 1, false},
        {1, -infinity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const B::Errors sizeErrors = B::CaughtErrors([&] { B::Size<F::UserSpace>(c.width, c.height); });
        // The origin (1, 2) is fixed and finite, so the lengths alone decide whether Rect throws.
        const B::Errors rectErrors = B::CaughtErrors([&] { B::Rect<F::GlyphSpace>(1, 2, c.width, c.height); });
        if (c.valid) {
            EXPECT_TRUE(sizeErrors.empty());
            EXPECT_TRUE(rectErrors.empty());
        } else {
            ExpectOneError(sizeErrors, B::wrongParam);
            ExpectOneError(rectErrors, B::wrongParam);
        }
    }
    ExpectOneError(B::CaughtErrors([] { B::Rect<F::GlyphSpace>(notANumber, 0, 1, 1); }), B::wrongParam);
    ExpectOneError(B::CaughtErrors([] { B::Rect<F::GlyphSpace>(0, infinity, 1, 1); }), B::wrongParam);

    // Setters keep the same rule and leave the value as it was.
    B::Size<F::ContentSpace> size(1, 2);
    ExpectOneError(B::CaughtErrors([&] { size.SetWidth(-3); }), B::wrongParam, Data(-3.0));
    EXPECT_THROW(size.SetHeight(notANumber), B::Errors);
    EXPECT_EQ(size, B::Size<F::ContentSpace>(1, 2));

    const B::Rect<F::GlyphSpace> rect(1, 2, 3, 4);
    EXPECT_EQ(rect.GetRectAlt(), B::RectAlt<F::GlyphSpace>(1, 2, 4, 6));
}

TEST(Geometry, ScaleChecksFactorsAndKeepsObjectOnFailure)
{
    UserRect rect(1, 2, 3, 4);
    rect.Scale(2, 0.5);
    EXPECT_EQ(rect, UserRect(2, 1, 6, 2)); // about the origin, not the centre

    ExpectOneError(B::CaughtErrors([&] { rect.Scale(-1, 1); }), B::wrongParam, Data(-1.0, 1.0));
    EXPECT_THROW(rect.Scale(1, notANumber), B::Errors);
    EXPECT_THROW(rect.Scale(infinity, 1), B::Errors);
    EXPECT_EQ(rect, UserRect(2, 1, 6, 2));

    rect.Scale(0, 1); // flattening is allowed
    EXPECT_EQ(rect, UserRect(0, 1, 0, 2));

    // Components may be negative, factors may not: 2*1.5 = 3 and -4*0.25 = -1.
    B::Offset<F::UserSpace> offset(2, -4);
    offset.Scale(1.5, 0.25);
    EXPECT_EQ(offset, B::Offset<F::UserSpace>(3, -1));
    ExpectOneError(B::CaughtErrors([&] { offset.Scale(1, -2); }), B::wrongParam, Data(1.0, -2.0));
    EXPECT_THROW(offset.Scale(notANumber, 1), B::Errors);
    EXPECT_EQ(offset, B::Offset<F::UserSpace>(3, -1));
}

TEST(Geometry, SimpleMatrixAcceptsOnlyAxisAlignedFiniteShapes)
{
    typedef B::SimpleMatrix<F::ContentSpace, F::ContentSpace> M;
    EXPECT_NO_THROW(M(0, 1, -1, 0, 0, 0)); // quarter turn
    EXPECT_NO_THROW(M(2, 0, 0, 3, 5, 5));
    EXPECT_NO_THROW(M(0, 0, 0, 0, 0, 0));
    EXPECT_NO_THROW(M(-1, 0, 0, 1, 0, 0)); // mirror
    // Neither a, d nor b, c is a zero pair here, so the shape check reports its four entries.
    ExpectOneError(B::CaughtErrors([] { M(1, 1, 0, 1, 0, 0); }), B::wrongParam, Data(1.0, 1.0, 0.0, 1.0));
    // With b and c zero the shape check would let this NaN through; the finiteness check stops it
    // and reports all six entries. Comparing texts also gets round a NaN being unequal to itself.
    ExpectOneError(B::CaughtErrors([] { M(notANumber, 0, 0, 1, 0, 0); }), B::wrongParam,
                   Data(notANumber, 0.0, 0.0, 1.0, 0.0, 0.0));
    ExpectOneError(B::CaughtErrors([] { M(1, 0, 0, 1, infinity, 0); }), B::wrongParam,
                   Data(1.0, 0.0, 0.0, 1.0, infinity, 0.0));
}

TEST(Geometry, Inversion)
{
    typedef B::SimpleMatrix<F::ObjectContextSpace, F::UserSpace> M;
    // The determinant is 2*4 = 8, giving factors 4/8 = 0.5 and 2/8 = 0.25 and translations -4*10/8
    // = -5 and -2*20/8 = -5.
    const B::SimpleMatrix<F::UserSpace, F::ObjectContextSpace> inverse = M(2, 0, 0, 4, 10, 20).GetInverted();
    // The off-diagonal zeros come out as -0.0, which still compares equal to 0. The extra
    // parentheses keep the macro from splitting at the template's comma.
    EXPECT_EQ(inverse, (B::SimpleMatrix<F::UserSpace, F::ObjectContextSpace>(0.5, 0, 0, 0.25, -5, -5)));
    // The determinant is 8 and the inverse's is 0.125; powers of two divide exactly, so the round
    // trip restores every entry.
    EXPECT_EQ(M(0, 2, -4, 0, 1, 1).GetInverted().GetInverted(), M(0, 2, -4, 0, 1, 1));

    ExpectOneError(B::CaughtErrors([] { M(0, 0, 0, 0, 0, 0).GetInverted(); }), B::operationNotAvailable);
    ExpectOneError(B::CaughtErrors([] { M(0, 0, 0, 5, 0, 0).GetInverted(); }), B::operationNotAvailable);
    // Too large to invert in finite numbers: refused, not a silent zero map.
    ExpectOneError(B::CaughtErrors([] { M(1e200, 0, 0, 1e200, 0, 0).GetInverted(); }), B::operationNotAvailable);

    typedef B::Matrix<F::UnscaledTextSpace, F::UserSpace> G;
    const G rotation(0.6, 0.8, -0.8, 0.6, 3, 4);
    // Mapping there and back stays in UnscaledTextSpace; 0.6 and 0.8 have no exact binary form, so
    // the entries are tested for being near the identity.
    const B::Matrix<F::UnscaledTextSpace, F::UnscaledTextSpace> identity = rotation * rotation.GetInverted();
    EXPECT_NEAR(identity.GetA(), 1, 1e-12);
    EXPECT_NEAR(identity.GetB(), 0, 1e-12);
    EXPECT_NEAR(identity.GetC(), 0, 1e-12);
    EXPECT_NEAR(identity.GetD(), 1, 1e-12);
    EXPECT_NEAR(identity.GetE(), 0, 1e-12);
    EXPECT_NEAR(identity.GetF(), 0, 1e-12);
    // Matrix takes any entries, so the throw comes from GetInverted, where 1*4 - 2*2 = 0.
    ExpectOneError(B::CaughtErrors([] { G(1, 2, 2, 4, 0, 0).GetInverted(); }), B::operationNotAvailable);
}

TEST(Geometry, SimpleMatrixTransformsRectanglesNormalised)
{
    typedef B::SimpleMatrix<F::ContentSpace, F::ContentSpace> M;
    // Two opposite corners suffice for an axis-aligned map: they land on (0, 0) and (-20, 10), and
    // normalising sorts the coordinates.
    EXPECT_EQ(M(0, 1, -1, 0, 0, 0).Transform(ContentRect(0, 0, 10, 20)), ContentRect(-20, 0, 0, 10));

    // The corners become (-1, 2) and (-3, 4), so the x values must be swapped.
    const ContentRect mirrored = M(-1, 0, 0, 1, 0, 0).Transform(ContentRect(1, 2, 3, 4));
    EXPECT_EQ(mirrored, ContentRect(-3, 2, -1, 4));
    EXPECT_TRUE(mirrored.IsNormalized());

    const ContentRect flipped = M(1, 0, 0, -2, 0, 100).Transform(ContentRect(0, 0, 5, 10));
    EXPECT_EQ(flipped, ContentRect(0, 80, 5, 100));

    // Composed axis-aligned maps stay axis-aligned.
    const M turnThenScale = M(0, 1, -1, 0, 0, 0) * M(2, 0, 0, 3, 1, 1);
    EXPECT_EQ(turnThenScale, M(0, 3, -2, 0, 1, 1));
}

TEST(Geometry, RightAngles)
{
    struct Case
    {
        std::uint16_t degrees;
        bool clockwise;
        std::uint16_t stored;
    };
    // Input is reduced first, then turned clockwise: 630 becomes 270, and counter-clockwise 360 -
    // 270 = 90. A counter-clockwise 0 must stay 0 and not become 360. 65520 is 182*360, the
    // largest multiple of 90 that fits 16 bits.
    const Case cases[] = {
        {0, true, 0},     {90, true, 90},    {90, false, 270}, {450, true, 90},
        {0, false, 0},    {270, false, 90},  {180, false, 180}, {720, true, 0},
        {65520, false, 0}, {630, false, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + (c.clockwise ? " clockwise" : " counter-clockwise"));
        const B::RightAnglesDegs angle(c.degrees, c.clockwise);
        EXPECT_EQ(angle.GetDegrees(), c.stored);
        EXPECT_EQ(angle.GetDegrees(false), (360 - c.stored) % 360);
    }
    for (std::uint16_t bad : {45, 1, 89, 91, 65535}) {
        SCOPED_TRACE(bad);
        ExpectOneError(B::CaughtErrors([&] { B::RightAnglesDegs(bad, true); }), B::wrongParam, Data(bad));
    }

    // Rotations in a row, and undoing one.
    const B::RightAnglesDegs quarter(90, true);
    EXPECT_EQ(quarter + B::RightAnglesDegs(270, true), B::RightAnglesDegs());
    EXPECT_EQ(B::RightAnglesDegs(270, true) + B::RightAnglesDegs(180, true), quarter);
    EXPECT_EQ(-quarter, B::RightAnglesDegs(90, false));
    EXPECT_EQ(quarter + -quarter, B::RightAnglesDegs());
    EXPECT_TRUE(quarter.IsSideways());
    EXPECT_FALSE(B::RightAnglesDegs(180, false).IsSideways());
}
