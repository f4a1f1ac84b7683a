// A push button drawn only from images: one per state (normal, hover,
// pressed, disabled, focus), all derived from one image name and the UI
// theme. Its text is kept but never painted.
#pragma once

#include <QPushButton>

#include "QZA/Widgets/StatePushButton.h"

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class ImageButton : public StatePushButton, public virtual UIThemedWidget
{
    Q_OBJECT

public:
    explicit ImageButton(const QString& imageName, QWidget* parent = nullptr);
    ~ImageButton() override;

    // Re-resolves the state images of the name for the theme.
    void OnUIThemeChanged(UITheme theme) override;

    // Replaces the name and resolves it in the theme in force; an empty name
    // is stored but keeps the images resolved before.
    void SetImages(const QString& imageName);

    QString text() const;
    void setText(const QString& text);

    // The image the button paints in its present state.
    QString CurrentImage() const;
    bool IsVector() const { return m_VectorImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_ImageName;
    QString m_NormalImage;
    QString m_PressedImage;
    QString m_HoverImage;
    QString m_DisabledImage;
    QString m_FocusImage;
    bool m_VectorImage = false;
};

} // namespace QZA
} // namespace Vantrelle
