/*
 * Supplies the progress windows with their colours and shared background. The theme comes from the
 * shared options; the other functions take it as a parameter, so one reading can serve a whole
 * paint. Colours are looked up by theme and palette kind, and lengths pass through the UI scale.
 */
#include "QZA/PDFCreation/ProgressTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/UIOptions.h"

namespace Vantrelle {
namespace QZA {
namespace Progress {
namespace {

// Palette kinds of the progress windows.
constexpr ColorType BackgroundKind = static_cast<ColorType>(7);
constexpr ColorType TextKind = static_cast<ColorType>(14);

} // namespace

UITheme GetCurrentUITheme()
{
    return UIOptions::GetInstance()->GetUITheme();
}

QColor GetBackgroundColor(UITheme theme)
{
    return GetThemeColor(theme, BackgroundKind);
}

QColor GetTextColor(UITheme theme)
{
    return GetThemeColor(theme, TextKind);
}

// The antialiasing hint, and with the plain border also the pen and brush, stay set on the
// caller's painter.
void PaintBackground(QPainter& painter, const QRect& rect, UITheme theme, bool roundedBorder)
{
    painter.fillRect(rect, Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal radius = GetUIScaledSize(2);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, rect.width(), rect.height()), radius, radius, Qt::AbsoluteSize);
    painter.fillPath(path, GetBackgroundColor(theme));
    const QPen pen(QColor(160, 160, 160), GetUIScaledSize(2));
    if (roundedBorder)
        painter.strokePath(path, pen);
    else {
        painter.setPen(pen);
        // Without this the painter's current brush would fill the rectangle over the background
        // just painted.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
}

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle
