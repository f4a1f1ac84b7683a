// Test helpers of the job intake: a stand-in for the main controller that
// receives jobs on the GUI thread, and event-loop waits with a generous
// upper bound.
#pragma once

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include "QZA/PDFCreation/PrintingJob.h"

namespace Vantrelle {
namespace QZA {
namespace Testing {

// Runs the GUI thread's events until the condition holds, testing it again
// after each `pollMs` of events (the wait sleeps in the event loop rather
// than spinning, which would take a core from the work it waits for); false
// when it still does not hold after `seconds` (a hang, not a measure of
// speed).
inline bool ProcessEventsUntil(const std::function<bool()>& condition, int seconds = 30, int pollMs = 10)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        // Events as they come, for at most pollMs (the timer ends the wait);
        // no loop of its own, so that objects deleted later go as they did.
        QTimer::singleShot(pollMs, [] {});
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Receives the consumer's hand-over the way the main controller does, with
// a hook that runs inside the call.
class JobReceiver : public QObject
{
public:
    // Connects the sender's hand-over signal as the controller does.
    template <typename Sender, typename Signal>
    void ConnectBlocking(Sender* sender, Signal signal)
    {
        QObject::connect(
            sender, signal, this, [this](PrintingJob job) { CreatePDFProcedure(job); },
            Qt::BlockingQueuedConnection);
    }

    std::function<void(const PrintingJob&)> onJob;
    QStringList log;
    QList<PrintingJob> jobs;
    bool offThread = false;

    void CreatePDFProcedure(PrintingJob job)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThread = true;
        log << "enter " + job.docName;
        jobs << job;
        if (onJob)
            onJob(job);
        log << "leave " + job.docName;
    }
};

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle
