// Test helpers of the progress windows: the process's one widget
// application on the "offscreen" platform, and a wait for queued signals.
#pragma once

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {
namespace Testing {

// Null when the process already has an application without widgets.
inline QApplication* EnsureProgressApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QTemporaryDir runtimeDir;
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtimeDir.isValid())
            qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        static int argc = 1;
        static char name[] = "QZAPDFCreation_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Delivers events until the condition holds; false if it still does not
// after a generous bound (a hung test fails instead of waiting forever).
inline bool ProcessEventsUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Runs objects' pending deleteLater() calls.
inline void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sets the UI scale for the life of the object.
class ScopedUIScale
{
public:
    explicit ScopedUIScale(double factor) : m_saved(GetUIScaleFactor()) { SetUIScaleFactor(factor); }
    ~ScopedUIScale() { SetUIScaleFactor(m_saved); }
    ScopedUIScale(const ScopedUIScale&) = delete;
    ScopedUIScale& operator=(const ScopedUIScale&) = delete;

private:
    double m_saved;
};

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle
