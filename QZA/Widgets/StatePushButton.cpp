#include "QZA/Widgets/StatePushButton.h"

namespace Vantrelle {
namespace QZA {

QString StatePushButton::StateImage(const QString& normal, const QString& pressed, const QString& hover,
                                    const QString& disabled, const QString& focus) const
{
    if (!isEnabled())
        return disabled;
    if (m_Hovered && !m_Pressed)
        return hover;
    if (isChecked() || m_Pressed)
        return pressed;
    if (hasFocus())
        return focus;
    return normal;
}

void StatePushButton::mousePressEvent(QMouseEvent* event)
{
    m_Pressed = true;
    QAbstractButton::mousePressEvent(event);
    update();
    // A popup menu ran inside the press and took the mouse: no release or
    // leave event will come to reset the state.
    if (menu() != nullptr) {
        m_Hovered = false;
        m_Pressed = false;
        update();
    }
}

void StatePushButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_Pressed = false;
    QAbstractButton::mouseReleaseEvent(event);
    update();
}

void StatePushButton::enterEvent(QEvent* event)
{
    m_Hovered = true;
    QWidget::enterEvent(event);
    update();
}

void StatePushButton::leaveEvent(QEvent* event)
{
    m_Hovered = false;
    QWidget::leaveEvent(event);
    update();
}

} // namespace QZA
} // namespace Vantrelle
