/*
 * Styles a titled group box from the theme's colours and the scaled sizes, once in the constructor
 * and again on each theme change.
 */
#include "QZA/Widgets/GroupBox.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

GroupBox::~GroupBox() = default;

void GroupBox::OnUIThemeChanged(UITheme theme)
{
    // The colours are joined in first and the sizes filled in afterwards, so a colour's text must
    // not contain a % followed by a digit. The top margin, 8 before scaling, makes room for the
    // title.
    const QString sheet =
        QStringLiteral("QGroupBox{\tfont-size: %1px;\tbackground-color: ") + SheetColor(theme, 7) +
        QStringLiteral(";\tborder: %2px solid ") + SheetColor(theme, 11) +
        QStringLiteral(";\tmargin-top: %3px; /* leave space at the top for the title */\tborder-radius: %4px;}") +
        QStringLiteral("QGroupBox::title{\tsubcontrol-origin: margin;\tsubcontrol-position: top left;\tleft: "
                       "%5px;\tcolor: ") +
        SheetColor(theme, 14) + QStringLiteral(";}");
    setStyleSheet(sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(1)).arg(GetUIScaledSize(8)).arg(GetUIScaledSize(2)).arg(GetUIScaledSize(10)));
    update();
}

} // namespace QZA
} // namespace Vantrelle
