/*
 * Draws push buttons whose text look comes from a style sheet and whose thin border is painted by
 * hand. Construction and theme changes rebuild the sheet, while the border colour is worked out
 * anew at each paint from the widget's state. The fixed-size variants only pass another colour set
 * to the base constructor and take their size from the scale at that moment.
 */
#include "QZA/Widgets/Button.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"
#include "QZA/Widgets/ThemePainting.h"

namespace Vantrelle {
namespace QZA {

Button::Button(const QString& text, QWidget* parent, Color color, const Flags& flags)
    : StatePushButton(text, parent)
    , m_Color(color)
    , m_Flags(flags)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

Button::~Button() = default;

void Button::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(QStringLiteral("QPushButton{\tbackground-color: transparent;\tborder: none;\tfont-size: ") +
                  SheetSize(11) + QStringLiteral(";\tcolor: ") + SheetColor(theme, 14) +
                  QStringLiteral(";}QPushButton:disabled{\tbackground-color: transparent;\tborder: none;\tfont-size: ") +
                  SheetSize(11) + QStringLiteral(";\tcolor: ") + SheetColor(theme, 15) + QStringLiteral(";}"));
}

QColor Button::BorderColor(UITheme theme) const
{
    const bool primary = m_Color == Primary;
    auto kind = [theme](int k) { return GetThemeColor(theme, static_cast<ColorType>(k)); };
    // The first test that matches wins: disabled, hover without press, checked or pressed, focus,
    // rest. A checked standard button under the mouse therefore gets kind 1, not kind 0.
    if (!isEnabled()) {
        if (m_Flags.count(Flag::NoBorderWhenDisabled) != 0)
            return QColor(Qt::transparent);
        return primary ? kind(4) : QColor(128, 128, 128, 102);
    }
    if (m_Hovered && !m_Pressed)
        return primary ? kind(5) : kind(1);
    if (isChecked() || m_Pressed)
        return primary ? kind(3) : kind(0);
    if (hasFocus())
        return primary ? kind(5) : kind(1);
    // Reached only at rest, so this flag never hides the hover, pressed, checked or focus border.
    if (m_Flags.count(Flag::NoBorderWhenNormal) != 0)
        return QColor(Qt::transparent);
    return primary ? kind(4) : QColor(128, 128, 128, 255);
}

void Button::paintEvent(QPaintEvent* event)
{
    // The options are read again, not the theme of the last restyle.
    PaintBorder(this, BorderColor(GetCurrentUITheme()), 1);
    // With an empty text the base class is skipped and the border is all that is drawn.
    if (!text().isEmpty())
        QPushButton::paintEvent(event);
}

StandardButton::StandardButton(const QString& text, QWidget* parent)
    : Button(text, parent, Standard, Flags())
{
    setFixedSize(GetUIScaledSize(140), GetUIScaledSize(26));
}

StandardButton::~StandardButton() = default;

ConvertPrimaryButton::ConvertPrimaryButton(const QString& text, QWidget* parent)
    : Button(text, parent, Primary, Flags())
{
    setFixedSize(GetUIScaledSize(140), GetUIScaledSize(26));
}

ConvertPrimaryButton::~ConvertPrimaryButton() = default;

} // namespace QZA
} // namespace Vantrelle
