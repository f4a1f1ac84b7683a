#include "QZA/Widgets/TabWidget.h"

#include <QTabBar>

#include "QZA/Widgets/CurrentUITheme.h"
#include "QZA/Widgets/StyleSheetPieces.h"

namespace Vantrelle {
namespace QZA {

using namespace StyleSheetPieces;

TabWidget::TabWidget(QWidget* parent) : QTabWidget(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(CurrentUITheme());
}

TabWidget::~TabWidget() = default;

void TabWidget::OnUIThemeChanged(UITheme theme)
{
    const QString pane = QStringLiteral("QTabWidget{\tfont-size: %1px;}QTabWidget::pane{\tbackground-color: ") +
                         C(theme, 7) + QStringLiteral(";\tborder: %2px solid ") + C(theme, 11) + QStringLiteral(";}");
    setStyleSheet(pane.arg(S(11)).arg(S(1)));

    // A tab's left, top and right borders; none at the bottom.
    const QString borders = QStringLiteral(";\tborder-left: %9px solid ") + C(theme, 11) +
                            QStringLiteral(";\tborder-top: %9px solid ") + C(theme, 11) +
                            QStringLiteral(";\tborder-right: %9px solid ") + C(theme, 11) +
                            QStringLiteral(";\tborder-bottom: 0px solid ") + C(theme, 11);
    const QString bar =
        QStringLiteral("QTabBar{\tbackground-color: ") + C(theme, 19) +
        QStringLiteral(";}QTabBar::tab{\tmin-width: %1px;\tpadding-left: %2px;\tpadding-right: %3px;\tpadding-top: "
                       "%4px;\tpadding-bottom: %5px;\tmin-height: %6px;\tfont-size: %7px;\tborder-top-left-radius: "
                       "%8px;\tborder-top-right-radius: %8px;\tborder-bottom-left-radius: "
                       "0px;\tborder-bottom-right-radius: 0px;\tcolor: ") +
        C(theme, 14) + QStringLiteral(";}QTabBar::tab:selected{\tbackground-color: ") + C(theme, 7) + borders +
        QStringLiteral(";}QTabBar::tab:!selected{\tbackground-color: ") + C(theme, 19) + borders +
        QStringLiteral(";}QDialog QTabBar::tab:hover:!selected{\tbackground-color: ") + C(theme, 20) + borders +
        QStringLiteral(";}");
    tabBar()->setStyleSheet(
        bar.arg(S(8)).arg(S(5)).arg(S(5)).arg(S(1)).arg(S(1)).arg(S(20)).arg(S(11)).arg(S(2)).arg(S(1)));
    update();
}

Tab::Tab(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setStyleSheet(QStringLiteral("QWidget{font-size: %1px}").arg(S(11)));
}

Tab::~Tab() = default;

} // namespace QZA
} // namespace Vantrelle
