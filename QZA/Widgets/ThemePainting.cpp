/*
 * Paints backgrounds and borders directly on a widget, keeping the scaled pen inside its edges.
 * The painting functions check their input with CanPaint, then combine BorderPen with
 * FitBorderRect, which must use the same width for the border to fit.
 */
#include "QZA/Widgets/ThemePainting.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {
namespace {

bool CanPaint(const QWidget* widget, int width)
{
    // A width of 0 also stops the background fill in the callers that have one. A null rectangle
    // is one with both sides 0.
    return widget != nullptr && width != 0 && !widget->rect().isNull();
}

QPen BorderPen(const QColor& color, int width)
{
    QPen pen(color);
    pen.setWidth(GetUIScaledSize(width));
    // Qt's default join is bevelled and would cut the corners of thick borders.
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

QRect FitBorderRect(const QRect& rect, int width, bool inclusive)
{
    if (width == 0 || rect.isNull())
        return rect;
    const int scaled = GetUIScaledSize(width);
    const int topLeft = scaled / 2;
    // drawRect puts its far edges one pixel beyond right() and bottom(), drawLine exactly on its
    // end points. For a scaled width of 1 and a right edge of 99, inclusive gives 98 and exclusive
    // 99; both draw on pixel 99.
    const int bottomRight = inclusive ? (scaled + 1) / 2 : (scaled - 1) / 2;
    return QRect(QPoint(rect.left() + topLeft, rect.top() + topLeft),
                 QPoint(rect.right() - bottomRight, rect.bottom() - bottomRight));
}

void PaintBorder(QWidget* widget, const QColor& color, int width)
{
    if (!CanPaint(widget, width))
        return;
    QPainter painter(widget);
    painter.setPen(BorderPen(color, width));
    painter.drawRect(FitBorderRect(widget->rect(), width, true));
}

void PaintBkgBorder(QWidget* widget, const QColor& background, const QColor& border, int width)
{
    if (!CanPaint(widget, width))
        return;
    QPainter painter(widget);
    painter.fillRect(widget->rect(), QBrush(background, Qt::SolidPattern));
    painter.setPen(BorderPen(border, width));
    painter.drawRect(FitBorderRect(widget->rect(), width, true));
}

void PaintBkgBorder(QWidget* widget, const QColor& background, const QColor& border, bool left, bool top,
                    bool right, bool bottom, int width)
{
    if (!CanPaint(widget, width))
        return;
    QPainter painter(widget);
    // Filled first, since a later fill would cover the border.
    painter.fillRect(widget->rect(), QBrush(background, Qt::SolidPattern));
    painter.setPen(BorderPen(border, width));
    const QRect fitted = FitBorderRect(widget->rect(), width, false);
    const int l = fitted.left();
    const int t = fitted.top();
    const int r = fitted.right();
    const int b = fitted.bottom();
    // The default square cap lengthens each line by half the pen, so neighbouring sides close
    // their corner.
    if (left)
        painter.drawLine(l, b, l, t);
    if (top)
        painter.drawLine(l, t, r, t);
    if (right)
        painter.drawLine(r, t, r, b);
    if (bottom)
        painter.drawLine(r, b, l, b);
}

} // namespace QZA
} // namespace Vantrelle
