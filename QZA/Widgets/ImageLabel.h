// A fixed-size picture (the message box's icon): the enabled or disabled
// variant of an image of the application, drawn over the whole label.
#pragma once

#include <QLabel>

#include "QZA/Common/UIThemedWidget.h"
#include "QZA/Widgets/ImagePainter.h"

namespace Vantrelle {
namespace QZA {

class ImageLabel : public QLabel, public virtual UIThemedWidget
{
    Q_OBJECT

public:
    // The width and height are pixels, already scaled by the caller.
    ImageLabel(const QString& imageName, int width, int height, QWidget* parent = nullptr);
    ~ImageLabel() override;

    void OnUIThemeChanged(UITheme theme) override;

    void SetImageFileName(UITheme theme, const QString& imageName, int width, int height);
    // The same in the theme in force.
    void SetImageFileName(const QString& imageName, int width, int height);

    QString EnabledImage() const { return m_EnabledImage; }
    QString DisabledImage() const { return m_DisabledImage; }
    bool IsVector() const { return m_VectorImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_ImageName;
    QString m_EnabledImage;
    QString m_DisabledImage;
    bool m_VectorImage = false;
};

} // namespace QZA
} // namespace Vantrelle
