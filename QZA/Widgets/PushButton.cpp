/*
 * Paints a state image and lets Qt draw the text over it. SetImages resolves the paths once and
 * stores them; every paint then picks one by the button's present state, so a state change needs
 * no bookkeeping here. A theme change rebuilds the text style and asks for a repaint.
 */
#include "QZA/Widgets/PushButton.h"

#include "QZA/Common/ThemeImages.h"
#include "QZA/Widgets/ImagePainter.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

PushButton::PushButton(const QString& text, const QString& imageName, int fontSize, QWidget* parent)
    : StatePushButton(text, parent)
    , m_FontSize(fontSize)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    SetImages(imageName);
    OnUIThemeChanged(GetCurrentUITheme());
}

PushButton::~PushButton() = default;

void PushButton::OnUIThemeChanged(UITheme theme)
{
    // Background and border are switched off so that Qt's own painting doesn't cover the image
    // drawn beneath it.
    setStyleSheet((QStringLiteral("QPushButton{\tbackground-color: transparent;\tborder: none;\tfont-size: %1px;\tcolor: ") +
                   SheetColor(theme, 14) + QStringLiteral(";}"))
                      .arg(m_FontSize));
    update();
}

void PushButton::SetImages(const QString& imageName)
{
    if (imageName.isEmpty())
        return;
    m_NormalImage = GetThemeImage(ImageTypeNormal, imageName);
    m_PressedImage = GetThemeImage(ImageTypePressed, imageName);
    m_HoverImage = GetThemeImage(ImageTypeHover, imageName);
    m_DisabledImage = GetThemeImage(ImageTypeDisabled, imageName);
    m_FocusImage = GetThemeImage(ImageTypeFocus, imageName);
    m_VectorImage = IsVectorImage(imageName);
}

QString PushButton::CurrentImage() const
{
    return StateImage(m_NormalImage, m_PressedImage, m_HoverImage, m_DisabledImage, m_FocusImage);
}

void PushButton::paintEvent(QPaintEvent* event)
{
    // The image must be painted before the base class runs, or it would cover the text.
    ImagePainter().Paint(this, CurrentImage(), m_VectorImage);
    QPushButton::paintEvent(event);
}

} // namespace QZA
} // namespace Vantrelle
