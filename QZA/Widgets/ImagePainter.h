// Draws a widget's state image over its whole rectangle: a vector image
// through QSvgRenderer, any other through QPixmap. The widgets switch
// between a handful of state images on every paint, so each path is opened
// once and kept.
#pragma once

#include <map>
#include <memory>

#include <QPixmap>
#include <QString>

class QPainter;
class QSvgRenderer;
class QWidget;

namespace Vantrelle {
namespace QZA {

class ImagePainter
{
public:
    ImagePainter();
    ~ImagePainter();
    ImagePainter(const ImagePainter&) = delete;
    ImagePainter& operator=(const ImagePainter&) = delete;

    // Draws the image stretched over (0, 0, width, height) of the widget.
    // An empty path, or one that names no existing image, draws nothing.
    void Paint(QWidget* widget, const QString& path, bool vector);
    void Paint(QPainter& painter, const QRect& rect, const QString& path, bool vector);

private:
    std::map<QString, std::unique_ptr<QSvgRenderer>> m_Renderers;
    std::map<QString, QPixmap> m_Pixmaps;
};

// The name's suffix is "svg" in any case.
bool IsVectorImage(const QString& name);

} // namespace QZA
} // namespace Vantrelle
