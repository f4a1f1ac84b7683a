/*
 * Gives a text label one style sheet with a normal and a disabled colour, built from the theme and
 * the scale in force. Qt switches between the two rules when the label is enabled or disabled, so
 * no code here follows that state.
 */
#include "QZA/Widgets/Label.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

Label::Label(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

Label::~Label() = default;

void Label::OnUIThemeChanged(UITheme theme)
{
    const QString sheet = QStringLiteral("QLabel{\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 14) +
                          QStringLiteral(";\tbackground: transparent;}QLabel:disabled{\tfont-size: %1px;\tcolor: ") +
                          SheetColor(theme, 15) + QStringLiteral(";\tbackground: transparent;}");
    // The single arg() fills both %1 markers, so the enabled and the disabled text keep the same
    // size.
    setStyleSheet(sheet.arg(GetUIScaledSize(11)));
    update();
}

} // namespace QZA
} // namespace Vantrelle
