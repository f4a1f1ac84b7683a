// Test helper: the process's one Qt application with widgets, on the
// "offscreen" platform, for tests that show boxes or run event loops.
#pragma once

#include <QApplication>
#include <QTemporaryDir>

namespace Vantrelle {
namespace QZA {
namespace Testing {

// Makes the application when there is none yet; null when another test has
// already made one without widgets.
inline QApplication* EnsureWidgetApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QTemporaryDir runtimeDir;
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtimeDir.isValid())
            qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        static int argc = 1;
        static char name[] = "QZA_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle
