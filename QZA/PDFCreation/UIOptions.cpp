/*
 * Holds the interface options and moves them to and from an XML node, with a range test on what is
 * read back. The shared instance also feeds other code: on first use it registers callbacks
 * through which themed widgets and file dialogs read the theme and dialog kind. Until GetInstance
 * has run once, those callbacks are not registered.
 */
#include "QZA/PDFCreation/UIOptions.h"

#include <cmath>

#include "QZA/Common/FileDialogs.h"
#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

UIOptions::UIOptions()
    : NoExceptOptions(QLatin1String(FileName), QLatin1String(SectionName), QString())
{
    // Named with its class because a virtual call in a constructor does not reach a further
    // derived override.
    UIOptions::Init();
}

UIOptions* UIOptions::GetInstance()
{
    // The themed widgets ask the application's options for the theme, and
    // the file dialogs for their kind, afresh for every dialog.
    static UIOptions* const instance = [] {
        // Static storage lets the callbacks use the object without capturing it, and the
        // initialiser around it runs once, even with several threads calling.
        static UIOptions options;
        SetUIThemeSource([] { return options.GetUITheme(); });
        SetUseNativeFileDialogsQuery([] { return options.GetUseNativeFileDialogs(); });
        return &options;
    }();
    return instance;
}

void UIOptions::SetUIScaleFactor(double value)
{
    // NaN and the infinities fail the first test, and -1.5 the second; each stores 0, the
    // automatic scale.
    m_UIScaleFactor = std::isfinite(value) && value > 0 ? value : 0.0;
}

void UIOptions::Init()
{
    m_UIScaleFactor = 0.0;
    m_EnableAdvancedUI = false;
    m_UITheme = UIThemeLight;
    m_UILang = UILangSystem;
    m_UseNativeFileDialogs = true;
}

void UIOptions::Save(Bastra::XML::Node& node) const
{
    AddVar(node, QStringLiteral("UIScaleFactor"), m_UIScaleFactor);
    AddVar(node, QStringLiteral("EnableAdvancedUI"), m_EnableAdvancedUI);
    AddVar(node, QStringLiteral("UITheme"), static_cast<int>(m_UITheme));
    AddVar(node, QStringLiteral("UILang"), static_cast<int>(m_UILang));
    // Written as a number; the boolean reader takes it back.
    AddVar(node, QStringLiteral("UseNativeFileDialogs"), m_UseNativeFileDialogs ? 1 : 0);
}

void UIOptions::Load(const Bastra::XML::Node& node)
{
    GetVar(node, QStringLiteral("UIScaleFactor"), m_UIScaleFactor);
    if (m_UIScaleFactor < 0)
        m_UIScaleFactor = 0.0;
    GetVar(node, QStringLiteral("EnableAdvancedUI"), m_EnableAdvancedUI);
    int number = 0;
    // The number is cast only after it matches a known theme, so an unknown one in the file leaves
    // the current theme in place.
    if (GetVar(node, QStringLiteral("UITheme"), number) && (number == UIThemeDark || number == UIThemeLight))
        m_UITheme = static_cast<UITheme>(number);
    if (GetVar(node, QStringLiteral("UILang"), number) && number >= UILangSystem && number <= UILangPortuguese)
        m_UILang = static_cast<UILang>(number);
    GetVar(node, QStringLiteral("UseNativeFileDialogs"), m_UseNativeFileDialogs);
}

} // namespace QZA
} // namespace Vantrelle
