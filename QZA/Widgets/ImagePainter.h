// Draws a widget's state image over its whole rectangle: a vector image
// through a QSvgRenderer opened on the path, any other through a QPixmap
// loaded from it, on each paint; no copy is kept.
#pragma once

#include <QString>

class QPainter;
class QRect;
class QWidget;

namespace Vantrelle {
namespace QZA {

class ImagePainter
{
public:
    // Draws the image stretched over (0, 0, width, height) of the widget.
    // An empty path, or one that names no existing image, draws nothing.
    void Paint(QWidget* widget, const QString& path, bool vector);
    void Paint(QPainter& painter, const QRect& rect, const QString& path, bool vector);
};

// The name's suffix is "svg" in any case.
bool IsVectorImage(const QString& name);

} // namespace QZA
} // namespace Vantrelle
