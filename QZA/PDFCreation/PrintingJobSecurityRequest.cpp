#include "PrintingJobSecurityRequest.h"

#include <algorithm>

#include <QMutexLocker>

PrintingJobSecurityRequest PrintingJobSecurityRequest::m_instance;

PrintingJobSecurityRequest* PrintingJobSecurityRequest::GetInstance()
{
    return &m_instance;
}

void PrintingJobSecurityRequest::EnqueuePrintingJob(const PrintingJob& job)
{
    {
        QMutexLocker lock(&m_instance.m_printingJobsMutex);
        m_instance.m_printingJobs.append(job);
    }
    // After the list holds the job, so that an acquired unit always finds one.
    m_instance.m_printingJobsSemaphore.release(1);
}

bool PrintingJobSecurityRequest::DequeuePrintingJob(PrintingJob& job)
{
    m_instance.m_printingJobsSemaphore.acquire(1);
    if (m_instance.m_stopRequested.load()) {
        // The unit may be a job's or the one a stop adds; either way it goes
        // back, so that the next waiter wakes as well and the job stays
        // counted.
        m_instance.m_printingJobsSemaphore.release(1);
        return false;
    }
    QMutexLocker lock(&m_instance.m_printingJobsMutex);
    job = m_instance.m_printingJobs.takeFirst();
    return true;
}

int PrintingJobSecurityRequest::NumberOfUnprocessedPrintingJobs()
{
    const int available = m_instance.m_printingJobsSemaphore.available();
    // A stop adds one unit of its own.
    return std::max(0, available - (m_instance.m_stopRequested.load() ? 1 : 0));
}

void PrintingJobSecurityRequest::CheckNumberOfInProgressConversionsJobs()
{
    QMutexLocker lock(&m_instance.m_inProgressConversionsMutex);
    // One wait, until any one conversion ends (or a stop), and no second
    // test: five is the gate's aim, not a bound.
    if (m_instance.m_numberOfInProgressConversionsJobs >= MaxInProgressConversionsJobs &&
        !m_instance.m_stopRequested.load())
        m_instance.m_inProgressConversionsCondition.wait(&m_instance.m_inProgressConversionsMutex);
}

void PrintingJobSecurityRequest::IncrementNumberOfInProgressConversionsJobs()
{
    QMutexLocker lock(&m_instance.m_inProgressConversionsMutex);
    ++m_instance.m_numberOfInProgressConversionsJobs;
}

void PrintingJobSecurityRequest::DecrementNumberOfInProgressConversionsJobs()
{
    QMutexLocker lock(&m_instance.m_inProgressConversionsMutex);
    const int before = m_instance.m_numberOfInProgressConversionsJobs--;
    // The gate waits only at five or more, so a waiter never misses the
    // decrement that lets it through.
    if (before >= MaxInProgressConversionsJobs)
        m_instance.m_inProgressConversionsCondition.wakeAll();
}

int PrintingJobSecurityRequest::NumberOfInProgressConversionsJobs()
{
    QMutexLocker lock(&m_instance.m_inProgressConversionsMutex);
    return m_instance.m_numberOfInProgressConversionsJobs;
}

void PrintingJobSecurityRequest::RequestStop()
{
    {
        QMutexLocker lock(&m_instance.m_inProgressConversionsMutex);
        m_instance.m_stopRequested.store(true);
        m_instance.m_inProgressConversionsCondition.wakeAll();
    }
    m_instance.m_printingJobsSemaphore.release(1);
}

bool PrintingJobSecurityRequest::IsStopRequested()
{
    return m_instance.m_stopRequested.load();
}

void PrintingJobSecurityRequest::Reset()
{
    {
        QMutexLocker lock(&m_instance.m_printingJobsMutex);
        m_instance.m_printingJobs.clear();
        m_instance.m_printingJobsSemaphore.tryAcquire(m_instance.m_printingJobsSemaphore.available());
    }
    QMutexLocker lock(&m_instance.m_inProgressConversionsMutex);
    m_instance.m_numberOfInProgressConversionsJobs = 0;
    m_instance.m_stopRequested.store(false);
}
