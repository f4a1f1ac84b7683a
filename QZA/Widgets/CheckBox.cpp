/*
 * Gives a check box its look wholly through one style sheet, with no painting of its own. The
 * constructor and every theme change use the same method, which joins theme colours, indicator
 * size and image names and sets the result as a whole.
 */
#include "QZA/Widgets/CheckBox.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

CheckBox::CheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    // Layouts then align the box by its full widget rectangle, not by the one the style suggests.
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

CheckBox::~CheckBox() = default;

void CheckBox::OnUIThemeChanged(UITheme theme)
{
    // A box pressed under the mouse matches both the hover and the pressed rule; of rules with
    // equal weight the later one wins, so pressed has to stay after hover.
    const QString sheet =
        QStringLiteral("QCheckBox{\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 14) +
        QStringLiteral(";}QCheckBox:disabled{\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 15) +
        QStringLiteral(";}QCheckBox::indicator{\twidth: %2px;\theight: %3px;\tborder: 0px solid ") +
        SheetColor(theme, 11) +
        QStringLiteral(
            ";}QCheckBox::indicator:unchecked{\timage: url(\":/Images/OptionsDialog/check-box-off-normal.%4\");}"
            "QCheckBox::indicator:unchecked:disabled{\timage: url(\":/Images/OptionsDialog/check-box-off-disabled.%4\");}"
            "QCheckBox::indicator:unchecked:hover{\timage: url(\":/Images/OptionsDialog/check-box-off-hover.%4\");}"
            "QCheckBox::indicator:unchecked:pressed{\timage: url(\":/Images/OptionsDialog/check-box-off-pressed.%4\");}"
            "QCheckBox::indicator:checked{\timage: url(\":/Images/OptionsDialog/check-box-on-normal.%4\");}"
            "QCheckBox::indicator:checked:disabled{\timage: url(\":/Images/OptionsDialog/check-box-on-disabled.%4\");}"
            "QCheckBox::indicator:checked:hover{\timage: url(\":/Images/OptionsDialog/check-box-on-hover.%4\");}"
            "QCheckBox::indicator:checked:pressed{\timage: url(\":/Images/OptionsDialog/check-box-on-pressed.%4\");}"
            "QCheckBox::indicator:indeterminate{\timage: "
            "url(\":/Images/OptionsDialog/check-box-indeterminate-normal.%4\");}"
            "QCheckBox::indicator:indeterminate:disabled{\timage: "
            "url(\":/Images/OptionsDialog/check-box-indeterminate-disabled.%4\");}"
            "QCheckBox::indicator:indeterminate:hover{\timage: "
            "url(\":/Images/OptionsDialog/check-box-indeterminate-hover.%4\");}"
            "QCheckBox::indicator:indeterminate:pressed{\timage: "
            "url(\":/Images/OptionsDialog/check-box-indeterminate-pressed.%4\");}");
    // Each arg fills every copy of the lowest marker left: both font sizes, the width, the height,
    // then all the image endings. At scale 2 the sizes are 22, 28 and 28. The colours are already
    // joined in, so they must not contain a marker.
    setStyleSheet(sheet.arg(GetUIScaledSize(11))
                      .arg(GetUIScaledSize(14))
                      .arg(GetUIScaledSize(14))
                      .arg(GetUIScaledResourceFormat()));
    update();
}

} // namespace QZA
} // namespace Vantrelle
