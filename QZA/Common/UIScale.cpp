/*
 * Converts lengths through a factor table and turns design sizes into pixels with a process-wide
 * scale factor. The display unit, the screen's values and the factor are plain globals without
 * locking. A positive factor set before InitScaleValues is kept; otherwise InitScaleValues derives
 * one from the screen, so it has to run before sizes are scaled. The image format follows from the
 * same factor and the device pixel ratio.
 */
#include "QZA/Common/UIScale.h"

#include <cmath>
#include <limits>

#include <QGuiApplication>
#include <QScreen>

namespace Vantrelle {
namespace QZA {
namespace {

const int UnitCount = 4;

// From the row's unit to the column's: the exact factors the product has
// always used (not all derived from 2.54 and 72).
const double ConversionFactors[UnitCount][UnitCount] = {
    {1, 2.54, 25.4, 72},
    {0.393701, 1, 10, 28.346456692913403},
    {0.0393701, 0.1, 1, 2.83464566929134},
    {0.0138888888888889, 0.035277777777777804, 0.352777777777778, 1},
};

CommonUnit l_CommonUnit = CommonUnitInches;
double l_LogicalDPI = 0;
double l_PhysicalDPI = 0;
double l_DevicePixelRatio = 0;
// 0 stands for automatic and not yet resolved; while it is 0, finite sizes scale to 0.
double l_UIScaleFactor = 0;

bool IsUnit(CommonUnit unit)
{
    return static_cast<int>(unit) >= 0 && static_cast<int>(unit) < UnitCount;
}

double PositiveOr(double value, double fallback)
{
    // Infinity passes the comparison with 0, so the finite test is needed as well.
    return std::isfinite(value) && value > 0 ? value : fallback;
}

} // namespace

CommonUnit GetCommonUnit()
{
    return l_CommonUnit;
}

void SetCommonUnit(CommonUnit unit)
{
    l_CommonUnit = unit;
}

double UnitConversion(CommonUnit from, double value, CommonUnit to)
{
    if (from == to || !IsUnit(from) || !IsUnit(to))
        return value;
    return value * ConversionFactors[from][to];
}

double UnitConversion(CommonUnit from, double value)
{
    return UnitConversion(from, value, l_CommonUnit);
}

double UnitConversion(double value, CommonUnit to)
{
    return UnitConversion(l_CommonUnit, value, to);
}

double Round(double value)
{
    return value > 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
}

void InitScaleValues()
{
    l_LogicalDPI = 72;
    l_PhysicalDPI = 72;
    l_DevicePixelRatio = 1;
    // The cast gives null when there is no application or one without a GUI; the defaults of 72
    // and 1 then stay.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (!screens.isEmpty() && screens.first() != nullptr) {
            const QScreen* screen = screens.first();
            l_LogicalDPI = PositiveOr(screen->logicalDotsPerInch(), 72);
            l_PhysicalDPI = PositiveOr(screen->physicalDotsPerInch(), 72);
            l_DevicePixelRatio = PositiveOr(screen->devicePixelRatio(), 1);
        }
    }
    // Resolved once: at 96 logical DPI the factor becomes 96 / 72 = 1.333, and a later call leaves
    // it alone unless it was set back to 0.
    if (l_UIScaleFactor == 0) {
        l_UIScaleFactor = 1;
        if (l_LogicalDPI > 90)
            l_UIScaleFactor = PositiveOr(l_LogicalDPI / 72, 1);
    }
}

double GetLogicalDPI()
{
    return l_LogicalDPI;
}

double GetPhysicalDPI()
{
    return l_PhysicalDPI;
}

double GetDevicePixelRatio()
{
    return l_DevicePixelRatio;
}

double GetUIScaleFactor()
{
    return l_UIScaleFactor;
}

void SetUIScaleFactor(double factor)
{
    l_UIScaleFactor = PositiveOr(factor, 0);
}

bool IsUIScaled()
{
    return l_UIScaleFactor != 1 || l_DevicePixelRatio != 1;
}

int GetUIScaledSize(double size)
{
    const double scaled = Round(size * l_UIScaleFactor);
    // NaN must go first: the negated comparison below is true for it, so it would come out as the
    // lowest int.
    if (std::isnan(scaled))
        return 0;
    // Sizes far outside int come only from absurd inputs; keep them in range.
    if (!(scaled > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(scaled < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(scaled);
}

double GetUIScaledSizeF(double size)
{
    return size * l_UIScaleFactor;
}

QString GetUIScaledResourceFormat()
{
    return IsUIScaled() ? QStringLiteral("svg") : QStringLiteral("png");
}

} // namespace QZA
} // namespace Vantrelle
