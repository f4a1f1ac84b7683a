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

StandardButton::StandardButton(const QString& text, QWidget* parent) : Button(text, parent, Button::Standard)
{
    setFixedSize(GetUIScaledSize(100), GetUIScaledSize(26));
    setFocusPolicy(Qt::NoFocus);
}

namespace {

// The close button's image name; its artwork is registered first, since the
// image button resolves the state images as it is made.
QString CloseButtonResource()
{
    static std::once_flag once;
    std::call_once(once, RegisterProgressArtwork);
    return QStringLiteral(":/Images/Widgets/CloseButton.%1").arg(GetUIScaledResourceFormat());
}

} // namespace

CloseButton::CloseButton(QWidget* parent)
    : ImageButton(CloseButtonResource(), parent),
      m_resource(CloseButtonResource())
{
    setFixedSize(GetUIScaledSize(14), GetUIScaledSize(14));
    setFocusPolicy(Qt::NoFocus);
}

QString CloseButton::GetStateImage() const
{
    return CurrentImage();
}

void CloseButton::paintEvent(QPaintEvent* event)
{
    if (!GetStateImage().isEmpty()) {
        ImageButton::paintEvent(event);
        return;
    }
    // Without its images the button still shows what it does.
    QPainter painter(this);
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
