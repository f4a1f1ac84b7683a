// Test helpers of the progress windows: a wait for queued signals, deferred
// deletes run at once, and a UI scale set for one test (the widget
// application itself comes from WidgetsTesting.h).
#pragma once

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace Testing {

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
