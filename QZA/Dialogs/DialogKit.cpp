/*
 * Paints and wires up the small image and link widgets. ImageButton chooses its picture anew at
 * each paint from the button's current state, while ImageLabel loads its picture once, in the
 * constructor. LinkLabel hands its address to whoever is connected to Clicked.
 */
#include "QZA/Dialogs/DialogKit.h"

#include <QMouseEvent>
#include <QPainter>

#include "QZA/Common/ThemeImages.h"
#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {
namespace DialogKit {

ImageButton::ImageButton(const QString& image, QWidget* parent)
    : QPushButton(parent)
    , m_Image(image)
{
    // Has Qt repaint the button when the pointer enters or leaves, so that the hover picture comes
    // and goes.
    setAttribute(Qt::WA_Hover, true);
}

void ImageButton::paintEvent(QPaintEvent*)
{
    // The order ranks the states: a disabled button under the pointer shows the disabled picture,
    // a held one the pressed picture.
    ImageType state = ImageTypeNormal;
    if (!isEnabled())
        state = ImageTypeDisabled;
    else if (isDown())
        state = ImageTypePressed;
    else if (underMouse())
        state = ImageTypeHover;
    // QPushButton's own painting is not called, so without a picture the button draws nothing.
    const QString path = GetThemeImage(state, m_Image);
    if (path.isEmpty())
        return;
    const std::unique_ptr<QPixmap> pixmap = GetPixmap(path, width(), height());
    if (pixmap && !pixmap->isNull()) {
        QPainter painter(this);
        painter.drawPixmap(rect(), *pixmap);
    }
}

ImageLabel::ImageLabel(const QString& image, int width, int height, QWidget* parent)
    : QLabel(parent)
    , m_Image(image)
{
    setFixedSize(width, height);
    if (!image.isEmpty()) {
        const std::unique_ptr<QPixmap> pixmap = GetPixmap(image, width, height);
        if (pixmap)
            setPixmap(*pixmap);
    }
}

LinkLabel::LinkLabel(const QString& text, const QString& link, QWidget* parent)
    : QLabel(parent)
    , m_Link(link)
{
    // Shown as a link, but as plain text: the address never becomes markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit Clicked(m_Link);
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

} // namespace DialogKit
} // namespace QZA
} // namespace Vantrelle
