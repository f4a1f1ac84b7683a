#include "QZA/Widgets/PushButton.h"

#include "QZA/Common/ThemeImages.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

PushButton::PushButton(const QString& text, const QString& imageName, int fontSize, QWidget* parent)
    : QPushButton(text, parent)
    , m_FontSize(fontSize)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    SetImages(imageName);
    OnUIThemeChanged(GetCurrentUITheme());
}

PushButton::~PushButton() = default;

void PushButton::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet((QStringLiteral("QPushButton{\tbackground-color: transparent;\tborder: none;\tfont-size: %1px;\tcolor: ") +
                   SheetColor(theme, 14) + QStringLiteral(";}"))
                      .arg(m_FontSize));
    update();
}

void PushButton::SetImages(const QString& imageName)
{
    if (imageName.isEmpty())
        return;
    m_NormalImage = GetThemeImage(ImageTypeNormal, imageName);
    m_PressedImage = GetThemeImage(ImageTypePressed, imageName);
    m_HoverImage = GetThemeImage(ImageTypeHover, imageName);
    m_DisabledImage = GetThemeImage(ImageTypeDisabled, imageName);
    m_FocusImage = GetThemeImage(ImageTypeFocus, imageName);
    m_VectorImage = IsVectorImage(imageName);
}

QString PushButton::CurrentImage() const
{
    if (!isEnabled())
        return m_DisabledImage;
    if (m_Hovered && !m_Pressed)
        return m_HoverImage;
    if (isChecked() || m_Pressed)
        return m_PressedImage;
    if (hasFocus())
        return m_FocusImage;
    return m_NormalImage;
}

void PushButton::mousePressEvent(QMouseEvent* event)
{
    m_Pressed = true;
    QAbstractButton::mousePressEvent(event);
    update();
    // A popup menu ran inside the press and took the mouse.
    if (menu() != nullptr) {
        m_Hovered = false;
        m_Pressed = false;
        update();
    }
}

void PushButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_Pressed = false;
    QAbstractButton::mouseReleaseEvent(event);
    update();
}

void PushButton::enterEvent(QEvent* event)
{
    m_Hovered = true;
    QWidget::enterEvent(event);
    update();
}

void PushButton::leaveEvent(QEvent* event)
{
    m_Hovered = false;
    QWidget::leaveEvent(event);
    update();
}

void PushButton::paintEvent(QPaintEvent* event)
{
    m_Painter.Paint(this, CurrentImage(), m_VectorImage);
    QPushButton::paintEvent(event);
}

} // namespace QZA
} // namespace Vantrelle
