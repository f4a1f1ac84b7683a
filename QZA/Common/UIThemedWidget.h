// The mix-in of widgets that take their look from the interface theme. A
// themed widget reads the theme in force once, at the end of its
// constructor (GetCurrentUITheme), and styles itself through
// OnUIThemeChanged; nothing restyles it later unless someone calls
// OnUIThemeChanged again. Widgets take the mix-in as a public virtual base.
#pragma once

#include "QZA/Common/Theme.h"

namespace Vantrelle {
namespace QZA {

class UIThemedWidget
{
public:
    virtual ~UIThemedWidget() = default;

    // Rebuilds the widget's whole look for the theme: sets its complete
    // style sheet again (never adds to an earlier one) and re-resolves the
    // theme images it uses.
    virtual void OnUIThemeChanged(UITheme theme) = 0;

protected:
    UIThemedWidget() = default;
    UIThemedWidget(const UIThemedWidget&) = default;
    UIThemedWidget& operator=(const UIThemedWidget&) = default;
};

// Where themed widgets learn the theme in force. The interface options
// register themselves as the source when they are first reached; without a
// source the theme is light, the options' own default.
using UIThemeSource = UITheme (*)();
void SetUIThemeSource(UIThemeSource source);
// The source's theme, with any value other than dark read as light.
UITheme GetCurrentUITheme();

} // namespace QZA
} // namespace Vantrelle
