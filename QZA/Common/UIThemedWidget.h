// The mix-in of widgets that follow the interface theme: the widget kit
// calls OnUIThemeChanged when the theme changes, and each widget restyles
// itself for the new theme. Widgets take it as a virtual base.
#pragma once

#include "QZA/Common/Theme.h"

namespace Vantrelle {
namespace QZA {

class UIThemedWidget
{
public:
    virtual ~UIThemedWidget() = default;

    virtual void OnUIThemeChanged(UITheme theme) = 0;

protected:
    UIThemedWidget() = default;
    UIThemedWidget(const UIThemedWidget&) = default;
    UIThemedWidget& operator=(const UIThemedWidget&) = default;
};

} // namespace QZA
} // namespace Vantrelle
