#include "QZA/Widgets/LineEdit.h"

#include "QZA/Widgets/CurrentUITheme.h"
#include "QZA/Widgets/StyleSheetPieces.h"

namespace Vantrelle {
namespace QZA {

using namespace StyleSheetPieces;

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setFixedHeight(S(22));
    OnUIThemeChanged(CurrentUITheme());
}

LineEdit::~LineEdit() = default;

void LineEdit::OnUIThemeChanged(UITheme theme)
{
    const QString sheet = QStringLiteral("QLineEdit{\tbackground-color: ") + C(theme, 9) +
                          QStringLiteral(";\tborder: %2px solid ") + C(theme, 11) +
                          QStringLiteral(";\tborder-radius: %2px;\tfont-size: %1px;\tcolor: ") + C(theme, 12) +
                          QStringLiteral(";}QLineEdit:disabled{\tbackground-color: ") + C(theme, 10) +
                          QStringLiteral(";\tborder: %2px solid ") + C(theme, 11) +
                          QStringLiteral(";\tborder-radius: %2px;\tfont-size: %1px;\tcolor: ") + C(theme, 13) +
                          QStringLiteral(";}");
    setStyleSheet(sheet.arg(S(11)).arg(S(1)));
    update();
}

} // namespace QZA
} // namespace Vantrelle
