// The process-wide job queue and conversion gate. Jobs wait here, oldest
// first, until the consumer thread takes them; the gate holds the consumer
// back while five or more conversions are counted as running.
#pragma once

#include <atomic>

#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QWaitCondition>

#include "QZA/PDFCreation/PrintingJob.h"

class PrintingJobSecurityRequest
{
public:
    // The consumer waits at the gate while this many conversions or more
    // are counted.
    static constexpr int MaxInProgressConversionsJobs = 5;

    // Appends a copy of the job.
    static void EnqueuePrintingJob(const PrintingJob& job);
    // Waits until a job is queued and moves the oldest one into `job`.
    // Returns false, leaving `job` alone, once a stop has been requested.
    static bool DequeuePrintingJob(PrintingJob& job);
    // Jobs queued that the consumer has not begun to take.
    static int NumberOfUnprocessedPrintingJobs();

    // The gate: with five or more conversions counted, waits once, until any
    // one of them ends (or a stop is requested), without testing the count
    // again; otherwise returns at once. Five is the gate's aim, not a bound.
    static void CheckNumberOfInProgressConversionsJobs();
    // Called once by each conversion thread, as the first thing it runs.
    static void IncrementNumberOfInProgressConversionsJobs();
    // Called once for each conversion thread that has finished.
    static void DecrementNumberOfInProgressConversionsJobs();
    static int NumberOfInProgressConversionsJobs();

    // Shut-down: wakes a consumer waiting at the gate or for a job, and
    // makes every later gate pass and dequeue return at once (a dequeue
    // with false). Queued jobs stay where they are; their spool files are
    // offered again at the next start.
    static void RequestStop();
    static bool IsStopRequested();
    // Forgets queued jobs, the count and a stop request. Only while no
    // thread waits in the queue or at the gate (tests, a fresh start).
    static void Reset();

    static PrintingJobSecurityRequest* GetInstance();

private:
    PrintingJobSecurityRequest() = default;
    PrintingJobSecurityRequest(const PrintingJobSecurityRequest&) = delete;
    PrintingJobSecurityRequest& operator=(const PrintingJobSecurityRequest&) = delete;

    static PrintingJobSecurityRequest m_instance;

    int m_numberOfInProgressConversionsJobs = 0;
    QSemaphore m_printingJobsSemaphore{0};
    QMutex m_printingJobsMutex;
    QMutex m_inProgressConversionsMutex;
    QWaitCondition m_inProgressConversionsCondition;
    QList<PrintingJob> m_printingJobs;
    // Set under both mutexes, so that neither a gate nor a dequeue can test
    // it and then miss the wake-up that follows.
    std::atomic<bool> m_stopRequested{false};
};
