// A push button drawn from state images (normal, pressed, hover, disabled,
// focus) with its text on top in a fixed pixel size.
#pragma once

#include <QPushButton>

#include "QZA/Widgets/StatePushButton.h"

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class PushButton : public StatePushButton, public virtual UIThemedWidget
{
    Q_OBJECT

public:
    // fontSize is in pixels and is not scaled.
    PushButton(const QString& text, const QString& imageName, int fontSize, QWidget* parent = nullptr);
    ~PushButton() override;

    void OnUIThemeChanged(UITheme theme) override;

    // Resolves the five state images of the name (no theme folder); an
    // empty name keeps the images resolved before.
    void SetImages(const QString& imageName);

    // The image the button paints in its present state.
    QString CurrentImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_FontSize;
    QString m_NormalImage;
    QString m_PressedImage;
    QString m_HoverImage;
    QString m_DisabledImage;
    QString m_FocusImage;
    bool m_VectorImage = false;
};

} // namespace QZA
} // namespace Vantrelle
