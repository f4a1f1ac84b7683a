#include "ConsumingPrintingJobsThread.h"

#include <QCoreApplication>
#include <QEvent>

#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"

namespace Vantrelle {
namespace QZA {

ConsumingPrintingJobsThread::ConsumingPrintingJobsThread(QObject* parent) : QThread(parent) {}

ConsumingPrintingJobsThread::~ConsumingPrintingJobsThread()
{
    // Destroying a running thread object aborts the process.
    if (isRunning())
        Stop();
}

void ConsumingPrintingJobsThread::Stop(QObject* receiver)
{
    PrintingJobSecurityRequest::RequestStop();
    if (receiver == nullptr || receiver->thread() != QThread::currentThread()) {
        wait();
        return;
    }
    // A blocking hand-over posts a call to the receiver and waits for it;
    // dropping the call releases the waiting consumer. The consumer may have
    // passed its stop test just before the stop and post its call a moment
    // later, so the drop is repeated until the thread has ended.
    do
        QCoreApplication::removePostedEvents(receiver, QEvent::MetaCall);
    while (!wait(50));
}

void ConsumingPrintingJobsThread::run()
{
    while (!PrintingJobSecurityRequest::IsStopRequested()) {
        PrintingJob job;
        PrintingJobSecurityRequest::CheckNumberOfInProgressConversionsJobs();
        if (!PrintingJobSecurityRequest::DequeuePrintingJob(job))
            break;
        emit NewPrintingRequested(job);
    }
}

} // namespace QZA
} // namespace Vantrelle
