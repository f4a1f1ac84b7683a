/*
 * Both helpers print last: SheetColor casts its kind to ColorType unchecked, and SheetSize scales
 * before it prints.
 */
#include "QZA/Widgets/StyleSheet.h"

#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {

QString SheetColor(UITheme theme, int kind)
{
    return PrintForStylesheet(GetThemeColor(theme, static_cast<ColorType>(kind)));
}

QString SheetSize(double size)
{
    return PrintForStylesheet(GetUIScaledSize(size));
}

} // namespace QZA
} // namespace Vantrelle
