// The interface's own enumerations, shared by the interface option set, the
// theme lookups and the translation loading. Both are stored in option files
// as 32-bit integers.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace QZA {

// The interface theme: its colours and its image folder ("D/" or "L/").
enum UITheme : std::int32_t
{
    UIThemeDark = 0,
    UIThemeLight = 1,
};

// The interface language; 0 follows the system's.
enum UILang : std::int32_t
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
