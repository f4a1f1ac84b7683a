/*
 * Builds one style sheet holding the text colours and eight indicator images, four states each for
 * unchecked and checked. The constructor and every theme change go through OnUIThemeChanged, which
 * resolves the images anew, so colours and indicator switch together.
 */
#include "QZA/Widgets/RadioButton.h"

#include "QZA/Common/ThemeImages.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

RadioButton::RadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

RadioButton::~RadioButton() = default;

void RadioButton::OnUIThemeChanged(UITheme theme)
{
    // The file extension depends on the UI scale and is filled in before the theme lookup, which
    // receives a complete path.
    const QString format = GetUIScaledResourceFormat();
    const QString unchecked = QStringLiteral(":/Images/RadioButton/Unchecked.%1").arg(format);
    const QString checked = QStringLiteral(":/Images/RadioButton/Checked.%1").arg(format);
    // Passes on the theme given to this method rather than asking for the current one, so images
    // and colours can't come from different themes.
    auto image = [theme](ImageType type, const QString& path) { return GetThemeImage(theme, type, path); };
    // A pressed button is usually hovered as well. Both rules are equally specific, so the later
    // one wins, and pressed has to stay after hover.
    const QString sheet =
        QStringLiteral("QRadioButton{\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 14) +
        QStringLiteral(";}QRadioButton:disabled{\tcolor: ") + SheetColor(theme, 15) +
        QStringLiteral(";}QRadioButton::indicator{\twidth: %2px;\theight: %3px;}"
                       "QRadioButton::indicator:unchecked{\timage: url(\"") +
        image(ImageTypeNormal, unchecked) +
        QStringLiteral("\");}QRadioButton::indicator:unchecked:hover{\timage: url(\"") +
        image(ImageTypeHover, unchecked) +
        QStringLiteral("\");}QRadioButton::indicator:unchecked:pressed{\timage: url(\"") +
        image(ImageTypePressed, unchecked) +
        QStringLiteral("\");}QRadioButton::indicator:unchecked:disabled{\timage: url(\"") +
        image(ImageTypeDisabled, unchecked) +
        QStringLiteral("\");}QRadioButton::indicator:checked{\timage: url(\"") + image(ImageTypeNormal, checked) +
        QStringLiteral("\");}QRadioButton::indicator:checked:hover{\timage: url(\"") +
        image(ImageTypeHover, checked) +
        QStringLiteral("\");}QRadioButton::indicator:checked:pressed{\timage: url(\"") +
        image(ImageTypePressed, checked) +
        QStringLiteral("\");}QRadioButton::indicator:checked:disabled{\timage: url(\"") +
        image(ImageTypeDisabled, checked) + QStringLiteral("\");}");
    // Filled after the image paths are joined in, so no path may contain a percent sign followed
    // by a digit. The order is font size, indicator width, indicator height.
    setStyleSheet(sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(14)).arg(GetUIScaledSize(14)));
    update();
}

} // namespace QZA
} // namespace Vantrelle
