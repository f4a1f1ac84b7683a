// The theme a kit widget takes when it is built.
#pragma once

#include "QZA/Common/Theme.h"

namespace Vantrelle {
namespace QZA {
namespace StyleSheetPieces {

inline UITheme CurrentUITheme()
{
    return UIThemeLight;
}

} // namespace StyleSheetPieces
} // namespace QZA
} // namespace Vantrelle
