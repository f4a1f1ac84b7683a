// The two UI themes: their palette and the style-sheet notation of colours
// and lengths from which the widget kit builds its Qt style sheets.
#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>

namespace Vantrelle {
namespace QZA {

// The value of the "UITheme" option. Any value other than dark counts as
// light.
enum UITheme : int
{
    UIThemeDark = 0,
    UIThemeLight = 1,
};

// The colour kinds of the palette, 0 to 33; the widget kit names them by
// number where it assembles its style sheets.
enum ColorType : int
{
    ColorTypeFirst = 0,
    ColorTypeLast = 33,
};

// The colour of the kind in the theme; an invalid QColor for a kind outside
// 0..33.
QColor GetThemeColor(UITheme theme, ColorType type);

// "rgb(r, g, b)" for an opaque colour, else "rgba(r, g, b, a)", all 0..255.
QString PrintForStylesheet(const QColor& color);
// "Npx".
QString PrintForStylesheet(int size);
// "Apx Bpx Cpx Dpx", in argument order.
QString PrintForStylesheet(int a, int b, int c, int d);

} // namespace QZA
} // namespace Vantrelle

Q_DECLARE_METATYPE(Vantrelle::QZA::UITheme)
