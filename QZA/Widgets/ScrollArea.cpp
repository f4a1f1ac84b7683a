#include "QZA/Widgets/ScrollArea.h"

#include "QZA/Widgets/CurrentUITheme.h"
#include "QZA/Widgets/ScrollBar.h"
#include "QZA/Widgets/StyleSheetPieces.h"

namespace Vantrelle {
namespace QZA {

using namespace StyleSheetPieces;

ScrollArea::ScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new ScrollBar(Qt::Vertical, this));
    OnUIThemeChanged(CurrentUITheme());
}

ScrollArea::~ScrollArea() = default;

void ScrollArea::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(QStringLiteral("QScrollArea{\tbackground-color: ") + C(theme, 7) + QStringLiteral(";\tborder: ") +
                  P(1) + QStringLiteral(" solid ") + C(theme, 11) + QStringLiteral(";}"));
    update();
}

} // namespace QZA
} // namespace Vantrelle
