#include "QZA/Widgets/ImageButton.h"

#include "QZA/Common/ThemeImages.h"

namespace Vantrelle {
namespace QZA {

ImageButton::ImageButton(const QString& imageName, QWidget* parent)
    : QPushButton(QString(), parent)
    , m_ImageName(imageName)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

ImageButton::~ImageButton() = default;

void ImageButton::OnUIThemeChanged(UITheme theme)
{
    if (!m_ImageName.isEmpty()) {
        m_NormalImage = GetThemeImage(theme, ImageTypeNormal, m_ImageName);
        m_PressedImage = GetThemeImage(theme, ImageTypePressed, m_ImageName);
        m_HoverImage = GetThemeImage(theme, ImageTypeHover, m_ImageName);
        m_DisabledImage = GetThemeImage(theme, ImageTypeDisabled, m_ImageName);
        m_FocusImage = GetThemeImage(theme, ImageTypeFocus, m_ImageName);
        m_VectorImage = IsVectorImage(m_ImageName);
    }
    update();
}

void ImageButton::SetImages(const QString& imageName)
{
    m_ImageName = imageName;
    OnUIThemeChanged(GetCurrentUITheme());
}

QString ImageButton::text() const
{
    return QAbstractButton::text();
}

void ImageButton::setText(const QString& text)
{
    QAbstractButton::setText(text);
}

QString ImageButton::CurrentImage() const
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

void ImageButton::mousePressEvent(QMouseEvent* event)
{
    m_Pressed = true;
    QAbstractButton::mousePressEvent(event);
    update();
    // The popup menu took the mouse inside the press: no release or leave
    // event will come to reset the state.
    if (menu() != nullptr) {
        m_Hovered = false;
        m_Pressed = false;
        update();
    }
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_Pressed = false;
    QAbstractButton::mouseReleaseEvent(event);
    update();
}

void ImageButton::enterEvent(QEvent* event)
{
    m_Hovered = true;
    QWidget::enterEvent(event);
    update();
}

void ImageButton::leaveEvent(QEvent* event)
{
    m_Hovered = false;
    QWidget::leaveEvent(event);
    update();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    m_Painter.Paint(this, CurrentImage(), m_VectorImage);
}

} // namespace QZA
} // namespace Vantrelle
