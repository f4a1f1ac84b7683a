#include "QZA/Widgets/GroupBox.h"

#include "QZA/Widgets/CurrentUITheme.h"
#include "QZA/Widgets/StyleSheetPieces.h"

namespace Vantrelle {
namespace QZA {

using namespace StyleSheetPieces;

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(CurrentUITheme());
}

GroupBox::~GroupBox() = default;

void GroupBox::OnUIThemeChanged(UITheme theme)
{
    const QString sheet =
        QStringLiteral("QGroupBox{\tfont-size: %1px;\tbackground-color: ") + C(theme, 7) +
        QStringLiteral(";\tborder: %2px solid ") + C(theme, 11) +
        QStringLiteral(";\tmargin-top: %3px; /* leave space at the top for the title */\tborder-radius: %4px;}") +
        QStringLiteral("QGroupBox::title{\tsubcontrol-origin: margin;\tsubcontrol-position: top left;\tleft: "
                       "%5px;\tcolor: ") +
        C(theme, 14) + QStringLiteral(";}");
    setStyleSheet(sheet.arg(S(11)).arg(S(1)).arg(S(8)).arg(S(2)).arg(S(10)));
    update();
}

} // namespace QZA
} // namespace Vantrelle
