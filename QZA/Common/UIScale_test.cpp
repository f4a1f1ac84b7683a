/*
 * Checks the unit table, the rounding and the scale factor through the process-wide values of
 * UIScale, which the tests change and the fixture resets. The expected automatic factor is
 * computed from the screen the test runs on, so the test holds for screens on either side of 90
 * DPI.
 */
#include "QZA/Common/UIScale.h"

#include <cmath>
#include <limits>

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

class QZAUIScale : public ::testing::Test
{
protected:
    // The screen list belongs to the GUI application, so one must exist before a test asks for it.
    static void SetUpTestSuite() { Testing::EnsureApplication(); }
    void TearDown() override
    {
        // The unit and the factor are globals and would carry over into the next test.
        SetCommonUnit(CommonUnitInches);
        SetUIScaleFactor(1);
    }
};

TEST_F(QZAUIScale, UnitConversions)
{
    struct Row
    {
        // Ints, so that the rows can hold 4 and -1, one past each end of the units; such values
        // leave the length unchanged.
        int from;
        double value;
        int to;
        double expected;
    };
    const Row rows[] = {
        {CommonUnitInches, 1, CommonUnitPoints, 72},
        {CommonUnitPoints, 1, CommonUnitInches, 0.0138888888888889},
        {CommonUnitMillimeters, 10, CommonUnitCentimeters, 1},
        {CommonUnitCentimeters, 1, CommonUnitInches, 0.393701},
        {CommonUnitCentimeters, 1, CommonUnitPoints, 28.346456692913403},
        {CommonUnitPoints, 1, CommonUnitCentimeters, 0.035277777777777804},
        {CommonUnitMillimeters, 1, CommonUnitPoints, 2.83464566929134},
        {CommonUnitPoints, 3.5, CommonUnitPoints, 3.5},
        {4, 3.5, CommonUnitPoints, 3.5},
        {CommonUnitInches, 3.5, -1, 3.5},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(row.expected,
                         UnitConversion(static_cast<CommonUnit>(row.from), row.value, static_cast<CommonUnit>(row.to)))
            << row.from << " -> " << row.to;

    SetCommonUnit(CommonUnitMillimeters);
    EXPECT_EQ(CommonUnitMillimeters, GetCommonUnit());
    // The display unit is the target in the first call and the source in the second: 1 inch is
    // 25.4 mm, and 10 mm are 1 cm.
    EXPECT_DOUBLE_EQ(25.4, UnitConversion(CommonUnitInches, 1));
    EXPECT_DOUBLE_EQ(1, UnitConversion(10, CommonUnitCentimeters));
}

TEST_F(QZAUIScale, RoundingAndScaledSizes)
{
    // Rounding -0.4 gives ceil(-0.9), a negative zero, which compares equal to 0. At 1e300 adding
    // 0.5 changes nothing.
    const double roundRows[][2] = {{2.5, 3}, {-2.5, -3}, {0, 0}, {2.4999, 2}, {-0.4, -0}, {1e300, 1e300}};
    for (const auto& row : roundRows)
        EXPECT_EQ(row[1], Round(row[0])) << row[0];

    struct Row
    {
        double factor;
        double size;
        int expected;
    };
    // 10 at 1.25 is 12.5 and goes up to 13, while 10 at 1.333 is 13.33 and goes down to 13; 0.25
    // at 2 is 0.5 and becomes 1.
    const Row rows[] = {{1.25, 10, 13}, {1.333, 10, 13}, {1, 10, 10}, {1, -2.5, -3}, {2, 0.25, 1}};
    for (const Row& row : rows) {
        SetUIScaleFactor(row.factor);
        EXPECT_EQ(row.expected, GetUIScaledSize(row.size)) << row.factor << " x " << row.size;
        EXPECT_DOUBLE_EQ(row.size * row.factor, GetUIScaledSizeF(row.size));
    }
    SetUIScaleFactor(1);
    EXPECT_EQ(std::numeric_limits<int>::max(), GetUIScaledSize(1e300));
    EXPECT_EQ(0, GetUIScaledSize(std::nan("")));
}

TEST_F(QZAUIScale, AutomaticFactorFromTheScreen)
{
    ASSERT_FALSE(QGuiApplication::screens().isEmpty());
    const double logical = QGuiApplication::screens().first()->logicalDotsPerInch();
    const double automatic = logical > 90 ? logical / 72 : 1;

    // 0 and every factor that is not a positive number mean automatic.
    const double automaticRows[] = {0, -1.5, std::nan(""), std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity()};
    for (double factor : automaticRows) {
        SetUIScaleFactor(factor);
        // The setter stores 0 for all of these rows; the real factor is worked out in
        // InitScaleValues.
        EXPECT_EQ(0, GetUIScaleFactor()) << factor;
        InitScaleValues();
        EXPECT_DOUBLE_EQ(automatic, GetUIScaleFactor()) << factor;
        EXPECT_GT(GetUIScaledSize(10), 0);
    }
    EXPECT_DOUBLE_EQ(logical, GetLogicalDPI());
    EXPECT_GT(GetPhysicalDPI(), 0);
    EXPECT_GT(GetDevicePixelRatio(), 0);

    // A factor from the options stays as it is.
    SetUIScaleFactor(1.5);
    InitScaleValues();
    EXPECT_DOUBLE_EQ(1.5, GetUIScaleFactor());
    EXPECT_TRUE(IsUIScaled());
    EXPECT_EQ(QStringLiteral("svg"), GetUIScaledResourceFormat());
    SetUIScaleFactor(1);
    // With the factor at 1, the device pixel ratio alone decides.
    EXPECT_EQ(GetDevicePixelRatio() != 1, IsUIScaled());
    EXPECT_EQ(GetDevicePixelRatio() != 1 ? QStringLiteral("svg") : QStringLiteral("png"),
              GetUIScaledResourceFormat());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
