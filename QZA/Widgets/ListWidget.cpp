#include "QZA/Widgets/ListWidget.h"

#include "QZA/Widgets/CurrentUITheme.h"
#include "QZA/Widgets/StyleSheetPieces.h"

namespace Vantrelle {
namespace QZA {

using namespace StyleSheetPieces;

ListWidget::ListWidget(QWidget* parent) : QListWidget(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(CurrentUITheme());
}

ListWidget::~ListWidget() = default;

void ListWidget::OnUIThemeChanged(UITheme theme)
{
    const QString sheet = QStringLiteral("QListWidget{\tfont-size: %1px;\tbackground-color:") + C(theme, 16) +
                          QStringLiteral(";\tborder: %2px solid ") + C(theme, 11) +
                          QStringLiteral(";}QListWidget:enabled{\tcolor: ") + C(theme, 14) +
                          QStringLiteral(";}QListWidget:disabled{\tcolor: ") + C(theme, 15) + QStringLiteral(";}");
    setStyleSheet(sheet.arg(S(11)).arg(S(1)));
}

} // namespace QZA
} // namespace Vantrelle
