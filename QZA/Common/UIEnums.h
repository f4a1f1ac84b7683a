// The interface's own enumerations, as the interface option set stores them
// (32-bit integers): the theme and the language. Their home is beside the
// theme lookups and the translation loading; where those are not built yet
// they are declared here with the same names and values.
#pragma once

#if __has_include("QZA/Common/Theme.h") && __has_include("QZA/Common/Languages.h")
#include "QZA/Common/Languages.h"
#include "QZA/Common/Theme.h"
#else
namespace Vantrelle {
namespace QZA {

// The interface theme: its colours and its image folder ("D/" or "L/").
enum UITheme : int
{
    UIThemeDark = 0,
    UIThemeLight = 1,
};

// The interface language; 0 follows the system's.
enum UILang : int
{
    UILangSystem = 0,
    UILangGerman = 1,
    UILangEnglish = 2,
    UILangSpanish = 3,
    UILangFrench = 4,
    UILangItalian = 5,
    UILangPortuguese = 6,
};

} // namespace QZA
} // namespace Vantrelle
#endif
