// The interface options in "Options.UI.xml" (section "UI"): scale factor,
// theme, language and file-dialog kind. Loaded once at start-up; every
// themed widget asks them for the current theme.
#pragma once

#include "QZA/Common/Languages.h"
#include "QZA/Common/Theme.h"
#include "QZA/PDFCreation/Options.h"

namespace Vantrelle {
namespace QZA {

class UIOptions : public NoExceptOptions
{
public:
    static constexpr const char* FileName = "Options.UI.xml";
    static constexpr const char* SectionName = "UI";

    UIOptions();
    UIOptions(const UIOptions& other) = default;
    UIOptions& operator=(const UIOptions& other) = default;

    static UIOptions* GetInstance();

    // 0 means automatic (derived from the screen).
    double GetUIScaleFactor() const { return m_UIScaleFactor; }
    // Stores the larger of the value and 0; a value that is not finite
    // stores 0.
    void SetUIScaleFactor(double value);
    bool GetEnableAdvancedUI() const { return m_EnableAdvancedUI; }
    void SetEnableAdvancedUI(bool value) { m_EnableAdvancedUI = value; }
    UITheme GetUITheme() const { return m_UITheme; }
    void SetUITheme(UITheme value) { m_UITheme = value; }
    UILang GetUILang() const { return m_UILang; }
    void SetUILang(UILang value) { m_UILang = value; }
    bool GetUseNativeFileDialogs() const { return m_UseNativeFileDialogs; }
    void SetUseNativeFileDialogs(bool value) { m_UseNativeFileDialogs = value; }

    void Init() override;
    void Save(Bastra::XML::Node& node) const override;
    void Load(const Bastra::XML::Node& node) override;

private:
    double m_UIScaleFactor = 0.0;
    bool m_EnableAdvancedUI = false;
    UITheme m_UITheme = UIThemeLight;
    UILang m_UILang = UILangSystem;
    bool m_UseNativeFileDialogs = true;
};

} // namespace QZA
} // namespace Vantrelle
