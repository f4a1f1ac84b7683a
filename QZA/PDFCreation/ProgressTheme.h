// What the progress popups and the progress dialog take from the interface
// theme: the current theme and the rounded, bordered background they share.
#pragma once

#include <QColor>
#include <QRect>

#include "QZA/Common/Theme.h"

class QPainter;

namespace Vantrelle {
namespace QZA {
namespace Progress {

// The theme the interface options name (UIOptions); every progress widget
// asks it when it styles or paints itself.
UITheme GetCurrentUITheme();

// The background colour of the progress windows and the colour of their
// texts in the theme.
QColor GetBackgroundColor(UITheme theme);
QColor GetTextColor(UITheme theme);

// Clears the rectangle to transparent and fills a rounded rectangle over
// it in the theme's background colour, with a grey border drawn along the
// rounded outline or, with roundedBorder false, along the plain rectangle.
void PaintBackground(QPainter& painter, const QRect& rect, UITheme theme, bool roundedBorder);

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle
