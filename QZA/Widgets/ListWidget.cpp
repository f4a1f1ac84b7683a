/*
 * Shows a Qt list under one style sheet made of theme colours and scaled pixel sizes. The
 * constructor applies it for the current theme, and each OnUIThemeChanged call replaces the whole
 * sheet.
 */
#include "QZA/Widgets/ListWidget.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Common/UIThemedWidget.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

ListWidget::ListWidget(QWidget* parent) : QListWidget(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

ListWidget::~ListWidget() = default;

void ListWidget::OnUIThemeChanged(UITheme theme)
{
    const QString sheet = QStringLiteral("QListWidget{\tfont-size: %1px;\tbackground-color:") + SheetColor(theme, 16) +
                          QStringLiteral(";\tborder: %2px solid ") + SheetColor(theme, 11) +
                          QStringLiteral(";}QListWidget:enabled{\tcolor: ") + SheetColor(theme, 14) +
                          QStringLiteral(";}QListWidget:disabled{\tcolor: ") + SheetColor(theme, 15) + QStringLiteral(";}");
    // Each arg() fills the lowest marker left, so the font size must come before the border width.
    setStyleSheet(sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(1)));
}

} // namespace QZA
} // namespace Vantrelle
