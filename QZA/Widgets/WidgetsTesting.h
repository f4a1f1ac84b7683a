// Test helpers of the widget kit: an offscreen application, a UI scale
// pinned to a known factor, a theme the test chooses, a record of Qt's
// warnings (a style sheet naming a missing image warns) and pixel reads of
// grabbed widgets.
#pragma once

#include <ostream>

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/ThemeImages.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Common/UIThemedWidget.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace Vantrelle {
namespace QZA {
namespace Testing {

inline UITheme& ChosenTheme()
{
    static UITheme theme = UIThemeLight;
    return theme;
}

// The theme that widgets built from now on take.
inline void SetTheme(UITheme theme)
{
    ChosenTheme() = theme;
    SetUIThemeSource([] { return ChosenTheme(); });
}

// Qt's warnings while it lives.
class WarningRecorder
{
public:
    WarningRecorder() { m_Previous = qInstallMessageHandler(&WarningRecorder::Handle); }
    ~WarningRecorder() { qInstallMessageHandler(m_Previous); }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    static QStringList& Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            Messages() << text;
    }

    QtMessageHandler m_Previous = nullptr;
};

class ThemedWidgetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureApplication();
        InitThemeResources();
        // Reads the screen (device pixel ratio 1 offscreen); the factor is
        // pinned by each test.
        InitScaleValues();
    }
    void SetUp() override
    {
        SetUIScaleFactor(1);
        SetTheme(UIThemeLight);
    }
    void TearDown() override
    {
        SetUIScaleFactor(1);
        SetTheme(UIThemeLight);
    }

    // The widget as it paints itself, at its current size.
    static QImage Grab(QWidget& widget) { return widget.grab().toImage(); }
};

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle
