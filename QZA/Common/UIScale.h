// The unit in which lengths are shown to the user, conversions between
// units, and the UI scale that turns design sizes into pixels and chooses
// between vector and bitmap images.
#pragma once

#include <QMetaType>
#include <QString>

namespace Vantrelle {
namespace QZA {

// In the order a unit chooser lists them.
enum CommonUnit : int
{
    CommonUnitInches = 0,
    CommonUnitCentimeters = 1,
    CommonUnitMillimeters = 2,
    CommonUnitPoints = 3,
};

CommonUnit GetCommonUnit();
void SetCommonUnit(CommonUnit unit);

// The value times the factor from one unit to the other; unchanged when the
// units are equal or either is out of range.
double UnitConversion(CommonUnit from, double value, CommonUnit to);
// To, and from, the current display unit.
double UnitConversion(CommonUnit from, double value);
double UnitConversion(double value, CommonUnit to);

// Half away from zero: 2.5 gives 3, -2.5 gives -3.
double Round(double value);

// Reads the first screen's values and resolves an automatic scale factor:
// the logical DPI / 72 when the screen has more than 90 logical DPI, else 1.
void InitScaleValues();
double GetLogicalDPI();
double GetPhysicalDPI();
double GetDevicePixelRatio();

double GetUIScaleFactor();
// 0 asks for automatic; so does a negative or non-finite factor, which
// would otherwise make every size of the interface negative or undefined.
void SetUIScaleFactor(double factor);
// The factor is not 1 or the device pixel ratio is not 1.
bool IsUIScaled();
// The size times the factor, rounded half away from zero.
int GetUIScaledSize(double size);
double GetUIScaledSizeF(double size);
// "svg" when the interface is scaled, else "png".
QString GetUIScaledResourceFormat();

} // namespace QZA
} // namespace Vantrelle

Q_DECLARE_METATYPE(Vantrelle::QZA::CommonUnit)
