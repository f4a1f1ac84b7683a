/*
 * Gives a Qt menu its theme colours through a style sheet, set by either constructor and replaced
 * on each OnUIThemeChanged call. The highlight of a selected item is a fixed translucent grey,
 * whatever the theme.
 */
#include "QZA/Widgets/Menu.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

Menu::Menu(QWidget* parent)
    : QMenu(parent)
{
    OnUIThemeChanged(GetCurrentUITheme());
}

Menu::Menu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
    OnUIThemeChanged(GetCurrentUITheme());
}

Menu::~Menu() = default;

void Menu::OnUIThemeChanged(UITheme theme)
{
    const QString sheet = QStringLiteral("QMenu{\tfont-size: %1px;\tbackground-color: ") + SheetColor(theme, 7) +
                          QStringLiteral(";\tcolor: ") + SheetColor(theme, 14) +
                          QStringLiteral(";\tmargin: %2px;}QMenu::item:selected{\tbackground: rgba(100, 100, 100, 150);}");
    // The first arg() is the font size, the second the margin.
    setStyleSheet(sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(1)));
}

} // namespace QZA
} // namespace Vantrelle
