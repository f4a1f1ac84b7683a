/*
 * Builds one style sheet in the constructor that gives the groove and the handle an image for the
 * normal state and for focus, disabled, hover and pressed. Nothing here sets it again, so its
 * pixel sizes are those of the UI scale at construction.
 */
#include "QZA/Widgets/Slider.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"
#include "QZA/Widgets/WidgetsResources.h"

namespace Vantrelle {
namespace QZA {

Slider::Slider(QWidget* parent) : QSlider(parent)
{
    InitWidgetsResources();
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    // Among rules of equal specificity the last one wins, so the pressed rules must stay after the
    // hover rules: a handle held down is usually under the mouse as well.
    const QString sheet = QStringLiteral(
        "QSlider::groove{border-image: url(\":/Images/OptionsDialog/slider_horizontal_background_normal.svg\");}"
        "QSlider::groove:focus{border-image: url(\":/Images/OptionsDialog/slider_horizontal_background_focused.svg\");}"
        "QSlider::groove:disabled{border-image: "
        "url(\":/Images/OptionsDialog/slider_horizontal_background_disabled.svg\");}"
        "QSlider::groove:hover{border-image: url(\":/Images/OptionsDialog/slider_horizontal_background_hover.svg\");}"
        "QSlider::groove:pressed{border-image: url(\":/Images/OptionsDialog/slider_horizontal_background_pressed.svg\");}"
        "QSlider::handle{image: url(\":/Images/OptionsDialog/slider_horizontal_thumb_normal.svg\");width: %1px;height: "
        "%2px;subcontrol-origin: border;subcontrol-position: absolute;}"
        "QSlider::handle:focus{image: url(\":/Images/OptionsDialog/slider_horizontal_thumb_focused.svg\");width: "
        "%1px;height: %2px;}"
        "QSlider::handle:hover{image: url(\":/Images/OptionsDialog/slider_horizontal_thumb_hover.svg\");width: "
        "%1px;height: %2px;}"
        "QSlider::handle:disabled{image: url(\":/Images/OptionsDialog/slider_horizontal_thumb_disabled.svg\");width: "
        "%1px;height: %2px;}"
        "QSlider::handle:pressed{image: url(\":/Images/OptionsDialog/slider_horizontal_thumb_pressed.svg\");width: "
        "%1px;height: %2px;}");
    // One arg call fills every copy of the lowest marker left, so the first sets all five widths
    // and the second all five heights: 11 by 21 at scale 1.
    setStyleSheet(sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(21)));
}

Slider::~Slider() = default;

} // namespace QZA
} // namespace Vantrelle
