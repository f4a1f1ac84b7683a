// The consumer: takes one queued job at a time, after the conversion gate,
// and hands it to the per-job procedure on the GUI thread, waiting until
// that call has returned (the receiver connects NewPrintingRequested with a
// blocking queued connection).
#pragma once

#include <QThread>

#include "QZA/PDFCreation/PrintingJob.h"

namespace Vantrelle {
namespace QZA {

class ConsumingPrintingJobsThread : public QThread
{
    Q_OBJECT

public:
    explicit ConsumingPrintingJobsThread(QObject* parent = nullptr);
    // Stops and joins the thread when it still runs.
    ~ConsumingPrintingJobsThread() override;

    // Ends the loop and waits for the thread; call on the thread that
    // receives the hand-over (the GUI thread). A hand-over still waiting
    // for `receiver` is dropped, since that thread cannot deliver it while it
    // waits here. The queue's stop stays requested: this is for shut-down.
    void Stop(QObject* receiver = nullptr);

signals:
    void NewPrintingRequested(PrintingJob job);

protected:
    void run() override;
};

} // namespace QZA
} // namespace Vantrelle
