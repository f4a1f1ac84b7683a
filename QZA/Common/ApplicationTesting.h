// Test helpers of the application environment: one headless Qt application
// per test process, and a temporary home folder that stands in for the
// user's for the length of a test.
#pragma once

#include <cstdlib>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Vantrelle {
namespace QZA {
namespace Testing {

// The process's one Qt application (a widget application, so that dialogs can
// be shown), made on the "offscreen" platform so that no display is needed
// and without the desktop's platform theme, so that file dialogs are Qt's own
// and never block on a native one. Made once; later calls return the same
// object.
inline QCoreApplication* EnsureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("QT_QPA_PLATFORMTHEME");
        // Qt wants a private runtime folder; give it one of the test's own.
        static QTemporaryDir runtimeDir;
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtimeDir.isValid())
            qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        static int argc = 1;
        static char name[] = "QZACommon_tests";
        static char* argv[] = {name, nullptr};
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    return QCoreApplication::instance();
}

// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and TMPDIR at a fresh
// temporary folder; restores them when it goes away.
class TempHome
{
public:
    TempHome()
    {
        EXPECT_TRUE(m_Dir.isValid());
        for (int i = 0; i < VariableCount; ++i) {
            m_Saved[i] = qgetenv(Variables[i]);
            m_Had[i] = qEnvironmentVariableIsSet(Variables[i]);
        }
        QDir(m_Dir.path()).mkpath(QStringLiteral("tmp"));
        qputenv("HOME", m_Dir.path().toLocal8Bit());
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("TMPDIR", (m_Dir.path() + QStringLiteral("/tmp")).toLocal8Bit());
    }
    ~TempHome()
    {
        for (int i = 0; i < VariableCount; ++i) {
            if (m_Had[i])
                qputenv(Variables[i], m_Saved[i]);
            else
                qunsetenv(Variables[i]);
        }
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString Path() const { return m_Dir.path(); }
    // The per-user data folder the application uses under this home.
    QString UserDataDirPath() const { return Path() + QStringLiteral("/.local/share/Vantrelle Inc/QZAP/19.0"); }

private:
    static constexpr int VariableCount = 4;
    static constexpr const char* Variables[VariableCount] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "TMPDIR"};
    QTemporaryDir m_Dir;
    QByteArray m_Saved[VariableCount];
    bool m_Had[VariableCount] = {};
};

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle
