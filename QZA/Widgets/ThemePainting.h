// Borders and backgrounds that themed widgets paint themselves, with pen
// widths given in unscaled pixels and scaled by the UI scale. Each helper
// opens its own painter on the widget, so it is called from paintEvent.
#pragma once

#include <QColor>
#include <QRect>

class QWidget;

namespace Vantrelle {
namespace QZA {

// The rectangle in which a pen of the scaled width draws a border that stays
// inside the given rectangle: its top-left moves in by half the pen, its
// bottom-right by half the pen rounded up (inclusive) or down (exclusive).
// Unchanged for a width of 0 or a null rectangle.
QRect FitBorderRect(const QRect& rect, int width, bool inclusive);

// A rectangular border of the colour and width inside the widget. Does
// nothing for a null widget, a width of 0 or a widget of size 0 x 0.
void PaintBorder(QWidget* widget, const QColor& color, int width);

// The widget filled with the background colour and bordered as PaintBorder
// does.
void PaintBkgBorder(QWidget* widget, const QColor& background, const QColor& border, int width);

// The widget filled with the background colour and bordered on the chosen
// sides only.
void PaintBkgBorder(QWidget* widget, const QColor& background, const QColor& border, bool left, bool top,
                    bool right, bool bottom, int width);

} // namespace QZA
} // namespace Vantrelle
