/*
 * Paints one image file into a widget or a given rectangle, and tells from a file name whether the
 * vector route applies.
 */
#include "QZA/Widgets/ImagePainter.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

namespace Vantrelle {
namespace QZA {

void ImagePainter::Paint(QWidget* widget, const QString& path, bool vector)
{
    if (widget == nullptr || path.isEmpty())
        return;
    QPainter painter(widget);
    Paint(painter, QRect(0, 0, widget->width(), widget->height()), path, vector);
}

void ImagePainter::Paint(QPainter& painter, const QRect& rect, const QString& path, bool vector)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (vector) {
        QSvgRenderer renderer(path);
        if (renderer.isValid())
            renderer.render(&painter, QRectF(rect));
        // An SVG that fails to parse ends here too; it is not tried again as a pixmap.
        return;
    }
    const QPixmap pixmap(path);
    if (!pixmap.isNull())
        painter.drawPixmap(rect, pixmap, pixmap.rect());
}

bool IsVectorImage(const QString& name)
{
    // suffix() is what follows the last dot, so "a.svg.png" counts as raster and "Mark.SVG" as
    // vector.
    return QFileInfo(name).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
}

} // namespace QZA
} // namespace Vantrelle
