/*
 * Styles the tab widget with two sheets, one on the widget for font and pane and one on its tab
 * bar, both rebuilt on each theme change. The plain page gets a font-size sheet once, at
 * construction.
 */
#include "QZA/Widgets/TabWidget.h"

#include <QTabBar>

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

TabWidget::TabWidget(QWidget* parent) : QTabWidget(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

TabWidget::~TabWidget() = default;

void TabWidget::OnUIThemeChanged(UITheme theme)
{
    const QString pane = QStringLiteral("QTabWidget{\tfont-size: %1px;}QTabWidget::pane{\tbackground-color: ") +
                         SheetColor(theme, 7) + QStringLiteral(";\tborder: %2px solid ") + SheetColor(theme, 11) + QStringLiteral(";}");
    setStyleSheet(pane.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(1)));

    // A tab's left, top and right borders; none at the bottom.
    const QString borders = QStringLiteral(";\tborder-left: %9px solid ") + SheetColor(theme, 11) +
                            QStringLiteral(";\tborder-top: %9px solid ") + SheetColor(theme, 11) +
                            QStringLiteral(";\tborder-right: %9px solid ") + SheetColor(theme, 11) +
                            QStringLiteral(";\tborder-bottom: 0px solid ") + SheetColor(theme, 11);
    // The borders text is joined in three times before any arg call, so its %9 markers are filled
    // along with the rest. It ends without a semicolon or brace; the piece after it supplies ";}".
    // The hover colour applies only to unselected tabs inside a QDialog.
    const QString bar =
        QStringLiteral("QTabBar{\tbackground-color: ") + SheetColor(theme, 19) +
        QStringLiteral(";}QTabBar::tab{\tmin-width: %1px;\tpadding-left: %2px;\tpadding-right: %3px;\tpadding-top: "
                       "%4px;\tpadding-bottom: %5px;\tmin-height: %6px;\tfont-size: %7px;\tborder-top-left-radius: "
                       "%8px;\tborder-top-right-radius: %8px;\tborder-bottom-left-radius: "
                       "0px;\tborder-bottom-right-radius: 0px;\tcolor: ") +
        SheetColor(theme, 14) + QStringLiteral(";}QTabBar::tab:selected{\tbackground-color: ") + SheetColor(theme, 7) + borders +
        QStringLiteral(";}QTabBar::tab:!selected{\tbackground-color: ") + SheetColor(theme, 19) + borders +
        QStringLiteral(";}QDialog QTabBar::tab:hover:!selected{\tbackground-color: ") + SheetColor(theme, 20) + borders +
        QStringLiteral(";}");
    // The nine values go to %1 to %9 in order: minimum width 8, paddings 5, 5, 1 and 1, minimum
    // height 20, font 11, corner radius 2 and border 1, each scaled.
    tabBar()->setStyleSheet(
        bar.arg(GetUIScaledSize(8)).arg(GetUIScaledSize(5)).arg(GetUIScaledSize(5)).arg(GetUIScaledSize(1)).arg(GetUIScaledSize(1)).arg(GetUIScaledSize(20)).arg(GetUIScaledSize(11)).arg(GetUIScaledSize(2)).arg(GetUIScaledSize(1)));
    update();
}

Tab::Tab(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    // The QWidget selector also matches the page's child widgets, so they take this font size
    // unless a rule of their own overrides it.
    setStyleSheet(QStringLiteral("QWidget{font-size: %1px}").arg(GetUIScaledSize(11)));
}

Tab::~Tab() = default;

} // namespace QZA
} // namespace Vantrelle
