// The pieces from which the themed widgets assemble their style sheets:
// theme colours and scaled lengths in style-sheet notation. A widget joins
// fixed texts and these pieces, fills the placeholders %1, %2, ... with
// successive QString::arg calls and sets the whole text on itself.
#pragma once

#include <QString>

#include "QZA/Common/Theme.h"

namespace Vantrelle {
namespace QZA {

// The theme's colour of the kind as "rgb(...)" or "rgba(...)".
QString SheetColor(UITheme theme, int kind);
// The design size scaled by the UI scale, as "Npx".
QString SheetSize(double size);

} // namespace QZA
} // namespace Vantrelle
