/*
 * Keeps one theme callback in an atomic pointer; the query loads it once, so the null test and the
 * call use the same function.
 */
#include "QZA/Common/UIThemedWidget.h"

#include <atomic>

namespace Vantrelle {
namespace QZA {
namespace {

std::atomic<UIThemeSource> g_Source{nullptr};

} // namespace

void SetUIThemeSource(UIThemeSource source)
{
    g_Source.store(source);
}

UITheme GetCurrentUITheme()
{
    const UIThemeSource source = g_Source.load();
    if (source == nullptr)
        return UIThemeLight;
    return source() == UIThemeDark ? UIThemeDark : UIThemeLight;
}

} // namespace QZA
} // namespace Vantrelle
