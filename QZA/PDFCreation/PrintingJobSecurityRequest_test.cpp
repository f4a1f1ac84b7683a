#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Queue = PrintingJobSecurityRequest;
using namespace std::chrono_literals;

class PrintingJobQueueTest : public testing::Test
{
protected:
    void SetUp() override { Queue::Reset(); }
    void TearDown() override { Queue::Reset(); }

    static void Count(int conversions)
    {
        for (int i = 0; i < conversions; ++i)
            Queue::IncrementNumberOfInProgressConversionsJobs();
    }

    // A thread that passes the gate; the future is ready once it has.
    static std::future<void> PassGate()
    {
        return std::async(std::launch::async, [] { Queue::CheckNumberOfInProgressConversionsJobs(); });
    }

    // Evidence that a thread is still held: it has not gone on within a
    // moment. Under load this can only miss a fault, never invent one.
    static bool StillWaiting(std::future<void>& future)
    {
        return future.wait_for(200ms) == std::future_status::timeout;
    }
    static bool GoesOn(std::future<void>& future) { return future.wait_for(30s) == std::future_status::ready; }
};

TEST_F(PrintingJobQueueTest, OldestFirst)
{
    EXPECT_EQ(Queue::GetInstance(), Queue::GetInstance());
    Queue::EnqueuePrintingJob({"one", "/tmp/u_1.ps"});
    Queue::EnqueuePrintingJob({"two", "/tmp/u_2.ps"});
    Queue::EnqueuePrintingJob({"three", "/tmp/u_3.ps"});
    EXPECT_EQ(Queue::NumberOfUnprocessedPrintingJobs(), 3);
    for (const char* name : {"one", "two", "three"}) {
        PrintingJob job;
        ASSERT_TRUE(Queue::DequeuePrintingJob(job));
        EXPECT_EQ(job.docName, name);
    }
    EXPECT_EQ(Queue::NumberOfUnprocessedPrintingJobs(), 0);
}

TEST_F(PrintingJobQueueTest, DequeueWaitsForAJob)
{
    auto taken = std::async(std::launch::async, [] {
        PrintingJob job;
        EXPECT_TRUE(Queue::DequeuePrintingJob(job));
        return job.psFilePath;
    });
    EXPECT_EQ(taken.wait_for(200ms), std::future_status::timeout);
    Queue::EnqueuePrintingJob({"late", "/tmp/u_9.ps"});
    ASSERT_EQ(taken.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(taken.get(), "/tmp/u_9.ps");
}

TEST_F(PrintingJobQueueTest, GateOpenBelowFive)
{
    Count(4);
    auto gate = PassGate();
    EXPECT_TRUE(GoesOn(gate));
}

TEST_F(PrintingJobQueueTest, GateWaitsAtFiveUntilOneEnds)
{
    Count(5);
    auto gate = PassGate();
    EXPECT_TRUE(StillWaiting(gate));
    Queue::DecrementNumberOfInProgressConversionsJobs();
    EXPECT_TRUE(GoesOn(gate));
    EXPECT_EQ(Queue::NumberOfInProgressConversionsJobs(), 4);
}

// The gate waits once: with seven counted (the count can pass five), the end
// of one conversion lets the consumer go on although six remain.
TEST_F(PrintingJobQueueTest, GateWaitsOnceForTheEndOfAnyConversion)
{
    Count(7);
    auto gate = PassGate();
    EXPECT_TRUE(StillWaiting(gate));
    Queue::DecrementNumberOfInProgressConversionsJobs(); // 6
    EXPECT_TRUE(GoesOn(gate));
    EXPECT_EQ(Queue::NumberOfInProgressConversionsJobs(), 6);
}

TEST_F(PrintingJobQueueTest, QueuedJobsCountWhileTheGateIsShut)
{
    Count(5);
    auto gate = PassGate();
    for (int i = 0; i < 3; ++i)
        Queue::EnqueuePrintingJob({"job", "/tmp/u.ps"});
    EXPECT_EQ(Queue::NumberOfUnprocessedPrintingJobs(), 3);
    Queue::RequestStop();
    EXPECT_TRUE(GoesOn(gate));
    EXPECT_EQ(Queue::NumberOfUnprocessedPrintingJobs(), 3);
}

// At shut-down a stop frees a waiter at the gate and one waiting for a job,
// and later calls return at once.
TEST_F(PrintingJobQueueTest, StopReleasesWaiters)
{
    Count(5);
    auto gate = PassGate();
    auto dequeue = std::async(std::launch::async, [] {
        PrintingJob job;
        return Queue::DequeuePrintingJob(job);
    });
    EXPECT_TRUE(StillWaiting(gate));
    Queue::RequestStop();
    EXPECT_TRUE(GoesOn(gate));
    ASSERT_EQ(dequeue.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(dequeue.get());

    auto again = PassGate();
    EXPECT_TRUE(GoesOn(again));
    Queue::EnqueuePrintingJob({"kept", "/tmp/u_5.ps"});
    PrintingJob job;
    EXPECT_FALSE(Queue::DequeuePrintingJob(job));
    EXPECT_TRUE(job.docName.isEmpty());
    EXPECT_EQ(Queue::NumberOfUnprocessedPrintingJobs(), 1);
}

// Many producers and one consumer: every job arrives once, each producer's
// jobs in their order.
TEST_F(PrintingJobQueueTest, ProducersAndConsumer)
{
    constexpr int Producers = 4;
    constexpr int PerProducer = 200;
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p)
        producers.emplace_back([p] {
            for (int i = 0; i < PerProducer; ++i)
                Queue::EnqueuePrintingJob({QString::number(p), QString::number(i)});
        });
    std::vector<int> next(Producers, 0);
    for (int n = 0; n < Producers * PerProducer; ++n) {
        PrintingJob job;
        ASSERT_TRUE(Queue::DequeuePrintingJob(job));
        const int p = job.docName.toInt();
        EXPECT_EQ(job.psFilePath.toInt(), next[p]++);
    }
    for (auto& producer : producers)
        producer.join();
    EXPECT_EQ(Queue::NumberOfUnprocessedPrintingJobs(), 0);
}

} // namespace
