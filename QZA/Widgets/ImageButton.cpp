/*
 * Paints a button from the image that fits its state. OnUIThemeChanged resolves one image per
 * state from the stored name, CurrentImage lets StateImage choose among them, and paintEvent draws
 * the choice.
 */
#include "QZA/Widgets/ImageButton.h"

#include "QZA/Common/ThemeImages.h"
#include "QZA/Widgets/ImagePainter.h"

namespace Vantrelle {
namespace QZA {

ImageButton::ImageButton(const QString& imageName, QWidget* parent)
    : StatePushButton(QString(), parent)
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
        // Set together with the images, since paintEvent passes both to the painter and they must
        // belong to the same name.
        m_VectorImage = IsVectorImage(m_ImageName);
    }
    update();
}

void ImageButton::SetImages(const QString& imageName)
{
    m_ImageName = imageName;
    // Goes through the theme handler so that the images are resolved in one place, which also
    // schedules the repaint.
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
    return StateImage(m_NormalImage, m_PressedImage, m_HoverImage, m_DisabledImage, m_FocusImage);
}

void ImageButton::paintEvent(QPaintEvent*)
{
    // The base class's paintEvent is not called, so no style frame or text is drawn.
    ImagePainter().Paint(this, CurrentImage(), m_VectorImage);
}

} // namespace QZA
} // namespace Vantrelle
