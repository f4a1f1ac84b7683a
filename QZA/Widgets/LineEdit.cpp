/*
 * Styles a single-line field with separate colours for its enabled and disabled states. The
 * constructor fixes the height and then builds the sheet. A later theme change rebuilds the sheet
 * alone, with sizes at the scale then in force, while the height stays as first computed.
 */
#include "QZA/Widgets/LineEdit.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setFixedHeight(GetUIScaledSize(22));
    OnUIThemeChanged(GetCurrentUITheme());
}

LineEdit::~LineEdit() = default;

void LineEdit::OnUIThemeChanged(UITheme theme)
{
    const QString sheet = QStringLiteral("QLineEdit{\tbackground-color: ") + SheetColor(theme, 9) +
                          QStringLiteral(";\tborder: %2px solid ") + SheetColor(theme, 11) +
                          QStringLiteral(";\tborder-radius: %2px;\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 12) +
                          QStringLiteral(";}QLineEdit:disabled{\tbackground-color: ") + SheetColor(theme, 10) +
                          QStringLiteral(";\tborder: %2px solid ") + SheetColor(theme, 11) +
                          QStringLiteral(";\tborder-radius: %2px;\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 13) +
                          QStringLiteral(";}");
    // The value 11 goes to the font size and 1 to both border width and corner radius; at scale 2
    // these are 22px and 2px.
    setStyleSheet(sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(1)));
    update();
}

} // namespace QZA
} // namespace Vantrelle
