#include "QZA/Widgets/ImagePainter.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

namespace Vantrelle {
namespace QZA {

ImagePainter::ImagePainter() = default;
ImagePainter::~ImagePainter() = default;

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
        auto found = m_Renderers.find(path);
        if (found == m_Renderers.end())
            found = m_Renderers.emplace(path, std::make_unique<QSvgRenderer>(path)).first;
        if (found->second->isValid())
            found->second->render(&painter, QRectF(rect));
        return;
    }
    auto found = m_Pixmaps.find(path);
    if (found == m_Pixmaps.end())
        found = m_Pixmaps.emplace(path, QPixmap(path)).first;
    if (!found->second.isNull())
        painter.drawPixmap(rect, found->second, found->second.rect());
}

bool IsVectorImage(const QString& name)
{
    return QFileInfo(name).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
}

} // namespace QZA
} // namespace Vantrelle
