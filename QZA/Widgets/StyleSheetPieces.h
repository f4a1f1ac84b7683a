// The values the kit's style sheets are assembled from: a theme colour and
// a scaled length in style-sheet notation, and the theme the interface
// options name when a widget is built.
#pragma once

#include <QString>

#include "QZA/Common/Theme.h"
#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {
namespace StyleSheetPieces {

// The colour of the kind in the theme, as "rgb(...)" or "rgba(...)".
inline QString C(UITheme theme, int kind)
{
    return PrintForStylesheet(GetThemeColor(theme, static_cast<ColorType>(kind)));
}

// The scaled size followed by "px".
inline QString P(double size)
{
    return PrintForStylesheet(GetUIScaledSize(size));
}

inline int S(double size)
{
    return GetUIScaledSize(size);
}

} // namespace StyleSheetPieces
} // namespace QZA
} // namespace Vantrelle
