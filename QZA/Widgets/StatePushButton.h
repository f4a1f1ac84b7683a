// The press and hover state the kit's buttons paint from: a push button that
// knows whether the mouse is over it and whether it is held down, which
// Qt's own state does not tell for a button that opens a menu. The kit's
// Button, PushButton and ImageButton share this one copy of the two flags
// and four handlers; each stays a QPushButton with its own name.
#pragma once

#include <QPushButton>
#include <QString>

namespace Vantrelle {
namespace QZA {

class StatePushButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Of five state images, the one for the present state: disabled, then
    // hovered (not held), then checked or held, then focused, else normal.
    QString StateImage(const QString& normal, const QString& pressed, const QString& hover, const QString& disabled,
                       const QString& focus) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

    bool m_Hovered = false;
    bool m_Pressed = false;
};

} // namespace QZA
} // namespace Vantrelle
