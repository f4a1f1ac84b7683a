/*
 * Turns an image name into two paths for a theme, one per enabled state, and keeps the name so
 * that a theme change can look both up again. Painting picks one path by the widget's state at
 * that moment and passes it to ImagePainter. A new name also resets the vector flag and the fixed
 * size.
 */
#include "QZA/Widgets/ImageLabel.h"

#include "QZA/Common/ThemeImages.h"

namespace Vantrelle {
namespace QZA {

ImageLabel::ImageLabel(const QString& imageName, int width, int height, QWidget* parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setStyleSheet(QStringLiteral("QLabel{background: transparent;}"));
    SetImageFileName(GetCurrentUITheme(), imageName, width, height);
}

ImageLabel::~ImageLabel() = default;

void ImageLabel::OnUIThemeChanged(UITheme theme)
{
    m_EnabledImage = GetThemeImage(theme, ImageTypeEnabled, m_ImageName);
    m_DisabledImage = GetThemeImage(theme, ImageTypeDisabled, m_ImageName);
    update();
}

void ImageLabel::SetImageFileName(UITheme theme, const QString& imageName, int width, int height)
{
    m_ImageName = imageName;
    m_EnabledImage = GetThemeImage(theme, ImageTypeEnabled, imageName);
    m_DisabledImage = GetThemeImage(theme, ImageTypeDisabled, imageName);
    m_VectorImage = IsVectorImage(imageName);
    setFixedSize(width, height);
    update();
}

void ImageLabel::SetImageFileName(const QString& imageName, int width, int height)
{
    SetImageFileName(GetCurrentUITheme(), imageName, width, height);
}

void ImageLabel::paintEvent(QPaintEvent*)
{
    // QLabel's own painting is not called, so a text or pixmap set on this label would not show.
    ImagePainter().Paint(this, isEnabled() ? m_EnabledImage : m_DisabledImage, m_VectorImage);
}

} // namespace QZA
} // namespace Vantrelle
