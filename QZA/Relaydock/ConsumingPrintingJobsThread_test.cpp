#include "QZA/Relaydock/ConsumingPrintingJobsThread.h"

#include <future>

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"
#include "QZA/PDFCreation/WidgetsTesting.h"
#include "QZA/Relaydock/RelaydockTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using Queue = PrintingJobSecurityRequest;
using Testing::JobReceiver;
using Testing::ProcessEventsUntil;

class ConsumerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Testing::EnsureWidgetApplication();
        qRegisterMetaType<PrintingJob>("PrintingJob");
        Queue::Reset();
    }
    void TearDown() override
    {
        m_consumer.Stop(&m_receiver);
        Queue::Reset();
    }

    void Connect() { m_receiver.ConnectBlocking(&m_consumer, &ConsumingPrintingJobsThread::NewPrintingRequested); }

    static void Enqueue(const QString& name) { Queue::EnqueuePrintingJob({name, "/tmp/u_" + name + ".ps"}); }

    JobReceiver m_receiver;
    ConsumingPrintingJobsThread m_consumer;
};

// Jobs reach the procedure one at a time, oldest first, on the GUI thread;
// a job reported while the procedure shows a modal box waits for it.
TEST_F(ConsumerTest, OneAtATimeInQueueOrder)
{
    for (const char* name : {"1", "2", "3"})
        Enqueue(name);
    int unprocessedDuringFirst = -1;
    m_receiver.onJob = [&](const PrintingJob& job) {
        if (job.docName != "1")
            return;
        // The consumer waits for this call, so it has not taken "2" yet.
        unprocessedDuringFirst = Queue::NumberOfUnprocessedPrintingJobs();
        Enqueue("4");
        // A modal box: a nested event loop that the user closes later.
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    };
    Connect();
    m_consumer.start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_receiver.jobs.size() == 4; }));
    EXPECT_EQ(unprocessedDuringFirst, 2);
    EXPECT_EQ(m_receiver.log, QStringList({"enter 1", "leave 1", "enter 2", "leave 2", "enter 3", "leave 3",
                                           "enter 4", "leave 4"}));
    EXPECT_EQ(m_receiver.jobs[2].psFilePath, "/tmp/u_3.ps");
    EXPECT_FALSE(m_receiver.offThread);
}

// The procedure counts the conversion it starts before it returns; the
// consumer then never lets a sixth one start while five run.
TEST_F(ConsumerTest, FiveCountedConversionsHoldTheConsumerUntilOneEnds)
{
    int most = 0;
    m_receiver.onJob = [&](const PrintingJob&) {
        Queue::IncrementNumberOfInProgressConversionsJobs();
        most = std::max(most, Queue::NumberOfInProgressConversionsJobs());
    };
    for (int i = 0; i < 8; ++i)
        Enqueue(QString::number(i));
    Connect();
    m_consumer.start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_receiver.jobs.size() == 5; }));
    // A while of GUI events: the consumer stays at the gate.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(m_receiver.jobs.size(), 5);
    EXPECT_EQ(Queue::NumberOfUnprocessedPrintingJobs(), 3);

    Queue::DecrementNumberOfInProgressConversionsJobs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_receiver.jobs.size() == 6; }));
    for (int i = 0; i < 2; ++i)
        Queue::DecrementNumberOfInProgressConversionsJobs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_receiver.jobs.size() == 8; }));
    EXPECT_EQ(most, 5);
}

TEST_F(ConsumerTest, StopsWhileWaitingForAJob)
{
    Connect();
    m_consumer.start();
    m_consumer.Stop(&m_receiver);
    EXPECT_TRUE(m_consumer.isFinished());
}

TEST_F(ConsumerTest, StopsWhileWaitingAtTheGate)
{
    for (int i = 0; i < 5; ++i)
        Queue::IncrementNumberOfInProgressConversionsJobs();
    Enqueue("waits");
    Connect();
    m_consumer.start();
    m_consumer.Stop(&m_receiver);
    EXPECT_TRUE(m_consumer.isFinished());
    EXPECT_TRUE(m_receiver.jobs.isEmpty());
}

// At shut-down the GUI thread no longer delivers the hand-over the consumer
// waits for; stopping drops it instead of waiting forever.
TEST_F(ConsumerTest, StopsWhileHandingOver)
{
    std::promise<void> handing;
    QObject::connect(
        &m_consumer, &ConsumingPrintingJobsThread::NewPrintingRequested, &m_consumer,
        [&](const PrintingJob&) { handing.set_value(); }, Qt::DirectConnection);
    // Connected after the notice, so that the notice comes first.
    Connect();
    Enqueue("pending");
    m_consumer.start();
    handing.get_future().wait();
    m_consumer.Stop(&m_receiver);
    EXPECT_TRUE(m_consumer.isFinished());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_receiver.jobs.isEmpty());
}

// The thread object may go with its parent while the thread still waits.
TEST_F(ConsumerTest, DestroyedWhileRunning)
{
    auto* consumer = new ConsumingPrintingJobsThread;
    consumer->start();
    delete consumer;
    Queue::Reset();
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
