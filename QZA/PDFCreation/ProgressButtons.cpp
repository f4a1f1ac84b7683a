#include "QZA/PDFCreation/ProgressButtons.h"

#include <mutex>

#include <QPainter>

#include "QZA/Common/ThemeImages.h"
#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/ProgressTheme.h"

// The resources sit in this static library and nothing refers to their
// registration object, so it is pulled in explicitly (outside any namespace).
static void RegisterProgressArtwork()
{
    Q_INIT_RESOURCE(ProgressArtwork);
}

namespace Vantrelle {
namespace QZA {
namespace Progress {

StandardButton::StandardButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFixedSize(GetUIScaledSize(100), GetUIScaledSize(26));
    setFocusPolicy(Qt::NoFocus);
}

CloseButton::CloseButton(QWidget* parent)
    : QPushButton(parent),
      m_resource(QStringLiteral(":/Images/Widgets/CloseButton.%1").arg(GetUIScaledResourceFormat()))
{
    static std::once_flag once;
    std::call_once(once, RegisterProgressArtwork);
    setFixedSize(GetUIScaledSize(14), GetUIScaledSize(14));
    setFocusPolicy(Qt::NoFocus);
}

QString CloseButton::GetStateImage() const
{
    ImageType state = ImageTypeNormal;
    if (!isEnabled())
        state = ImageTypeDisabled;
    else if (isDown())
        state = ImageTypePressed;
    else if (underMouse())
        state = ImageTypeHover;
    return GetThemeImage(GetCurrentUITheme(), state, m_resource);
}

void CloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString image = GetStateImage();
    if (!image.isEmpty()) {
        const std::unique_ptr<QPixmap> pixmap = GetPixmap(image, width(), height());
        if (pixmap && !pixmap->isNull()) {
            painter.drawPixmap(rect(), *pixmap);
            return;
        }
    }
    // Without its images the button still shows what it does.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(isEnabled() ? QColor(128, 128, 128) : QColor(192, 192, 192), GetUIScaledSize(2)));
    const int inset = GetUIScaledSize(3);
    const QRect r = rect().adjusted(inset, inset, -inset, -inset);
    painter.drawLine(r.topLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomLeft());
}

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle
