/*
 * Replaces both of Qt's scroll bars while being constructed, then styles its own background and
 * border; a theme change repeats only the styling.
 */
#include "QZA/Widgets/ScrollArea.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/ScrollBar.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

ScrollArea::ScrollArea(QWidget* parent) : QScrollArea(parent)
{
    // The scroll area takes ownership of the new bar and deletes the one it replaces.
    setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new ScrollBar(Qt::Vertical, this));
    OnUIThemeChanged(GetCurrentUITheme());
}

ScrollArea::~ScrollArea() = default;

void ScrollArea::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(QStringLiteral("QScrollArea{\tbackground-color: ") + SheetColor(theme, 7) + QStringLiteral(";\tborder: ") +
                  SheetSize(1) + QStringLiteral(" solid ") + SheetColor(theme, 11) + QStringLiteral(";}"));
    update();
}

} // namespace QZA
} // namespace Vantrelle
